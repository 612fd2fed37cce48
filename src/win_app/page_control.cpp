#include "win_app/page_control.h"

#include <Scintilla.h>

#include <initializer_list>
#include <utility>

#include "win_app/screen.h"
#include "win_platform/wide_text.h"

namespace quarnel {
namespace {

// The first fixed-pitch face the system has for the panes: Windows has
// Courier New; a Wine prefix has none of Windows' faces, but the desktop's.
std::string PaneFace() {
  HDC screen = GetDC(nullptr);
  for (const wchar_t* face : {L"Courier New", L"Liberation Mono", L"DejaVu Sans Mono"}) {
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    wcsncpy(wanted.lfFaceName, face, LF_FACESIZE - 1);
    bool found = false;
    EnumFontFamiliesExW(
        screen, &wanted,
        [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM seen) -> int {
          *reinterpret_cast<bool*>(seen) = true;
          return 0;
        },
        reinterpret_cast<LPARAM>(&found), 0);
    if (found) {
      ReleaseDC(nullptr, screen);
      return Narrow(face);
    }
  }
  ReleaseDC(nullptr, screen);
  return "Courier New";
}

}  // namespace

void PageControl::Create(HWND owner, int id, const std::vector<LayoutEntry>& layout) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  tabs_ = CreateWindowExW(0, WC_TABCONTROLW, nullptr,
                          WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | TCS_HOTTRACK, 0, 0,
                          0, 0, owner, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance,
                          nullptr);
  SendMessageW(tabs_, WM_SETFONT, reinterpret_cast<WPARAM>(MessageFont()), FALSE);
  for (int page = 0; page < 2; ++page) {
    std::wstring caption =
        Wide(LayoutLine(layout, page == 0 ? "TabSheet1" : "TabSheet2").Get("caption"));
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = caption.data();
    SendMessageW(tabs_, TCM_INSERTITEMW, static_cast<WPARAM>(page),
                 reinterpret_cast<LPARAM>(&item));
  }
  const LayoutEntry& paneLine = LayoutLine(layout, "RichEdit1");
  sourcePane_ = MakePane(owner, paneLine);
  targetPane_ = MakePane(owner, paneLine);
  const auto text = [](HWND window) {
    return std::make_unique<ScintillaText>(
        reinterpret_cast<ScintillaText::Sender>(SendMessageW(window, SCI_GETDIRECTFUNCTION, 0, 0)),
        SendMessageW(window, SCI_GETDIRECTPOINTER, 0, 0));
  };
  source_ = text(sourcePane_);
  target_ = text(targetPane_);
  const std::string face = PaneFace();
  for (ScintillaText* pane : {source_.get(), target_.get()}) {
    pane->SetUp();
    pane->Send(SCI_STYLESETFONT, STYLE_DEFAULT, reinterpret_cast<std::intptr_t>(face.c_str()));
    pane->Send(SCI_STYLESETSIZE, STYLE_DEFAULT, 10);
    pane->Send(SCI_STYLECLEARALL);
  }
  ShowWindow(targetPane_, SW_HIDE);
}

HWND PageControl::MakePane(HWND owner, const LayoutEntry& layout) {
  // Made at the layout's size, not at none: a Scintilla control made without
  // a size keeps a horizontal scroll bar that a later size does not take
  // away while the control is hidden, as the second page's is.
  return CreateWindowExW(
      WS_EX_CLIENTEDGE, L"Scintilla", nullptr,
      WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | WS_CLIPSIBLINGS, 0, 0,
      Scaled(layout.Int("width", 522)), Scaled(layout.Int("height", 254)), owner, nullptr,
      GetModuleHandleW(nullptr), nullptr);
}

void PageControl::Place(const RECT& bounds) {
  ResumePainting();
  SetWindowPos(tabs_, HWND_BOTTOM, bounds.left, bounds.top, bounds.right - bounds.left,
               bounds.bottom - bounds.top, SWP_NOACTIVATE);
  RECT inside = bounds;
  SendMessageW(tabs_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&inside));
  for (HWND pane : {sourcePane_, targetPane_}) {
    SetWindowPos(pane, HWND_TOP, inside.left, inside.top, inside.right - inside.left,
                 inside.bottom - inside.top, SWP_NOACTIVATE);
  }
}

void PageControl::Show(Page page) {
  SendMessageW(tabs_, TCM_SETCURSEL, page == Page::Source ? 0 : 1, 0);
  ShowPane(page);
}

void PageControl::ShowPane(Page page) {
  ResumePainting();
  const HWND shown = PaneWindow(page);
  const HWND hidden = PaneWindow(page == Page::Source ? Page::Target : Page::Source);
  const bool focused = GetFocus() == hidden;
  ShowWindow(shown, SW_SHOW);
  ShowWindow(hidden, SW_HIDE);
  // A pane that took its text while hidden (the target page at a first
  // Convert) still shows the scroll bars of the text it had before.
  SetScrollBars(shown);
  if (focused) SetFocus(shown);
}

Page PageControl::Shown() const {
  return SendMessageW(tabs_, TCM_GETCURSEL, 0, 0) == 1 ? Page::Target : Page::Source;
}

bool PageControl::Notify(const NMHDR& header) {
  if (header.hwndFrom != tabs_ || header.code != TCN_SELCHANGE) return false;
  ShowPane(Shown());
  return true;
}

void PageControl::HoldPainting(Page page) {
  const HWND pane = PaneWindow(page);
  if (held_ == pane) return;
  ResumePainting();
  // Taking the redraw back shows a window, so a hidden pane is never held:
  // it would come into view over the other.
  if ((GetWindowLongPtrW(pane, GWL_STYLE) & WS_VISIBLE) == 0) return;
  SendMessageW(pane, WM_SETREDRAW, FALSE, 0);
  held_ = pane;
}

void PageControl::ResumePainting() {
  if (held_ == nullptr) return;
  const HWND pane = std::exchange(held_, nullptr);
  // The lines in view may have changed meanwhile, so all of them are
  // painted anew, with the scroll bars set for the text as it now stands.
  SendMessageW(pane, WM_SETREDRAW, TRUE, 0);
  SetScrollBars(pane);
  InvalidateRect(pane, nullptr, FALSE);
}

void PageControl::SetScrollBars(HWND pane) {
  // Scintilla sets its scroll bars for its text as it is told its size; a
  // text that changed while the pane was hidden or held leaves them as they
  // were, so that a long text cannot be scrolled with the mouse until the
  // window is resized.
  RECT client{};
  GetClientRect(pane, &client);
  SendMessageW(pane, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
}

void PageControl::SetCaption(Page page, const std::string& caption) {
  std::wstring text = Wide(caption);
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = text.data();
  SendMessageW(tabs_, TCM_SETITEMW, static_cast<WPARAM>(page == Page::Source ? 0 : 1),
               reinterpret_cast<LPARAM>(&item));
  // A shorter caption leaves the tab row narrower: what the longer one
  // drew beside it goes.
  InvalidateRect(tabs_, nullptr, TRUE);
}

std::string PageControl::Caption(int page) const {
  wchar_t text[512] = L"";
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = text;
  item.cchTextMax = 511;
  SendMessageW(tabs_, TCM_GETITEMW, static_cast<WPARAM>(page), reinterpret_cast<LPARAM>(&item));
  return Narrow(text);
}

}  // namespace quarnel
