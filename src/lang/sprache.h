// The language switch: every tagged control of every form takes its text
// from the string table, the German row at the tag or the English row at the
// tag plus 1000.
#pragma once

#include <QString>

#include "logic/language.h"

namespace quarnel {

// Sets the texts of the tagged controls of all forms that exist: offset 0
// for German, 1000 for English.
void ApplyLanguage(int offset);

// The offset of the rows the forms show now: that of the last walk, or 0
// (the layouts' German texts) before the first one. Texts of the program's
// own that follow the language take their rows from here, so that they
// speak as the window does.
int ShownLanguageOffset();

// The string table's row `id`, cut to 254 characters; the empty text for an
// id without a row.
QString LoadLanguageString(int id);

}  // namespace quarnel
