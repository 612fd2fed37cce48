// The frame a window manager puts round a top-level window, learnt before
// the window is first shown, so that a window can be placed by its outer
// bounds without moving once it is on the screen; and whether the platform
// tells where a window is at all.
#pragma once

#include <QMargins>
#include <optional>

class QWidget;

namespace quarnel {

struct FrameExtents {
  enum class Kind {
    Known,    // the window manager told the frame it will draw
    NoFrame,  // no window manager runs: windows have no frame
    Unknown,  // another platform, or a manager that does not tell
  };
  Kind kind = Kind::Unknown;
  QMargins margins;  // in the window's logical pixels, as Qt's geometry
};

// Asks the window manager, on X11, for the frame it will put round `window`,
// which must not be shown yet, without waiting for the answer: asked early,
// the answer is there by the time the window shows. Once for each window.
void AskFrameExtents(QWidget* window);

// The frame the window manager will put round `window`, which must not be
// shown yet: asked for if it was not, and read from the window as soon as
// the manager has answered, for at most `timeoutMs`. No other event of the
// program runs meanwhile. Built without X11 support, or on another
// platform, the frame is Unknown.
FrameExtents RequestFrameExtents(QWidget* window, int timeoutMs = 1000);

// The frame round `window` as Qt has it now: none (all zero) before a
// window manager has framed the window.
QMargins QtFrameMargins(const QWidget* window);

// The frame the window manager has put round `window`, read from the
// window itself, in the same logical pixels as RequestFrameExtents gives, so
// that a window placed by one and measured by the other keeps its numbers
// at every scale. Unknown off X11 or before the manager has told it.
FrameExtents CurrentFrameExtents(QWidget* window);

// False where a client cannot learn or set its window's position (Wayland).
bool WindowPositionsKnown();

}  // namespace quarnel
