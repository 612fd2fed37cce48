#include "win_app/quarnel_unit.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "failure/failure.h"
#include "files/file_access.h"
#include "pane/scintilla_text.h"
#include "resources/settings_texts.h"
#include "win_app/Info_Unit.h"
#include "win_app/file_dialog.h"
#include "win_app/images.h"
#include "win_app/message_dialog.h"
#include "win_app/screen.h"
#include "win_platform/resources.h"
#include "win_platform/wide_text.h"

namespace quarnel {
namespace {

constexpr wchar_t kWindowClass[] = L"TfrmConverter";
constexpr int kMenuBarId = 50;
constexpr int kToolBarId = 51;
constexpr int kTabsId = 52;
constexpr int kStatusBarId = 53;

ScintillaText::Progress ReportTo(Progress& progress) {
  return [&progress](std::int64_t done, std::int64_t total) { progress.Report(done, total); };
}

std::string FullName(const std::wstring& name) {
  wchar_t buffer[32768];
  const DWORD length = GetFullPathNameW(name.c_str(), 32768, buffer, nullptr);
  if (length == 0 || length >= 32768) return Narrow(name);
  return Narrow(std::wstring(buffer, length));
}

}  // namespace

TfrmConverter::TfrmConverter()
    : layout_(ParseFormLayout(ResourceText(L"FORM_CONVERTER"))),
      menuBar_(layout_, [this](const std::string& handler) { RunHandler(handler); }),
      toolBar_(layout_, [this](const std::string& handler) { RunHandler(handler); }),
      logic_(*this) {
  // The language's rows are the program's STRINGTABLE.
  SetStringRows(&LoadResourceString);
  logic_.UseFileDialogs(LayoutLine(layout_, "OpenDialog1"), LayoutLine(layout_, "SaveDialog1"));
}

TfrmConverter::~TfrmConverter() = default;

void TfrmConverter::Create(int show) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = &WindowProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kWindowClass;
  RegisterClassExW(&windowClass);

  const LayoutEntry& form = layout_.front();
  RECT frame{0, 0, Scaled(form.Int("clientwidth", 530)), Scaled(form.Int("clientheight", 374))};
  AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
  window_ = CreateWindowExW(0, kWindowClass, Wide(form.Get("caption")).c_str(),
                            WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
                            frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                            windowClass.hInstance, this);
  if (window_ == nullptr) throw std::runtime_error("the window could not be made");
  GiveProgramIcon(window_);
  CreateControls();
  try {
    logic_.Start();
  } catch (...) {
    ShowError(std::current_exception());
  }
  ShowWindow(window_, show);
  UpdateWindow(window_);
}

void TfrmConverter::OpenFromCommandLine(const std::wstring& name) {
  try {
    logic_.OpenFile(FullName(name));
  } catch (...) {
    ShowError(std::current_exception());
  }
}

void TfrmConverter::ShowError(std::exception_ptr failure) { ShowFailure(window_, failure); }

void TfrmConverter::RunHandler(const std::string& handler) {
  // No failure passes the system's frames: it ends in the error box, as a
  // command's does, and the window goes on.
  try {
    logic_.RunHandler(handler);
  } catch (...) {
    ShowError(std::current_exception());
  }
}

void TfrmConverter::CreateControls() {
  menuBar_.Create(window_, kMenuBarId);
  toolBar_.Create(window_, kToolBarId);
  coolBar_.Create(window_, menuBar_.Bar(), toolBar_.Bar());
  pages_.Create(window_, kTabsId, layout_);
  statusBar_.Create(window_, kStatusBarId);
  LayOut();
}

void TfrmConverter::LayOut() {
  RECT client{};
  GetClientRect(window_, &client);
  const int statusHeight = statusBar_.Fit();
  const int top = coolBar_.Stretch(client.right) + Scaled(8);
  pages_.Place(
      RECT{0, top, client.right, std::max(top, static_cast<int>(client.bottom) - statusHeight)});
}

LRESULT CALLBACK TfrmConverter::WindowProc(HWND window, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self =
        static_cast<TfrmConverter*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<TfrmConverter*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  // No failure may pass the system's frames below: it ends in the error box
  // here, as a command's does, and the window goes on.
  try {
    return self->Handle(message, wParam, lParam);
  } catch (...) {
    self->ShowError(std::current_exception());
    return 0;
  }
}

