#include "launcher.h"

#include <spawn.h>
#include <sys/wait.h>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <cerrno>

extern char** environ;

namespace quarnel {
namespace {

std::function<int(const QString&)>& Override() {
  static std::function<int(const QString&)> launcher;
  return launcher;
}

// System information programs, the fullest first.
const char* const kSystemInfoTools[] = {"hardinfo", "hardinfo2", "kinfocenter",
                                        "gnome-system-monitor", "lshw-gtk"};

// How long the opener may take to say how it went.
constexpr qint64 kOpenerWaitMs = 2000;

// Collects an opener that is still running once it ends, so that it does
// not linger as a zombie.
void ReapLater(pid_t pid) {
  auto* timer = new QTimer(QCoreApplication::instance());
  QObject::connect(timer, &QTimer::timeout, timer, [timer, pid] {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid || (done < 0 && errno != EINTR)) timer->deleteLater();
  });
  timer->start(1000);
}

int RunOpener(const QString& opener, const QUrl& url) {
  QByteArray program = QFile::encodeName(opener);
  QByteArray address = url.toEncoded();
  char* arguments[] = {program.data(), address.data(), nullptr};
  pid_t pid = 0;
  if (::posix_spawn(&pid, program.constData(), nullptr, nullptr, arguments, environ) != 0) {
    return kLaunchNoProgram;
  }
  QElapsedTimer waited;
  waited.start();
  do {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) return OpenerResult(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    if (done < 0 && errno != EINTR) return kLaunchSucceeded;
    QThread::msleep(10);
  } while (waited.elapsed() < kOpenerWaitMs);
  ReapLater(pid);
  return kLaunchSucceeded;
}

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
  const QString opener = QStandardPaths::findExecutable("xdg-open");
  if (!opener.isEmpty()) return RunOpener(opener, url);
  return QDesktopServices::openUrl(url) ? kLaunchSucceeded : kLaunchNoProgram;
}

}  // namespace

int OpenerResult(int exitCode) {
  switch (exitCode) {
    case 0:
      return kLaunchSucceeded;
    case 2:  // a file named does not exist
    case 3:  // no tool to open it: no browser, no mail program
      return kLaunchNoProgram;
    default:  // a syntax error, the action failed, or a signal ended it
      return 0;
  }
}

int ShellExecute(const QString& target) {
  if (Override()) return Override()(target);
  return Launch(target);
}

void SetLauncher(std::function<int(const QString&)> launcher) { Override() = std::move(launcher); }

}  // namespace quarnel
