#include "launcher.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace quarnel {
namespace {

std::function<int(const QString&)>& Override() {
  static std::function<int(const QString&)> launcher;
  return launcher;
}

// System information programs, the fullest first.
const char* const kSystemInfoTools[] = {"hardinfo", "hardinfo2", "kinfocenter",
                                        "gnome-system-monitor", "lshw-gtk"};

int Launch(const QString& target) {
  if (target.compare("MSInfo32.exe", Qt::CaseInsensitive) == 0) {
    for (const char* tool : kSystemInfoTools) {
      const QString program = QStandardPaths::findExecutable(tool);
      if (!program.isEmpty() && QProcess::startDetached(program, {})) return kLaunchSucceeded;
    }
    return kLaunchNoProgram;
  }
  // Only web and mail addresses are handed on; anything else is not ours to
  // open.
  const QUrl url(target, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || (scheme != "http" && scheme != "https" && scheme != "mailto")) {
    return kLaunchNoProgram;
  }
  return QDesktopServices::openUrl(url) ? kLaunchSucceeded : kLaunchNoProgram;
}

}  // namespace

int ShellExecute(const QString& target) {
  if (Override()) return Override()(target);
  return Launch(target);
}

void SetLauncher(std::function<int(const QString&)> launcher) { Override() = std::move(launcher); }

}  // namespace quarnel
