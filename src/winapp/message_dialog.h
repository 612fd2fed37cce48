// The program's message dialogs: a warning, an error or a confirmation with
// the German buttons "&Ja", "&Nein" and "OK", whatever language the system
// speaks (the system's own message box labels its buttons in that).
#pragma once

#include <windows.h>

#include <string>

#include "logic/converter_view.h"

namespace quarnel {

// Shows `text` (UTF-8; CR LF or LF between lines) modally over `owner` and
// gives the button chosen: Enter the focused one, Escape "&Nein" where it
// shows, else "OK"; the close box and Alt+F4 give Cancel.
Answer ShowMessageDialog(HWND owner, const std::string& text, MessageKind kind, int buttons);

// The application's error box for a failure's message: the system's own box
// with its stop icon and one OK button, under the application's title,
// which no language changes.
void ShowErrorBox(HWND owner, const std::string& message);

// Pixels at 96 dots per inch in the screen's resolution.
int Scaled(int pixels);

// The font the system uses for messages and dialogs, made once.
HFONT MessageFont();

}  // namespace quarnel
