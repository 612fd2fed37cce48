/*
 * Shows a menu bar as a flat tool bar with one button for each top entry, whose lists are popup
 * menus the program draws itself. The constructor reads the layout into entries_, and Create then
 * builds the lists, the bar and the shortcut table; call it before anything that touches the bar.
 * Open runs a list until it closes, and a choice goes through Command to the callback, as a
 * shortcut's id does. The owner passes its messages on: keys to TakeKey before they are
 * dispatched, and the lists' letters, measuring and drawing to MenuChar, Measure and Draw.
 */
#include "win_app/menu_bar.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "logic/commands.h"
#include "logic/menu_keys.h"
#include "win_app/images.h"
#include "win_app/screen.h"
#include "win_platform/wide_text.h"

namespace quarnel {
namespace {

// Entries are numbered upwards from here in layout order, and the number serves as button, list
// item and shortcut id alike. 0 must stay free: it stands for no choice in Open and for an unknown
// name in Id.
constexpr int kFirstId = 1000;

MenuBar* tracking = nullptr;  // the bar whose list is open
// A hook procedure gets no pointer of its own, so ListKeys finds its bar through `tracking`. Open
// sets both before a list opens and clears both once it has closed, so only one list can be open
// at a time.
HHOOK listHook = nullptr;

// "&Open" becomes "Open" and "A && B" becomes "A & B"; a single & at the very end stays.
std::wstring WithoutAccess(const std::wstring& caption) {
  std::wstring shown;
  for (std::size_t at = 0; at < caption.size(); ++at) {
    if (caption[at] == L'&' && at + 1 < caption.size()) ++at;
    shown.push_back(caption[at]);
  }
  return shown;
}

SIZE TextSize(HDC dc, const std::wstring& text) {
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size;
}

}  // namespace

// Alt and F10 arrive as the WM_SYSKEY messages, so both kinds count. Shift and Ctrl are read as
// they stood when the thread took its latest message from the queue, so call this while `message`
// is that one.
std::optional<KeyEvent> KeyEventOf(const MSG& message) {
  const bool down = message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN;
  const bool up = message.message == WM_KEYUP || message.message == WM_SYSKEYUP;
  if (!down && !up) return std::nullopt;
  KeyEvent event;
  event.key = message.wParam == VK_MENU  ? Key::Alt
              : message.wParam == VK_F10 ? Key::F10
              : message.wParam == VK_TAB ? Key::Tab
                                         : Key::Other;
  event.down = down;
  // Bit 30 tells that the key was already down, which is a repeat. It is set for a key going up as
  // well, hence the test for `down`.
  event.repeat = down && (message.lParam & (1 << 30)) != 0;
  event.shift = GetKeyState(VK_SHIFT) < 0;
  event.ctrl = GetKeyState(VK_CONTROL) < 0;
  return event;
}

// Only reads the layout and makes the font; there is no window or list before Create. Lines of
// other classes are passed over.
MenuBar::MenuBar(const std::vector<LayoutEntry>& layout,
                 std::function<void(const std::string&)> choose)
    : choose_(std::move(choose)) {
  int id = kFirstId;
  for (const LayoutEntry& line : layout) {
    if (line.className != "TMenuItem") continue;
    Entry entry;
    entry.name = line.name;
    entry.caption = line.Get("caption");
    entry.shortcut = line.Get("shortcut");
    entry.onclick = line.Get("onclick");
    entry.parent = line.Get("parent");
    entry.tag = line.Int("tag");
    // -1 stands for no picture, as 0 is already the first one of the image list.
    entry.image = line.Int("image", -1);
    entry.enabled = line.Int("enabled", 1) != 0;
    entry.checked = line.Int("checked", 0) != 0;
    entry.id = id++;
    entries_.push_back(std::move(entry));
  }
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
  // Measure and Draw both use this font, so the room measured suits the text drawn.
  menuFont_ = CreateFontIndirectW(&metrics.lfMenuFont);
}

// The bar is a child window and goes with its owner, so only the table, the font and the lists are
// freed here.
MenuBar::~MenuBar() {
  if (shortcuts_ != nullptr) DestroyAcceleratorTable(shortcuts_);
  if (menuFont_ != nullptr) DeleteObject(menuFont_);
  for (const Entry& entry : entries_)
    if (entry.list != nullptr) DestroyMenu(entry.list);
}

void MenuBar::Create(HWND owner, int id) {
  owner_ = owner;
  // The lists: each entry stands in the list of the entry it names as its
  // parent, drawn by the program; the entries of MainMenu1 are the bar's.
  for (Entry& entry : entries_) {
    if (entry.parent == "MainMenu1") {
      entry.list = CreatePopupMenu();
      continue;
    }
    const Entry* parent = Find(entry.parent);
    // A parent must stand before its entries in the layout: an entry whose parent has no list at
    // this point is left out of the menus. Only the bar's own entries get a list, so there are no
    // lists within lists.
    if (parent == nullptr || parent->list == nullptr) continue;
    entry.owner = parent->list;
    if (entry.caption == "-") {
      AppendMenuW(entry.owner, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    // The item carries the entry's address, which comes back to Measure and Draw as itemData.
    // entries_ must therefore not grow, shrink or be reordered from here on.
    AppendMenuW(entry.owner, MF_OWNERDRAW, static_cast<UINT_PTR>(entry.id),
                reinterpret_cast<LPCWSTR>(&entry));
    // The item was added without its state; now that `owner` is set, these calls carry the
    // layout's state over to it.
    SetEnabled(entry.name, entry.enabled);
    SetChecked(entry.name, entry.checked);
  }

  // The CCS styles keep the tool bar from placing and sizing itself. It starts at 0 x 0 and is
  // given its place from outside; Size tells the room its buttons need.
  bar_ = CreateWindowExW(0, TOOLBARCLASSNAMEW, nullptr,
                         WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_TRANSPARENT | TBSTYLE_LIST |
                             CCS_NORESIZE | CCS_NODIVIDER | CCS_NOPARENTALIGN,
                         0, 0, 0, 0, owner, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                         GetModuleHandleW(nullptr), nullptr);
  // The tool bar must know the structure's size before the first button is added, so this comes
  // before Rebuild.
  SendMessageW(bar_, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  SendMessageW(bar_, WM_SETFONT, reinterpret_cast<WPARAM>(MessageFont()), FALSE);
  // The buttons carry text only, so no room is kept for pictures.
  SendMessageW(bar_, TB_SETBITMAPSIZE, 0, MAKELPARAM(0, 0));
  Rebuild();

  // The shortcuts the entries show ("Strg+O"), as the keys they are, where
  // the key runs its entry.
  std::vector<ACCEL> keys;
  for (const Entry& entry : entries_) {
    const std::optional<char> key = ShortcutLetter(entry.shortcut);
    if (!key) continue;
    // With FVIRTKEY the letter is read as a virtual key code, which for letters equals the
    // capital: an O gives Ctrl+O.
    keys.push_back({FCONTROL | FVIRTKEY, static_cast<WORD>(*key), static_cast<WORD>(entry.id)});
  }
  // Without any shortcut no table is made and shortcuts_ is null, which the destructor allows for.
  shortcuts_ = CreateAcceleratorTableW(keys.data(), static_cast<int>(keys.size()));
}

SIZE MenuBar::Size() const {
  SIZE size{};
  SendMessageW(bar_, TB_GETMAXSIZE, 0, reinterpret_cast<LPARAM>(&size));
  return size;
}

// The first entry of that name wins. An unknown name gives nullptr, which the setters ignore and
// the getters answer with an empty, false or zero value.
MenuBar::Entry* MenuBar::Find(std::string_view name) {
  for (Entry& entry : entries_)
    if (entry.name == name) return &entry;
  return nullptr;
}

const MenuBar::Entry* MenuBar::Find(std::string_view name) const {
  for (const Entry& entry : entries_)
    if (entry.name == name) return &entry;
  return nullptr;
}

// Gives places in entries_. Rebuild adds the buttons in this same order, so a place in this result
// is also the button's number on the bar, as Open and Highlight use it.
std::vector<std::size_t> MenuBar::TopEntries() const {
  std::vector<std::size_t> top;
  for (std::size_t at = 0; at < entries_.size(); ++at)
    if (entries_[at].parent == "MainMenu1") top.push_back(at);
  return top;
}

int MenuBar::Id(std::string_view name) const {
  const Entry* entry = Find(name);
  return entry != nullptr ? entry->id : 0;
}

void MenuBar::SetCaption(std::string_view name, const std::string& caption) {
  // A top entry's button keeps its caption until the bar is made anew; a
  // list shows its entries' captions as they are when it opens.
  if (Entry* entry = Find(name)) entry->caption = caption;
}

// `index` is a place in entries_, as TopEntries gives it, and must lie within it. A button shows
// the new caption only after Rebuild.
void MenuBar::SetText(std::size_t index, const std::string& caption) {
  entries_[index].caption = caption;
}

// The flag in the entry is what Command and Enabled go by; the list's item only shows it. A top
// entry has no owner list, so only its flag changes.
void MenuBar::SetEnabled(std::string_view name, bool enabled) {
  Entry* entry = Find(name);
  if (entry == nullptr) return;
  entry->enabled = enabled;
  if (entry->owner != nullptr)
    EnableMenuItem(entry->owner, static_cast<UINT>(entry->id),
                   static_cast<UINT>(MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED)));
}

void MenuBar::SetChecked(std::string_view name, bool checked) {
  Entry* entry = Find(name);
  if (entry == nullptr) return;
  entry->checked = checked;
  if (entry->owner != nullptr)
    CheckMenuItem(entry->owner, static_cast<UINT>(entry->id),
                  static_cast<UINT>(MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED)));
}

std::string MenuBar::Caption(std::string_view name) const {
  const Entry* entry = Find(name);
  return entry != nullptr ? entry->caption : std::string();
}

bool MenuBar::Enabled(std::string_view name) const {
  const Entry* entry = Find(name);
  return entry != nullptr && entry->enabled;
}

bool MenuBar::Checked(std::string_view name) const {
  const Entry* entry = Find(name);
  return entry != nullptr && entry->checked;
}

// Reads the captions back from the tool bar rather than from entries_, so it tells what the
// buttons really hold. A button is found by position but its text by id, hence two messages for
// each.
std::vector<std::string> MenuBar::ButtonCaptions() const {
  std::vector<std::string> captions;
  const auto count = SendMessageW(bar_, TB_BUTTONCOUNT, 0, 0);
  for (LRESULT at = 0; at < count; ++at) {
    TBBUTTON button{};
    SendMessageW(bar_, TB_GETBUTTON, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&button));
    wchar_t text[256] = L"";
    TBBUTTONINFOW info{};
    info.cbSize = sizeof(info);
    info.dwMask = TBIF_TEXT;
    info.pszText = text;
    info.cchText = 255;
    SendMessageW(bar_, TB_GETBUTTONINFOW, static_cast<WPARAM>(button.idCommand),
                 reinterpret_cast<LPARAM>(&info));
    captions.push_back(Narrow(text));
  }
  return captions;
}

// Deletes from the last button down, so the position is valid each time: 2, 1, 0 for three
// buttons.
void MenuBar::Drop() {
  for (auto count = SendMessageW(bar_, TB_BUTTONCOUNT, 0, 0); count > 0; --count)
    SendMessageW(bar_, TB_DELETEBUTTON, static_cast<WPARAM>(count - 1), 0);
}

// The entries keep their ids, so the lists and shortcuts made in Create still fit the new buttons.
void MenuBar::Rebuild() {
  Drop();
  for (const std::size_t index : TopEntries()) {
    const Entry& entry = entries_[index];
    // Made with its caption, which the bar copies: a caption set on a made
    // button is not measured again under Wine.
    const std::wstring caption = Wide(entry.caption);
    TBBUTTON button{};
    button.iBitmap = I_IMAGENONE;
    button.idCommand = entry.id;
    button.fsState = TBSTATE_ENABLED;
    button.fsStyle = BTNS_BUTTON | BTNS_AUTOSIZE | BTNS_SHOWTEXT;
    button.iString = reinterpret_cast<INT_PTR>(caption.c_str());
    SendMessageW(bar_, TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&button));
  }
  SendMessageW(bar_, TB_AUTOSIZE, 0, 0);
}

