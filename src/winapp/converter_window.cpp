#include "winapp/converter_window.h"

#include <Scintilla.h>

#include <algorithm>
#include <stdexcept>

#include "failure/failure.h"
#include "pane/scintilla_text.h"
#include "resources/settings_texts.h"
#include "win32/resources.h"
#include "win32/wide_text.h"
#include "winapp/file_dialog.h"
#include "winapp/images.h"
#include "winapp/info_dialog.h"
#include "winapp/message_dialog.h"
#include "winapp/screen.h"

namespace quarnel {
namespace {

constexpr wchar_t kWindowClass[] = L"TfrmConverter";
constexpr int kMenuBarId = 50;
constexpr int kToolBarId = 51;
constexpr int kTabsId = 52;
constexpr int kStatusBarId = 53;

// The first fixed-pitch face the system has for the panes: Windows has
// Courier New; a Wine prefix has none of Windows' faces, but the desktop's.
std::string PaneFace() {
  for (const wchar_t* face : {L"Courier New", L"Liberation Mono", L"DejaVu Sans Mono"}) {
    LOGFONTW wanted{};
    // The structure is zeroed, so copying at most one character less than its room leaves an
    // ending zero in place.
    wcsncpy(wanted.lfFaceName, face, LF_FACESIZE - 1);
    wanted.lfCharSet = DEFAULT_CHARSET;
    bool found = false;
    HDC screen = GetDC(nullptr);
    // The callback runs only for a face that exists. It notes that and returns 0 to stop, since
    // one hit is enough.
    EnumFontFamiliesExW(
        screen, &wanted,
        [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM seen) -> int {
          *reinterpret_cast<bool*>(seen) = true;
          return 0;
        },
        reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    if (found) return Narrow(face);
  }
  return "Courier New";
}

ScintillaText::Progress ReportTo(Progress& progress) {
  // The function holds `progress` by reference, so it must not be kept beyond the operation it is
  // handed to.
  return [&progress](std::int64_t done, std::int64_t total) { progress.Report(done, total); };
}

std::string FullName(const std::wstring& name) {
  wchar_t buffer[32768];
  const DWORD length = GetFullPathNameW(name.c_str(), 32768, buffer, nullptr);
  // When the buffer is too small the call returns the length it would need, which is no result;
  // the name is then used as it came.
  if (length == 0 || length >= 32768) return Narrow(name);
  return Narrow(std::wstring(buffer, length));
}

const LayoutEntry& LayoutLine(const std::vector<LayoutEntry>& layout, std::string_view name) {
  for (const LayoutEntry& entry : layout)
    if (entry.name == name) return entry;
  throw LayoutError("the layout has no " + std::string(name));
}

}  // namespace

ConverterWindow::ConverterWindow()
    : layout_(ParseFormLayout(ResourceText(L"FORM_CONVERTER"))),
      menuBar_(layout_, [this](const std::string& handler) { RunHandler(handler); }),
      toolBar_(layout_, [this](const std::string& handler) { RunHandler(handler); }),
      logic_(*this) {
  // The language's rows are the program's STRINGTABLE.
  SetStringRows(&LoadResourceString);
  logic_.UseFileDialogs(LayoutLine(layout_, "OpenDialog1"), LayoutLine(layout_, "SaveDialog1"));
}

ConverterWindow::~ConverterWindow() = default;

void ConverterWindow::Create(int show) {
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
  for (const auto& [kind, metric] : {std::pair{ICON_BIG, SM_CXICON}, {ICON_SMALL, SM_CXSMICON}}) {
    SendMessageW(window_, WM_SETICON, static_cast<WPARAM>(kind),
                 reinterpret_cast<LPARAM>(LoadIconResource(L"IMG_ICON", GetSystemMetrics(metric))));
  }
  CreateControls();
  try {
    logic_.Start();
  } catch (...) {
    ShowError(std::current_exception());
  }
  ShowWindow(window_, show);
  UpdateWindow(window_);
}

void ConverterWindow::OpenFromCommandLine(const std::wstring& name) {
  try {
    logic_.OpenFile(FullName(name));
  } catch (...) {
    ShowError(std::current_exception());
  }
}

void ConverterWindow::ShowError(std::exception_ptr failure) { ShowFailure(window_, failure); }

void ConverterWindow::RunHandler(const std::string& handler) {
  // No failure passes the system's frames: it ends in the error box, as a
  // command's does, and the window goes on.
  try {
    logic_.RunHandler(handler);
  } catch (...) {
    ShowError(std::current_exception());
  }
}

void ConverterWindow::CreateControls() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  // The cool bar's two bands stay as they are: each on its row, fixed in
  // size and order; the gripper shows, but a drag does not start.
  coolBar_ = CreateWindowExW(WS_EX_TOOLWINDOW, REBARCLASSNAMEW, nullptr,
                             WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN |
                                 RBS_VARHEIGHT | RBS_FIXEDORDER | CCS_NODIVIDER,
                             0, 0, 0, 0, window_, nullptr, instance, nullptr);
  menuBar_.Create(window_, kMenuBarId);
  toolBar_.Create(window_, kToolBarId);
  for (HWND bar : {menuBar_.Bar(), toolBar_.Bar()}) {
    SIZE size{};
    SendMessageW(bar, TB_GETMAXSIZE, 0, reinterpret_cast<LPARAM>(&size));
    REBARBANDINFOW band{};
    band.cbSize = sizeof(band);
    band.fMask = RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_STYLE | RBBIM_SIZE;
    band.fStyle = RBBS_CHILDEDGE | RBBS_BREAK | RBBS_GRIPPERALWAYS;
    band.hwndChild = bar;
    band.cxMinChild = static_cast<UINT>(size.cx);
    band.cyMinChild = static_cast<UINT>(size.cy);
    band.cx = 0;
    SendMessageW(coolBar_, RB_INSERTBANDW, static_cast<WPARAM>(-1),
                 reinterpret_cast<LPARAM>(&band));
  }

