/*
 * Stores the title as Qt's application name, which default QSettings and QStandardPaths'
 * application folders also use.
 */
#include "qt_widgets/application_title.h"

#include <QCoreApplication>

namespace quarnel {

void SetApplicationTitle(const QString& title) { QCoreApplication::setApplicationName(title); }

QString ApplicationTitle() { return QCoreApplication::applicationName(); }

}  // namespace quarnel
