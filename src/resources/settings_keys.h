// The contract of the program's settings store, which the logic reads and
// writes through and each platform keeps in its own place (the registry,
// a per-user settings file).
#pragma once

#include <cstdint>
#include <string>

namespace quarnel {

// A key-value store of 32-bit integers under keys reached by path, as the
// program's settings are kept. Failures are raised by the implementation.
class SettingsKeys {
 public:
  virtual ~SettingsKeys() = default;
  virtual bool KeyExists(const std::string& path) = 0;
  virtual bool OpenKey(const std::string& path, bool canCreate) = 0;
  virtual void CreateKey(const std::string& path) = 0;
  virtual std::int32_t ReadInteger(const std::string& name) = 0;
  virtual void WriteInteger(const std::string& name, std::int32_t value) = 0;
};

}  // namespace quarnel
