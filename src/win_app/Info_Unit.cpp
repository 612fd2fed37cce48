#include "win_app/Info_Unit.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <map>
#include <optional>

#include "logic/text_colours.h"
#include "win_app/drawn_text.h"
#include "win_app/images.h"
#include "win_app/info_controls.h"
#include "win_app/menu_bar.h"
#include "win_app/message_dialog.h"
#include "win_app/screen.h"
#include "win_app/test_seams.h"
#include "win_platform/resources.h"
#include "win_platform/system_facts.h"
#include "win_platform/wide_text.h"

namespace quarnel {
namespace {

constexpr int kFirstControlId = 300;

COLORREF Colour(const std::string& hex) {
  // "#rrggbb"
  const unsigned long value = std::stoul(hex.substr(1), nullptr, 16);
  return RGB((value >> 16) & 0xff, (value >> 8) & 0xff, value & 0xff);
}

// The dialog whose keys DialogKeys takes while it shows.
TfrmInfo* keysFor = nullptr;
HHOOK keysHook = nullptr;

}  // namespace

TfrmInfo::TfrmInfo() : logic_(*this) { layout_ = ParseFormLayout(ResourceText(L"FORM_INFO")); }

TfrmInfo::~TfrmInfo() {
  for (HFONT font : fonts_) DeleteObject(font);
  if (picture_ != nullptr) DeleteObject(picture_);
}

void TfrmInfo::Show(HWND owner) {
  // While it shows, the dialog takes part in the language walk, after the
  // main window; it goes with its controls.
  struct Ending {
    TfrmInfo& dialog;
    ~Ending() {
      dialog.registration_.reset();
      dialog.dialog_ = nullptr;
    }
  } ending{*this};
  struct alignas(4) Template {
    DLGTEMPLATE header;
    WORD menu, windowClass, title;
  } dialogTemplate{};
  dialogTemplate.header.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  // Ctrl+Tab and Ctrl+Shift+Tab turn the page wherever the keyboard is in
  // the dialog, as in every window with pages; the dialog's own loop would
  // take them to move the focus. Its loop hands each message to the hook
  // first.
  TfrmInfo* keysBefore = keysFor;
  HHOOK hookBefore = keysHook;
  keysFor = this;
  keysHook = SetWindowsHookExW(WH_MSGFILTER, &DialogKeys, nullptr, GetCurrentThreadId());
  DialogBoxIndirectParamW(GetModuleHandleW(nullptr), &dialogTemplate.header, owner, &DialogProc,
                          reinterpret_cast<LPARAM>(this));
  UnhookWindowsHookEx(keysHook);
  keysFor = keysBefore;
  keysHook = hookBefore;
}

LRESULT CALLBACK TfrmInfo::DialogKeys(int code, WPARAM wParam, LPARAM lParam) {
  const auto* message = reinterpret_cast<const MSG*>(lParam);
  TfrmInfo* self = keysFor;
  if (code == MSGF_DIALOGBOX && self != nullptr && self->dialog_ != nullptr &&
      (message->hwnd == self->dialog_ || IsChild(self->dialog_, message->hwnd))) {
    if (const std::optional<KeyEvent> key = KeyEventOf(*message)) {
      const KeyMeaning meaning = self->keys_.Take(*key);
      if (meaning == KeyMeaning::NextPage || meaning == KeyMeaning::PreviousPage) {
        // Of two pages the next and the one before are the same.
        self->ShowSheet(1 - self->ShownPage());
        SetFocus(self->tabs_);
        return TRUE;
      }
    }
  }
  return CallNextHookEx(keysHook, code, wParam, lParam);
}

INT_PTR CALLBACK TfrmInfo::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    reinterpret_cast<TfrmInfo*>(lParam)->dialog_ = dialog;
  }
  auto* self = reinterpret_cast<TfrmInfo*>(GetWindowLongPtrW(dialog, DWLP_USER));
  if (self == nullptr) return FALSE;
  // No failure may pass the system's frames below: the dialog closes and
  // the failure is shown in the window's error box.
  try {
    return self->Handle(message, wParam, lParam);
  } catch (...) {
    ShowFailure(dialog, std::current_exception());
    EndDialog(dialog, IDCANCEL);
    return TRUE;
  }
}

