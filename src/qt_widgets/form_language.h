// The language switch over the Qt forms: each form takes part in the walk
// over every form that exists (logic/sprache.h), every tagged control taking
// its text from the string table, the German row at the tag or the English
// row at the tag plus 1000.
#pragma once

#include <QList>
#include <QString>

#include "logic/sprache.h"

class QObject;
class QWidget;

namespace quarnel {

// Makes `form` with the components its layout declares, in their order,
// take part in the language walk until it is destroyed.
void RegisterForm(QWidget* form, const QList<QObject*>& components);

// The string table's row `id`, cut to 254 characters; the empty text for an
// id without a row.
QString LoadLanguageString(int id);

}  // namespace quarnel