LRESULT TfrmConverter::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      if (pages_.Tabs() != nullptr) LayOut();
      return 0;
    case WM_GETMINMAXINFO:
      // The user cannot shrink the window past what keeps the menu bar and
      // the page tabs whole.
      if (pages_.Tabs() != nullptr && statusBar_.Bar() != nullptr) {
        const OuterSize smallest = SmallestSize();
        auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
        limits->ptMinTrackSize.x = std::max<LONG>(limits->ptMinTrackSize.x, smallest.width);
        limits->ptMinTrackSize.y = std::max<LONG>(limits->ptMinTrackSize.y, smallest.height);
        return 0;
      }
      break;
    case WM_COMMAND:
      if (HIWORD(wParam) <= 1) {
        const int id = LOWORD(wParam);
        if (!menuBar_.Command(id)) toolBar_.Command(id);
      }
      return 0;
    case WM_MEASUREITEM:
      if (menuBar_.Measure(*reinterpret_cast<MEASUREITEMSTRUCT*>(lParam))) return TRUE;
      break;
    case WM_DRAWITEM:
      if (menuBar_.Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam))) return TRUE;
      break;
    case WM_MENUCHAR:
      return menuBar_.MenuChar(static_cast<wchar_t>(LOWORD(wParam)),
                               reinterpret_cast<HMENU>(lParam));
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (pages_.Notify(*header)) return 0;
      // The bands stay where they are.
      if (coolBar_.RefusesDrag(*header)) return 1;
      if (toolBar_.Notify(*header)) return 0;
      break;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        lastFocus_ = GetFocus();
        return 0;
      }
      // The form becomes the active one: at its first showing and when one
      // of the program's own dialogs closes.
      if (!activated_ ||
          (lParam != 0 && GetWindowThreadProcessId(reinterpret_cast<HWND>(lParam), nullptr) ==
                              GetCurrentThreadId())) {
        activated_ = true;
        logic_.Activated();
      } else if (lastFocus_ != nullptr && IsWindow(lastFocus_)) {
        SetFocus(lastFocus_);
      }
      return 0;
    case WM_SETCURSOR:
      // The wait cursor while long work holds the window.
      if (LongWork::Running()) {
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        return TRUE;
      }
      break;
    case WM_CLOSE:
      if (!ConverterLogic::MayClose()) return 0;
      try {
        logic_.Closing();
      } catch (...) {
        ShowError(std::current_exception());
      }
      DestroyWindow(window_);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

bool TfrmConverter::TakeKey(MSG& message) {
  if (window_ == nullptr) return false;
  if (const std::optional<KeyEvent> key = KeyEventOf(message)) {
    switch (keys_.Take(*key)) {
      case KeyMeaning::ToggleMenuBar:
        menuBar_.ToggleHighlight();
        return true;
      case KeyMeaning::NextPage:
      case KeyMeaning::PreviousPage:
        // Of two pages the next and the one before are the same.
        ShowPage(ShownPage() == Page::Source ? Page::Target : Page::Source);
        FocusPane(ShownPage());
        return true;
      case KeyMeaning::None:
        break;
    }
  }
  if (menuBar_.TakeKey(message)) return true;
  if (message.message == WM_KEYDOWN && message.wParam == VK_TAB && GetKeyState(VK_CONTROL) >= 0) {
    // Tab moves the focus on, from a pane too, instead of typing a tab.
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    if (HWND next = GetNextDlgTabItem(window_, GetFocus(), shift)) SetFocus(next);
    return true;
  }
  return TranslateAcceleratorW(window_, menuBar_.Shortcuts(), &message) != 0;
}

std::string TfrmConverter::PageCaption(int page) const { return pages_.Caption(page); }

int TfrmConverter::ShownPageIndex() const { return pages_.Shown() == Page::Source ? 0 : 1; }

// ConverterView

void TfrmConverter::LoadSource(const std::string& fullName, Progress& progress) {
  // The pane in view takes the file piece by piece with its painting held;
  // each report may paint the window, after which the next piece is held
  // again. Whatever happens, the pane paints once the load has ended.
  struct Resume {
    PageControl& pages;
    ~Resume() { pages.ResumePainting(); }
  } resume{pages_};
  pages_.HoldPainting(Page::Source);
  Pane(Page::Source)
      .LoadFromFile(
          fullName,
          [&](std::int64_t done, std::int64_t total) {
            progress.Report(done, total);
            pages_.HoldPainting(Page::Source);
          },
          [&] { return progress.GoOn(); });
}

std::string TfrmConverter::SourceFirstLine() { return std::string(Pane(Page::Source).Line(0)); }

std::string_view TfrmConverter::SourceText() { return Pane(Page::Source).Text(); }

void TfrmConverter::ReserveTarget(std::size_t bytes) {
  Pane(Page::Target).Reserve(static_cast<std::int64_t>(bytes));
}