INT_PTR TfrmInfo::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      GiveProgramIcon(dialog_);
      Build();
      registration_ = std::make_unique<FormRegistration>(static_cast<TaggedControls&>(*this));
      logic_.Activated();
      FocusOK();
      return FALSE;
    case WM_SHOWWINDOW:
      // The dialog shows once its loop has nothing else to do.
      if (wParam) PostMessageW(dialog_, kDialogShown, 0, 0);
      break;
    case kDialogShown:
      if (CurrentWindowSeams().dialogObserver) CurrentWindowSeams().dialogObserver(dialog_);
      return TRUE;
    case WM_CLOSE:
      // The close box closes the dialog.
      EndDialog(dialog_, IDCANCEL);
      return TRUE;
    case WM_DRAWITEM: {
      const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item.CtlID != IDOK) break;
      DrawOK(item);
      return TRUE;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (id == IDOK) {
        EndDialog(dialog_, id);
        return TRUE;
      }
      // Escape does nothing: the dialog has no cancel button.
      if (id == IDCANCEL) return TRUE;
      if (id >= kFirstControlId &&
          (HIWORD(wParam) == STN_CLICKED || HIWORD(wParam) == BN_CLICKED)) {
        const LayoutEntry* entry = controls_[static_cast<std::size_t>(id - kFirstControlId)].entry;
        logic_.RunHandler(entry->Get("onclick"));
        return TRUE;
      }
      break;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->hwndFrom == tabs_ && header->code == TCN_SELCHANGE) {
        ShowSheet(static_cast<int>(SendMessageW(tabs_, TCM_GETCURSEL, 0, 0)));
        return TRUE;
      }
      if (header->hwndFrom == tips_ && header->code == NM_CUSTOMDRAW) {
        SetWindowLongPtrW(dialog_, DWLP_MSGRESULT,
                          UnclipTip(*reinterpret_cast<NMTTCUSTOMDRAW*>(lParam)));
        return TRUE;
      }
      break;
    }
    case WM_CTLCOLORSTATIC: {
      const auto window = reinterpret_cast<HWND>(lParam);
      for (const Control& control : controls_) {
        if (control.window != window) continue;
        // Labels are drawn on what lies below them: some overlap their
        // neighbours, as the form places them.
        const auto dc = reinterpret_cast<HDC>(wParam);
        SetBkMode(dc, TRANSPARENT);
        if (control.coloured) SetTextColor(dc, control.colour);
        return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
      }
      break;
    }
    case WM_SETCURSOR: {
      // The links take the hand, as links do.
      const auto window = reinterpret_cast<HWND>(wParam);
      for (const Control& control : controls_) {
        if (control.window == window && control.entry->className == "TSpeedButton") {
          SetCursor(LoadCursorW(nullptr, IDC_HAND));
          SetWindowLongPtrW(dialog_, DWLP_MSGRESULT, TRUE);
          return TRUE;
        }
      }
      break;
    }
    default:
      break;
  }
  return FALSE;
}

HFONT TfrmInfo::FontFor(const LayoutEntry& entry) {
  // A control without a font of its own takes the form's; "MS Sans Serif"
  // is the system's dialog face.
  const LayoutEntry& form = layout_.front();
  LOGFONTW font{};
  GetObjectW(MessageFont(), sizeof(font), &font);
  const std::string face = entry.Get("font", form.Get("font"));
  if (!face.empty() && face != "MS Sans Serif") {
    const std::wstring wide = Wide(face);
    wcsncpy(font.lfFaceName, wide.c_str(), LF_FACESIZE - 1);
  }
  const int height = entry.Int("fontheight", form.Int("fontheight", -11));
  font.lfHeight = -Scaled(std::abs(height));
  font.lfWeight = entry.Get("fontstyle") == "bold" ? FW_BOLD : FW_NORMAL;
  const HFONT made = CreateFontIndirectW(&font);
  fonts_.push_back(made);
  return made;
}

void TfrmInfo::Build() {
  Place();
  // The hints of the controls that have one, as tool tips.
  tips_ = MakeToolTips(dialog_);
  controls_.clear();
  controls_.reserve(layout_.size());
  tagged_.clear();
  for (HFONT font : fonts_) DeleteObject(font);
  fonts_.clear();
  if (picture_ != nullptr) DeleteObject(picture_);
  picture_ = nullptr;
  // Where each named parent's client area begins, in the dialog's client
  // coordinates at 96 dots per inch, and the page it stands on.
  std::map<std::string, Origin> origins;
  int sheets = 0;
  for (std::size_t at = 1; at < layout_.size(); ++at) {
    const LayoutEntry& entry = layout_[at];
    const Origin parent = origins[entry.Get("parent")];
    Origin own{parent.left + entry.Int("left"), parent.top + entry.Int("top"), parent.sheet};
    Control control;
    control.entry = &entry;
    control.sheet = parent.sheet;
    const bool label = entry.className == "TLabel" || entry.className == "TSpeedButton";
    // The labels over the picture are part of it (see PictureWithAddress).
    if (label && entry.Get("parent") == "Panel2") {
      controls_.push_back(control);
      origins[entry.name] = own;
      continue;
    }
    if (entry.className == "TTabSheet") {
      own = AddSheet(entry, sheets);
      control.sheet = sheets++;
    } else {
      control.window = Make(entry, own);
    }
    Dress(control);
    if (entry.Int("tag") != 0) tagged_.push_back(controls_.size());
    controls_.push_back(control);
    origins[entry.name] = own;
  }
  ShowSheet(0);
}

