// Where the main window stands and how big it is, counted as the settings
// count it: its outer bounds, the window manager's frame included, in the
// desktop's pixels. Bounds set before the window shows are kept as they were
// set, and the window is fitted to them once its frame is known; where the
// window manager tells the frame before the window maps, the window never
// moves or resizes itself once on the screen.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>
#include <optional>

#include "logic/window_bounds.h"

class QWidget;

namespace quarnel {

// What of the window's client area must stay in view, as measured now.
struct MustShow {
  ClientExtent menuBarEnd;   // where the menu bar's buttons end
  ClientExtent pageTabsEnd;  // where the page tabs, all of them whole, end
  int below = 0;             // the height of the bars docked at the bottom
};

class WindowPlacement {
 public:
  // `mustShow` tells what of the window's contents must stay in view.
  WindowPlacement(QWidget* window, std::function<MustShow()> mustShow);

  // The outer bounds. Before the window manager has framed the window, the
  // frame of the design is assumed.
  QRect OuterBounds() const;
  void SetTop(int top);
  void SetLeft(int left);
  void SetHeight(int height);
  void SetWidth(int width);

  // The smallest outer size, which keeps the menu bar and the page tabs
  // whole (SmallestOuterSize); stored sizes below it are raised to it.
  QSize MinimumOuterSize() const;
  // The smallest client size the user may shrink the window to.
  QSize MinimumClientSize() const;

  // Where the platform cannot tell where a window is (Wayland), the place
  // the window was given before it showed, to be stored instead of a place
  // it never had; otherwise nothing.
  std::optional<QPoint> UntoldPosition() const;

  // Called by the window's show event before the base class's.
  void Showing(bool spontaneous);

  // True once the window has been fitted to its frame, or it is known that
  // it will not be: what is stored from then on is final.
  bool Settled() const { return framed_; }

 private:
  QMargins FrameMargins() const;
  void Want(StoredValue which, int value);
  void FitToFrame();

  QWidget* window_;
  std::function<MustShow()> mustShow_;
  // The outer bounds to keep once the frame is known, as they were set.
  std::optional<StoredBounds> wanted_;
  // The frame the window manager said it would draw, before the window
  // showed; once it shows, the frame is read from the window itself.
  std::optional<QMargins> knownFrame_;
  std::optional<QPoint> givenPosition_;
  // Where the client area was placed before the window showed, and the
  // outer bounds it was placed for.
  struct Placed {
    QRect client;
    QRect outer;
  };
  std::optional<Placed> placed_;
  bool framed_ = false;
};

}  // namespace quarnel