void TfrmConverter::AppendTarget(std::string_view lines) {
  // The pieces of a conversion go in with the pane's painting held until the
  // window is next painted or the work ends.
  pages_.HoldPainting(Page::Target);
  Pane(Page::Target).AppendLines(lines);
}

void TfrmConverter::SaveTarget(const std::string& fullName, Progress& progress) {
  Pane(Page::Target).SaveToFile(fullName, ReportTo(progress));
}

void TfrmConverter::ClearPane(Page page) { Pane(page).Clear(); }

void TfrmConverter::CaretToStart(Page page) { Pane(page).CaretToStart(); }

void TfrmConverter::FocusPane(Page page) {
  if (IsWindowVisible(pages_.PaneWindow(page))) SetFocus(pages_.PaneWindow(page));
}

void TfrmConverter::ShowPage(Page page) { pages_.Show(page); }

Page TfrmConverter::ShownPage() { return pages_.Shown(); }

void TfrmConverter::SetPageCaption(Page page, const std::string& caption) {
  pages_.SetCaption(page, caption);
  LayOut();
  KeepContentsWhole();
  InvalidateRect(window_, nullptr, TRUE);
}

void TfrmConverter::SetEnabled(std::string_view control, bool enabled) {
  menuBar_.SetEnabled(control, enabled);
  toolBar_.SetEnabled(control, enabled);
}

void TfrmConverter::SetChecked(std::string_view menuEntry, bool checked) {
  menuBar_.SetChecked(menuEntry, checked);
}

void TfrmConverter::SetCaption(std::string_view menuEntry, const std::string& caption) {
  menuBar_.SetCaption(menuEntry, caption);
}

void TfrmConverter::SetHint(std::string_view toolButton, const std::string& hint) {
  toolBar_.SetHint(toolButton, hint);
}

void TfrmConverter::DropMenuBar() { menuBar_.Drop(); }

void TfrmConverter::RebuildMenuBar() {
  menuBar_.Rebuild();
  coolBar_.FitMenuBand(menuBar_.Size());
  KeepContentsWhole();
}

std::size_t TfrmConverter::Count() const { return menuBar_.Count() + toolBar_.Count(); }

int TfrmConverter::Tag(std::size_t index) const {
  return index < menuBar_.Count() ? menuBar_.Tag(index) : toolBar_.Tag(index - menuBar_.Count());
}

void TfrmConverter::SetText(std::size_t index, const std::string& text) {
  if (index < menuBar_.Count()) {
    menuBar_.SetText(index, text);
  } else {
    toolBar_.SetText(index - menuBar_.Count(), text);
  }
}

void TfrmConverter::SetTitle(const std::string& title) {
  SetWindowTextW(window_, Wide(title).c_str());
}

std::optional<FileDialogChoice> TfrmConverter::AskFile(const FileDialogRequest& request) {
  return quarnel::AskFile(window_, request);
}

Answer TfrmConverter::ShowMessage(const MessageDescription& message) {
  return ShowMessageDialog(window_, message);
}

void TfrmConverter::ShowInfo() {
  if (!info_) info_ = std::make_unique<TfrmInfo>();
  info_->Show(window_);
}

PathKind TfrmConverter::Probe(const std::string& fullName) {
  // Where the system cannot tell (access denied, a name it refuses), the
  // answer is that something stands there, so that Save asks before it
  // could replace a file.
  switch (WhatStandsAt(fullName)) {
    case Standing::Nothing:
      return PathKind::None;
    case Standing::File:
      return PathKind::File;
    case Standing::Folder:
      return PathKind::Folder;
    case Standing::Other:
    case Standing::Unknown:
      break;
  }
  return PathKind::Other;
}

void TfrmConverter::SetBusy(bool busy) {
  if (busy) {
    cursorBefore_ = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    // What is to be painted (a dialog just closed) is painted before the
    // work holds the window.
    KeepResponsive();
  } else {
    pages_.ResumePainting();
    SetCursor(cursorBefore_ != nullptr ? cursorBefore_ : LoadCursorW(nullptr, IDC_ARROW));
  }
}

void TfrmConverter::CloseAgain() { PostMessageW(window_, WM_CLOSE, 0, 0); }

void TfrmConverter::ShowStatus(const std::string& text) { statusBar_.Show(text); }

