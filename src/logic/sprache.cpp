/*
 * Keeps one program-wide list of registered forms and one source of text rows, and rewrites the
 * forms' controls from that source on request. A registration enters its form when constructed and
 * removes it when destroyed. ApplyLanguage hands each listed form to ApplyLanguageTo, which
 * fetches rows through LanguageRow, so SetStringRows has to come first or tagged controls turn
 * empty. Setting LanguageCode alone changes no text.
 */
#include "logic/sprache.h"

#include <algorithm>
#include <vector>

namespace quarnel {

int LanguageCode = 1;

namespace {

// Built on the first call, so it is ready even for code that runs during static initialisation.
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

void ApplyLanguageTo(TaggedControls& controls, const StringTable& table, int offset) {
  ApplyLanguageTo(
      controls, [&table](int id) { return table.Row(id); }, offset);
}

void ApplyLanguageTo(TaggedControls& controls, const std::function<std::string(int id)>& row,
                     int offset) {
  for (std::size_t index = 0; index < controls.Count(); ++index) {
    const int tag = controls.Tag(index);
    // With offset 1000 a tag of 12 takes row 1012; an untagged control keeps its text.
    if (tag != 0) controls.SetText(index, row(tag + offset));
  }
}

}  // namespace quarnel
