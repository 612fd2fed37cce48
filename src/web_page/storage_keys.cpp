/*
 * Keeps integer settings as text items reached through the page bridge, under full paths built
 * from the open key. OpenKey has to succeed before ReadInteger or WriteInteger can reach a value,
 * and it also sets the base for later relative paths. Numbers are written as eight hex digits;
 * reading also sizes values of other kinds, so that the integer check is given both kind and size.
 */
#include "web_page/storage_keys.h"

#include <charconv>
#include <optional>

#include "resources/settings_texts.h"
#include "web_page/page_bridge.h"

namespace quarnel {
namespace {

// What a stored value holds, told from its text: a 32-bit number, or the
// number of bytes of another type.
struct ReadValue {
  bool isNumber = false;
  std::uint32_t number = 0;
  std::size_t bytes = 0;
};

ReadValue ReadStored(const std::string& text) {
  ReadValue value;
  if (text.rfind("dword:", 0) == 0) {
    const char* digits = text.data() + 6;
    const char* end = text.data() + text.size();
    const auto [next, error] = std::from_chars(digits, end, value.number, 16);
    // The length limit refuses "dword:000000001", which parses without overflow; a refused text
    // falls through and is sized as plain text.
    if (error == std::errc() && next == end && end - digits <= 8) {
      value.isNumber = true;
      value.bytes = 4;
      return value;
    }
  }
  // A text counts its closing zero; a list of bytes, its bytes.
  if (text.rfind("sz:", 0) == 0) {
    value.bytes = text.size() - 3 + 1;
  } else if (text.rfind("hex:", 0) == 0) {
    // Each byte but the last brings a comma: "hex:01,02,03" has 12 characters, and (12 - 4 + 1) /
    // 3 gives 3.
    value.bytes = text.size() == 4 ? 0 : (text.size() - 4 + 1) / 3;
  } else {
    value.bytes = text.size() + 1;
  }
  return value;
}

std::string Hex8(std::uint32_t number) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text(8, '0');
  for (int i = 7; i >= 0; --i, number >>= 4)
    text[static_cast<std::size_t>(i)] = kDigits[number & 15];
  return text;
}

}  // namespace

std::string StorageKeys::Resolve(const std::string& path) const {
  // A path from the root begins with "\"; any other is taken from the open
  // key when one is open.
  if (!path.empty() && path[0] == '\\') return path.substr(1);
  if (!open_.empty()) return path.empty() ? open_ : open_ + "\\" + path;
  return path;
}

bool StorageKeys::Make(const std::string& key) {
  // For "A\B\C" this makes "A", then "A\B"; a refusal stops there, and the keys already made stay.
  for (std::size_t at = key.find('\\'); at != std::string::npos; at = key.find('\\', at + 1))
    if (!page::StorageMakeKey(key.substr(0, at))) return false;
  return page::StorageMakeKey(key);
}

bool StorageKeys::KeyExists(const std::string& path) { return page::StorageHasKey(Resolve(path)); }

bool StorageKeys::OpenKey(const std::string& path, bool canCreate) {
  const std::string full = Resolve(path);
  if (!page::StorageHasKey(full) && (!canCreate || !Make(full))) return false;
  // Set only on success, so a failed open leaves the earlier key open.
  open_ = full;
  return true;
}

void StorageKeys::CreateKey(const std::string& path) {
  if (!Make(Resolve(path))) throw ERegistryException(KeyNotCreatedText(path));
}

std::int32_t StorageKeys::ReadInteger(const std::string& name) {
  const std::optional<std::string> text =
      open_.empty() ? std::nullopt : page::StorageValue(open_ + "\\" + name);
  const ReadValue value = text ? ReadStored(*text) : ReadValue{};
  CheckIntegerValue(name, text.has_value(), value.bytes, value.isNumber);
  // The bits carry the sign: -1 is written as "dword:ffffffff" and comes back as -1.
  return static_cast<std::int32_t>(value.number);
}

void StorageKeys::WriteInteger(const std::string& name, std::int32_t value) {
  if (open_.empty() || !page::StorageSetValue(open_ + "\\" + name,
                                              "dword:" + Hex8(static_cast<std::uint32_t>(value))))
    throw ERegistryException(ValueNotWrittenText(name));
}

}  // namespace quarnel
