// Drives the real window offscreen through Open, Convert and Save of a big
// Intel HEX file, then a second Convert, and prints the time of each step
// and the peak memory; and, beside Open and Convert, what the pane alone
// takes to take the same text, the limit those steps can reach.
//   window_bench FILE.hex
#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <string>
#include <string_view>

#include "qt_app/quarnel_unit.h"
#include "qt_desktop/seams.h"
#include "qt_widgets/application.h"
#include "qt_widgets/application_title.h"
#include "qt_widgets/components.h"
#include "qt_widgets/message_dialogs.h"
#include "qt_widgets/rich_edit.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  quarnel::TApplication app(argc, argv);
  quarnel::SetApplicationTitle("Quarnel");
  if (argc != 2) {
    std::fprintf(stderr, "usage: window_bench FILE.hex\n");
    return 2;
  }
  const QString source = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
  QTemporaryDir out;
  qputenv("XDG_CONFIG_HOME", out.filePath("config").toLocal8Bit());
  // The file dialog picks the source through a link in a fresh folder, where
  // Save then writes the target.
  const QString link = out.filePath("source.hex");
  if (!QFile::link(source, link)) return 1;
  const quarnel::ReplacedSeams answers([&](quarnel::Seams& seams) {
    seams.dialogObserver = [&](QDialog* dialog) {
      if (auto* files = qobject_cast<QFileDialog*>(dialog)) {
        files->selectFile(link);
        QMetaObject::invokeMethod(files, "accept");
      } else {
        dialog->close();
      }
    };
  });

  quarnel::TfrmConverter window;
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return 1;
  QElapsedTimer timer;

  timer.start();
  window.mnuOpen->Click();
  QApplication::processEvents();
  const double open = static_cast<double>(timer.nsecsElapsed()) / 1e9;

  timer.restart();
  window.mnuConvert->Click();
  QApplication::processEvents();
  const double convert = static_cast<double>(timer.nsecsElapsed()) / 1e9;

  timer.restart();
  QTest::mouseClick(window.tbnSave, Qt::LeftButton);
  const double save = static_cast<double>(timer.nsecsElapsed()) / 1e9;
  const QFileInfo saved(out.filePath("VEROVEV.HEX"));
  const double savedMb = static_cast<double>(saved.size()) / 1e6;

  // A second Convert appends the result again, now with the target page in
  // view and the first result in the pane; it must cost what the first did.
  timer.restart();
  window.mnuConvert->Click();
  QApplication::processEvents();
  const double convertAgain = static_cast<double>(timer.nsecsElapsed()) / 1e9;

  const double sourceMb = static_cast<double>(window.RichEdit1->Text().size()) / 1e6;
  const double targetMb = static_cast<double>(window.RichEdit2->Text().size()) / 1e6;

  // The peak before the measurements below, which hold texts of their own.
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const double peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0 * 1.048576;

  // The pane's own limit: the time it takes to take a text of that size in
  // one insertion, into room made for it, with nothing else to do.
  auto paneAlone = [](std::string_view text) {
    const std::string copy(text);
    quarnel::TRichEdit pane;
    QElapsedTimer clock;
    clock.start();
    pane.Reserve(static_cast<qint64>(copy.size()));
    pane.AppendLines(copy);
    return static_cast<double>(clock.nsecsElapsed()) / 1e9;
  };
  const double sourceAlone = paneAlone(window.RichEdit1->Text());
  const std::string_view target = window.RichEdit2->Text();
  const double targetAlone = paneAlone(target.substr(0, target.size() / 2));

  std::printf("| step | seconds |\n|---|---|\n");
  std::printf("| open (%d lines) | %.2f |\n", window.RichEdit1->Count(), open);
  std::printf("| - the pane alone, taking that text in one insertion | %.2f |\n", sourceAlone);
  std::printf("| convert | %.2f |\n", convert);
  std::printf("| - the pane alone, taking the converted text in one insertion | %.2f |\n",
              targetAlone);
  std::printf("| save | %.2f |\n", save);
  std::printf("| convert again, target page in view (%d lines in all) | %.2f |\n",
              window.RichEdit2->Count(), convertAgain);
  std::printf("| open + convert + save | %.2f |\n\n", open + convert + save);
  std::printf("texts held: %.0f MB + %.0f MB; peak memory %.0f MB (%.2f times the texts)\n",
              sourceMb, targetMb, peakMb, peakMb / (sourceMb + targetMb));
  std::printf("saved %s, %.0f MB\n", qPrintable(saved.fileName()), savedMb);
  return saved.exists() ? 0 : 1;
}
