/*
 * Fits a stored window rectangle to the desktop. The size is settled first, since the overlap test
 * and the move onto the primary screen both count with it.
 */
#include "app/window_bounds.h"

#include <algorithm>

namespace quarnel {

QRect UsableBounds(const StoredBounds& stored, QSize minimum, const Desktop& desktop) {
  // The largest size wins over the smallest on a desktop too small for both.
  const qint64 width = std::min<qint64>(std::max<qint64>(stored.width, minimum.width()),
                                        std::max(desktop.available.width(), 1));
  // Stored 200, minimum 300 and available 250 give 250.
  const qint64 height = std::min<qint64>(std::max<qint64>(stored.height, minimum.height()),
                                         std::max(desktop.available.height(), 1));
  qint64 left = stored.left;
  qint64 top = stored.top;
  // One shared pixel is enough: on a screen from 0 to 1919, left 1919 counts and 1920 does not.
  const bool onSomeScreen =
      std::any_of(desktop.screens.begin(), desktop.screens.end(), [&](const QRect& screen) {
        return left < qint64{screen.left()} + screen.width() && left + width > screen.left() &&
               top < qint64{screen.top()} + screen.height() && top + height > screen.top();
      });
  if (!onSomeScreen) {
    const QRect& area = desktop.primaryAvailable;
    // The inner max keeps clamp's upper limit from falling below its lower one; a window wider
    // than the area starts at its left edge.
    left = std::clamp<qint64>(left, area.left(),
                              std::max<qint64>(area.left(), area.left() + area.width() - width));
    top = std::clamp<qint64>(top, area.top(),
                             std::max<qint64>(area.top(), area.top() + area.height() - height));
  }
  // Every number now lies within the desktop's own range.
  return QRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(width),
               static_cast<int>(height));
}

}  // namespace quarnel