void TfrmInfo::Place() {
  const LayoutEntry& form = layout_.front();
  SetWindowTextW(dialog_, Wide(form.Get("caption")).c_str());
  RECT frame{0, 0, Scaled(form.Int("clientwidth", 465)), Scaled(form.Int("clientheight", 436))};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(dialog_, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrW(dialog_, GWL_EXSTYLE)));
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  // Centred by its frame on the screen, wherever the main window stands.
  const OuterRect placed = CentredOn(width, height, ScreenOf(GetParent(dialog_)));
  SetWindowPos(dialog_, nullptr, placed.left, placed.top, width, height,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

TfrmInfo::Origin TfrmInfo::AddSheet(const LayoutEntry& sheet, int index) {
  const RECT display = AddTab(tabs_, dialog_, index, Wide(sheet.Get("caption")));
  // The page's children stand in the tab control's display area; the
  // origins are kept at 96 dots per inch, as the layout counts.
  return {MulDiv(display.left, 96, Scaled(96)), MulDiv(display.top, 96, Scaled(96)), index};
}

HWND TfrmInfo::Make(const LayoutEntry& entry, Origin own) {
  const ControlBox box{Scaled(own.left), Scaled(own.top), Scaled(entry.Int("width")),
                       Scaled(entry.Int("height"))};
  const int id = kFirstControlId + static_cast<int>(controls_.size());
  const std::string& kind = entry.className;
  if (kind == "TPageControl") return tabs_ = MakeTabs(dialog_, box);
  if (kind == "TBitBtn") return MakeBitButton(dialog_, entry, box, id);
  if (kind == "TGroupBox") return MakeGroupBox(dialog_, entry, box, id);
  if (kind == "TBevel") return MakeBevel(dialog_, box);
  if (kind == "TPanel") return MakePanel(dialog_, entry, box);
  if (kind == "TImage") {
    picture_ = PictureWithAddress(
        entry, RECT{box.left, box.top, box.left + box.width, box.top + box.height});
    return MakePicture(dialog_, picture_, box);
  }
  if (kind == "TLabel" || kind == "TSpeedButton")
    return MakeLabel(dialog_, entry, box, id, FontFor(entry));
  return nullptr;
}

void TfrmInfo::Dress(Control& control) {
  const LayoutEntry& entry = *control.entry;
  if (control.window != nullptr && entry.className != "TImage") {
    SendMessageW(control.window, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(entry)), FALSE);
    SetWindowPos(control.window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  if (entry.Has("color")) {
    control.colour = Colour(entry.Get("color"));
    control.coloured = true;
  }
  if (control.window != nullptr && entry.Has("hint"))
    AddToolTip(tips_, dialog_, control.window, entry.Get("hint"));
}

HBITMAP TfrmInfo::PictureWithAddress(const LayoutEntry& image, RECT area) {
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  HBITMAP bitmap = LoadPictureResource(L"IMG_INFO_JPG", width, height);
  if (bitmap == nullptr) return nullptr;
  // The address stands on the picture: its texts are drawn into it, each in
  // the colour every view gives a text over the picture.
  DIBSECTION section{};
  GetObjectW(bitmap, sizeof(section), &section);
  // The picture is made top down (LoadPictureResource), its first row first;
  // Wine reports such a bitmap's height as a positive number.
  const auto* pixels = static_cast<const std::uint8_t*>(section.dsBm.bmBits);
  HDC dc = CreateCompatibleDC(nullptr);
  const HGDIOBJ old = SelectObject(dc, bitmap);
  SetBkMode(dc, TRANSPARENT);
  const int imageLeft = image.Int("left");
  const int imageTop = image.Int("top");
  for (const LayoutEntry& entry : layout_) {
    if (entry.className != "TLabel" || entry.Get("parent") != image.Get("parent")) continue;
    RECT text{Scaled(entry.Int("left") - imageLeft), Scaled(entry.Int("top") - imageTop),
              Scaled(entry.Int("left") - imageLeft + entry.Int("width")),
              Scaled(entry.Int("top") - imageTop + entry.Int("height"))};
    // The mean colour beneath the text; its pixels are stored blue first.
    std::uint64_t sums[3] = {0, 0, 0};
    std::uint64_t counted = 0;
    for (int row = std::max(0L, text.top); row < std::min<long>(height, text.bottom); ++row) {
      for (int column = std::max(0L, text.left); column < std::min<long>(width, text.right);
           ++column) {
        const std::uint8_t* pixel =
            pixels + (static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(column)) *
                         4;
        for (int channel = 0; channel < 3; ++channel) sums[channel] += pixel[channel];
        ++counted;
      }
    }
    const auto mean = [&](int channel) {
      return static_cast<std::uint8_t>(counted > 0 ? sums[channel] / counted : 255);
    };
    const Rgb colour = TextOverPicture({mean(2), mean(1), mean(0)});
    SetTextColor(dc, RGB(colour.red, colour.green, colour.blue));
    const HGDIOBJ oldFont = SelectObject(dc, FontFor(entry));
    const std::wstring caption = Wide(entry.Get("caption"));
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text,
              DT_LEFT | DT_NOPREFIX | DT_SINGLELINE);
    SelectObject(dc, oldFont);
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  // GDI leaves the text's pixels transparent in a bitmap with alpha, through
  // which the dialog's ground would show: the picture is opaque throughout.
  GdiFlush();
  auto* bits = static_cast<std::uint8_t*>(section.dsBm.bmBits);
  for (std::size_t at = 0; at < static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
       ++at)
    bits[at * 4 + 3] = 255;
  return bitmap;
}

void TfrmInfo::ShowSheet(int sheet) {
  SendMessageW(tabs_, TCM_SETCURSEL, static_cast<WPARAM>(sheet), 0);
  for (const Control& control : controls_) {
    if (control.window != nullptr && control.sheet >= 0)
      ShowWindow(control.window, control.sheet == sheet ? SW_SHOW : SW_HIDE);
  }
  // The labels draw no background of their own: what the hidden page drew
  // goes with the dialog's.
  InvalidateRect(dialog_, nullptr, TRUE);
}

TfrmInfo::Control* TfrmInfo::Find(const std::string& name) {
  for (Control& control : controls_)
    if (control.entry->name == name) return &control;
  return nullptr;
}

const TfrmInfo::Control* TfrmInfo::Find(const std::string& name) const {
  for (const Control& control : controls_)
    if (control.entry->name == name) return &control;
  return nullptr;
}

std::string TfrmInfo::Text(const std::string& name) const {
  const Control* control = Find(name);
  if (control == nullptr) return {};
  if (control->entry->className == "TTabSheet") {
    wchar_t text[256] = L"";
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = 255;
    SendMessageW(tabs_, TCM_GETITEMW, static_cast<WPARAM>(control->sheet),
                 reinterpret_cast<LPARAM>(&item));
    return Narrow(text);
  }
  if (control->window == nullptr) return control->entry->Get("caption");
  wchar_t text[512] = L"";
  GetWindowTextW(control->window, text, 511);
  return Narrow(text);
}

std::string TfrmInfo::Hint(const std::string& name) const {
  const Control* control = Find(name);
  if (control == nullptr || control->window == nullptr) return {};
  wchar_t text[256] = L"";
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.hwnd = dialog_;
  tool.uId = reinterpret_cast<UINT_PTR>(control->window);
  tool.lpszText = text;
  SendMessageW(tips_, TTM_GETTEXTW, 255, reinterpret_cast<LPARAM>(&tool));
  return Narrow(text);
}

int TfrmInfo::ShownPage() const {
  return static_cast<int>(SendMessageW(tabs_, TCM_GETCURSEL, 0, 0));
}

void TfrmInfo::DrawOK(const DRAWITEMSTRUCT& item) {
  // A push button with the OK kind's green check before its bold caption.
  HDC dc = item.hDC;
  RECT area = item.rcItem;
  const bool pushed = (item.itemState & ODS_SELECTED) != 0;
  const bool focused = (item.itemState & ODS_FOCUS) != 0;
  if (focused) {
    // The default button's dark frame.
    FrameRect(dc, &area, GetSysColorBrush(COLOR_WINDOWFRAME));
    InflateRect(&area, -1, -1);
  }
  DrawFrameControl(dc, &area, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));
  const HFONT font = reinterpret_cast<HFONT>(SendMessageW(item.hwndItem, WM_GETFONT, 0, 0));
  const HGDIOBJ oldFont = SelectObject(dc, font);
  wchar_t caption[64] = L"";
  GetWindowTextW(item.hwndItem, caption, 63);
  RECT text{0, 0, 0, 0};
  DrawTextW(dc, caption, -1, &text, DT_CALCRECT | DT_SINGLELINE);
  const int glyph = Scaled(12);
  const int gap = Scaled(6);
  const int shift = pushed ? 1 : 0;
  const int left = (area.left + area.right - (glyph + gap + text.right)) / 2 + shift;
  const int middle = (area.top + area.bottom) / 2 + shift;
  const HPEN pen = CreatePen(PS_SOLID, std::max(2, Scaled(2)), RGB(0, 128, 0));
  const HGDIOBJ oldPen = SelectObject(dc, pen);
  const POINT check[] = {{left, middle},
                         {left + glyph * 2 / 5, middle + glyph * 2 / 5},
                         {left + glyph, middle - glyph / 2}};
  Polyline(dc, check, 3);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  RECT words{left + glyph + gap, area.top + shift, area.right, area.bottom + shift};
  DrawTextW(
      dc, caption, -1, &words,
      DT_LEFT | DT_VCENTER | DT_SINGLELINE | ((item.itemState & ODS_NOACCEL) ? DT_HIDEPREFIX : 0));
  SelectObject(dc, oldFont);
  if (focused) {
    RECT mark = area;
    InflateRect(&mark, -Scaled(4), -Scaled(4));
    DrawFocusRect(dc, &mark);
  }
}

void TfrmInfo::SetLabel(const std::string& name, const std::string& text) {
  if (Control* control = Find(name)) SetWindowTextW(control->window, Wide(text).c_str());
}

std::string TfrmInfo::ProgramVersion() { return OwnFileVersion(); }

OsVersionRecord TfrmInfo::OsVersion() { return QueryOsVersion(); }

MemoryStatus TfrmInfo::Memory() { return QueryMemoryStatus(); }

std::string TfrmInfo::ThousandsSeparator() {
  wchar_t separator[8] = L"";
  if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_STHOUSAND, separator, 8) <= 1) return ".";
  return Narrow(separator);
}

