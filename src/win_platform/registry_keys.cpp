#include "win_platform/registry_keys.h"

#include "failure/failure.h"
#include "resources/settings_texts.h"

namespace quarnel {

namespace {

// The registry's own code is the system's.
std::error_code RegistryError(LONG error) {
  return std::error_code(static_cast<int>(error), std::system_category());
}

}  // namespace

RegistryKeys::~RegistryKeys() { Close(); }

void RegistryKeys::Close() {
  if (open_) RegCloseKey(open_);
  open_ = nullptr;
  openPath_.clear();
}

std::string RegistryKeys::Resolve(const std::string& path) const {
  if (!path.empty() && path[0] == '\\') return path.substr(1);
  if (open_ && !openPath_.empty()) return path.empty() ? openPath_ : openPath_ + "\\" + path;
  return path;
}

bool RegistryKeys::KeyExists(const std::string& path) {
  HKEY key = nullptr;
  // A key the user may not write counts as no key.
  if (RegOpenKeyExW(HKEY_CURRENT_USER, Wide(Resolve(path)).c_str(), 0, KEY_ALL_ACCESS, &key) !=
      ERROR_SUCCESS)
    return false;
  RegCloseKey(key);
  return true;
}

bool RegistryKeys::OpenKey(const std::string& path, bool canCreate) {
  const std::string full = Resolve(path);
  HKEY key = nullptr;
  const LONG result =
      canCreate ? RegCreateKeyExW(HKEY_CURRENT_USER, Wide(full).c_str(), 0, nullptr, 0,
                                  KEY_ALL_ACCESS, nullptr, &key, nullptr)
                : RegOpenKeyExW(HKEY_CURRENT_USER, Wide(full).c_str(), 0, KEY_ALL_ACCESS, &key);
  if (result != ERROR_SUCCESS) return false;
  Close();
  open_ = key;
  openPath_ = full;
  return true;
}

void RegistryKeys::CreateKey(const std::string& path) {
  HKEY key = nullptr;
  const LONG result = RegCreateKeyExW(HKEY_CURRENT_USER, Wide(Resolve(path)).c_str(), 0, nullptr, 0,
                                      KEY_ALL_ACCESS, nullptr, &key, nullptr);
  if (result != ERROR_SUCCESS)
    throw ERegistryException(KeyNotCreatedText(path), RegistryError(result));
  RegCloseKey(key);
}

std::int32_t RegistryKeys::ReadInteger(const std::string& name) {
  if (!open_) throw ERegistryException(ValueNotReadText(name));
  DWORD type = 0;
  DWORD value = 0;
  // The query has room for four bytes of data, and counts a text as the
  // system's 8-bit texts count it ("abc" and its closing zero: four bytes),
  // as every store of the program does.
  DWORD size = sizeof value;
  const LONG result =
      RegQueryValueExA(open_, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
  const bool found = result == ERROR_SUCCESS || result == ERROR_MORE_DATA;
  // A value that is not there is no failure of the system's: it has no
  // reason to tell beside the message, as on every platform.
  const bool systemFailed = !found && result != ERROR_FILE_NOT_FOUND;
  CheckIntegerValue(name, found, result == ERROR_MORE_DATA ? std::size_t{5} : std::size_t{size},
                    type == REG_DWORD, systemFailed ? RegistryError(result) : std::error_code());
  return static_cast<std::int32_t>(value);
}

void RegistryKeys::WriteInteger(const std::string& name, std::int32_t value) {
  if (!open_) throw ERegistryException(ValueNotWrittenText(name));
  const DWORD data = static_cast<DWORD>(value);
  const LONG result = RegSetValueExW(open_, Wide(name).c_str(), 0, REG_DWORD,
                                     reinterpret_cast<const BYTE*>(&data), sizeof data);
  if (result != ERROR_SUCCESS)
    throw ERegistryException(ValueNotWrittenText(name), RegistryError(result));
}

}  // namespace quarnel