// Tells whether the id is one of the bar's, so the caller can try it elsewhere if not. A disabled
// entry counts as handled though nothing runs.
bool MenuBar::Command(int id) {
  const std::vector<std::size_t> top = TopEntries();
  for (std::size_t at = 0; at < entries_.size(); ++at) {
    const Entry& entry = entries_[at];
    if (entry.id != id) continue;
    // An entry without an owner list is a button's, so its list is opened; this call then returns
    // only when that list has closed.
    if (entry.owner == nullptr) {
      const auto button = std::find(top.begin(), top.end(), at);
      if (button != top.end()) Open(static_cast<int>(button - top.begin()));
      return true;
    }
    // A shortcut reaches a disabled entry too: it does nothing then.
    if (entry.enabled) choose_(entry.onclick);
    return true;
  }
  return false;
}

LRESULT CALLBACK MenuBar::ListKeys(int code, WPARAM wParam, LPARAM lParam) {
  // Left and Right while a list is open go on to the list beside it, as in
  // a menu bar, wrapping round.
  if (code == MSGF_MENU && tracking != nullptr) {
    const auto* message = reinterpret_cast<const MSG*>(lParam);
    if (message->message == WM_KEYDOWN &&
        (message->wParam == VK_LEFT || message->wParam == VK_RIGHT)) {
      const int count = static_cast<int>(tracking->TopEntries().size());
      // Going left adds count - 1 instead of taking 1 away, so the remainder is never negative.
      // With three lists, left from the first gives (0 + 2) % 3 = 2, the last, and right from
      // there gives (2 + 1) % 3 = 0.
      const int step = message->wParam == VK_LEFT ? count - 1 : 1;
      tracking->next_ = (tracking->tracked_ + step) % count;
      // Cancelling closes the open list without a choice; Open's loop then finds next_ and opens
      // that list. The owner must let the system's default handling have this message.
      SendMessageW(tracking->owner_, WM_CANCELMODE, 0, 0);
      // The key is used up, so the list does not act on it as well.
      return TRUE;
    }
  }
  return CallNextHookEx(listHook, code, wParam, lParam);
}

