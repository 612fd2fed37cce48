// The language switch: every tagged control of every form takes its text
// from the string table, the German row at the tag or the English row at the
// tag plus 1000.
#pragma once

#include <QString>

namespace quarnel {

// The current interface language: 1 German, 2 English. A stored setting may
// bring any other value, which is kept as it is; the main window's language
// entries and its settings set it.
extern int LanguageCode;

// Sets the texts of the tagged controls of all forms that exist: offset 0
// for German, 1000 for English.
void ApplyLanguage(int offset);

// The string table's row `id`, cut to 254 characters; the empty text for an
// id without a row.
QString LoadLanguageString(int id);

// Replaces the string table the program carries with the rows of `text`,
// written as the table's file is: one row a line, the id, a tab, the text.
// An empty text brings the program's own table back. For trying a
// translation, and for tests.
void UseStringTable(const QString& text);

}  // namespace quarnel
