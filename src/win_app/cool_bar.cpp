/*
 * Stacks the menu bar and the tool bar in a rebar and keeps its size in step with its owner.
 * Create must run first, since the other methods send to the bar it makes.
 */
#include "win_app/cool_bar.h"

#include <initializer_list>

namespace quarnel {

void CoolBar::Create(HWND owner, HWND menuBar, HWND toolBar) {
  bar_ = CreateWindowExW(WS_EX_TOOLWINDOW, REBARCLASSNAMEW, nullptr,
                         WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | RBS_VARHEIGHT |
                             RBS_FIXEDORDER | CCS_NODIVIDER,
                         0, 0, 0, 0, owner, nullptr, GetModuleHandleW(nullptr), nullptr);
  for (HWND child : {menuBar, toolBar}) {
    SIZE size{};
    SendMessageW(child, TB_GETMAXSIZE, 0, reinterpret_cast<LPARAM>(&size));
    REBARBANDINFOW band{};
    band.cbSize = sizeof(band);
    band.fMask = RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_STYLE | RBBIM_SIZE;
    band.fStyle = RBBS_CHILDEDGE | RBBS_BREAK | RBBS_GRIPPERALWAYS;
    band.hwndChild = child;
    band.cxMinChild = static_cast<UINT>(size.cx);
    band.cyMinChild = static_cast<UINT>(size.cy);
    band.cx = 0;
    // Index -1 appends, so the menu bar becomes band 0, the index FitMenuBand changes.
    SendMessageW(bar_, RB_INSERTBANDW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&band));
  }
}

void CoolBar::FitMenuBand(SIZE size) {
  // An empty size leaves the band's minimum as it was.
  if (size.cx <= 0 || size.cy <= 0) return;
  REBARBANDINFOW info{};
  info.cbSize = sizeof(info);
  info.fMask = RBBIM_CHILDSIZE;
  info.cxMinChild = static_cast<UINT>(size.cx);
  info.cyMinChild = static_cast<UINT>(size.cy);
  SendMessageW(bar_, RB_SETBANDINFOW, 0, reinterpret_cast<LPARAM>(&info));
}

int CoolBar::Stretch(int width) {
  // The height of 0 is only a placeholder: the rebar sets its own from its rows, so it is read
  // back afterwards.
  SetWindowPos(bar_, nullptr, 0, 0, width, 0, SWP_NOZORDER | SWP_NOMOVE);
  RECT bounds{};
  GetWindowRect(bar_, &bounds);
  return bounds.bottom - bounds.top;
}

}  // namespace quarnel
