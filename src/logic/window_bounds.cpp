/*
 * Calculates window rectangles without keeping any state; the caller carries results from one
 * function to the next. WithStoredValue gathers settings into 64-bit bounds, and UsableBounds
 * limits their size first and then their position, since the position depends on the final size.
 * SmallestOuterSize yields the minimum for that step, and BoundsToStore the rectangle to save.
 */
#include "logic/window_bounds.h"

#include <algorithm>

namespace quarnel {

OuterRect UsableBounds(const StoredBounds& stored, int minimumWidth, int minimumHeight,
                       const Desktop& desktop) {
  // The largest size wins over the smallest on a desktop too small for both.
  const std::int64_t width = std::min<std::int64_t>(
      std::max<std::int64_t>(stored.width, minimumWidth), std::max(desktop.available.width, 1));
  // With a minimum of 600 and 500 available the height is 500; an available height of 0 still
  // gives 1.
  const std::int64_t height = std::min<std::int64_t>(
      std::max<std::int64_t>(stored.height, minimumHeight), std::max(desktop.available.height, 1));
  std::int64_t left = stored.left;
  std::int64_t top = stored.top;
  // The comparisons are strict: a window that merely touches a screen's edge counts as off it,
  // while one pixel of overlap leaves the position as stored.
  const bool onSomeScreen =
      std::any_of(desktop.screens.begin(), desktop.screens.end(), [&](const OuterRect& screen) {
        return left < std::int64_t{screen.left} + screen.width && left + width > screen.left &&
               top < std::int64_t{screen.top} + screen.height && top + height > screen.top;
      });
  if (!onSomeScreen) {
    const OuterRect& area = desktop.primaryAvailable;
    // The inner max keeps the upper bound from dropping below the lower one, which std::clamp
    // requires: width 2000 in an area from 0 to 1920 gives 0 for both.
    left = std::clamp<std::int64_t>(
        left, area.left,
        std::max<std::int64_t>(area.left, std::int64_t{area.left} + area.width - width));
    top = std::clamp<std::int64_t>(
        top, area.top,
        std::max<std::int64_t>(area.top, std::int64_t{area.top} + area.height - height));
  }
  // Every number now lies within the desktop's own range.
  return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(width),
          static_cast<int>(height)};
}

OuterRect BoundsToStore(WindowState state, const OuterRect& current, const OuterRect& restored) {
  switch (state) {
    case WindowState::Maximized:
      return {current.left + 10, current.top + 10, current.width - 20, current.height - 20};
    case WindowState::Minimized:
      return restored;
    case WindowState::Normal:
      break;
  }
  return current;
}

OuterRect CentredOn(int width, int height, const OuterRect& screen) {
  // A width of 800 on a screen 1920 wide that starts at 1920 gives left 1920 + 560 = 2480.
  return {screen.left + std::max(0, (screen.width - width) / 2),
          screen.top + std::max(0, (screen.height - height) / 2), width, height};
}

StoredBounds WithStoredValue(const std::optional<StoredBounds>& wanted, const OuterRect& now,
                             StoredValue which, std::int64_t value) {
  StoredBounds bounds = wanted.value_or(StoredBounds{now.left, now.top, now.width, now.height});
  switch (which) {
    case StoredValue::Top:
      bounds.top = value;
      break;
    case StoredValue::Left:
      bounds.left = value;
      break;
    case StoredValue::Height:
      bounds.height = value;
      break;
    case StoredValue::Width:
      bounds.width = value;
      break;
  }
  return bounds;
}

OuterSize SmallestOuterSize(ClientExtent menuBarEnd, ClientExtent pageTabsEnd, int below,
                            const FrameMargins& frame) {
  const int width = std::max({0, menuBarEnd.right, pageTabsEnd.right});
  const int height = std::max({0, menuBarEnd.bottom, pageTabsEnd.bottom}) + std::max(0, below);
  return {width + frame.left + frame.right, height + frame.top + frame.bottom};
}

}  // namespace quarnel