// Opens the list at `index` and stays here until the user chooses or leaves, going round once for
// each list moved to with Left or Right. An index outside the bar opens nothing.
void MenuBar::Open(int index) {
  LeaveHighlight();
  const std::vector<std::size_t> top = TopEntries();
  while (index >= 0 && index < static_cast<int>(top.size())) {
    const Entry& entry = entries_[top[static_cast<std::size_t>(index)]];
    RECT button{};
    SendMessageW(bar_, TB_GETRECT, static_cast<WPARAM>(entry.id),
                 reinterpret_cast<LPARAM>(&button));
    // The button's rectangle is in the bar's own pixels, while a popup menu is placed in screen
    // pixels.
    MapWindowPoints(bar_, HWND_DESKTOP, reinterpret_cast<POINT*>(&button), 2);
    SendMessageW(bar_, TB_PRESSBUTTON, static_cast<WPARAM>(entry.id), TRUE);
    tracked_ = index;
    // Unless ListKeys writes another number here, -1 ends the loop once the list closes without a
    // choice, as after Escape.
    next_ = -1;
    tracking = this;
    listHook = SetWindowsHookExW(WH_MSGFILTER, &ListKeys, nullptr, GetCurrentThreadId());
    // The list opens with its first entry highlighted, as a menu bar's list
    // does: the list's own loop takes this key first.
    PostMessageW(owner_, WM_KEYDOWN, VK_DOWN, 0);
    // Keeps the list off its button: where there is no room below, it goes above instead of
    // covering it.
    TPMPARAMS exclude{};
    exclude.cbSize = sizeof(exclude);
    exclude.rcExclude = button;
    // TPM_RETURNCMD gives the chosen id back here instead of sending the owner a WM_COMMAND; 0
    // means nothing was chosen.
    const UINT chosen = static_cast<UINT>(
        TrackPopupMenuEx(entry.list, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_VERTICAL | TPM_RETURNCMD,
                         button.left, button.bottom, owner_, &exclude));
    // The hook and `tracking` go before Command runs, so a menu opened by the chosen action does
    // not pass through ListKeys.
    UnhookWindowsHookEx(listHook);
    listHook = nullptr;
    tracking = nullptr;
    SendMessageW(bar_, TB_PRESSBUTTON, static_cast<WPARAM>(entry.id), FALSE);
    // A key left over (the list closed before its loop took it) goes.
    MSG leftOver;
    PeekMessageW(&leftOver, owner_, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE);
    if (chosen != 0) {
      Command(static_cast<int>(chosen));
      return;
    }
    index = next_;
  }
}

