// What the Windows tests share to press keys in a dialog by posting them, as
// the user's keyboard would send them.
#pragma once

#include <windows.h>

namespace quarnel::test {

// Where a key pressed in `dialog` goes: its control with the focus. Tests
// run side by side, and a window that another test's process shows takes the
// screen's focus, and this thread's with it; the key then goes where the
// dialog's focus stood when it showed: its first control.
inline HWND KeyTarget(HWND dialog) {
  HWND focus = GetFocus();
  if (focus != nullptr && (focus == dialog || IsChild(dialog, focus))) return focus;
  HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
  return first != nullptr ? first : dialog;
}

}  // namespace quarnel::test
