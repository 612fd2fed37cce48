// What the Windows window needs to know of the screen and the system: pixels
// at the screen's resolution, the dialogs' font, the screens of the desktop,
// and the system's words for an error code.
#pragma once

#include <windows.h>

#include <string>
#include <system_error>

#include "logic/window_bounds.h"

namespace quarnel {

// Pixels at 96 dots per inch in the screen's resolution.
int Scaled(int pixels);

// The font the system uses for messages and dialogs, made once.
HFONT MessageFont();

// Every screen and the primary screen's work area, for UsableBounds.
Desktop CurrentDesktop();

// The whole area of the screen `window` stands on, or the primary screen's.
OuterRect ScreenOf(HWND window);

OuterRect ToOuter(const RECT& rect);

// Why the system failed, in its own words, for an error box's reason; empty
// for no error.
std::string SystemReason(std::error_code code);

}  // namespace quarnel