void MenuBar::Highlight(int index) {
  // Moving the highlight calls this again, so the focus is noted only the first time;
  // LeaveHighlight gives it back to that window.
  if (!highlighted_) focusBefore_ = GetFocus();
  highlighted_ = true;
  SendMessageW(bar_, TB_SETHOTITEM, static_cast<WPARAM>(index), 0);
  // Screen readers follow the highlighted button as they follow the focus.
  NotifyWinEvent(EVENT_SYSTEM_MENUSTART, owner_, OBJID_CLIENT, CHILDID_SELF);
  // Accessible children count from 1, as 0 is the bar itself: the first button is child 1.
  NotifyWinEvent(EVENT_OBJECT_FOCUS, bar_, OBJID_CLIENT, index + 1);
}

// Does nothing when the bar is not highlighted, so Open and TakeKey may call it freely.
void MenuBar::LeaveHighlight() {
  if (!highlighted_) return;
  // Cleared before the focus moves, so a call coming back through the focus messages ends at the
  // first line.
  highlighted_ = false;
  SendMessageW(bar_, TB_SETHOTITEM, static_cast<WPARAM>(-1), 0);
  NotifyWinEvent(EVENT_SYSTEM_MENUEND, owner_, OBJID_CLIENT, CHILDID_SELF);
  // The window that had the focus may have been destroyed meanwhile.
  if (focusBefore_ != nullptr && IsWindow(focusBefore_)) SetFocus(focusBefore_);
}

