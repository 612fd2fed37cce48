// The keys of the menu bar, its lists and the pages, the same in every
// window: what an access letter typed in an open list does, and which key
// events highlight the menu bar or turn the page. A window feeds its key
// events in and does what comes back; it decides nothing about them itself.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quarnel {

// The access letter of a caption ("C&onvert": "O"): the character after the
// first "&" that is not doubled, in upper case, as UTF-8; empty for none.
std::string AccessLetter(std::string_view caption);

// What a letter typed in an open list does: highlight `entry` and, with
// `run`, run it at once. A letter that marks one entry runs it; a letter
// that marks several moves to the next of them after the highlighted entry
// (round to the first) and waits for Enter, as Windows' own menus do;
// `entry` is -1 when no entry has the letter.
struct ListLetter {
  int entry = -1;
  bool run = false;
  bool operator==(const ListLetter&) const = default;
};
// `captions` are the list's entries in order (an empty caption for a
// separator), `highlighted` the entry highlighted now or -1.
ListLetter LetterInList(const std::vector<std::string>& captions, int highlighted,
                        std::string_view letter);

// The keys that mean something to the window beside the control with the
// focus.
enum class Key { Alt, F10, Tab, Other };
struct KeyEvent {
  Key key = Key::Other;
  bool down = true;
  bool repeat = false;  // a key held down that repeats
  bool shift = false;
  bool ctrl = false;
};
enum class KeyMeaning {
  None,
  ToggleMenuBar,  // highlight the menu bar's first button, or end the highlight
  NextPage,
  PreviousPage,
};

// Alt pressed and let go with no other key between, and F10 without Shift
// (Shift+F10 opens a context menu), toggle the menu bar's highlight; Ctrl+Tab
// turns to the next page and Ctrl+Shift+Tab to the one before. A window
// feeds every key press and release to one of these.
class WindowKeys {
 public:
  KeyMeaning Take(const KeyEvent& event);

 private:
  bool altAlone_ = false;  // Alt is down and no other key came with it
};

}  // namespace quarnel