void TfrmInfo::ShowFirstPage() { ShowSheet(0); }

void TfrmInfo::SetVersionText(const std::string& text) { SetLabel("lblVersion", text); }

void TfrmInfo::SetOsText(const std::string& text) { SetLabel("lblOS", text); }

void TfrmInfo::SetMemoryTexts(const std::string& physical, const std::string& availablePhysical,
                              const std::string& paging, const std::string& availablePaging) {
  SetLabel("lblMemory", physical);
  SetLabel("lblMemoryAvail", availablePhysical);
  SetLabel("lblPageMemory", paging);
  SetLabel("lblPageMemoryAvail", availablePaging);
}

std::string TfrmInfo::LinkText(InfoLink link) {
  const char* name = link == InfoLink::Homepage ? "sbtnHomepage"
                     : link == InfoLink::EMail  ? "sbtnEMail"
                     : link == InfoLink::Intel  ? "sbtnIntel"
                                                : "sbtnVerovev";
  const Control* control = Find(name);
  if (control == nullptr) return {};
  // The web links show a name and keep their host in the hint.
  return control->entry->Get(link == InfoLink::Homepage || link == InfoLink::EMail ? "caption"
                                                                                   : "hint");
}

void TfrmInfo::FocusOK() { SetFocus(GetDlgItem(dialog_, IDOK)); }

int TfrmInfo::Launch(const std::string& target) {
  return static_cast<int>(reinterpret_cast<INT_PTR>(
      ShellExecuteW(dialog_, L"open", Wide(target).c_str(), nullptr, nullptr, SW_SHOWNORMAL)));
}

Answer TfrmInfo::ShowMessage(const MessageDescription& message) {
  return ShowMessageDialog(dialog_, message);
}

int TfrmInfo::Tag(std::size_t index) const { return controls_[tagged_[index]].entry->Int("tag"); }

void TfrmInfo::SetText(std::size_t index, const std::string& text) {
  const Control& control = controls_[tagged_[index]];
  if (control.entry->className == "TTabSheet") {
    std::wstring caption = Wide(text);
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = caption.data();
    SendMessageW(tabs_, TCM_SETITEMW, static_cast<WPARAM>(control.sheet),
                 reinterpret_cast<LPARAM>(&item));
  } else if (control.window != nullptr) {
    SetWindowTextW(control.window, Wide(text).c_str());
  }
}

}  // namespace quarnel
