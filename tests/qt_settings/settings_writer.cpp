// Writes values into a settings file, as a second running program would:
// settings_writer FILE PREFIX COUNT writes PREFIX0 .. PREFIX<COUNT-1> under
// the program's key, each write on its own.
#include <QCoreApplication>
#include <QString>

#include "qt_settings/registry.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 4) return 2;
  quarnel::TRegistry store(QString::fromLocal8Bit(argv[1]));
  if (!store.OpenKey("\\Software\\Velmor\\Quarnel\\1.0", true)) return 1;
  const QString prefix = QString::fromLocal8Bit(argv[2]);
  const int count = QString::fromLocal8Bit(argv[3]).toInt();
  for (int i = 0; i < count; ++i) store.WriteInteger(prefix + QString::number(i), i);
  return 0;
}
