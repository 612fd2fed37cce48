#include "qt_desktop/system_facts.h"

#include <sys/utsname.h>

#include <QFile>
#include <QRegularExpression>

namespace quarnel {
namespace {

QString ReadText(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.read(1 << 16)) : QString();
}

// A field of os-release, its quotes taken off.
QString OsReleaseField(const QString& osRelease, const QString& key) {
  const QRegularExpression field("^" + key + R"re(=("?)([^"\n]*)\1\s*$)re",
                                 QRegularExpression::MultilineOption);
  return field.match(osRelease).captured(2).trimmed();
}

}  // namespace

OsVersionRecord ParseOsVersion(const QString& kernelRelease, const QString& osRelease) {
  OsVersionRecord record;
  record.platformId = kPlatformLinux;
  static const QRegularExpression numbers(R"(^(\d+)(?:\.(\d+))?(?:\.(\d+))?)");
  const QRegularExpressionMatch m = numbers.match(kernelRelease);
  if (m.hasMatch()) {
    record.major = m.captured(1).toUInt();
    record.minor = m.captured(2).toUInt();
    record.build = m.captured(3).toUInt();
  }
  // The short name and version ("Debian GNU/Linux 12") fit the dialog's
  // line; the pretty name serves where they are missing.
  const QString name = OsReleaseField(osRelease, "NAME");
  const QString version = OsReleaseField(osRelease, "VERSION_ID");
  QString detail = name.isEmpty() ? OsReleaseField(osRelease, "PRETTY_NAME") : name;
  if (!name.isEmpty() && !version.isEmpty()) detail += " " + version;
  record.detail = (detail.isEmpty() ? QString("Linux") : detail).left(128).toStdString();
  return record;
}

OsVersionRecord QueryOsVersion() {
  utsname names{};
  const QString release = ::uname(&names) == 0 ? QString::fromLocal8Bit(names.release) : QString();
  QString osRelease = ReadText("/etc/os-release");
  if (osRelease.isEmpty()) osRelease = ReadText("/usr/lib/os-release");
  return ParseOsVersion(release, osRelease);
}

MemoryStatus ParseMemInfo(const QString& meminfo) {
  MemoryStatus status;
  static const QRegularExpression line(R"(^(\w+):\s+(\d+)\s*kB)",
                                       QRegularExpression::MultilineOption);
  auto it = line.globalMatch(meminfo);
  while (it.hasNext()) {
    const QRegularExpressionMatch m = it.next();
    const std::uint64_t bytes = m.captured(2).toULongLong() * 1024;
    const QString key = m.captured(1);
    if (key == "MemTotal") status.totalPhys = bytes;
    if (key == "MemAvailable") status.availPhys = bytes;
    if (key == "SwapTotal") status.totalSwap = bytes;
    if (key == "SwapFree") status.availSwap = bytes;
  }
  return status;
}

MemoryStatus QueryMemoryStatus() { return ParseMemInfo(ReadText("/proc/meminfo")); }

}  // namespace quarnel