HMENU MenuBar::List(std::string_view name) const {
  const Entry* entry = Find(name);
  return entry != nullptr ? entry->list : nullptr;
}

// An empty bar is not highlighted, which also keeps TakeKey from taking a remainder by a count of
// 0.
void MenuBar::ToggleHighlight() {
  if (highlighted_) {
    LeaveHighlight();
  } else if (!TopEntries().empty()) {
    Highlight(0);
  }
}

// True means the message is used up and must not be dispatched any further. Alt, F10 and Alt with
// a letter are looked at in any state, the other messages only while the bar is highlighted.
bool MenuBar::TakeKey(const MSG& message) {
  const int count = static_cast<int>(TopEntries().size());
  const bool keyDown = message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN;
  // Alt and F10 pressed are the bar's, so that the system does not start
  // its own menu loop; what they mean the window's keys tell.
  if (keyDown && message.wParam == VK_MENU) return true;
  // Shift+F10 passes through, as it asks for a context menu.
  if (keyDown && message.wParam == VK_F10 && GetKeyState(VK_SHIFT) >= 0) return true;
  // The tool bar finds the button whose caption marks this letter with & and writes its id; 0
  // means that none does.
  const auto mapped = [&](WPARAM letter) {
    UINT id = 0;
    return SendMessageW(bar_, TB_MAPACCELERATORW, letter, reinterpret_cast<LPARAM>(&id)) ? id : 0u;
  };
  if (message.message == WM_SYSCHAR) {
    // Alt with a menu's letter opens its list, whichever control has the
    // focus (Wine gives the key to that control, not to the window).
    if (const UINT id = mapped(message.wParam)) {
      Command(static_cast<int>(id));
      return true;
    }
  }
  if (!highlighted_) return false;
  if (message.message == WM_KEYDOWN) {
    const int hot = static_cast<int>(SendMessageW(bar_, TB_GETHOTITEM, 0, 0));
    switch (message.wParam) {
      case VK_LEFT:
      case VK_RIGHT:
        // No hot button (-1) counts as the first. The move wraps round as in ListKeys: with three
        // buttons, Left from the first gives 2.
        Highlight(((hot < 0 ? 0 : hot) + (message.wParam == VK_LEFT ? count - 1 : 1)) % count);
        return true;
      case VK_RETURN:
      case VK_DOWN:
      case VK_UP:
      case VK_SPACE:
        Open(hot < 0 ? 0 : hot);
        return true;
      case VK_ESCAPE:
        LeaveHighlight();
        return true;
      default:
        return true;
    }
  }
  if (message.message == WM_CHAR) {
    if (const UINT id = mapped(message.wParam)) Command(static_cast<int>(id));
    return true;
  }
  // A click ends the highlight but is not used up, so it still reaches the window under the mouse.
  if (message.message == WM_LBUTTONDOWN || message.message == WM_RBUTTONDOWN) LeaveHighlight();
  return false;
}

