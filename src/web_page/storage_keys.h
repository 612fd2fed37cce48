// The page's settings store: the registry's keys and values kept in the
// browser's storage for the page, each key and each value an item of its
// own, named by its path ("Software\Velmor\Quarnel\1.0" and
// "Software\Velmor\Quarnel\1.0\Sprache", without regard to case) and
// holding a value as the registry's export writes one ("dword:00000002").
#pragma once

#include <cstdint>
#include <string>

#include "resources/settings_keys.h"

namespace quarnel {

class StorageKeys final : public SettingsKeys {
 public:
  bool KeyExists(const std::string& path) override;
  bool OpenKey(const std::string& path, bool canCreate) override;
  void CreateKey(const std::string& path) override;
  std::int32_t ReadInteger(const std::string& name) override;
  void WriteInteger(const std::string& name, std::int32_t value) override;

 private:
  std::string Resolve(const std::string& path) const;
  // Makes the key and those above it; false when the storage refuses.
  bool Make(const std::string& key);

  std::string open_;  // the open key's full path; empty: none
};

}  // namespace quarnel
