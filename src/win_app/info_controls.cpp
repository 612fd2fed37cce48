/*
 * Turns layout entries and boxes into child windows of the dialog, keeping no state between calls.
 * The controls go when the dialog is destroyed, and so does the tool tip window, which the dialog
 * owns. Only MakeTabs sets a font; the other makers leave WM_SETFONT to their caller. Make the
 * tabs before adding pages to them, and the tool tip window before adding hints.
 */
#include "win_app/info_controls.h"

// The common controls' declarations need the system's base types first.
#include <commctrl.h>

#include <algorithm>

#include "win_app/drawn_text.h"
#include "win_app/screen.h"
#include "win_platform/wide_text.h"

namespace quarnel {
namespace {

// CreateWindowExW takes a child window's id in its menu parameter; INT_PTR widens the number to a
// pointer's size first.
HMENU IdOf(int id) { return reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)); }

}  // namespace

HWND MakeTabs(HWND dialog, ControlBox box) {
  // The pages' controls are children of the dialog and so siblings of the tabs; WS_CLIPSIBLINGS
  // keeps the tabs from painting over them.
  const HWND tabs = CreateWindowExW(
      0, WC_TABCONTROLW, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP, box.left,
      box.top, box.width, box.height, dialog, nullptr, nullptr, nullptr);
  SendMessageW(tabs, WM_SETFONT, reinterpret_cast<WPARAM>(MessageFont()), FALSE);
  return tabs;
}

RECT AddTab(HWND tabs, HWND dialog, int index, const std::wstring& caption) {
  // TCITEMW wants a pointer to writable text, hence the copy.
  std::wstring text = caption;
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = text.data();
  SendMessageW(tabs, TCM_INSERTITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  RECT area{};
  GetWindowRect(tabs, &area);
  // A RECT is mapped as the two points of its corners.
  MapWindowPoints(HWND_DESKTOP, dialog, reinterpret_cast<POINT*>(&area), 2);
  // FALSE turns a window rectangle into the display area inside it; TRUE would work the other way
  // round.
  SendMessageW(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
  return area;
}

HWND MakeBitButton(HWND dialog, const LayoutEntry& entry, ControlBox box, int id) {
  // The default button gets IDOK whatever `id` says, so its clicks and the Enter key reach the
  // dialog as the same command. An owner-drawn button cannot carry the default button style as
  // well, so the dialog is told by DM_SETDEFID.
  const bool isOK = entry.Int("default") != 0;
  const HWND button = CreateWindowExW(
      0, L"BUTTON", Wide(entry.Get("caption")).c_str(),
      WS_CHILD | WS_VISIBLE | WS_TABSTOP | (isOK ? BS_OWNERDRAW : BS_PUSHBUTTON), box.left, box.top,
      box.width, box.height, dialog, IdOf(isOK ? IDOK : id), nullptr, nullptr);
  if (isOK) SendMessageW(dialog, DM_SETDEFID, IDOK, 0);
  return button;
}

HWND MakeGroupBox(HWND dialog, const LayoutEntry& entry, ControlBox box, int id) {
  return CreateWindowExW(0, L"BUTTON", Wide(entry.Get("caption")).c_str(),
                         WS_CHILD | WS_VISIBLE | BS_GROUPBOX, box.left, box.top, box.width,
                         box.height, dialog, IdOf(id), nullptr, nullptr);
}

// Only the box's place and width count; its height is not used.
HWND MakeBevel(HWND dialog, ControlBox box) {
  // The bevel draws only its top edge: a line between the panels.
  return CreateWindowExW(0, L"STATIC", nullptr, WS_CHILD | WS_VISIBLE | SS_ETCHEDHORZ, box.left,
                         box.top, box.width, 2, dialog, nullptr, nullptr, nullptr);
}

HWND MakePanel(HWND dialog, const LayoutEntry& entry, ControlBox box) {
  if (entry.Get("bevel") != "lowered") return nullptr;
  return CreateWindowExW(0, L"STATIC", nullptr, WS_CHILD | WS_VISIBLE | SS_SUNKEN, box.left,
                         box.top, box.width, box.height, dialog, nullptr, nullptr, nullptr);
}

HWND MakePicture(HWND dialog, HBITMAP picture, ControlBox box) {
  const HWND made =
      CreateWindowExW(0, L"STATIC", nullptr, WS_CHILD | WS_VISIBLE | SS_BITMAP, box.left, box.top,
                      box.width, box.height, dialog, nullptr, nullptr, nullptr);
  // The control does not take the bitmap over: the caller keeps it while it is shown and deletes
  // it afterwards.
  SendMessageW(made, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture));
  return made;
}

// `font` serves only to measure here; the caller must still set it on the control, or the width
// will not suit the text drawn.
HWND MakeLabel(HWND dialog, const LayoutEntry& entry, ControlBox box, int id, HFONT font) {
  const std::wstring caption = Wide(entry.Get("caption"));
  const bool link = entry.className == "TSpeedButton";
  const bool right = entry.Get("alignment") == "right";
  const DWORD align = link ? SS_CENTER : right ? SS_RIGHT : SS_LEFT;
  // A label is as wide as its text needs, whatever the face: a right-aligned
  // one as wide as the largest figure it shows.
  int left = box.left;
  int wide = box.width;
  if (link || right) {
    HDC dc = GetDC(dialog);
    const HGDIOBJ old = SelectObject(dc, font);
    // Right-aligned labels are measured by a fixed sample, not by their caption, so that figures
    // set later fit without moving the label.
    const std::wstring widest = right ? L"999.999.999 KB" : caption;
    const SIZE needed = MeasureDrawnText(dc, widest, DT_SINGLELINE | DT_NOPREFIX).size;
    SelectObject(dc, old);
    ReleaseDC(dialog, dc);
    // Grows only, never shrinks. With a box at 100, 80 wide, a text of 90 and a margin of 4, extra
    // is 14: a right-aligned label runs from 86 to 180, its right edge unmoved, and a link from 93
    // to 187.
    const int extra = std::max(0, static_cast<int>(needed.cx) + Scaled(4) - box.width);
    wide += extra;
    left -= right ? extra : extra / 2;
  }
  // Without SS_NOTIFY a static control would not report clicks, and a link could not be pressed.
  return CreateWindowExW(
      WS_EX_TRANSPARENT, L"STATIC", caption.c_str(),
      WS_CHILD | WS_VISIBLE | SS_NOPREFIX | align | (link ? SS_NOTIFY | SS_CENTERIMAGE : 0), left,
      box.top, wide, box.height, dialog, IdOf(id), nullptr, nullptr);
}

HWND MakeToolTips(HWND dialog) {
  return CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, dialog,
                         nullptr, nullptr, nullptr);
}

void AddToolTip(HWND tips, HWND dialog, HWND control, const std::string& hint) {
  // The tool tip keeps a copy of the text.
  std::wstring text = Wide(hint);
  // TTF_IDISHWND makes uId the control's handle rather than a number. TTF_SUBCLASS lets the tool
  // tip window watch the control's mouse messages itself, so the dialog need not relay them.
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = dialog;
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  tool.lpszText = text.data();
  SendMessageW(tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  FitTipMargin(tips, text);
}

}  // namespace quarnel