// The items are drawn by the program and hold no text the system could search, so a typed letter
// is matched here against the captions in entries_.
LRESULT MenuBar::MenuChar(wchar_t letter, HMENU list) const {
  const int count = GetMenuItemCount(list);
  std::vector<std::string> captions;
  int highlighted = -1;
  for (int position = 0; position < count; ++position) {
    const UINT id = GetMenuItemID(list, position);
    std::string caption;
    for (const Entry& entry : entries_)
      if (static_cast<UINT>(entry.id) == id && entry.owner == list) caption = entry.caption;
    // Separators go in with an empty caption, so a place in `captions` is also the item's position
    // in the list.
    captions.push_back(caption);
    MENUITEMINFOW item{};
    item.cbSize = sizeof(item);
    item.fMask = MIIM_STATE;
    if (GetMenuItemInfoW(list, static_cast<UINT>(position), TRUE, &item) &&
        (item.fState & MFS_HILITE) != 0)
      highlighted = position;
  }
  const ListLetter choice = LetterInList(captions, highlighted, Narrow(std::wstring(1, letter)));
  if (choice.entry < 0) return MAKELRESULT(0, MNC_IGNORE);
  // The low word is the item's position, not its id; the high word tells the system to run the
  // item or only to highlight it.
  return MAKELRESULT(choice.entry, choice.run ? MNC_EXECUTE : MNC_SELECT);
}

