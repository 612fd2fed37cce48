// The program start: the application and its title, the main window, then
// the information dialog, and the message loop until the main window closes.
// A file named on the command line (as "Open with" passes it) opens right
// after start-up, as if chosen with Open.
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>
#include <cstdio>
#include <cstring>

#include "Info_Unit.h"
#include "application.h"
#include "application_title.h"
#include "file_access.h"
#include "quarnel_unit.h"
#include "quarnel_version.h"

namespace {

constexpr char kUsage[] =
    "usage: quarnel [FILE]\n"
    "Opens the window, and FILE in it as Open does.\n";

// --help and --version answer without a display; -1 means go on.
int AnswerWithoutWindow(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) break;
    if (std::strcmp(argv[i], "--help") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::fputs("quarnel " QUARNEL_VERSION "\n", stdout);
      return 0;
    }
  }
  return -1;
}

// The file to open: the first argument Qt has not taken, after "--" too.
QString FileArgument() {
  const QStringList arguments = QCoreApplication::arguments().mid(1);
  for (const QString& argument : arguments) {
    if (argument != "--") return argument;
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  if (const int status = AnswerWithoutWindow(argc, argv); status >= 0) return status;
  // A Save or a settings write cut short by a signal leaves no file behind.
  quarnel::RemoveTemporaryFilesOnSignals();
  quarnel::TApplication app(argc, argv);
  quarnel::SetApplicationTitle("Quarnel");
  QApplication::setStyle("Fusion");

  // Qt's own dialogs (the file dialog's buttons) speak the user's language,
  // as the system's dialogs do; the program's texts come from its string table.
  QTranslator qtTexts;
  if (qtTexts.load(QLocale(), "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QApplication::installTranslator(&qtTexts);
  }

  quarnel::TfrmConverter frmConverter;
  quarnel::TfrmInfo frmInfo(&frmConverter);
  frmConverter.InfoDialog = &frmInfo;
  frmConverter.show();
  if (const QString file = FileArgument(); !file.isEmpty()) {
    // Once the window stands, so that a warning or error box has its owner.
    QTimer::singleShot(0, &frmConverter, [&frmConverter, file] {
      quarnel::RunGuarded([&] { frmConverter.OpenFile(QFileInfo(file).absoluteFilePath()); });
    });
  }
  return app.exec();
}
