#include "qt_desktop/window_frame.h"

#include <QGuiApplication>
#include <QWidget>

#include "qt_desktop/seams.h"

namespace quarnel {

#ifdef QUARNEL_HAVE_XCB
void AskX11FrameExtents(QWidget* window);
FrameExtents RequestX11FrameExtents(QWidget* window, int timeoutMs);
FrameExtents CurrentX11FrameExtents(QWidget* window);
#endif

void AskFrameExtents(QWidget* window) {
#ifdef QUARNEL_HAVE_XCB
  AskX11FrameExtents(window);
#else
  (void)window;
#endif
}

FrameExtents RequestFrameExtents(QWidget* window, int timeoutMs) {
#ifdef QUARNEL_HAVE_XCB
  return RequestX11FrameExtents(window, timeoutMs);
#else
  (void)window;
  (void)timeoutMs;
  return {};
#endif
}

QMargins QtFrameMargins(const QWidget* window) {
  const QRect frame = window->frameGeometry();
  const QRect client = window->geometry();
  return QMargins(client.left() - frame.left(), client.top() - frame.top(),
                  frame.right() - client.right(), frame.bottom() - client.bottom());
}

FrameExtents CurrentFrameExtents(QWidget* window) {
#ifdef QUARNEL_HAVE_XCB
  return CurrentX11FrameExtents(window);
#else
  (void)window;
  return {};
#endif
}

bool WindowPositionsKnown() {
  if (const auto known = CurrentSeams().windowPositionsKnown) return *known;
  return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

}  // namespace quarnel
