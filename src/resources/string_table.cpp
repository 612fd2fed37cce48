#include "resources/string_table.h"

#include <charconv>
#include <system_error>

namespace quarnel {

std::string Utf16Left(std::string_view text, std::size_t units) {
  std::size_t used = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    const auto lead = static_cast<unsigned char>(text[at]);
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

}  // namespace quarnel
