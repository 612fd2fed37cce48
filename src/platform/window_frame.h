// The frame a window manager puts round a top-level window, learnt before
// the window is first shown, so that a window can be placed by its outer
// bounds without moving once it is on the screen.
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
  QMargins margins;
};

// Asks the window manager, on X11, for the frame it will put round `window`,
// which must not be shown yet. Waits at most `timeoutMs` for the answer.
FrameExtents RequestFrameExtents(QWidget* window, int timeoutMs = 500);

}  // namespace quarnel
