// The interface language: the walk that gives each tagged control of every
// form that exists its row of the string table, the German row at the tag
// and the English one at the tag plus 1000.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "resources/string_table.h"

namespace quarnel {

// The current interface language: 1 German, 2 English. A stored setting may
// bring any other value, which is kept as it is.
extern int LanguageCode;

// The offset of the rows that a language code uses: 0, the German rows, for
// 1; 1000, the English rows, for 2 and for every other code.
int LanguageOffset(int code);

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
