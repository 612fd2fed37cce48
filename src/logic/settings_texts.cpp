#include "logic/settings_texts.h"

namespace quarnel {

std::string ErrorBoxText(std::string message) {
  // A character beyond ASCII ends in a byte above that of "." as it does in
  // a code unit above it.
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') message += '.';
  return message;
}

std::string KeyNotCreatedText(std::string_view path) {
  return "Erzeugung von Schlüssel " + std::string(path) + " misslungen";
}

std::string ValueNotReadText(std::string_view name) {
  return "Konnte Daten für '" + std::string(name) + "' nicht holen";
}

std::string WrongValueTypeText(std::string_view name) {
  return "Ungültiger Datentyp für '" + std::string(name) + "'";
}

std::string ValueNotWrittenText(std::string_view name) {
  return "Konnte Daten für '" + std::string(name) + "' nicht setzen";
}

}  // namespace quarnel
