// The settings store's failures, as the registry words them, and the one
// failure type of the code without a toolkit: a German message that is shown
// as it stands, and the system's error code where the system said why.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace quarnel {

class Failure : public std::runtime_error {
 public:
  explicit Failure(const std::string& message, std::error_code code = {})
      : std::runtime_error(message), code_(code) {}
  // The system's error code, or none where the failure is not the system's.
  std::error_code Code() const { return code_; }

 private:
  std::error_code code_;
};

// The text of the application's error box for a failure's message: a full
// stop is added unless the message ends in a character whose code is at
// most that of "." (a full stop, "!", ")", "'" ...).
std::string ErrorBoxText(std::string message);

// "Erzeugung von Schlüssel \Software\... misslungen"
std::string KeyNotCreatedText(std::string_view path);
// "Konnte Daten für 'Sprache' nicht holen"
std::string ValueNotReadText(std::string_view name);
// "Ungültiger Datentyp für 'Sprache'"
std::string WrongValueTypeText(std::string_view name);
// "Konnte Daten für 'Sprache' nicht setzen"
std::string ValueNotWrittenText(std::string_view name);

}  // namespace quarnel
