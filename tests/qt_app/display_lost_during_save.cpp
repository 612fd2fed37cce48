// display_lost_during_save FOLDER SERVER_PID: the window on the X server of
// its own that the calling script started, as the program's start sets it
// up. It opens FOLDER/TEST.HEX, converts it and saves over FOLDER/VEROVEV.HEX
// (the question answered Yes);
// once the save's temporary file stands, it ends the X server and lets the
// toolkit find out, as a window whose display goes away does. Qt then ends
// the program through exit(); the script looks at what is left in FOLDER.
#include <signal.h>
#include <sys/types.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <cstdlib>

#include "files/file_access.h"
#include "logic/long_work.h"
#include "pane/scintilla_text.h"
#include "qt_app/quarnel_unit.h"
#include "qt_desktop/seams.h"
#include "qt_widgets/application.h"

namespace {

// The window, held at the first moment of the save at which its temporary
// file stands: there the X server is ended, and the window goes on
// answering the toolkit until the toolkit ends the program.
class HeldWindow : public quarnel::TfrmConverter {
 public:
  HeldWindow(QString folder, pid_t server) : folder_(std::move(folder)), server_(server) {}
  bool saving = false;

 private:
  void KeepResponsive() override {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (!saving) return;
    const QStringList temporary =
        QDir(folder_).entryList({".VEROVEV.HEX.quarnel-*"}, QDir::Files | QDir::Hidden);
    if (temporary.isEmpty()) return;
    std::fprintf(stderr, "ending the X server during the save\n");
    ::kill(server_, SIGTERM);
    const QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    }
    // The toolkit never noticed: the script tells this status apart.
    std::fprintf(stderr, "the toolkit did not end the program\n");
    std::_Exit(3);
  }

  QString folder_;
  pid_t server_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  quarnel::RemoveTemporaryFilesOnSignals();
  quarnel::TApplication app(argc, argv);
  const QString folder = QFile::decodeName(argv[1]);
  const pid_t server = static_cast<pid_t>(std::atol(argv[2]));
  // Every piece of the save is reported, so that the window answers the
  // toolkit between any two of them.
  quarnel::CurrentWorkPace() = {0, 0, 0};
  quarnel::PanePieceBytes() = 64 << 10;
  // The question whether to replace the old file is answered Yes.
  const quarnel::ReplacedSeams yes([](quarnel::Seams& seams) {
    seams.dialogObserver = [](QDialog* dialog) {
      for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
        if (button->text() == "&Ja")
          QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection);
      }
    };
  });
  HeldWindow window(folder, server);
  window.show();
  window.Logic().OpenFile(QFile::encodeName(folder + "/TEST.HEX").toStdString());
  window.Logic().Convert();
  window.saving = true;
  window.Logic().Save();
  // Only a save that ran to its end comes here.
  std::fprintf(stderr, "the save ended\n");
  return 4;
}
