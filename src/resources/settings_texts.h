// The settings store's failures, as the registry words them, and the rule
// every store follows when it reads an integer value.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "failure/failure.h"

namespace quarnel {

// "Erzeugung von Schlüssel \Software\... misslungen"
std::string KeyNotCreatedText(std::string_view path);
// "Konnte Daten für 'Sprache' nicht holen"
std::string ValueNotReadText(std::string_view name);
// "Ungültiger Datentyp für 'Sprache'"
std::string WrongValueTypeText(std::string_view name);
// "Konnte Daten für 'Sprache' nicht setzen"
std::string ValueNotWrittenText(std::string_view name);

// What a store found for an integer value it reads, with room for four
// bytes of data as the registry's query has: a value that is missing or
// holds more than four bytes (a text counted as the system's 8-bit texts
// count it, its closing zero included) cannot be read; one of four bytes
// or fewer but of another type than a 32-bit number is of the wrong type.
// Raises the store's Failure for either, with `code` the system's reason.
void CheckIntegerValue(std::string_view name, bool found, std::size_t bytes, bool isNumber,
                       std::error_code code = {});

}  // namespace quarnel
