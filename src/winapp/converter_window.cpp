/*
 * Runs the main window on plain Win32 controls, built from a form layout held in the resources.
 * The constructor turns the layout into menu and tool tables; Create makes the window and controls
 * from them and then starts the logic. Menu picks, shortcuts and tool buttons meet in RunCommand,
 * which finds an entry by its id and has Run call the logic method that the entry's onclick text
 * names. The logic answers through the view methods in the second half, which work on the two
 * Scintilla panes, the tabs, the bars and the dialogs.
 */
#include "winapp/converter_window.h"

#include <Scintilla.h>
#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <stdexcept>

#include "logic/settings_texts.h"
#include "win32/resources.h"
#include "winapp/images.h"
#include "winapp/info_dialog.h"
#include "winapp/message_dialog.h"

namespace quarnel {
namespace {

constexpr wchar_t kWindowClass[] = L"TfrmConverter";
// Menu entries are numbered from here and tool buttons from kFirstToolId, so that RunCommand can
// tell both by one number. The ranges stay apart as long as there are no more than 1000 menu
// entries.
constexpr int kFirstMenuId = 1000;
constexpr int kFirstToolId = 2000;
constexpr int kMenuBarId = 50;
constexpr int kToolBarId = 51;
constexpr int kTabsId = 52;
constexpr int kStatusBarId = 53;

// A hook procedure is given no pointer of the program's own, so OpenMenu leaves the window and the
// hook here for MenuKeys while a list is open, and sets both back to null afterwards.
ConverterWindow* hooked = nullptr;  // the window whose menu list is open
HHOOK menuHook = nullptr;

// The images of the tool bar and the menus, in the image list's order.
constexpr const wchar_t* kImages[] = {L"IMG_OPEN",    L"IMG_CLOSE", L"IMG_QUIT",   L"IMG_SWITCH",
                                      L"IMG_CONVERT", L"IMG_SAVE",  L"IMG_SAVEAS", L"IMG_INFO"};

// A dialog filter "Text|pattern|Text|pattern" as the system reads it: parts
// ended by a zero, the whole ended by a second.
std::wstring SystemFilter(const std::string& filter) {
  // "Text|*.txt" becomes Text, zero, *.txt, zero, zero. The zeros are pushed as characters of the
  // string because the dialog reads on past the first one; an empty filter becomes an empty list.
  std::wstring wide = Wide(filter);
  std::replace(wide.begin(), wide.end(), L'|', L'\0');
  wide.push_back(L'\0');
  wide.push_back(L'\0');
  return wide;
}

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

// The file layer's error numbers: errno values, and the system's codes
// negated.
std::error_code SystemErrorCode(int error) {
  // 13 comes out as errno value 13, and -5 as the system's code 5. Zero gives an empty code, for a
  // failure that has no number.
  if (error == 0) return {};
  return error < 0 ? std::error_code(-error, std::system_category())
                   : std::error_code(error, std::generic_category());
}

// A pane operation's failure, raised as every command's failure is.
void Raise(const ScintillaText::Result& result, const std::string& fileName) {
  // A result that is Ok passes silently. The name may be empty when no file is concerned, as in
  // AppendTarget.
  if (!result.Ok())
    throw Failure(FailureMessage(result.outcome, fileName), SystemErrorCode(result.error));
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

// Long work: the hourglass, and after a quiet time a few updates a second
// of how far it has come in the status bar.
class StatusProgress final : public Progress {
 public:
  StatusProgress(HWND statusBar, int stringId)
      : bar_(statusBar), stringId_(stringId), started_(GetTickCount64()) {
    // The cursor from before is kept, so that the destructor can put it back when the work ends,
    // by success or by an exception.
    old_ = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  }
  ~StatusProgress() override {
    // The status bar is emptied only if a report was shown, so short work leaves its text alone.
    if (shown_) SendMessageW(bar_, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(L""));
    SetCursor(old_);
  }
  StatusProgress(const StatusProgress&) = delete;
  StatusProgress& operator=(const StatusProgress&) = delete;

  void Report(std::int64_t done, std::int64_t total) override {
    const ULONGLONG now = GetTickCount64() - started_;
    // Nothing is shown in the first 300 ms, and later updates are at least 250 ms apart. If the
    // first is shown at 310 ms, a report at 500 ms is dropped and one at 560 ms is shown.
    if (now < 300 || (shown_ && now - shownAt_ < 250)) return;
    shown_ = true;
    shownAt_ = now;
    // A total of zero gives 0 percent instead of a division by zero, and the limit holds when more
    // is done than was announced: 120 of 100 gives 100.
    const std::int64_t percent = total > 0 ? std::min<std::int64_t>(100, done * 100 / total) : 0;
    std::string text = LoadResourceString(stringId_ + LanguageOffset(LanguageCode));
    // Only the first "%1" is replaced; a text without one is shown as it is.
    if (const std::size_t at = text.find("%1"); at != std::string::npos)
      text.replace(at, 2, std::to_string(percent));
    SendMessageW(bar_, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(Wide(text).c_str()));
    // Paint what waits to be painted; keys and clicks wait.
    MSG message;
    while (PeekMessageW(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
      DispatchMessageW(&message);
  }

 private:
  HWND bar_;
  int stringId_;
  ULONGLONG started_;
  ULONGLONG shownAt_ = 0;
  bool shown_ = false;
  HCURSOR old_ = nullptr;
};

}  // namespace

std::string ResourceText(const wchar_t* name) {
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceW(module, name, MAKEINTRESOURCEW(10));  // RT_RCDATA
  if (found == nullptr) throw std::runtime_error("resource missing: " + Narrow(name));
  // The bytes belong to the loaded module and stay valid while it is loaded, so nothing is freed
  // here.
  const char* bytes = static_cast<const char*>(LockResource(LoadResource(module, found)));
  // A resource has no ending zero, so its length comes from the system and not from the text.
  return std::string(bytes, SizeofResource(module, found));
}

// Only tables are filled here and no window exists until Create. The logic receives its reference
// to this object before the layout has been read.
ConverterWindow::ConverterWindow() : logic_(*this) {
  layout_ = ParseFormLayout(ResourceText(L"FORM_CONVERTER"));
  // The first entry of the layout is the form itself, here and in Create, so the layout must not
  // be empty.
  formTag_ = layout_.front().Int("tag");
  int id = kFirstMenuId;
  for (const LayoutEntry& entry : layout_) {
    if (entry.className == "TMenuItem") {
      MenuEntry menu;
      menu.name = entry.name;
      menu.caption = entry.Get("caption");
      menu.shortcut = entry.Get("shortcut");
      menu.onclick = entry.Get("onclick");
      menu.tag = entry.Int("tag");
      // Separators and menu bar entries take a number too, which keeps ids in step with places:
      // menus_[3] has id 1003.
      menu.id = id++;
      menus_.push_back(std::move(menu));
    } else if (entry.className == "TToolButton" || entry.className == "TToolSeparator") {
      ToolEntry tool;
      tool.name = entry.name;
      tool.hint = entry.Get("hint");
      tool.onclick = entry.Get("onclick");
      tool.tag = entry.Int("tag");
      // The id follows the place in tools_, where separators count as well: a button, a separator
      // and a button get 2000, 0 and 2002. Zero marks what cannot be clicked.
      tool.id =
          entry.className == "TToolButton" ? kFirstToolId + static_cast<int>(tools_.size()) : 0;
      tools_.push_back(std::move(tool));
    } else if (entry.className == "TAgOpenDialog") {
      openFilter_ = entry.Get("Filter");
      openPlaces_ = entry.Int("ShowPlacesBar", 1) != 0;
    } else if (entry.className == "TAgSaveDialog") {
      saveFilter_ = entry.Get("Filter");
      savePlaces_ = entry.Int("ShowPlacesBar", 1) != 0;
      saveExtension_ = entry.Get("DefaultExt");
    }
  }
  pageCaptions_[0] = "INTEL";
  pageCaptions_[1] = "VEROVEV";
}

ConverterWindow::~ConverterWindow() {
  // Neither a tool bar nor a menu owns the pictures it shows, so the image list and the menu
  // bitmaps are released here.
  if (images_ != nullptr) ImageList_Destroy(images_);
  for (HBITMAP bitmap : menuImages_) DeleteObject(bitmap);
  if (shortcuts_ != nullptr) DestroyAcceleratorTable(shortcuts_);
}

void ConverterWindow::Create(int show) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = &WindowProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // A system colour given as a class brush has to be its index plus one, since a plain zero would
  // mean no brush.
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kWindowClass;
  RegisterClassExW(&windowClass);

  const LayoutEntry& form = layout_.front();
  RECT frame{0, 0, Scaled(form.Int("clientwidth", 530)), Scaled(form.Int("clientheight", 374))};
  // The layout gives the size of the client area, while the window is made by its outer size. The
  // call grows the rectangle by frame and title, which makes left and top negative; the
  // differences below are the outer width and height.
  AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
  // `this` travels with the call to WM_NCCREATE, where WindowProc ties it to the handle. Messages
  // therefore reach Handle before this call returns and before any control exists.
  window_ = CreateWindowExW(0, kWindowClass, Wide(form.Get("caption")).c_str(),
                            WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
                            frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                            windowClass.hInstance, this);
  if (window_ == nullptr) throw std::runtime_error("the window could not be made");
  SendMessageW(
      window_, WM_SETICON, ICON_BIG,
      reinterpret_cast<LPARAM>(LoadIconResource(L"IMG_ICON", GetSystemMetrics(SM_CXICON))));
  SendMessageW(
      window_, WM_SETICON, ICON_SMALL,
      reinterpret_cast<LPARAM>(LoadIconResource(L"IMG_ICON", GetSystemMetrics(SM_CXSMICON))));
  // The view methods send to the controls, so these have to exist before the logic starts. The
  // window is shown only after that.
  CreateControls();
  // A failed start is told to the user, and the window still opens.
  try {
    logic_.FormCreate();
  } catch (const std::exception& failure) {
    ShowError(failure.what());
  }
  ShowWindow(window_, show);
  UpdateWindow(window_);
}

// Create must have run before, since the panes exist only after it. The call goes to the logic
// directly and not through Run, so it catches failures itself.
void ConverterWindow::OpenFromCommandLine(const std::wstring& name) {
  try {
    logic_.OpenFile(FullName(name));
  } catch (const std::exception& failure) {
    ShowError(failure.what());
  }
}

void ConverterWindow::ShowError(const std::string& message) { ShowErrorBox(window_, message); }

void ConverterWindow::CreateControls() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  coolBar_ = CreateWindowExW(WS_EX_TOOLWINDOW, REBARCLASSNAMEW, nullptr,
                             WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN |
                                 RBS_VARHEIGHT | RBS_BANDBORDERS | CCS_NODIVIDER,
                             0, 0, 0, 0, window_, nullptr, instance, nullptr);
  CreateMenus();
  CreateToolBar();

  // Each bar is measured after its buttons were added, and the band may not get smaller than that.
  // RBBS_BREAK gives each band a row of its own, the menu bar above the tool bar.
  for (HWND bar : {menuBar_, toolBar_}) {
    SIZE size{};
    SendMessageW(bar, TB_GETMAXSIZE, 0, reinterpret_cast<LPARAM>(&size));
    REBARBANDINFOW band{};
    band.cbSize = sizeof(band);
    band.fMask = RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_STYLE | RBBIM_SIZE;
    band.fStyle = RBBS_CHILDEDGE | RBBS_BREAK;
    band.hwndChild = bar;
    band.cxMinChild = static_cast<UINT>(size.cx);
    band.cyMinChild = static_cast<UINT>(size.cy);
    band.cx = 0;
    // An index of -1 appends, so the menu bar's band is number 0; ShowLanguage counts on that.
    SendMessageW(coolBar_, RB_INSERTBANDW, static_cast<WPARAM>(-1),
                 reinterpret_cast<LPARAM>(&band));
  }

  tabs_ = CreateWindowExW(0, WC_TABCONTROLW, nullptr,
                          WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP, 0, 0, 0, 0, window_,
                          reinterpret_cast<HMENU>(kTabsId), instance, nullptr);
  SendMessageW(tabs_, WM_SETFONT, reinterpret_cast<WPARAM>(MessageFont()), FALSE);
  // Tab 0 is the source page and tab 1 the target page, the same numbers that ShowPage, ShownPage
  // and SetPageCaption use.
  for (int page = 0; page < 2; ++page) {
    std::wstring caption = Wide(pageCaptions_[page]);
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = caption.data();
    SendMessageW(tabs_, TCM_INSERTITEMW, static_cast<WPARAM>(page),
                 reinterpret_cast<LPARAM>(&item));
  }
  sourcePane_ = CreatePane();
  targetPane_ = CreatePane();
  // Scintilla hands out its message function together with the pointer that function takes, so
  // calls through ScintillaText go straight into the control without a window message. They have
  // to be made on the thread that owns the pane.
  source_ = std::make_unique<ScintillaText>(reinterpret_cast<ScintillaText::Sender>(SendMessageW(
                                                sourcePane_, SCI_GETDIRECTFUNCTION, 0, 0)),
                                            SendMessageW(sourcePane_, SCI_GETDIRECTPOINTER, 0, 0));
  target_ = std::make_unique<ScintillaText>(reinterpret_cast<ScintillaText::Sender>(SendMessageW(
                                                targetPane_, SCI_GETDIRECTFUNCTION, 0, 0)),
                                            SendMessageW(targetPane_, SCI_GETDIRECTPOINTER, 0, 0));
  const std::string face = PaneFace();
  for (ScintillaText* text : {source_.get(), target_.get()}) {
    text->SetUp();
    text->Send(SCI_STYLESETFONT, STYLE_DEFAULT, reinterpret_cast<std::intptr_t>(face.c_str()));
    text->Send(SCI_STYLESETSIZE, STYLE_DEFAULT, 10);
    // This copies the default style to the other styles, so font and size have to be set before
    // it.
    text->Send(SCI_STYLECLEARALL);
  }
  // Both panes lie on the same spot and one is hidden at a time; the source pane is the first to
  // show.
  ShowWindow(targetPane_, SW_HIDE);

  statusBar_ =
      CreateWindowExW(0, STATUSCLASSNAMEW, nullptr, WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0,
                      0, window_, reinterpret_cast<HMENU>(kStatusBarId), instance, nullptr);
  LayOut();
}

HWND ConverterWindow::CreatePane() {
  // Made at the layout's size, not at none: a Scintilla control made without
  // a size keeps a horizontal scroll bar that a later size does not take
  // away while the control is hidden, as the second page's is.
  int width = 522;
  int height = 254;
  // The size is the last TRichEdit entry's; without such an entry the numbers above hold.
  for (const LayoutEntry& entry : layout_) {
    if (entry.className != "TRichEdit") continue;
    width = entry.Int("width", width);
    height = entry.Int("height", height);
  }
  return CreateWindowExW(
      WS_EX_CLIENTEDGE, L"Scintilla", nullptr,
      WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | WS_CLIPSIBLINGS, 0, 0,
      Scaled(width), Scaled(height), window_, nullptr, GetModuleHandleW(nullptr), nullptr);
}

HWND ConverterWindow::CreateBar(DWORD style, int id) {
  // A flat bar inside a band of the cool bar, which places and sizes it.
  HWND bar = CreateWindowExW(0, TOOLBARCLASSNAMEW, nullptr,
                             WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_TRANSPARENT |
                                 CCS_NORESIZE | CCS_NODIVIDER | CCS_NOPARENTALIGN | style,
                             0, 0, 0, 0, window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                             GetModuleHandleW(nullptr), nullptr);
  // The control tells the version of the button structure by this size, so it is sent before any
  // button is added.
  SendMessageW(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  return bar;
}

void ConverterWindow::CreateMenus() {
  // The lists: each entry stands in the list of the entry it names as its
  // parent; the entries of MainMenu1 are the menu bar's.
  for (std::size_t index = 0; index < menus_.size(); ++index) {
    // The table does not keep an entry's parent or state, so the layout entry is looked up again
    // by name. It is there, because menus_ was filled from this same layout; of two with one name
    // the last would win.
    const LayoutEntry* entry = nullptr;
    for (const LayoutEntry& candidate : layout_)
      if (candidate.name == menus_[index].name) entry = &candidate;
    const std::string parent = entry->Get("parent");
    if (parent == "MainMenu1") {
      // A menu bar entry has a list of its own and keeps a null `owner`. RunCommand and
      // SetMenuText tell the two kinds of entry apart by that.
      menus_[index].list = CreatePopupMenu();
      topMenus_.push_back(static_cast<int>(index));
      continue;
    }
    // A parent has to stand before its children in the layout, because its list is made when the
    // loop reaches it. An entry whose parent is not known is left out of the menus.
    MenuEntry* owner = Menu(parent);
    if (owner == nullptr) continue;
    menus_[index].owner = owner->list;
    if (menus_[index].caption == "-") {
      AppendMenuW(owner->list, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    // The entry is added without text and SetMenuText fills it in, so caption and shortcut are
    // joined in one place, now and after a change of language.
    AppendMenuW(owner->list, MF_STRING, static_cast<UINT_PTR>(menus_[index].id), L"");
    SetMenuText(menus_[index]);
    if (entry->Int("enabled", 1) == 0)
      EnableMenuItem(owner->list, static_cast<UINT>(menus_[index].id), MF_BYCOMMAND | MF_GRAYED);
    if (entry->Int("checked", 0) != 0)
      CheckMenuItem(owner->list, static_cast<UINT>(menus_[index].id), MF_BYCOMMAND | MF_CHECKED);
    // The entry's picture beside it, as the tool bar shows it.
    const int image = entry->Int("image", -1);
    // Without a picture the number is -1. Others count into kImages, so 3 is IMG_SWITCH; a number
    // outside the table leaves the entry plain.
    if (image >= 0 && image < static_cast<int>(std::size(kImages))) {
      HBITMAP bitmap = LoadPictureResource(kImages[image], Scaled(16), Scaled(16));
      if (bitmap != nullptr) {
        menuImages_.push_back(bitmap);
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_BITMAP;
        info.hbmpItem = bitmap;
        SetMenuItemInfoW(owner->list, static_cast<UINT>(menus_[index].id), FALSE, &info);
      }
    }
  }

  menuBar_ = CreateBar(TBSTYLE_LIST, kMenuBarId);
  SendMessageW(menuBar_, WM_SETFONT, reinterpret_cast<WPARAM>(MessageFont()), FALSE);
  // The menu bar's buttons carry text only; without this they would keep room for a picture of the
  // default size.
  SendMessageW(menuBar_, TB_SETBITMAPSIZE, 0, MAKELPARAM(0, 0));
  for (int index : topMenus_) {
    std::wstring caption = Wide(menus_[static_cast<std::size_t>(index)].caption);
    // The message takes a list of strings ended by a second zero. The character added here and the
    // string's own ending zero make up the two. The answer is the string's number, which the
    // button names as its text.
    caption.push_back(L'\0');
    const auto text =
        SendMessageW(menuBar_, TB_ADDSTRINGW, 0, reinterpret_cast<LPARAM>(caption.c_str()));
    TBBUTTON button{};
    button.iBitmap = I_IMAGENONE;
    button.idCommand = menus_[static_cast<std::size_t>(index)].id;
    button.fsState = TBSTATE_ENABLED;
    button.fsStyle = BTNS_BUTTON | BTNS_AUTOSIZE | BTNS_SHOWTEXT;
    button.iString = text;
    SendMessageW(menuBar_, TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&button));
  }
  SendMessageW(menuBar_, TB_AUTOSIZE, 0, 0);

  // The shortcuts the entries show ("Strg+O"), as the keys they are.
  std::vector<ACCEL> keys;
  for (const MenuEntry& menu : menus_) {
    // "Strg+O" is six characters long and its last, at index 5, is the key; for capital letters
    // and digits the character is also the virtual key code. A shortcut of another form is shown
    // in the menu but gets no key.
    if (menu.shortcut.rfind("Strg+", 0) != 0 || menu.shortcut.size() != 6) continue;
    keys.push_back(
        {FCONTROL | FVIRTKEY, static_cast<WORD>(menu.shortcut[5]), static_cast<WORD>(menu.id)});
  }
  shortcuts_ = CreateAcceleratorTableW(keys.data(), static_cast<int>(keys.size()));
}

void ConverterWindow::SetMenuText(const MenuEntry& entry) {
  // Menu bar entries are buttons, so their text goes to the bar, which then fits its width to the
  // new caption; the others are entries of a popup menu.
  if (entry.owner == nullptr) {
    // A menu bar entry: its button's caption.
    std::wstring caption = Wide(entry.caption);
    TBBUTTONINFOW info{};
    info.cbSize = sizeof(info);
    info.dwMask = TBIF_TEXT;
    info.pszText = caption.data();
    SendMessageW(menuBar_, TB_SETBUTTONINFOW, static_cast<WPARAM>(entry.id),
                 reinterpret_cast<LPARAM>(&info));
    SendMessageW(menuBar_, TB_AUTOSIZE, 0, 0);
    return;
  }
  std::wstring text = Wide(entry.caption);
  // The tab character puts the shortcut into the menu's right-hand column.
  if (!entry.shortcut.empty()) text += L"\t" + Wide(entry.shortcut);
  MENUITEMINFOW info{};
  info.cbSize = sizeof(info);
  info.fMask = MIIM_STRING;
  info.dwTypeData = text.data();
  SetMenuItemInfoW(entry.owner, static_cast<UINT>(entry.id), FALSE, &info);
}

void ConverterWindow::CreateToolBar() {
  const int size = Scaled(16);
  images_ = ImageList_Create(size, size, ILC_COLOR32, 8, 0);
  for (const wchar_t* name : kImages) {
    HBITMAP bitmap = LoadPictureResource(name, size, size);
    ImageList_Add(images_, bitmap, nullptr);
    // The image list keeps a copy, so the bitmap can go at once. Pictures are added in the order
    // of kImages because the layout names them by number.
    if (bitmap != nullptr) DeleteObject(bitmap);
  }
  toolBar_ = CreateBar(TBSTYLE_TOOLTIPS, kToolBarId);
  SendMessageW(toolBar_, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images_));
  // The loop runs over the layout and not over tools_, since picture, width and enabled state are
  // kept only there.
  for (const LayoutEntry& entry : layout_) {
    if (entry.className != "TToolButton" && entry.className != "TToolSeparator") continue;
    const ToolEntry* tool = Tool(entry.name);
    TBBUTTON button{};
    if (entry.className == "TToolSeparator") {
      button.fsStyle = BTNS_SEP;
      // For a separator the control reads this field as a width in pixels, not as a picture
      // number.
      button.iBitmap = Scaled(entry.Int("width", 8));
    } else {
      button.iBitmap = entry.Int("image");
      button.idCommand = tool->id;
      button.fsState = entry.Int("enabled", 1) != 0 ? TBSTATE_ENABLED : 0;
      button.fsStyle = BTNS_BUTTON;
    }
    SendMessageW(toolBar_, TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&button));
  }
  SendMessageW(toolBar_, TB_AUTOSIZE, 0, 0);
}

ConverterWindow::MenuEntry* ConverterWindow::Menu(const std::string& name) {
  // The pointer leads into menus_, which does not grow after the constructor, so it stays valid.
  for (MenuEntry& entry : menus_)
    if (entry.name == name) return &entry;
  return nullptr;
}

ConverterWindow::ToolEntry* ConverterWindow::Tool(const std::string& name) {
  for (ToolEntry& entry : tools_)
    if (entry.name == name) return &entry;
  return nullptr;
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
  // This is where the object and its window are joined. window_ is set already here because Handle
  // uses it while CreateWindowExW is still running.
  if (message == WM_NCCREATE) {
    auto* self =
        static_cast<ConverterWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<ConverterWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // A few messages, WM_GETMINMAXINFO among them, arrive before WM_NCCREATE, when no object belongs
  // to the window yet.
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  // No failure may pass the system's frames below: it ends in the error box
  // here, as a command's does, and the window goes on.
  try {
    return self->Handle(message, wParam, lParam);
  } catch (const std::exception& failure) {
    self->ShowError(failure.what());
    return 0;
  }
}

LRESULT ConverterWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      // The first size message comes while the window is being made, before there are controls;
      // CreateControls lays them out itself at its end.
      if (tabs_ != nullptr) LayOut();
      return 0;
    case WM_COMMAND:
      // The high word is 0 for a menu entry or a button and 1 for a shortcut. Larger values are
      // notices from controls, such as Scintilla's about changed text, and are no commands.
      if (HIWORD(wParam) <= 1) RunCommand(LOWORD(wParam));
      return 0;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->hwndFrom == tabs_ && header->code == TCN_SELCHANGE) {
        // This notice comes after the tab has turned, so ShownPage already gives the new page.
        ShowPageNow(ShownPage());
        return 0;
      }
      if (header->code == TTN_GETDISPINFOW) {
        auto* tip = reinterpret_cast<NMTTDISPINFOW*>(lParam);
        // Tips are asked for each time one is to be shown, so a hint changed in the table needs no
        // message to the tool bar.
        for (const ToolEntry& tool : tools_) {
          if (tool.id != 0 && static_cast<UINT_PTR>(tool.id) == header->idFrom) {
            // The tip control reads the text after this message has been answered, so the string
            // has to outlive the call.
            static std::wstring shown;
            shown = Wide(tool.hint);
            tip->lpszText = shown.data();
          }
        }
        return 0;
      }
      break;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        // The focus is noted on leaving because returning 0 keeps the default handling from
        // choosing one later; the control that had it gets it back below.
        lastFocus_ = GetFocus();
        return 0;
      }
      // The form becomes the active one: at its first showing and when one
      // of the program's own dialogs closes.
      if (!activated_ ||
          (lParam != 0 && GetWindowThreadProcessId(reinterpret_cast<HWND>(lParam), nullptr) ==
                              GetCurrentThreadId())) {
        // Set before the call, so that an activation during FormActivate does not count as the
        // first again.
        activated_ = true;
        logic_.FormActivate();
      } else if (lastFocus_ != nullptr && IsWindow(lastFocus_)) {
        SetFocus(lastFocus_);
      }
      return 0;
    case WM_CLOSE:
      // The failure is caught here and not left to WindowProc, because that would skip
      // DestroyWindow and the window could not be closed.
      try {
        logic_.FormClose();
      } catch (const std::exception& failure) {
        ShowError(failure.what());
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

void ConverterWindow::RunCommand(int id) {
  for (std::size_t index = 0; index < menus_.size(); ++index) {
    const MenuEntry& entry = menus_[index];
    if (entry.id != id) continue;
    if (entry.owner == nullptr) {
      // OpenMenu counts along the menu bar, not through all entries, so the place in menus_ is
      // turned into the place in topMenus_: if topMenus_ is 0, 6, 9, the entry at 6 is list 1.
      const auto top = std::find(topMenus_.begin(), topMenus_.end(), static_cast<int>(index));
      OpenMenu(static_cast<int>(top - topMenus_.begin()));
      return;
    }
    // A shortcut reaches a disabled entry too: it does nothing then.
    const UINT state = GetMenuState(entry.owner, static_cast<UINT>(id), MF_BYCOMMAND);
    if (state & (MF_GRAYED | MF_DISABLED)) return;
    Run(entry.onclick);
    return;
  }
  for (const ToolEntry& tool : tools_) {
    if (tool.id == id && tool.id != 0) {
      // The button's own state is asked, so a disabled button's command is not run even if its id
      // arrives.
      if (SendMessageW(toolBar_, TB_ISBUTTONENABLED, static_cast<WPARAM>(id), 0)) Run(tool.onclick);
      return;
    }
  }
}

void ConverterWindow::Run(const std::string& onclick) {
  using Handler = void (ConverterLogic::*)();
  struct Binding {
    const char* name;
    Handler handler;
  };
  // Menu and tool names for the same command lead to one method, as mnuOpenClick and tbnOpenClick
  // do. A name that is not in the table, or an empty one, does nothing.
  static constexpr Binding kBindings[] = {
      {"mnuOpenClick", &ConverterLogic::mnuOpenClick},
      {"tbnOpenClick", &ConverterLogic::mnuOpenClick},
      {"tbnSaveClick", &ConverterLogic::tbnSaveClick},
      {"tbnSaveAsClick", &ConverterLogic::tbnSaveAsClick},
      {"mnuCloseClick", &ConverterLogic::mnuCloseClick},
      {"tbnCloseClick", &ConverterLogic::mnuCloseClick},
      {"mnuSwitchClick", &ConverterLogic::mnuSwitchClick},
      {"tbnSwitchClick", &ConverterLogic::mnuSwitchClick},
      {"mnuConvertClick", &ConverterLogic::mnuConvertClick},
      {"tbnConvertClick", &ConverterLogic::mnuConvertClick},
      {"mnuQuitClick", &ConverterLogic::mnuQuitClick},
      {"tbnQuitClick", &ConverterLogic::mnuQuitClick},
      {"mnuDeutschClick", &ConverterLogic::mnuDeutschClick},
      {"mnuEnglishClick", &ConverterLogic::mnuEnglishClick},
      {"mnuInfoClick", &ConverterLogic::mnuInfoClick},
  };
  for (const Binding& binding : kBindings) {
    if (onclick != binding.name) continue;
    // Commands also start from TakeKey, outside any window message, where the catch in WindowProc
    // would not reach them.
    try {
      (logic_.*binding.handler)();
    } catch (const std::exception& failure) {
      ShowError(failure.what());
    }
    return;
  }
}

LRESULT CALLBACK ConverterWindow::MenuKeys(int code, WPARAM wParam, LPARAM lParam) {
  // Left and Right while a list is open go on to the list beside it, as in
  // a menu bar.
  if (code == MSGF_MENU && hooked != nullptr) {
    const auto* message = reinterpret_cast<const MSG*>(lParam);
    if (message->message == WM_KEYDOWN &&
        (message->wParam == VK_LEFT || message->wParam == VK_RIGHT)) {
      const int count = static_cast<int>(hooked->topMenus_.size());
      // One step left is count - 1 steps right, so the sum never goes below zero: with four lists,
      // Left from list 0 gives (0 + 3) % 4 = 3, the last one.
      const int step = message->wParam == VK_LEFT ? count - 1 : 1;
      hooked->nextMenu_ = (hooked->trackedMenu_ + step) % count;
      // This ends the open list with nothing chosen. OpenMenu then finds nextMenu_ set and opens
      // that list.
      SendMessageW(hooked->window_, WM_CANCELMODE, 0, 0);
      // The key is used up here and does not reach the menu.
      return TRUE;
    }
  }
  return CallNextHookEx(menuHook, code, wParam, lParam);
}

void ConverterWindow::OpenMenu(int index) {
  // Each turn shows one list. Left or Right leads to another turn; after a choice, or when the
  // list is closed with nothing chosen, the loop ends.
  while (index >= 0 && index < static_cast<int>(topMenus_.size())) {
    const MenuEntry& entry =
        menus_[static_cast<std::size_t>(topMenus_[static_cast<std::size_t>(index)])];
    RECT button{};
    SendMessageW(menuBar_, TB_GETRECT, static_cast<WPARAM>(entry.id),
                 reinterpret_cast<LPARAM>(&button));
    MapWindowPoints(menuBar_, HWND_DESKTOP, reinterpret_cast<POINT*>(&button), 2);
    SendMessageW(menuBar_, TB_PRESSBUTTON, static_cast<WPARAM>(entry.id), TRUE);
    trackedMenu_ = index;
    // With -1 the loop ends unless MenuKeys names another list while this one is open.
    nextMenu_ = -1;
    hooked = this;
    // An open menu runs its own message loop, so its keys do not come through TakeKey. This hook
    // sees them first, on this thread alone.
    menuHook = SetWindowsHookExW(WH_MSGFILTER, &MenuKeys, nullptr, GetCurrentThreadId());
    TPMPARAMS exclude{};
    exclude.cbSize = sizeof(exclude);
    // The list must not cover its button; with no room below, it opens on the other side of this
    // rectangle.
    exclude.rcExclude = button;
    // TPM_RETURNCMD makes the call return the chosen id instead of sending WM_COMMAND; 0 means
    // nothing was chosen.
    const UINT chosen = static_cast<UINT>(
        TrackPopupMenuEx(entry.list, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_VERTICAL | TPM_RETURNCMD,
                         button.left, button.bottom, window_, &exclude));
    // The hook is removed and the button released before the command runs, since a command may
    // take long or open a dialog.
    UnhookWindowsHookEx(menuHook);
    menuHook = nullptr;
    hooked = nullptr;
    SendMessageW(menuBar_, TB_PRESSBUTTON, static_cast<WPARAM>(entry.id), FALSE);
    if (chosen != 0) {
      RunCommand(static_cast<int>(chosen));
      return;
    }
    index = nextMenu_;
  }
}

bool ConverterWindow::TakeKey(MSG& message) {
  // True means that the message was used up here; false leaves it to the usual handling. Before
  // the window exists no key is taken.
  if (window_ == nullptr) return false;
  if (message.message == WM_SYSCHAR) {
    // Alt with a menu's letter opens its list, whichever control has the
    // focus (Wine gives the key to that control, not to the window).
    UINT id = 0;
    // The tool bar looks for the button whose caption marks this letter with "&" and gives its id;
    // for a menu bar entry RunCommand opens the list.
    if (SendMessageW(menuBar_, TB_MAPACCELERATORW, message.wParam, reinterpret_cast<LPARAM>(&id))) {
      RunCommand(static_cast<int>(id));
      return true;
    }
  }
  if (message.message == WM_KEYDOWN && message.wParam == VK_TAB) {
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    // GetKeyState sets its top bit for a key that is down, which makes the value negative.
    if (GetKeyState(VK_CONTROL) < 0) {
      // Ctrl+Tab turns the page, as in every window with pages.
      ShowPage(ShownPage() == Page::Source ? Page::Target : Page::Source);
      // ShowPage moves the focus only if the pane now hidden had it, so it is set here for the
      // other cases, such as a focus on the tabs.
      FocusPane(ShownPage());
    } else {
      // Tab moves the focus on, from a pane too, instead of typing a tab.
      if (HWND next = GetNextDlgTabItem(window_, GetFocus(), shift)) SetFocus(next);
    }
    return true;
  }
  // Ctrl+C copies in a pane, as in every text control, and never empties
  // the window; elsewhere it is Close's shortcut.
  if (message.message == WM_KEYDOWN && message.wParam == 'C' && GetKeyState(VK_CONTROL) < 0 &&
      (message.hwnd == sourcePane_ || message.hwnd == targetPane_))
    return false;
  // A shortcut that matches is sent to the window at once as WM_COMMAND with a high word of 1,
  // which Handle lets through.
  return TranslateAcceleratorW(window_, shortcuts_, &message) != 0;
}

// ConverterView

void ConverterWindow::LoadSource(const std::string& fullName, Progress& progress) {
  Raise(source_->LoadFromFile(fullName, ReportTo(progress)), fullName);
}

// The line is copied, since a view into the pane would hold only until its text changes.
std::string ConverterWindow::SourceFirstLine() { return std::string(source_->Line(0)); }

// This is a view and no copy, so the source pane must not be changed while it is in use.
std::string_view ConverterWindow::SourceText() { return source_->Text(); }

void ConverterWindow::ReserveTarget(std::size_t bytes) {
  target_->Reserve(static_cast<std::int64_t>(bytes));
}

void ConverterWindow::AppendTarget(std::string_view lines) {
  Raise(target_->AppendLines(lines), {});
}

void ConverterWindow::SaveTarget(const std::string& fullName, Progress& progress) {
  Raise(target_->SaveToFile(fullName, ReportTo(progress)), fullName);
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
  const int index = page == Page::Source ? 0 : 1;
  pageCaptions_[index] = caption;
  std::wstring text = Wide(caption);
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = text.data();
  SendMessageW(tabs_, TCM_SETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  // A new caption can change the row of tabs and with it the area inside, so the panes are placed
  // again.
  LayOut();
}

void ConverterWindow::SetCommandEnabled(Command command, bool enabled) {
  // A command has a menu entry and a tool button, and both have to change together. The last name
  // in each choice serves Convert.
  const char* menu = command == Command::Save     ? "mnuSave"
                     : command == Command::SaveAs ? "mnuSaveAs"
                     : command == Command::Switch ? "mnuSwitch"
                                                  : "mnuConvert";
  const char* tool = command == Command::Save     ? "tbnSave"
                     : command == Command::SaveAs ? "tbnSaveAs"
                     : command == Command::Switch ? "tbnSwitch"
                                                  : "tbnConvert";
  // The grey state also stops the shortcut, because RunCommand asks for it before it runs an
  // entry.
  if (const MenuEntry* entry = Menu(menu))
    EnableMenuItem(entry->owner, static_cast<UINT>(entry->id),
                   static_cast<UINT>(MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED)));
  if (const ToolEntry* entry = Tool(tool))
    SendMessageW(toolBar_, TB_ENABLEBUTTON, static_cast<WPARAM>(entry->id), enabled);
}

void ConverterWindow::SetSwitchLabel(const std::string& label) {
  if (MenuEntry* entry = Menu("mnuSwitch")) {
    // The caption is stored first because SetMenuText reads it from the entry. The button's hint
    // only needs storing, as it is read when a tip is shown.
    entry->caption = label;
    SetMenuText(*entry);
  }
  if (ToolEntry* entry = Tool("tbnSwitch")) entry->hint = label;
}

void ConverterWindow::SetLanguageMarks(bool english) {
  // The two marks are opposites: for English, mnuEnglish is checked and mnuDeutsch is not.
  for (const auto& [name, checked] : {std::pair{"mnuDeutsch", !english}, {"mnuEnglish", english}}) {
    if (const MenuEntry* entry = Menu(name))
      CheckMenuItem(entry->owner, static_cast<UINT>(entry->id),
                    static_cast<UINT>(MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED)));
  }
}

void ConverterWindow::ShowLanguage(int offset) {
  // The new texts have to be in place before the menu bar is measured, since its width follows its
  // captions.
  ApplyLanguageTo(*this, &LoadResourceString, offset);
  // The bands keep the menu bar's new width.
  SIZE size{};
  SendMessageW(menuBar_, TB_GETMAXSIZE, 0, reinterpret_cast<LPARAM>(&size));
  REBARBANDINFOW band{};
  band.cbSize = sizeof(band);
  band.fMask = RBBIM_CHILDSIZE;
  band.cxMinChild = static_cast<UINT>(size.cx);
  band.cyMinChild = static_cast<UINT>(size.cy);
  // Band 0 is the menu bar's, as it was inserted first; only its smallest size is changed.
  SendMessageW(coolBar_, RB_SETBANDINFOW, 0, reinterpret_cast<LPARAM>(&band));
}

// One row of numbers covers the form, then the menu entries, then the tools. With 20 entries and
// 10 tools, 0 is the form, 1 to 20 are menu entries and 21 to 30 tools, 31 in all. Tag and SetText
// must count the same way.
std::size_t ConverterWindow::Count() const { return 1 + menus_.size() + tools_.size(); }

int ConverterWindow::Tag(std::size_t index) const {
  if (index == 0) return formTag_;
  if (index <= menus_.size()) return menus_[index - 1].tag;
  // With 20 menu entries, index 21 becomes 21 - 1 - 20 = 0, the first tool.
  return tools_[index - 1 - menus_.size()].tag;
}

void ConverterWindow::SetText(std::size_t index, const std::string& text) {
  if (index == 0) {
    SetWindowTextW(window_, Wide(text).c_str());
  } else if (index <= menus_.size()) {
    MenuEntry& entry = menus_[index - 1];
    entry.caption = text;
    SetMenuText(entry);
  } else {
    tools_[index - 1 - menus_.size()].hint = text;
  }
}

void ConverterWindow::SetTitle(const std::string& title) {
  SetWindowTextW(window_, Wide(title).c_str());
}

void ConverterWindow::ClickLanguageEntry(bool english) {
  if (english)
    logic_.mnuEnglishClick();
  else
    logic_.mnuDeutschClick();
}

std::optional<std::string> ConverterWindow::AskFileToOpen() { return AskFile(false, {}); }

std::optional<std::string> ConverterWindow::AskFileToSave(const std::string& proposedName) {
  return AskFile(true, proposedName);
}

std::optional<std::string> ConverterWindow::AskFile(bool save, const std::string& proposedName) {
  // The dialogs' filters, options and default extension are the layout's.
  const std::wstring filter = SystemFilter(save ? saveFilter_ : openFilter_);
  // The buffer carries the proposed name into the dialog and the chosen one out of it. It starts
  // as zeros, which serves as an empty proposal.
  std::vector<wchar_t> name(32768, L'\0');
  // The proposal is cut to one character less than the buffer, so an ending zero is left behind
  // it.
  const std::wstring proposed = Wide(proposedName).substr(0, name.size() - 1);
  std::copy(proposed.begin(), proposed.end(), name.begin());
  std::wstring extension = save ? Wide(saveExtension_) : std::wstring();
  // The dialog wants the bare extension, so "*.txt" becomes "txt".
  if (extension.rfind(L"*.", 0) == 0) extension.erase(0, 2);
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = window_;
  // The dialog keeps only pointers, so the filter, the name and the extension are locals that live
  // until it has closed.
  dialog.lpstrFilter = filter.c_str();
  dialog.lpstrFile = name.data();
  dialog.nMaxFile = static_cast<DWORD>(name.size());
  dialog.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
  dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_PATHMUSTEXIST |
                 (save ? OFN_OVERWRITEPROMPT : OFN_READONLY | OFN_FILEMUSTEXIST);
  dialog.FlagsEx = (save ? savePlaces_ : openPlaces_) ? 0 : OFN_EX_NOPLACESBAR;
  // Cancelling and a dialog that fails both come back as no name.
  if (!(save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog))) return std::nullopt;
  return Narrow(name.data());
}

