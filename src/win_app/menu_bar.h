// The menu bar of the Windows window: the main menu's entries from the
// layout, shown only through a tool bar of caption buttons, one per top
// entry, that drops each entry's list. The lists are drawn by the program
// (pictures at the left, greyed while an entry is disabled, captions with
// their access letter, shortcut texts at the right, check marks), so that
// they look alike on Windows and under Wine. The keys of a menu bar: Alt
// and F10 highlight the first button, Alt with a letter opens that list
// with its first entry highlighted, Left and Right go on to the list beside.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "logic/menu_keys.h"
#include "resources/form_layout.h"

namespace quarnel {

// A key message as the logic's window keys take it (the state of Shift and
// Ctrl as the thread's keyboard has it); nothing for other messages.
std::optional<KeyEvent> KeyEventOf(const MSG& message);

class MenuBar {
 public:
  // `choose` runs the handler an entry's layout line names.
  MenuBar(const std::vector<LayoutEntry>& layout, std::function<void(const std::string&)> choose);
  ~MenuBar();
  MenuBar(const MenuBar&) = delete;
  MenuBar& operator=(const MenuBar&) = delete;

  // Makes the bar as a child of `owner`, with its buttons.
  void Create(HWND owner, int id);
  HWND Bar() const { return bar_; }
  SIZE Size() const;

  // The entries, by the layout's names.
  void SetCaption(std::string_view name, const std::string& caption);
  void SetEnabled(std::string_view name, bool enabled);
  void SetChecked(std::string_view name, bool checked);
  std::string Caption(std::string_view name) const;
  bool Enabled(std::string_view name) const;
  bool Checked(std::string_view name) const;
  // The buttons' captions, as the bar shows them.
  std::vector<std::string> ButtonCaptions() const;
  // The command id of an entry, for WM_COMMAND; 0 for none.
  int Id(std::string_view name) const;

  // The bar gives up its buttons; Rebuild makes them anew from the top
  // entries' captions as they are then.
  void Drop();
  void Rebuild();

  // The language walk: the entries in the layout's order.
  std::size_t Count() const { return entries_.size(); }
  int Tag(std::size_t index) const { return entries_[index].tag; }
  void SetText(std::size_t index, const std::string& caption);

  // A command from the owner's WM_COMMAND: a button opens its list, an
  // enabled entry runs. True when the id was the bar's.
  bool Command(int id);
  // Keys the bar takes before the control with the focus: Alt and F10
  // (whose meaning the window's keys tell, see ToggleHighlight), Alt with a
  // letter, and while the bar is highlighted its arrows, Enter and Escape.
  // True when the message was taken.
  bool TakeKey(const MSG& message);
  // Highlights the first button, or ends the highlight.
  void ToggleHighlight();
  // The list of a top entry, for tests that look at it.
  HMENU List(std::string_view name) const;
  // The keys of the shortcuts the lists show whose keys run their entries.
  HACCEL Shortcuts() const { return shortcuts_; }

  // The owner's WM_MEASUREITEM and WM_DRAWITEM for the lists; true when
  // the item was the bar's.
  bool Measure(MEASUREITEMSTRUCT& item);
  bool Draw(const DRAWITEMSTRUCT& item);
  // The owner's WM_MENUCHAR: a letter typed in the open list highlights or
  // runs the entry whose caption marks it (see LetterInList).
  LRESULT MenuChar(wchar_t letter, HMENU list) const;

 private:
  struct Entry {
    std::string name, caption, shortcut, onclick, parent;
    int tag = 0;
    int id = 0;
    int image = -1;
    bool enabled = true;
    bool checked = false;
    HMENU owner = nullptr;  // the list it stands in; none for a top entry
    HMENU list = nullptr;   // a top entry's own list
  };

  static LRESULT CALLBACK ListKeys(int code, WPARAM wParam, LPARAM lParam);
  Entry* Find(std::string_view name);
  const Entry* Find(std::string_view name) const;
  std::vector<std::size_t> TopEntries() const;
  void Open(int index);
  void Highlight(int index);
  void LeaveHighlight();

  std::vector<Entry> entries_;
  std::function<void(const std::string&)> choose_;
  HWND owner_ = nullptr;
  HWND bar_ = nullptr;
  HACCEL shortcuts_ = nullptr;
  HFONT menuFont_ = nullptr;
  int tracked_ = -1;            // the button whose list is open
  int next_ = -1;               // the list to open once the tracked one closes
  HWND focusBefore_ = nullptr;  // where the focus was before Alt highlighted the bar
  bool highlighted_ = false;
};

}  // namespace quarnel
