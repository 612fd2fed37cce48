// Long work tells how far it has come in the status bar, in the language
// chosen, keeps the window alive, holds a close until it is done, and leaves
// the status bar empty.
#include "logic/long_work.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include "dialog_script.h"
#include "fresh_settings.h"
#include "held_read.h"
#include "pane/scintilla_text.h"
#include "qt_app/quarnel_unit.h"
#include "qt_desktop/seams.h"
#include "qt_test_files.h"
#include "qt_test_main.h"
#include "qt_widgets/components.h"
#include "qt_widgets/form_language.h"
#include "qt_widgets/rich_edit.h"

using namespace quarnel;
using namespace quarnel::testing;

namespace {

const std::size_t kDefaultPieceBytes = PanePieceBytes();
const PieceRead kDefaultRead = PaneRead();
constexpr std::size_t kPieceBytes = 128 << 10;

}  // namespace

class LongWorkTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    settings_.Renew();
    LanguageCode = 1;
    // Every report shows, whatever the speed of the machine, and a small
    // file goes through the panes in several pieces.
    CurrentWorkPace() = {0, 0};
    PanePieceBytes() = kPieceBytes;
  }

  void cleanup() {
    CurrentWorkPace() = {};
    PanePieceBytes() = kDefaultPieceBytes;
    PaneRead() = kDefaultRead;
  }

  // The progress speaks as the window's texts do: a stored language other
  // than 1 or 2 leaves the layout's German texts until the information
  // dialog's walk gives every form the English rows.
  void showsHowFarItHasCome_data() {
    QTest::addColumn<std::function<void(TfrmConverter&)>>("language");
    QTest::addColumn<QStringList>("words");  // opening, converting, saving
    const QStringList german{"Öffnen … ", "Konvertieren … ", "Speichern … "};
    const QStringList english{"Opening … ", "Converting … ", "Saving … "};
    using Choose = std::function<void(TfrmConverter&)>;
    QTest::newRow("German") << Choose([](TfrmConverter& w) { w.mnuDeutsch->Click(); }) << german;
    QTest::newRow("English") << Choose([](TfrmConverter& w) { w.mnuEnglish->Click(); }) << english;
    QTest::newRow("stored 3, not walked")
        << Choose([](TfrmConverter&) { LanguageCode = 3; }) << german;
    QTest::newRow("stored 3, walked as the information dialog does") << Choose([](TfrmConverter&) {
      LanguageCode = 3;
      ApplyLanguage(LanguageOffset(LanguageCode));
    }) << english;
  }

  void showsHowFarItHasCome() {
    QFETCH(std::function<void(TfrmConverter&)>, language);
    QFETCH(QStringList, words);
    QTemporaryDir dir;
    // A megabyte of records: several pieces to load, blocks to convert and
    // pieces to save.
    const QByteArray record = ":1000000082B70EEE7F1A5039BEF07EC2347F066E0E\r\n";
    const qsizetype records = (1 << 20) / record.size();
    WriteAll(dir.filePath("big.hex"), record.repeated(records) + ":00000001FF\r\n");
    TfrmConverter window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    language(window);
    QStringList shown;
    connect(window.StatusBar1, &QStatusBar::messageChanged, this,
            [&](const QString& text) { shown.append(text); });

    const QList<std::function<void()>> steps = {[&] { window.OpenFile(dir.filePath("big.hex")); },
                                                [&] { window.mnuConvert->Click(); },
                                                [&] {
                                                  // Save goes to the folder of the file opened.
                                                  window.tbnSave->click();
                                                }};
    for (int step = 0; step < steps.size(); ++step) {
      shown.clear();
      steps[step]();
      // At least three reports on the way, and the bar cleared at the end.
      QVERIFY2(shown.size() >= 4, qPrintable(shown.join(" | ")));
      int lastPercent = -1;
      for (const QString& text : shown.mid(0, shown.size() - 1)) {
        QVERIFY2(text.startsWith(words[step]) && text.endsWith(" %"), qPrintable(text));
        const int percent = text.mid(words[step].size()).chopped(2).toInt();
        QVERIFY(percent >= lastPercent && percent <= 100);
        lastPercent = percent;
      }
      QCOMPARE(shown.last(), QString());
      QCOMPARE(window.StatusBar1->currentMessage(), QString());
    }
    QCOMPARE(ReadAll(dir.filePath("VEROVEV.HEX")).size(), records * 62);
  }

  // The window manager's close during the work waits until the work is done.
  void closeWaitsForTheWork() {
    QTemporaryDir dir;
    const QByteArray record = ":1000000082B70EEE7F1A5039BEF07EC2347F066E0E\r\n";
    const auto records = static_cast<int>((8 << 20) / record.size());
    WriteAll(dir.filePath("big.hex"), record.repeated(records) + ":00000001FF\r\n");
    TfrmConverter window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.OpenFile(dir.filePath("big.hex"));
    bool closedDuringWork = false;
    connect(window.StatusBar1, &QStatusBar::messageChanged, this, [&](const QString& text) {
      if (text.isEmpty()) return;
      window.close();
      closedDuringWork |= !window.isVisible();
    });
    window.mnuConvert->Click();
    QVERIFY(!closedDuringWork);
    QCOMPARE(window.RichEdit2->Count(), records);
    QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 5000);
  }

  // A regular file whose read blocks (one of the kernel's that waits for
  // news, a hung mount) holds only the read: the window shows that it is
  // opening, and a close the window manager asks for meanwhile ends the
  // opening and closes the window without a word about the text. The read
  // gives up after a while, so that a window the read holds fails the test
  // instead of hanging it.
  void blockedReadHoldsNothing() {
    QTemporaryDir dir;
    WriteAll(dir.filePath("kmsg"), "");
    const test::HeldRead held;
    PaneRead() = held.Read();
    TfrmConverter window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Listings are opened without a question about their first line.
    window.mnuSwitch->Click();
    bool shownWhileHeld = false;
    connect(window.StatusBar1, &QStatusBar::messageChanged, this, [&](const QString& text) {
      if (text.isEmpty() || shownWhileHeld) return;
      shownWhileHeld = true;
      window.close();
    });
    QElapsedTimer clock;
    clock.start();
    window.OpenFile(dir.filePath("kmsg"));
    QVERIFY(clock.elapsed() < 9000);
    QVERIFY(shownWhileHeld);
    QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 5000);
    QVERIFY(!QApplication::activeModalWidget());
  }

 private:
  FreshSettings settings_;
};

QUARNEL_TEST_MAIN(LongWorkTest)
#include "long_work_test.moc"