// Returns false for anything that is not a menu item, so the caller can handle other owner-drawn
// controls itself.
bool MenuBar::Measure(MEASUREITEMSTRUCT& item) {
  if (item.CtlType != ODT_MENU) return false;
  const auto* entry = reinterpret_cast<const Entry*>(item.itemData);
  if (entry == nullptr) return false;
  HDC dc = GetDC(owner_);
  const HGDIOBJ old = SelectObject(dc, menuFont_);
  // Measured without the access marks, since Draw shows them at most as an underline and they take
  // no width.
  const SIZE caption = TextSize(dc, WithoutAccess(Wide(entry->caption)));
  const SIZE shortcut = TextSize(dc, Wide(entry->shortcut));
  SelectObject(dc, old);
  ReleaseDC(owner_, dc);
  const int picture = Scaled(16);
  // Must match the layout in Draw: the text starts at 4 + 16 + 8 = 28, which is 16 + 12 here, and
  // ends 8 before the right edge. Unscaled, a caption of 60 and a shortcut of 40 give 16 + 12 + 60
  // + 24 + 40 + 8 = 160. A change to one of these distances belongs in both methods.
  item.itemWidth =
      static_cast<UINT>(picture + Scaled(12) + caption.cx +
                        (entry->shortcut.empty() ? 0 : Scaled(24) + shortcut.cx) + Scaled(8));
  item.itemHeight = static_cast<UINT>(std::max<int>(caption.cy + Scaled(6), picture + Scaled(6)));
  return true;
}

bool MenuBar::Draw(const DRAWITEMSTRUCT& item) {
  if (item.CtlType != ODT_MENU) return false;
  const auto* entry = reinterpret_cast<const Entry*>(item.itemData);
  if (entry == nullptr) return false;
  HDC dc = item.hDC;
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  const bool disabled = (item.itemState & (ODS_GRAYED | ODS_DISABLED)) != 0;
  RECT area = item.rcItem;
  // The whole row is filled first, which also wipes the highlight of an earlier drawing.
  FillRect(dc, &area, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
  const int size = Scaled(16);
  const int pictureLeft = area.left + Scaled(4);
  const int pictureTop = area.top + (area.bottom - area.top - size) / 2;
  // Disabled wins over selected, so a greyed entry stays grey under the highlight.
  const COLORREF text = disabled   ? GetSysColor(COLOR_GRAYTEXT)
                        : selected ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                   : GetSysColor(COLOR_MENUTEXT);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, text);
  // The picture and the check mark share one place, and the picture wins: a checked entry with a
  // picture shows no mark.
  if (entry->image >= 0) {
    // On whatever the list is drawn, through the picture's own transparency;
    // greyed while the entry is disabled.
    const Pictures& pictures = SharedPictures(size);
    ImageList_Draw(disabled ? pictures.greyed : pictures.normal, entry->image, dc, pictureLeft,
                   pictureTop, ILD_TRANSPARENT);
  } else if (entry->checked) {
    // A check mark in the text's colour.
    const HPEN pen = CreatePen(PS_SOLID, std::max(2, Scaled(2)), text);
    const HGDIOBJ old = SelectObject(dc, pen);
    const int middle = pictureTop + size / 2;
    // Three points make the hook. With size 16, left 4 and middle 11 they are (7, 11), (10, 15)
    // and (16, 7).
    const POINT mark[] = {{pictureLeft + size / 5, middle},
                          {pictureLeft + size * 2 / 5, middle + size / 4},
                          {pictureLeft + size * 4 / 5, middle - size / 4}};
    Polyline(dc, mark, 3);
    // The pen must be out of the device context before it can be deleted.
    SelectObject(dc, old);
    DeleteObject(pen);
  }
  const HGDIOBJ old = SelectObject(dc, menuFont_);
  RECT words = area;
  words.left = pictureLeft + size + Scaled(8);
  words.right -= Scaled(8);
  // While the system hides the access keys, DT_HIDEPREFIX drops the underline but still takes the
  // & out of the text.
  const UINT prefix = (item.itemState & ODS_NOACCEL) ? DT_HIDEPREFIX : 0;
  const std::wstring caption = Wide(entry->caption);
  DrawTextW(dc, caption.c_str(), -1, &words, DT_LEFT | DT_VCENTER | DT_SINGLELINE | prefix);
  if (!entry->shortcut.empty()) {
    const std::wstring shortcut = Wide(entry->shortcut);
    // Drawn into the same rectangle as the caption but against its right edge; the gap of 24 in
    // Measure keeps the two apart.
    DrawTextW(dc, shortcut.c_str(), -1, &words,
              DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  SelectObject(dc, old);
  return true;
}

}  // namespace quarnel
