/*
 * Works out access letters and turns key events into menu bar and page commands. LetterInList
 * sends the typed letter through AccessLetter too, so that it meets the captions in the same form.
 * WindowKeys carries one flag from event to event, which is why it must see releases and unrelated
 * presses as well.
 */
#include "logic/menu_keys.h"

namespace quarnel {

// Doubled "&" are stepped over in pairs, so "A&&B&C" gives "C"; a single "&" at the very end marks
// nothing.
std::string AccessLetter(std::string_view caption) {
  for (std::size_t at = 0; at + 1 < caption.size(); ++at) {
    if (caption[at] != '&') continue;
    if (caption[at + 1] == '&') {
      ++at;
      continue;
    }
    const unsigned char first = static_cast<unsigned char>(caption[at + 1]);
    if (first < 0x80) {
      const char letter = first >= 'a' && first <= 'z' ? static_cast<char>(first - 'a' + 'A')
                                                       : static_cast<char>(first);
      return std::string(1, letter);
    }
    // A letter beyond ASCII is kept as its UTF-8 bytes; the letters these
    // captions mark there ("ß") have no upper case of one character.
    std::size_t end = at + 2;
    while (end < caption.size() && (static_cast<unsigned char>(caption[end]) & 0xC0) == 0x80) ++end;
    return std::string(caption.substr(at + 1, end - at - 1));
  }
  return {};
}

ListLetter LetterInList(const std::vector<std::string>& captions, int highlighted,
                        std::string_view letter) {
  const std::string wanted = AccessLetter("&" + std::string(letter));
  if (wanted.empty()) return {};
  std::vector<int> marked;
  for (std::size_t at = 0; at < captions.size(); ++at) {
    if (AccessLetter(captions[at]) == wanted) marked.push_back(static_cast<int>(at));
  }
  if (marked.empty()) return {};
  if (marked.size() == 1) return {marked.front(), true};
  // The marked entries ascend: with 1 and 4 marked, a highlight at 1 moves to 4, and one at 4 goes
  // round to 1.
  for (const int at : marked) {
    if (at > highlighted) return {at, false};
  }
  return {marked.front(), false};
}

KeyMeaning WindowKeys::Take(const KeyEvent& event) {
  if (event.key == Key::Alt) {
    if (event.down) {
      // A repeat must not set the flag again, or Alt held on after another key would toggle the
      // bar when let go.
      if (!event.repeat) altAlone_ = true;
      return KeyMeaning::None;
    }
    const bool alone = altAlone_;
    altAlone_ = false;
    return alone ? KeyMeaning::ToggleMenuBar : KeyMeaning::None;
  }
  if (!event.down) return KeyMeaning::None;
  // Cleared before the key is looked at, so after Alt+F10 letting Alt go does not toggle the bar a
  // second time.
  altAlone_ = false;
  if (event.key == Key::F10 && !event.shift && !event.ctrl) return KeyMeaning::ToggleMenuBar;
  if (event.key == Key::Tab && event.ctrl) {
    return event.shift ? KeyMeaning::PreviousPage : KeyMeaning::NextPage;
  }
  return KeyMeaning::None;
}

}  // namespace quarnel
