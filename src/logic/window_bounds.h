// Where a window may stand: the main window's stored rectangle brought into
// a usable range, the rectangle a close stores, and the place of a dialog
// centred on the screen. Every window of every toolkit places itself by
// these rules.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace quarnel {

// A window's outer bounds, its frame included, in screen pixels.
struct OuterRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const OuterRect&, const OuterRect&) = default;
};

// A window rectangle as stored: any four 32-bit numbers, kept wide so that
// no sum of them overflows.
struct StoredBounds {
  std::int64_t left = 0;
  std::int64_t top = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;
};

// The desktop a window is shown on.
struct Desktop {
  std::vector<OuterRect> screens;  // every screen's whole area
  OuterRect primaryAvailable;      // the primary screen less panels and docks
  OuterRect available;             // the whole desktop less panels and docks
};

// The stored rectangle brought into a usable range: at least
// `minimumWidth` x `minimumHeight` and at most the available desktop, and
// moved onto the primary screen's available area when it lies wholly off
// every screen (a window there could be reached by nobody). A rectangle that
// gives a usable window comes back exactly as stored.
OuterRect UsableBounds(const StoredBounds& stored, int minimumWidth, int minimumHeight,
                       const Desktop& desktop);

// A window's outer size, its frame included, in screen pixels.
struct OuterSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const OuterSize&, const OuterSize&) = default;
};

// How far a point of the client area lies from its top left corner.
struct ClientExtent {
  int right = 0;
  int bottom = 0;
};

// The thickness of a window's frame on each side, title bar included.
struct FrameMargins {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// The smallest outer size of the main window, the same in every view: the
// client area reaches where the menu bar's buttons end and where the page
// tabs end, so that both stay whole, and holds below them the bars docked
// at the bottom (`below` high: the status bar); the frame is added. Each
// view measures these at its own scale and font and passes them in; the
// user cannot make the window smaller, and a stored smaller size becomes
// this one at the next start (UsableBounds).
OuterSize SmallestOuterSize(ClientExtent menuBarEnd, ClientExtent pageTabsEnd, int below,
                            const FrameMargins& frame);

// The state of the main window as a close finds it.
enum class WindowState { Normal, Maximized, Minimized };

// What a close stores of the window: its bounds as they are; a maximised
// window's shrunk by 10 pixels on every side, so that the next start opens a
// normal window nearly as big; a minimised window's `restored` bounds, where
// it comes back to (the system parks it far off the screen meanwhile).
OuterRect BoundsToStore(WindowState state, const OuterRect& current, const OuterRect& restored);

// A window of `width` x `height` centred on `screen`, frame included; one
// wider or taller than the screen starts at its left or top edge, so that
// its title bar stays in reach.
OuterRect CentredOn(int width, int height, const OuterRect& screen);

// The rectangle the settings give, as they give it: one value at a time.
// `wanted` holds the values that came before (nothing: none yet, and the
// window's bounds `now` stand for the others); `which` takes `value` as it
// was stored. The numbers are kept as they are, so that the values read
// later still count in full; only what a window shows is brought into range
// (UsableBounds).
enum class StoredValue { Top, Left, Height, Width };
StoredBounds WithStoredValue(const std::optional<StoredBounds>& wanted, const OuterRect& now,
                             StoredValue which, std::int64_t value);

}  // namespace quarnel
