// Time and memory of what the window does with its settings file at start
// and at close, over a file grown to the largest size that is read: 64 MiB
// of comment lines before the five values. Prints one table row per step.
//   settings_bench [FOLDER]
#include <sys/resource.h>

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "desktop/registry.h"

namespace {

const QString kKey = "\\Software\\Velmor\\Quarnel\\1.0";

long PeakKilobytes() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir scratch(argc > 1 ? QString(argv[1]) + "/settings-XXXXXX"
                                 : QDir::tempPath() + "/settings-XXXXXX");
  const QString name = scratch.path() + "/Quarnel.reg";
  // Written a megabyte at a time, so that the figures below are the
  // registry's own memory, not the benchmark's copy of the file.
  const QByteArray start =
      "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Velmor\\Quarnel\\1.0]\r\n"
      "\"Sprache\"=dword:00000001\r\n\"WindowTop\"=dword:00000064\r\n"
      "\"WindowLeft\"=dword:000000c8\r\n\"WindowHeight\"=dword:000001c2\r\n";
  const QByteArray end = "\"WindowWidth\"=dword:00000258\r\n\r\n";
  // Short comment lines, the costliest kind per byte, up to the limit.
  const QByteArray comments = QByteArray(";\r\n").repeated((1 << 20) / 3);
  QFile file(name);
  if (!file.open(QIODevice::WriteOnly) || file.write(start) != start.size()) return 1;
  while (file.size() + comments.size() + end.size() <= (qint64{64} << 20)) file.write(comments);
  file.write(end);
  const double megabytes = static_cast<double>(file.size()) / (1 << 20);
  file.close();
  const long before = PeakKilobytes();

  std::printf("| step (%.0f MiB settings file) | seconds | peak memory added |\n|---|---|---|\n",
              megabytes);
  QElapsedTimer clock;
  clock.start();
  {
    quarnel::TRegistry store(name);
    store.KeyExists(kKey.mid(1));
    store.OpenKey(kKey, true);
    for (const char* value : {"Sprache", "WindowTop", "WindowLeft", "WindowHeight", "WindowWidth"})
      store.ReadInteger(value);
  }
  std::printf("| start: read the language and the place | %.2f | %.1f times the file |\n",
              static_cast<double>(clock.elapsed()) / 1000.0,
              static_cast<double>(PeakKilobytes() - before) / 1024.0 / megabytes);
  clock.restart();
  {
    quarnel::TRegistry store(name);
    store.CreateKey(kKey);
    store.OpenKey(kKey, true);
    int step = 1;
    for (const char* value : {"Sprache", "WindowTop", "WindowLeft", "WindowHeight", "WindowWidth"})
      store.WriteInteger(value, 500 + step++);
  }
  std::printf("| close: write all five values, each changed | %.2f | %.1f times the file |\n",
              static_cast<double>(clock.elapsed()) / 1000.0,
              static_cast<double>(PeakKilobytes() - before) / 1024.0 / megabytes);
  return 0;
}
