/*
 * Gives tagged controls their texts from a source of rows, and remembers which rows the forms
 * show. SetStringRows must come before the first ApplyLanguage, or the walk fills the controls
 * with empty texts. Registrations keep the list of forms the walk visits. LanguageCode plays no
 * part in the walk: the caller turns a code into an offset with LanguageOffset.
 */
#include "logic/language.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace quarnel {

int LanguageCode = 1;

namespace {

// Made on first use, so static objects of other source files can reach it while they are
// constructed.
std::function<std::string(int)>& Rows() {
  static std::function<std::string(int)> rows;
  return rows;
}

std::vector<TaggedControls*>& Forms() {
  static std::vector<TaggedControls*> forms;
  return forms;
}

int shownOffset = 0;

}  // namespace

void SetStringRows(std::function<std::string(int id)> rows) { Rows() = std::move(rows); }

std::string LanguageRow(int id) { return Rows() ? Rows()(id) : std::string(); }

FormRegistration::FormRegistration(TaggedControls& form) : form_(form) {
  // This is the address of the form itself, not of the member, so the form must outlive its
  // registration.
  Forms().push_back(&form_);
}

FormRegistration::~FormRegistration() {
  auto& forms = Forms();
  forms.erase(std::remove(forms.begin(), forms.end(), &form_), forms.end());
  // Forms made after the last one has gone show their layouts' texts.
  if (forms.empty()) shownOffset = 0;
}

void ApplyLanguage(int offset) {
  shownOffset = offset;
  // The count is taken once: a walk makes and ends no form.
  const std::vector<TaggedControls*> forms = Forms();
  for (TaggedControls* form : forms) ApplyLanguageTo(*form, &LanguageRow, offset);
}

int ShownLanguageOffset() { return shownOffset; }

int LanguageOffset(int code) { return code == 1 ? 0 : 1000; }

std::string Utf16Left(std::string_view text, std::size_t units) {
  std::size_t used = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    const auto lead = static_cast<unsigned char>(text[at]);
    // The lead byte gives the length in bytes, and only four-byte characters take two UTF-16
    // units. With room for two units "aß" stays whole, but "a" before a four-byte character is
    // kept alone, as 1 + 2 exceeds 2.
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    const std::size_t width = length == 4 ? 2 : 1;
    if (used + width > units) break;
    used += width;
    at += length;
  }
  return std::string(text.substr(0, at));
}

StringTable StringTable::Parse(std::string_view text) {
  StringTable table;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t tab = line.find('\t');
    if (line.empty() || line.front() == '#' || tab == std::string_view::npos || tab == 0) continue;
    int id = 0;
    const auto [next, error] = std::from_chars(line.data(), line.data() + tab, id);
    // The id must fill everything before the tab: "12x" and " 12" are skipped, as is a number
    // outside 0 to 65535.
    if (error != std::errc() || next != line.data() + tab || id < 0 || id > 65535) continue;
    table.rows_.insert_or_assign(id, std::string(line.substr(tab + 1)));
  }
  return table;
}

std::string StringTable::Row(int id) const {
  const auto row = rows_.find(id);
  if (row == rows_.end()) return {};
  // A buffer of 255 characters with its terminating zero holds the row.
  return Utf16Left(row->second, 254);
}

void ApplyLanguageTo(TaggedControls& controls, const StringTable& table, int offset) {
  ApplyLanguageTo(
      controls, [&table](int id) { return table.Row(id); }, offset);
}

void ApplyLanguageTo(TaggedControls& controls, const std::function<std::string(int id)>& row,
                     int offset) {
  for (std::size_t index = 0; index < controls.Count(); ++index) {
    const int tag = controls.Tag(index);
    // A row that comes back empty blanks the control: tag 5 at offset 1000 takes row 1005, without
    // falling back to row 5.
    if (tag != 0) controls.SetText(index, row(tag + offset));
  }
}

}  // namespace quarnel
