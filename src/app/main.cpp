// The program start: the application and its title, the main window, then
// the information dialog, and the message loop until the main window closes.
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "application.h"
#include "Info_Unit.h"
#include "application_title.h"
#include "quarnel_unit.h"

int main(int argc, char** argv) {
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
  return app.exec();
}