  tabs_ = CreateWindowExW(0, WC_TABCONTROLW, nullptr,
                          WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | TCS_HOTTRACK, 0, 0,
                          0, 0, window_, reinterpret_cast<HMENU>(kTabsId), instance, nullptr);
  SendMessageW(tabs_, WM_SETFONT, reinterpret_cast<WPARAM>(MessageFont()), FALSE);
  for (int page = 0; page < 2; ++page) {
    std::wstring caption =
        Wide(LayoutLine(layout_, page == 0 ? "TabSheet1" : "TabSheet2").Get("caption"));
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = caption.data();
    SendMessageW(tabs_, TCM_INSERTITEMW, static_cast<WPARAM>(page),
                 reinterpret_cast<LPARAM>(&item));
  }
  sourcePane_ = CreatePane();
  targetPane_ = CreatePane();
  const auto text = [](HWND pane) {
    return std::make_unique<ScintillaText>(
        reinterpret_cast<ScintillaText::Sender>(SendMessageW(pane, SCI_GETDIRECTFUNCTION, 0, 0)),
        SendMessageW(pane, SCI_GETDIRECTPOINTER, 0, 0));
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

  statusBar_ =
      CreateWindowExW(0, STATUSCLASSNAMEW, nullptr, WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0,
                      0, window_, reinterpret_cast<HMENU>(kStatusBarId), instance, nullptr);
  LayOut();
}

void ConverterWindow::FitBands() {
  // The menu bar's band as wide as its buttons need; its height stays.
  const SIZE size = menuBar_.Size();
  if (size.cx <= 0 || size.cy <= 0) return;
  REBARBANDINFOW info{};
  info.cbSize = sizeof(info);
  info.fMask = RBBIM_CHILDSIZE;
  info.cxMinChild = static_cast<UINT>(size.cx);
  info.cyMinChild = static_cast<UINT>(size.cy);
  SendMessageW(coolBar_, RB_SETBANDINFOW, 0, reinterpret_cast<LPARAM>(&info));
}

HWND ConverterWindow::CreatePane() {
  // Made at the layout's size, not at none: a Scintilla control made without
  // a size keeps a horizontal scroll bar that a later size does not take
  // away while the control is hidden, as the second page's is.
  const LayoutEntry& pane = LayoutLine(layout_, "RichEdit1");
  return CreateWindowExW(
      WS_EX_CLIENTEDGE, L"Scintilla", nullptr,
      WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | WS_CLIPSIBLINGS, 0, 0,
      Scaled(pane.Int("width", 522)), Scaled(pane.Int("height", 254)), window_, nullptr,
      GetModuleHandleW(nullptr), nullptr);
}

void ConverterWindow::LayOut() {
  RECT client{};
  GetClientRect(window_, &client);
  // The status bar places itself at the window's lower edge when it gets this message and does not
  // need the size in it. It goes before the tabs because its height is taken off their room.
  SendMessageW(statusBar_, WM_SIZE, 0, 0);
  // Wine leaves the old size grip drawn where the bar ended before.
  InvalidateRect(statusBar_, nullptr, TRUE);
  RECT status{};
  GetWindowRect(statusBar_, &status);
  const int statusHeight = status.bottom - status.top;
  // The cool bar works out its own height for the width it is given, so 0 is passed here and the
  // real height is read back below.
  SetWindowPos(coolBar_, nullptr, 0, 0, client.right, 0, SWP_NOZORDER | SWP_NOMOVE);
  RECT cool{};
  GetWindowRect(coolBar_, &cool);
  const int top = (cool.bottom - cool.top) + Scaled(8);
  // In a very low window nothing is left: a client height of 100 with a status bar of 20 and a top
  // of 90 gives -10, which becomes 0.
  const int height = std::max(0, static_cast<int>(client.bottom) - statusHeight - top);
  // The tab control is a sibling of the panes and not their parent, so it is put at the bottom and
  // the panes on top of it.
  SetWindowPos(tabs_, HWND_BOTTOM, 0, top, client.right, height, SWP_NOACTIVATE);
  RECT inside{0, top, client.right, top + height};
  // With FALSE the message turns the tab control's outer rectangle into the area inside it, below
  // the row of tabs.
  SendMessageW(tabs_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&inside));
  // The hidden pane is placed too, so turning the page needs no new layout.
  for (HWND pane : {sourcePane_, targetPane_}) {
    SetWindowPos(pane, HWND_TOP, inside.left, inside.top, inside.right - inside.left,
                 inside.bottom - inside.top, SWP_NOACTIVATE);
  }
}

LRESULT CALLBACK ConverterWindow::WindowProc(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self =
        static_cast<ConverterWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<ConverterWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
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

LRESULT ConverterWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      if (tabs_ != nullptr) LayOut();
      return 0;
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
      if (header->hwndFrom == tabs_ && header->code == TCN_SELCHANGE) {
        ShowPageNow(ShownPage());
        return 0;
      }
      // The bands stay where they are.
      if (header->hwndFrom == coolBar_ && header->code == RBN_BEGINDRAG) return 1;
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
      // A close that comes while long work runs waits until it is done.
      if (LongWork::Running()) {
        PostMessageW(window_, WM_CLOSE, 0, 0);
        return 0;
      }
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

bool ConverterWindow::TakeKey(MSG& message) {
  if (window_ == nullptr) return false;
  if (menuBar_.TakeKey(message)) return true;
  if (message.message == WM_KEYDOWN && message.wParam == VK_TAB) {
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    if (GetKeyState(VK_CONTROL) < 0) {
      // Ctrl+Tab turns the page, as in every window with pages.
      ShowPage(ShownPage() == Page::Source ? Page::Target : Page::Source);
      FocusPane(ShownPage());
    } else {
      // Tab moves the focus on, from a pane too, instead of typing a tab.
      if (HWND next = GetNextDlgTabItem(window_, GetFocus(), shift)) SetFocus(next);
    }
    return true;
  }
  return TranslateAcceleratorW(window_, menuBar_.Shortcuts(), &message) != 0;
}

std::string ConverterWindow::PageCaption(int page) const {
  wchar_t text[512] = L"";
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = text;
  item.cchTextMax = 511;
  SendMessageW(tabs_, TCM_GETITEMW, static_cast<WPARAM>(page), reinterpret_cast<LPARAM>(&item));
  return Narrow(text);
}

int ConverterWindow::ShownPageIndex() const {
  return static_cast<int>(SendMessageW(tabs_, TCM_GETCURSEL, 0, 0));
}

// ConverterView

void ConverterWindow::LoadSource(const std::string& fullName, Progress& progress) {
  source_->LoadFromFile(fullName, ReportTo(progress));
}

// The line is copied, since a view into the pane would hold only until its text changes.
std::string ConverterWindow::SourceFirstLine() { return std::string(source_->Line(0)); }

// This is a view and no copy, so the source pane must not be changed while it is in use.
std::string_view ConverterWindow::SourceText() { return source_->Text(); }

void ConverterWindow::ReserveTarget(std::size_t bytes) {
  target_->Reserve(static_cast<std::int64_t>(bytes));
}

void ConverterWindow::AppendTarget(std::string_view lines) { target_->AppendLines(lines); }

void ConverterWindow::SaveTarget(const std::string& fullName, Progress& progress) {
  target_->SaveToFile(fullName, ReportTo(progress));
}

void ConverterWindow::ClearPane(Page page) { Pane(page).Clear(); }

void ConverterWindow::CaretToStart(Page page) { Pane(page).CaretToStart(); }

void ConverterWindow::FocusPane(Page page) {
  // A hidden pane is not given the focus, as keys would then go to a control the user does not
  // see. The request is dropped in that case, also while the whole window is hidden.
  if (IsWindowVisible(PaneWindow(page))) SetFocus(PaneWindow(page));
}

void ConverterWindow::ShowPage(Page page) {
  // Setting the tab by message brings no TCN_SELCHANGE, so the panes have to be changed by the
  // call that follows.
  SendMessageW(tabs_, TCM_SETCURSEL, page == Page::Source ? 0 : 1, 0);
  ShowPageNow(page);
}

void ConverterWindow::ShowPageNow(Page page) {
  const HWND shown = PaneWindow(page);
  const HWND hidden = PaneWindow(page == Page::Source ? Page::Target : Page::Source);
  // Asked before anything is hidden. The focus moves along only if it was in the old pane, so a
  // user who walks along the tabs with the arrow keys stays on them.
  const bool focused = GetFocus() == hidden;
  ShowWindow(shown, SW_SHOW);
  ShowWindow(hidden, SW_HIDE);
  if (focused) SetFocus(shown);
}

Page ConverterWindow::ShownPage() {
  // When no tab is selected the answer is -1, which counts as the source page.
  return SendMessageW(tabs_, TCM_GETCURSEL, 0, 0) == 1 ? Page::Target : Page::Source;
}

void ConverterWindow::SetPageCaption(Page page, const std::string& caption) {
  std::wstring text = Wide(caption);
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = text.data();
  SendMessageW(tabs_, TCM_SETITEMW, static_cast<WPARAM>(page == Page::Source ? 0 : 1),
               reinterpret_cast<LPARAM>(&item));
  LayOut();
  // A shorter caption leaves the tab row narrower: what the longer one
  // drew beside it goes.
  InvalidateRect(tabs_, nullptr, TRUE);
  InvalidateRect(window_, nullptr, TRUE);
}

void ConverterWindow::SetEnabled(std::string_view control, bool enabled) {
  menuBar_.SetEnabled(control, enabled);
  toolBar_.SetEnabled(control, enabled);
}

void ConverterWindow::SetChecked(std::string_view menuEntry, bool checked) {
  menuBar_.SetChecked(menuEntry, checked);
}

void ConverterWindow::SetCaption(std::string_view menuEntry, const std::string& caption) {
  menuBar_.SetCaption(menuEntry, caption);
}

void ConverterWindow::SetHint(std::string_view toolButton, const std::string& hint) {
  toolBar_.SetHint(toolButton, hint);
}

void ConverterWindow::DropMenuBar() { menuBar_.Drop(); }

void ConverterWindow::RebuildMenuBar() {
  menuBar_.Rebuild();
  FitBands();
}

std::size_t ConverterWindow::Count() const { return menuBar_.Count() + toolBar_.Count(); }

int ConverterWindow::Tag(std::size_t index) const {
  return index < menuBar_.Count() ? menuBar_.Tag(index) : toolBar_.Tag(index - menuBar_.Count());
}

void ConverterWindow::SetText(std::size_t index, const std::string& text) {
  if (index < menuBar_.Count()) {
    menuBar_.SetText(index, text);
  } else {
    toolBar_.SetText(index - menuBar_.Count(), text);
  }
}

void ConverterWindow::SetTitle(const std::string& title) {
  SetWindowTextW(window_, Wide(title).c_str());
}

std::optional<FileDialogChoice> ConverterWindow::AskFile(const FileDialogRequest& request) {
  return quarnel::AskFile(window_, request);
}

Answer ConverterWindow::ShowMessage(const MessageSpec& message) {
  return ShowMessageDialog(window_, message);
}

void ConverterWindow::ShowInfo() {
  // The dialog object is made at the first request and used again for later ones.
  if (!info_) info_ = std::make_unique<InfoDialog>();
  info_->Show(window_);
}

PathKind ConverterWindow::Probe(const std::string& fullName) {
  const DWORD attributes = GetFileAttributesW(Wide(fullName).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return PathKind::None;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? PathKind::Folder : PathKind::File;
}

void ConverterWindow::SetBusy(bool busy) {
  if (busy) {
    cursorBefore_ = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    // What is to be painted (a dialog just closed) is painted before the
    // work holds the window.
    KeepResponsive();
  } else {
    SetCursor(cursorBefore_ != nullptr ? cursorBefore_ : LoadCursorW(nullptr, IDC_ARROW));
  }
}

void ConverterWindow::ShowStatus(const std::string& text) {
  SendMessageW(statusBar_, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(Wide(text).c_str()));
}

void ConverterWindow::KeepResponsive() {
  // Paint what waits to be painted; keys and clicks wait.
  MSG message;
  while (PeekMessageW(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessageW(&message);
}

// The message is sent and not posted, so FormClose has run and the window is gone when this
// returns.
void ConverterWindow::CloseWindow() { SendMessageW(window_, WM_CLOSE, 0, 0); }

OuterRect ConverterWindow::WindowBounds() {
  RECT outer{};
  GetWindowRect(window_, &outer);
  return ToOuter(outer);
}

WindowState ConverterWindow::State() {
  return IsIconic(window_)   ? WindowState::Minimized
         : IsZoomed(window_) ? WindowState::Maximized
                             : WindowState::Normal;
}

OuterRect ConverterWindow::RestoredBounds() {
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

std::optional<std::pair<int, int>> ConverterWindow::UntoldPosition() { return std::nullopt; }

void ConverterWindow::PlaceWanted() {
  // The numbers stay as the settings gave them; the window stands where it
  // can be reached, at least as big as its menu bar needs.
  RECT frame{0, 0, menuBar_.Size().cx + Scaled(16), Scaled(120)};
  AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
  const OuterRect usable =
      UsableBounds(*wanted_, frame.right - frame.left, frame.bottom - frame.top, CurrentDesktop());
  SetWindowPos(window_, nullptr, usable.left, usable.top, usable.width, usable.height,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void ConverterWindow::SetTop(int top) {
  if (!wanted_) {
    const OuterRect now = WindowBounds();
    wanted_ = StoredBounds{now.left, now.top, now.width, now.height};
  }
  wanted_->top = top;
  PlaceWanted();
}

void ConverterWindow::SetLeft(int left) {
  if (!wanted_) SetTop(WindowBounds().top);
  wanted_->left = left;
  PlaceWanted();
}

void ConverterWindow::SetHeight(int height) {
  if (!wanted_) SetTop(WindowBounds().top);
  wanted_->height = height;
  PlaceWanted();
}

void ConverterWindow::SetWidth(int width) {
  if (!wanted_) SetTop(WindowBounds().top);
  wanted_->width = width;
  PlaceWanted();
}

}  // namespace quarnel
