#include "resources/settings_texts.h"

namespace quarnel {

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

void CheckIntegerValue(std::string_view name, bool found, std::size_t bytes, bool isNumber,
                       std::error_code code) {
  if (!found || bytes > 4) throw ERegistryException(ValueNotReadText(name), code);
  if (!isNumber) throw ERegistryException(WrongValueTypeText(name));
}

}  // namespace quarnel
