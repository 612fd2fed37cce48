#include "qt_app/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <cstdlib>

#include "qt_desktop/window_frame.h"

namespace quarnel {
namespace {

// The frame the window was designed with: 4 pixels a side and a 23-pixel
// title bar, giving the outer size 538 x 401 around the client area.
const QMargins kDesignedFrame(4, 23, 4, 4);

bool Near(const QRect& a, const QRect& b) {
  return std::abs(a.left() - b.left()) <= 1 && std::abs(a.top() - b.top()) <= 1 &&
         std::abs(a.width() - b.width()) <= 1 && std::abs(a.height() - b.height()) <= 1;
}

OuterRect ToOuter(const QRect& rect) {
  return {rect.left(), rect.top(), rect.width(), rect.height()};
}

Desktop CurrentDesktop() {
  Desktop desktop;
  for (const QScreen* screen : QGuiApplication::screens())
    desktop.screens.push_back(ToOuter(screen->geometry()));
  if (const QScreen* primary = QGuiApplication::primaryScreen()) {
    desktop.primaryAvailable = ToOuter(primary->availableGeometry());
    desktop.available = ToOuter(primary->availableVirtualGeometry());
  }
  return desktop;
}

}  // namespace

WindowPlacement::WindowPlacement(QWidget* window, std::function<MustShow()> mustShow)
    : window_(window), mustShow_(std::move(mustShow)) {}

QMargins WindowPlacement::FrameMargins() const {
  // Until Qt has seen the frame itself, the one the manager told holds.
  if (knownFrame_ &&
      (!window_->testAttribute(Qt::WA_Mapped) || window_->frameGeometry() == window_->geometry()))
    return *knownFrame_;
  if (!framed_) return kDesignedFrame;
  // Measured as it was told, so that a scaled desktop rounds both alike.
  if (knownFrame_) {
    const FrameExtents current = CurrentFrameExtents(window_);
    if (current.kind == FrameExtents::Kind::Known) return current.margins;
  }
  return QtFrameMargins(window_);
}

QRect WindowPlacement::OuterBounds() const {
  if (wanted_) {
    const QSize minimum = MinimumOuterSize();
    const OuterRect usable =
        UsableBounds(*wanted_, minimum.width(), minimum.height(), CurrentDesktop());
    return QRect(usable.left, usable.top, usable.width, usable.height);
  }
  // Where the client really is: the window system is asked, since Qt's own
  // idea of a window's position can lag behind the window manager's moves.
  const QMargins frame = FrameMargins();
  if (!window_->isVisible()) return QRect(window_->pos(), window_->size().grownBy(frame));
  const QRect client(window_->mapToGlobal(QPoint(0, 0)), window_->size());
  // On a desktop scaled by a fraction, the window system keeps the client
  // in device pixels, and it comes back up to one pixel off what was set:
  // a window nobody has moved or resized since it was placed keeps the
  // bounds it was given, so that they do not drift from run to run.
  if (placed_ && Near(client, placed_->client)) return placed_->outer;
  return client.marginsAdded(frame);
}

QSize WindowPlacement::MinimumOuterSize() const {
  const QMargins frame = FrameMargins();
  const MustShow shown = mustShow_();
  const OuterSize smallest =
      SmallestOuterSize(shown.menuBarEnd, shown.pageTabsEnd, shown.below,
                        {frame.left(), frame.top(), frame.right(), frame.bottom()});
  return QSize(smallest.width, smallest.height);
}

QSize WindowPlacement::MinimumClientSize() const {
  const MustShow shown = mustShow_();
  const OuterSize smallest =
      SmallestOuterSize(shown.menuBarEnd, shown.pageTabsEnd, shown.below, {});
  return QSize(smallest.width, smallest.height);
}

std::optional<QPoint> WindowPlacement::UntoldPosition() const {
  if (WindowPositionsKnown()) return std::nullopt;
  return givenPosition_ ? *givenPosition_ : OuterBounds().topLeft();
}

void WindowPlacement::Want(StoredValue which, int value) {
  const QRect outer = OuterBounds();
  wanted_ = WithStoredValue(wanted_, {outer.left(), outer.top(), outer.width(), outer.height()},
                            which, value);
  FitToFrame();
}

void WindowPlacement::SetTop(int top) { Want(StoredValue::Top, top); }
void WindowPlacement::SetLeft(int left) { Want(StoredValue::Left, left); }
void WindowPlacement::SetHeight(int height) { Want(StoredValue::Height, height); }
void WindowPlacement::SetWidth(int width) { Want(StoredValue::Width, width); }

void WindowPlacement::FitToFrame() {
  // The frame's position is the window's; its size is the client's plus the
  // frame, as far as the frame is known yet.
  const QMargins frame = FrameMargins();
  const QRect outer = OuterBounds();
  const QSize client(std::max(1, outer.width() - frame.left() - frame.right()),
                     std::max(1, outer.height() - frame.top() - frame.bottom()));
  if (knownFrame_ && !window_->testAttribute(Qt::WA_Mapped)) {
    // Before the window is on the screen, with the frame told beforehand,
    // the client area goes inside the frame, so that the frame stands where
    // it is wanted.
    const QRect placed(outer.topLeft() + QPoint(frame.left(), frame.top()), client);
    window_->setGeometry(placed);
    placed_ = Placed{placed, outer};
  } else {
    window_->move(outer.topLeft());
    window_->resize(client);
  }
}

void WindowPlacement::Showing(bool spontaneous) {
  if (framed_ || spontaneous) return;
  if (!givenPosition_) givenPosition_ = OuterBounds().topLeft();
  // Before the window is mapped: where the window manager tells the frame
  // it will draw, or there is none, the window is fitted now and never
  // moves or resizes itself once on the screen.
  const FrameExtents extents = RequestFrameExtents(window_);
  if (extents.kind != FrameExtents::Kind::Unknown) {
    knownFrame_ = extents.margins;
    if (wanted_ && !window_->isMaximized()) FitToFrame();
    framed_ = true;
    wanted_.reset();
    return;
  }
  // Elsewhere the frame is known only once the window manager has put it
  // round the window; then the client area is fitted so that the outer
  // bounds are the ones wanted. No event says that the frame is complete:
  // Qt learns it from the moves a window manager sends while it reparents
  // the window, in any number and at any time after the map, and without a
  // window manager none ever comes. So the window is fitted once it has been
  // on the screen for a moment.
  QTimer::singleShot(300, window_, [this] {
    if (framed_) return;
    framed_ = true;
    if (wanted_ && !window_->isMaximized()) FitToFrame();
    wanted_.reset();
  });
}

}  // namespace quarnel
