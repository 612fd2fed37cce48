// Time and memory of what the window does with its settings file at start
// and at close, over files grown to 60 MiB, under the largest size that is
// read, in the kinds that cost most: short comment lines, many values,
// many keys, one long binary value. Each kind is measured in a process of
// its own; prints one table row per step.
//   settings_bench [FOLDER]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

#include "qt_settings/registry.h"

namespace {

const QString kKey = "\\Software\\Velmor\\Quarnel\\1.0";
constexpr qint64 kSize = qint64{60} << 20;

long PeakKilobytes() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// The file: the program's key with its five values, then pieces from
// `piece` up to the size. Written a piece at a time, so that the figures
// below are the registry's own memory, not the benchmark's copy of the file.
bool Make(const QString& name, const std::function<QByteArray(int)>& piece) {
  const QByteArray start =
      "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Velmor\\Quarnel\\1.0]\r\n"
      "\"Sprache\"=dword:00000001\r\n\"WindowTop\"=dword:00000064\r\n"
      "\"WindowLeft\"=dword:000000c8\r\n\"WindowHeight\"=dword:000001c2\r\n"
      "\"WindowWidth\"=dword:00000258\r\n";
  QFile file(name);
  if (!file.open(QIODevice::WriteOnly) || file.write(start) != start.size()) return false;
  for (int made = 0; file.size() < kSize; ++made) file.write(piece(made));
  file.write("\r\n");
  return true;
}

void Measure(const char* kind, const QString& name) {
  const double megabytes = static_cast<double>(QFile(name).size()) / (1 << 20);
  const long before = PeakKilobytes();
  QElapsedTimer clock;
  clock.start();
  {
    quarnel::TRegistry store(name);
    store.KeyExists(kKey.mid(1));
    store.OpenKey(kKey, true);
    for (const char* value : {"Sprache", "WindowTop", "WindowLeft", "WindowHeight", "WindowWidth"})
      store.ReadInteger(value);
  }
  std::printf(
      "| %s (%.0f MiB): start, read the language and the place | %.2f | %.1f times the file |\n",
      kind, megabytes, static_cast<double>(clock.elapsed()) / 1000.0,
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
  std::printf("| %s: close, write all five values, each changed | %.2f | %.1f times the file |\n",
              kind, static_cast<double>(clock.elapsed()) / 1000.0,
              static_cast<double>(PeakKilobytes() - before) / 1024.0 / megabytes);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir scratch(argc > 1 ? QString(argv[1]) + "/settings-XXXXXX"
                                 : QDir::tempPath() + "/settings-XXXXXX");
  const QString name = scratch.path() + "/Quarnel.reg";
  struct Kind {
    const char* name;
    std::function<QByteArray(int)> piece;
  };
  const Kind kinds[] = {
      {"comment lines", [](int) { return QByteArray(";\r\n").repeated((1 << 20) / 3); }},
      {"many values",
       [](int made) {
         QByteArray values;
         for (int i = 0; i < 20000; ++i)
           values += "\"v" + QByteArray::number(made * 20000 + i) + "\"=dword:00000001\r\n";
         return values;
       }},
      {"many keys",
       [](int made) {
         QByteArray keys;
         for (int i = 0; i < 20000; ++i)
           keys += "[K" + QByteArray::number(made * 20000 + i) + "]\r\n";
         return keys;
       }},
      {"one long binary value",
       [](int made) {
         return (made == 0 ? QByteArray("\"blob\"=hex:00") : QByteArray()) +
                QByteArray(",00").repeated(1 << 18);
       }},
  };
  std::printf("| step | seconds | peak memory added |\n|---|---|---|\n");
  std::fflush(stdout);
  for (const Kind& kind : kinds) {
    if (!Make(name, kind.piece)) return 1;
    // Each in a process of its own, so that its peak is its own.
    const pid_t child = ::fork();
    if (child == 0) {
      Measure(kind.name, name);
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return 1;
  }
  return 0;
}
