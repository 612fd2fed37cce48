// The settings store in the registry, under HKEY_CURRENT_USER: the store the
// window's logic reads at its start and writes at its close. Keys are reached
// by path; a path beginning with "\" goes from the root, any other from the
// open key when one is open. Failures raise Failure with the registry's
// German messages and the system's error code.
#pragma once

#include <windows.h>

#include <string>

#include "resources/settings_keys.h"
#include "win_platform/wide_text.h"

namespace quarnel {

class RegistryKeys : public SettingsKeys {
 public:
  RegistryKeys() = default;
  ~RegistryKeys() override;
  RegistryKeys(const RegistryKeys&) = delete;
  RegistryKeys& operator=(const RegistryKeys&) = delete;

  bool KeyExists(const std::string& path) override;
  bool OpenKey(const std::string& path, bool canCreate) override;
  void CreateKey(const std::string& path) override;
  std::int32_t ReadInteger(const std::string& name) override;
  void WriteInteger(const std::string& name, std::int32_t value) override;

 private:
  std::string Resolve(const std::string& path) const;
  void Close();

  HKEY open_ = nullptr;
  std::string openPath_;  // the open key's full path, without the leading "\"
};

}  // namespace quarnel
