#include "win_app/status_bar.h"

// The common controls' declarations need the system's base types first.
#include <commctrl.h>

#include "win_platform/wide_text.h"

namespace quarnel {

void StatusBar::Create(HWND owner, int id) {
  bar_ = CreateWindowExW(0, STATUSCLASSNAMEW, nullptr, WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0,
                         0, 0, owner, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                         GetModuleHandleW(nullptr), nullptr);
}

int StatusBar::Fit() {
  SendMessageW(bar_, WM_SIZE, 0, 0);
  // Wine leaves the old size grip drawn where the bar ended before.
  InvalidateRect(bar_, nullptr, TRUE);
  RECT bounds{};
  GetWindowRect(bar_, &bounds);
  return bounds.bottom - bounds.top;
}

void StatusBar::Show(const std::string& text) {
  SendMessageW(bar_, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(Wide(text).c_str()));
}

}  // namespace quarnel
