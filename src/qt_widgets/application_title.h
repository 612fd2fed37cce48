// The application's title: the caption of the error box and of other boxes
// that the application shows. The language switch never changes it.
#pragma once

#include <QString>

namespace quarnel {

void SetApplicationTitle(const QString& title);
QString ApplicationTitle();

}  // namespace quarnel