void TfrmConverter::KeepResponsive() {
  // Paint what waits to be painted; keys and clicks wait. A close the system
  // posted is heard, so that work that can stop there (an opening whose read
  // the system holds) stops, and the window closes once it has.
  pages_.ResumePainting();
  MSG message;
  while (PeekMessageW(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessageW(&message);
  while (PeekMessageW(&message, window_, WM_CLOSE, WM_CLOSE, PM_REMOVE)) DispatchMessageW(&message);
}

void TfrmConverter::CloseWindow() { SendMessageW(window_, WM_CLOSE, 0, 0); }

OuterRect TfrmConverter::WindowBounds() {
  RECT outer{};
  GetWindowRect(window_, &outer);
  return ToOuter(outer);
}

WindowState TfrmConverter::State() {
  return IsIconic(window_)   ? WindowState::Minimized
         : IsZoomed(window_) ? WindowState::Maximized
                             : WindowState::Normal;
}

OuterRect TfrmConverter::RestoredBounds() {
  // The place a minimised window comes back to, counted from the work area
  // as the system keeps it, in screen pixels.
  WINDOWPLACEMENT placement{};
  placement.length = sizeof(placement);
  GetWindowPlacement(window_, &placement);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY), &monitor);
  OuterRect restored = ToOuter(placement.rcNormalPosition);
  restored.left += monitor.rcWork.left - monitor.rcMonitor.left;
  restored.top += monitor.rcWork.top - monitor.rcMonitor.top;
  return restored;
}

std::optional<std::pair<int, int>> TfrmConverter::UntoldPosition() { return std::nullopt; }

OuterSize TfrmConverter::SmallestSize() const {
  // Where the menu bar's buttons and the page tabs end, in the client area.
  RECT bar{};
  GetWindowRect(menuBar_.Bar(), &bar);
  POINT menuBarEnd{bar.left + menuBar_.Size().cx, bar.bottom};
  ScreenToClient(window_, &menuBarEnd);
  // A tab row too narrow for its tabs scrolls them, and then tells no
  // rectangle of the tabs scrolled away: their widths are measured as the
  // control makes them, each caption between paddings of 6 pixels, the row
  // 2 pixels in from the control's edge and the selected tab standing out
  // 2 pixels on either side.
  const HWND tabs = pages_.Tabs();
  const HDC dc = GetDC(tabs);
  const HGDIOBJ oldFont =
      SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(tabs, WM_GETFONT, 0, 0)));
  int tabsWidth = 2 + 2;
  for (int page = 0; page < 2; ++page) {
    const std::wstring caption = Wide(pages_.Caption(page));
    SIZE extent{};
    GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &extent);
    tabsWidth += extent.cx + 2 * 6;
  }
  SelectObject(dc, oldFont);
  ReleaseDC(tabs, dc);
  RECT selected{};
  SendMessageW(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(SendMessageW(tabs, TCM_GETCURSEL, 0, 0)),
               reinterpret_cast<LPARAM>(&selected));
  POINT pageTabsEnd{tabsWidth, selected.bottom};
  MapWindowPoints(tabs, window_, &pageTabsEnd, 1);
  RECT status{};
  GetWindowRect(statusBar_.Bar(), &status);
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
  return SmallestOuterSize({menuBarEnd.x, menuBarEnd.y}, {pageTabsEnd.x, pageTabsEnd.y},
                           status.bottom - status.top,
                           {-frame.left, -frame.top, frame.right, frame.bottom});
}

void TfrmConverter::KeepContentsWhole() {
  // A caption that grew widens a window that would cut it.
  if (IsZoomed(window_) || IsIconic(window_)) return;
  const OuterSize smallest = SmallestSize();
  RECT outer{};
  GetWindowRect(window_, &outer);
  const int width = std::max<int>(outer.right - outer.left, smallest.width);
  const int height = std::max<int>(outer.bottom - outer.top, smallest.height);
  if (width != outer.right - outer.left || height != outer.bottom - outer.top)
    SetWindowPos(window_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TfrmConverter::PlaceWanted() {
  // The numbers stay as the settings gave them; the window stands where it
  // can be reached, at least as big as its menu bar and page tabs need.
  const OuterSize smallest = SmallestSize();
  const OuterRect usable =
      UsableBounds(*wanted_, smallest.width, smallest.height, CurrentDesktop());
  SetWindowPos(window_, nullptr, usable.left, usable.top, usable.width, usable.height,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void TfrmConverter::Want(StoredValue which, int value) {
  wanted_ = WithStoredValue(wanted_, WindowBounds(), which, value);
  PlaceWanted();
}

void TfrmConverter::SetTop(int top) { Want(StoredValue::Top, top); }
void TfrmConverter::SetLeft(int left) { Want(StoredValue::Left, left); }
void TfrmConverter::SetHeight(int height) { Want(StoredValue::Height, height); }
void TfrmConverter::SetWidth(int width) { Want(StoredValue::Width, width); }

}  // namespace quarnel
