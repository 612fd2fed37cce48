// What the page carries of the program's resources, built into the module:
// the two forms' layouts and the string table, the same files the desktop
// windows carry.
#pragma once

#include "resources/string_table.h"

namespace quarnel {

extern const char* const kConverterLayout;
extern const char* const kInfoLayout;

// The program's string table, read once.
const StringTable& OwnStringTable();

}  // namespace quarnel
