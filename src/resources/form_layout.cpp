#include "resources/form_layout.h"

#include <charconv>

namespace quarnel {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

bool IsWordChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_';
}

std::string_view Trimmed(std::string_view line) {
  while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
  while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
  return line;
}

// The run of characters up to the next blank.
std::size_t RunEnd(std::string_view line, std::size_t at) {
  while (at < line.size() && !IsBlank(line[at])) ++at;
  return at;
}

}  // namespace

bool LayoutEntry::Has(std::string_view key) const {
  for (const auto& setting : settings) {
    if (setting.first == key) return true;
  }
  return false;
}

std::string LayoutEntry::Get(std::string_view key, std::string_view fallback) const {
  for (const auto& [k, v] : settings) {
    if (k == key) return v;
  }
  return std::string(fallback);
}

int LayoutEntry::Int(std::string_view key, int fallback) const {
  if (!Has(key)) return fallback;
  const std::string text = Get(key);
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (begin != end && *begin == '+') ++begin;
  int value = 0;
  const auto [next, error] = std::from_chars(begin, end, value);
  if (begin == end || error != std::errc() || next != end)
    Fail(std::string(key) + " needs a number");
  return value;
}

void LayoutEntry::Fail(const std::string& what) const {
  throw LayoutError("layout line " + std::to_string(lineNumber) + " (" + name + "): " + what);
}

std::vector<LayoutEntry> ParseFormLayout(std::string_view text) {
  std::vector<LayoutEntry> entries;
  int lineNumber = 0;
  while (true) {
    const std::size_t end = text.find('\n');
    const std::string_view line = Trimmed(text.substr(0, end));
    ++lineNumber;
    if (!line.empty() && line.front() != '#') {
      LayoutEntry entry;
      entry.lineNumber = lineNumber;
      std::size_t at = 0;
      while (at < line.size()) {
        if (IsBlank(line[at])) {
          ++at;
          continue;
        }
        // A setting is a word, "=", and a value: quoted, or up to the next
        // blank. Anything else up to the next blank is a word of its own.
        std::size_t word = at;
        while (word < line.size() && IsWordChar(line[word])) ++word;
        if (word > at && word < line.size() && line[word] == '=') {
          const std::string key(line.substr(at, word - at));
          const std::size_t value = word + 1;
          const std::size_t closing = value < line.size() && line[value] == '"'
                                          ? line.find('"', value + 1)
                                          : std::string_view::npos;
          if (closing != std::string_view::npos) {
            entry.settings.emplace_back(key, line.substr(value + 1, closing - value - 1));
            at = closing + 1;
          } else {
            const std::size_t valueEnd = RunEnd(line, value);
            entry.settings.emplace_back(key, line.substr(value, valueEnd - value));
            at = valueEnd;
          }
          continue;
        }
        const std::size_t wordEnd = RunEnd(line, at);
        const std::string bare(line.substr(at, wordEnd - at));
        if (entry.className.empty()) {
          entry.className = bare;
        } else if (entry.name.empty()) {
          entry.name = bare;
        } else {
          entry.Fail("unexpected '" + bare + "'");
        }
        at = wordEnd;
      }
      if (entry.name.empty()) entry.Fail("a component needs a class and a name");
      entries.push_back(std::move(entry));
    }
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return entries;
}

const LayoutEntry& LayoutLine(const std::vector<LayoutEntry>& layout, std::string_view name) {
  for (const LayoutEntry& entry : layout)
    if (entry.name == name) return entry;
  throw LayoutError("the layout has no " + std::string(name));
}

}  // namespace quarnel
