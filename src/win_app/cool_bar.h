// The cool bar of the Windows window: a rebar with two bands, each on a row
// of its own, holding the menu bar and the tool bar. The bands stay where
// they are: fixed in order and size, the gripper shown but never dragged.
#pragma once

#include <windows.h>
// The common controls' declarations need the system's base types first.
#include <commctrl.h>

namespace quarnel {

class CoolBar {
 public:
  // Makes the bar in `owner` with a band for each of the two bars.
  void Create(HWND owner, HWND menuBar, HWND toolBar);
  HWND Bar() const { return bar_; }

  // The menu bar's band as wide and high as its buttons need.
  void FitMenuBand(SIZE size);
  // Spans the owner's width; returns the bar's height.
  int Stretch(int width);
  // The owner's WM_NOTIFY: true when it asked to drag a band, which the
  // owner then refuses.
  bool RefusesDrag(const NMHDR& header) const {
    return header.hwndFrom == bar_ && header.code == RBN_BEGINDRAG;
  }

 private:
  HWND bar_ = nullptr;
};

}  // namespace quarnel
