// The forms' layouts, read without a toolkit: a text that lists a form's
// components in order, one a line, as
//
//   Class Name key=value key="text with blanks" ...
//
// The first line describes the form itself. Lines starting with "#" are
// comments. A window of any toolkit builds its controls from the entries,
// so that the tags and captions it shows are the layout's own.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "failure/failure.h"

namespace quarnel {

// A layout that cannot be followed; the program's own layouts never are.
class LayoutError : public Failure {
  using Failure::Failure;
};

// One line of a layout: class, name and settings in their order.
struct LayoutEntry {
  int lineNumber = 0;  // counted from 1
  std::string className;
  std::string name;
  std::vector<std::pair<std::string, std::string>> settings;

  bool Has(std::string_view key) const;
  // The first setting of that key, or `fallback`.
  std::string Get(std::string_view key, std::string_view fallback = {}) const;
  // The setting read as a whole number, or `fallback` when it is missing;
  // raises LayoutError when it is there but no number.
  int Int(std::string_view key, int fallback = 0) const;
  // Raises LayoutError naming this line.
  [[noreturn]] void Fail(const std::string& what) const;
};

// Raises LayoutError for a line without a class and a name, or with a word
// after them that is no setting.
std::vector<LayoutEntry> ParseFormLayout(std::string_view text);

// The line of the component `name`; raises LayoutError when the layout has
// none.
const LayoutEntry& LayoutLine(const std::vector<LayoutEntry>& layout, std::string_view name);

}  // namespace quarnel
