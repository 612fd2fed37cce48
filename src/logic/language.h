// The interface language: the string table, whose rows hold every tagged
// control's text, the German row at the tag and the English one at the tag
// plus 1000, and the walk that gives each tagged control its row.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace quarnel {

// The current interface language: 1 German, 2 English. A stored setting may
// bring any other value, which is kept as it is.
extern int LanguageCode;

// The offset of the rows that a language code uses: 0, the German rows, for
// 1; 1000, the English rows, for 2 and for every other code.
int LanguageOffset(int code);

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

// The controls of the program's forms that carry a tag; a tag of 0 is no
// tag.
class TaggedControls {
 public:
  virtual ~TaggedControls() = default;
  virtual std::size_t Count() const = 0;
  virtual int Tag(std::size_t index) const = 0;
  virtual void SetText(std::size_t index, const std::string& text) = 0;
};

// Gives every tagged control the row at its tag plus `offset`, from the
// table, or from wherever `row` reads the program's rows (a resource).
void ApplyLanguageTo(TaggedControls& controls, const StringTable& table, int offset);
void ApplyLanguageTo(TaggedControls& controls, const std::function<std::string(int id)>& row,
                     int offset);

// Where the program's rows come from: the table built into the program or
// its resources. Until one is given, every row is empty.
void SetStringRows(std::function<std::string(int id)> rows);
// The row `id` of the program's table.
std::string LanguageRow(int id);

// The forms that exist, in the order they were made, as the language walk
// visits them: a form takes part while its registration lives.
class FormRegistration {
 public:
  explicit FormRegistration(TaggedControls& form);
  ~FormRegistration();
  FormRegistration(const FormRegistration&) = delete;
  FormRegistration& operator=(const FormRegistration&) = delete;

 private:
  TaggedControls& form_;
};

// The language walk: every tagged control of every form that exists takes
// the row at its tag plus `offset` (0 German, 1000 English).
void ApplyLanguage(int offset);

// The offset of the rows the forms show now: that of the last walk, or 0
// (the layouts' German texts) before the first one and once every form
// has gone. The program's own texts
// that follow the language (long work's progress) speak as the forms do.
int ShownLanguageOffset();

}  // namespace quarnel
