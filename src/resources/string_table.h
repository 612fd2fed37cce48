// The program's string table, whose rows hold every tagged control's text
// in both languages: the German row at the tag, the English one at the tag
// plus 1000.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

namespace quarnel {

// The first `units` UTF-16 units of a UTF-8 text, as a Windows buffer of
// that many characters keeps it; a character is never cut in two.
std::string Utf16Left(std::string_view text, std::size_t units);

// The string table, written one row a line: the id, a tab, the text. Lines
// starting with # and lines without an id are skipped.
class StringTable {
 public:
  static StringTable Parse(std::string_view text);

  // The row `id`, cut to 254 UTF-16 units as a buffer of 255 characters
  // with its terminating zero holds it; the empty text for an id without a
  // row.
  std::string Row(int id) const;
  bool Empty() const { return rows_.empty(); }

 private:
  std::unordered_map<int, std::string> rows_;
};

}  // namespace quarnel
