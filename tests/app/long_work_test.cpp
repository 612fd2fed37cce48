// Long work tells how far it has come in the status bar, in the language
// chosen, keeps the window alive, holds a close until it is done, and leaves
// the status bar empty.
#include "long_work.h"

#include <QDir>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include "components.h"
#include "dialog_script.h"
#include "fresh_settings.h"
#include "qt_test_main.h"
#include "quarnel_unit.h"
#include "rich_edit.h"
#include "sprache.h"
#include "test_files.h"

using namespace quarnel;
using namespace quarnel::testing;

class LongWorkTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    settings_.Renew();
    LanguageCode = 1;
    // Every report shows, whatever the speed of the machine.
    LongWork::SetPace(0, 0);
  }

  void cleanup() { LongWork::SetPace(250, 200); }

  void showsHowFarItHasCome_data() {
    QTest::addColumn<bool>("english");
    QTest::addColumn<QStringList>("words");  // opening, converting, saving
    QTest::newRow("German") << false << QStringList{"Öffnen … ", "Konvertieren … ", "Speichern … "};
    QTest::newRow("English") << true << QStringList{"Opening … ", "Converting … ", "Saving … "};
  }

  void showsHowFarItHasCome() {
    QFETCH(bool, english);
    QFETCH(QStringList, words);
    QTemporaryDir dir;
    // Twenty megabytes of records: several pieces to load, blocks to convert
    // and pieces to save.
    const QByteArray record = ":1000000082B70EEE7F1A5039BEF07EC2347F066E0E\r\n";
    WriteAll(dir.filePath("big.hex"),
             record.repeated((20 << 20) / record.size()) + ":00000001FF\r\n");
    TfrmConverter window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (english) window.mnuEnglish->Click();
    QStringList shown;
    connect(window.StatusBar1, &QStatusBar::messageChanged, this,
            [&](const QString& text) { shown.append(text); });

    const QList<std::function<void()>> steps = {[&] { window.OpenFile(dir.filePath("big.hex")); },
                                                [&] { window.mnuConvert->Click(); },
                                                [&] {
                                                  window.LastFolder = dir.path() + '/';
                                                  window.tbnSave->click();
                                                }};
    for (int step = 0; step < steps.size(); ++step) {
      shown.clear();
      steps[step]();
      QVERIFY2(shown.size() >= 2, qPrintable(shown.join(" | ")));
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
    QCOMPARE(ReadAll(dir.filePath("VEROVEV.HEX")).size(),
             qsizetype{(20 << 20) / record.size()} * 62);
  }

  // The window manager's close during the work waits until the work is done.
  void closeWaitsForTheWork() {
    QTemporaryDir dir;
    const QByteArray record = ":1000000082B70EEE7F1A5039BEF07EC2347F066E0E\r\n";
    const int records = (8 << 20) / record.size();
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

 private:
  FreshSettings settings_;
};

QUARNEL_TEST_MAIN(LongWorkTest)
#include "long_work_test.moc"