Answer ConverterWindow::Message(const std::string& text, MessageKind kind, int buttons) {
  return ShowMessageDialog(window_, text, kind, buttons);
}

void ConverterWindow::ShowInfo() {
  // The dialog object is made at the first request and used again for later ones.
  if (!info_) info_ = std::make_unique<InfoDialog>();
  info_->Show(window_);
}

bool ConverterWindow::FileExists(const std::string& fullName) {
  const DWORD attributes = GetFileAttributesW(Wide(fullName).c_str());
  // A folder of that name does not count as a file.
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::unique_ptr<Progress> ConverterWindow::BeginLongWork(int stringId) {
  // The caller owns the object; letting it go restores the cursor and clears the progress text.
  return std::make_unique<StatusProgress>(statusBar_, stringId);
}

// The message is sent and not posted, so FormClose has run and the window is gone when this
// returns.
void ConverterWindow::CloseWindow() { SendMessageW(window_, WM_CLOSE, 0, 0); }

OuterRect ConverterWindow::WindowBounds() {
  RECT outer{};
  GetWindowRect(window_, &outer);
  // The system gives the right and lower edges; the caller gets width and height. With a left of
  // 100 and a right of 630 the width is 530.
  return {outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top};
}

bool ConverterWindow::Maximized() { return IsZoomed(window_) != 0; }

std::optional<std::pair<int, int>> ConverterWindow::UntoldPosition() { return std::nullopt; }

void ConverterWindow::SetBounds(int left, int top, int width, int height) {
  // These are outer measures in plain pixels, the same that WindowBounds gives, so a rectangle
  // read there and set here stays the same.
  SetWindowPos(window_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void ConverterWindow::SetTop(int top) {
  // The window is moved as a whole, so this setter and the three below read the current rectangle
  // and replace one number in it. Each acts at once, and the next builds on its result.
  const OuterRect now = WindowBounds();
  SetBounds(now.left, top, now.width, now.height);
}

void ConverterWindow::SetLeft(int left) {
  const OuterRect now = WindowBounds();
  SetBounds(left, now.top, now.width, now.height);
}

void ConverterWindow::SetHeight(int height) {
  const OuterRect now = WindowBounds();
  SetBounds(now.left, now.top, now.width, height);
}

void ConverterWindow::SetWidth(int width) {
  const OuterRect now = WindowBounds();
  SetBounds(now.left, now.top, width, now.height);
}

}  // namespace quarnel
