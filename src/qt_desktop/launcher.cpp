#include "qt_desktop/launcher.h"

#include <spawn.h>
#include <sys/wait.h>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <cerrno>
#include <memory>

#include "qt_desktop/seams.h"

extern char** environ;

namespace quarnel {
namespace {

// System information programs, the fullest first.
const char* const kSystemInfoTools[] = {"hardinfo", "hardinfo2", "kinfocenter",
                                        "gnome-system-monitor", "lshw-gtk"};

std::function<void(int)>& LateFailureReporter() {
  static std::function<void(int)> reporter;
  return reporter;
}

// Watches an opener that was started, without ever waiting for it: once it
// ends, a failure it reports goes to the late-failure reporter, and the
// process is collected so that it does not linger as a zombie. Often at
// first, since an opener that fails does so at once, then once a second.
void Watch(pid_t pid) {
  auto* timer = new QTimer(QCoreApplication::instance());
  auto polls = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, pid, polls] {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == 0) {
      if (++*polls == 100) timer->setInterval(1000);
      return;
    }
    if (done < 0 && errno == EINTR) return;
    timer->stop();
    timer->deleteLater();
    if (done == pid) {
      const int code = OpenerResult(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
      if (code <= 32 && LateFailureReporter()) LateFailureReporter()(code);
    }
  });
  timer->start(20);
}

int RunOpener(const QString& opener, const QUrl& url) {
  QByteArray program = QFile::encodeName(opener);
  QByteArray address = url.toEncoded();
  char* arguments[] = {program.data(), address.data(), nullptr};
  pid_t pid = 0;
  if (::posix_spawn(&pid, program.constData(), nullptr, nullptr, arguments, environ) != 0) {
    return kLaunchNoProgram;
  }
  Watch(pid);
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
    case 1:  // the opener did not take the address: the association is incomplete
      return kLaunchAssociationIncomplete;
    default:  // the program it started failed, or a signal ended the opener
      return kLaunchProgramFailed;
  }
}

void SetLateFailureReporter(std::function<void(int)> reporter) {
  LateFailureReporter() = std::move(reporter);
}

int ShellExecute(const QString& target) {
  if (const auto& launcher = CurrentSeams().launcher) return launcher(target);
  return Launch(target);
}

}  // namespace quarnel
