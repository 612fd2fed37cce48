#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include "dialog_script.h"
#include "fresh_settings.h"
#include "qt_app/quarnel_unit.h"
#include "qt_desktop/launcher.h"
#include "qt_desktop/seams.h"
#include "qt_desktop/system_facts.h"
#include "qt_info/Info_Unit.h"
#include "qt_info/jpeg_decoder.h"
#include "qt_info/version_reader.h"
#include "qt_test_files.h"
#include "qt_test_main.h"
#include "qt_widgets/MenuBar.h"
#include "qt_widgets/components.h"
#include "qt_widgets/form_language.h"
#include "quarnel_version.h"

using namespace quarnel;
using namespace quarnel::testing;

class InfoTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    settings_.Renew();
    LanguageCode = 1;
  }

  // The distribution's short name and version, which fit the dialog's line.
  void linuxFacts_data() {
    QTest::addColumn<QString>("kernel");
    QTest::addColumn<QString>("osRelease");
    QTest::addColumn<QString>("text");
    QTest::newRow("Debian")
        << "6.18.44-1-amd64"
        << "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\n"
           "VERSION_ID=\"12\"\nVERSION=\"12 (bookworm)\"\n"
        << "Linux 6.18  Build: 44 (Debian GNU/Linux 12)";
    QTest::newRow("unquoted, no version") << "6.1"
                                          << "NAME=Arch Linux\nID=arch\n"
                                          << "Linux 6.1  Build: 0 (Arch Linux)";
    QTest::newRow("pretty name only") << "5.4.0"
                                      << "PRETTY_NAME=\"Something 1\"\n"
                                      << "Linux 5.4  Build: 0 (Something 1)";
    QTest::newRow("nothing") << ""
                             << ""
                             << "Linux 0.0  Build: 0 (Linux)";
  }

  void linuxFacts() {
    QFETCH(QString, kernel);
    QFETCH(QString, osRelease);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(OsVersionText(ParseOsVersion(kernel, osRelease))), text);
  }

  void memoryFacts() {
    const MemoryStatus memory = ParseMemInfo(
        "MemTotal:       24579640 kB\nMemFree: 1 kB\nMemAvailable:   23000000 kB\n"
        "SwapTotal:       8388604 kB\nSwapFree:        8000000 kB\n");
    QCOMPARE(memory.totalPhys, 24579640ull * 1024);
    QCOMPARE(memory.availPhys, 23000000ull * 1024);
    QCOMPARE(memory.totalSwap, 8388604ull * 1024);
    QCOMPARE(memory.availSwap, 8000000ull * 1024);
  }

  void launchErrors_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("box");
    QTest::addColumn<QString>("text");
    QTest::newRow("0")
        << 0 << true
        << "Zuwenig Speicher, ausführbare Datei war zerstört, Relokationswerte waren ungültig";
    QTest::newRow("2") << 2 << true << "Datei wurde nicht gefunden.";
    QTest::newRow("20") << 20 << true
                        << "Ungültige dynamische Linkbibliothek (DLL). Eine der DLLs, die benötigt "
                           "wurde, um die Anwendung auszuführen, war beschädigt.";
    QTest::newRow("21") << 21 << true << "";
    QTest::newRow("31") << 31 << true << "";
    QTest::newRow("32") << 32 << true << "";
    QTest::newRow("33") << 33 << false << "";
    QTest::newRow("-1") << -1 << true << "";
  }

  void launchErrors() {
    QFETCH(int, code);
    QFETCH(bool, box);
    QFETCH(QString, text);
    DialogScript script;
    if (box) script.Then(PressKey(Qt::Key_Return));
    ReportLaunchError(code);
    QCOMPARE(script.Shown().size(), box ? 1 : 0);
    if (box) {
      QCOMPARE(script.Shown()[0].title, QString("Fataler Dateifehler !"));
      QCOMPARE(script.Shown()[0].text, text);
    }
  }

  void versionNote() {
    const std::optional<FileVersion> version = ReadFileVersion(QUARNEL_CONVERT_PATH);
    QVERIFY(version);
    QCOMPARE(QString::fromStdString(FormatFileVersion(*version)), QString(QUARNEL_VERSION));
    QVERIFY(!ReadFileVersion("/bin/true"));
    QVERIFY(!ReadFileVersion("/nonexistent"));
    QCOMPARE(GetFileVersionText("no-such-program"), QString("n.a."));
    QCOMPARE(GetFileVersionText(""), QString());  // this test carries no version

    // Every cut of a real program, and bytes flipped in its headers, read
    // safely: a version or nothing.
    const QByteArray program = ReadAll(QUARNEL_CONVERT_PATH);
    for (qsizetype size : {0, 4, 16, 63, 64, 200, 4096}) {
      QVERIFY(
          !FindVersionNote(std::string_view(program.constData(), static_cast<std::size_t>(size))));
    }
    for (int at = 0; at < 64; ++at) {
      QByteArray damaged = program;
      damaged[at] = static_cast<char>(damaged[at] ^ 0xFF);
      const std::optional<FileVersion> read = FindVersionNote(
          std::string_view(damaged.constData(), static_cast<std::size_t>(damaged.size())));
      QVERIFY2(!read || FormatFileVersion(*read) == QUARNEL_VERSION,
               qPrintable(QString::number(at)));
      // Without the magic number it is no program of ours.
      if (at < 4) QVERIFY2(!read, qPrintable(QString::number(at)));
    }
  }

  void decodesThePicture() {
    const QByteArray jpeg = ReadAll(QUARNEL_PICTURE);
    const QImage picture = DecodeJpeg(jpeg);
    QCOMPARE(picture.size(), QSize(143, 432));
    // The samples the Windows window's decoder is held to are this one's.
    QFile samples(QUARNEL_PICTURE_SAMPLES);
    QVERIFY(samples.open(QIODevice::ReadOnly));
    int compared = 0;
    for (const QByteArray& line : samples.readAll().split('\n')) {
      const QList<QByteArray> fields = line.simplified().split(' ');
      if (line.startsWith('#') || fields.size() != 5) continue;
      const QRgb pixel = picture.pixel(fields[0].toInt(), fields[1].toInt());
      QCOMPARE(QList<int>({qRed(pixel), qGreen(pixel), qBlue(pixel)}),
               QList<int>({fields[2].toInt(), fields[3].toInt(), fields[4].toInt()}));
      ++compared;
    }
    QVERIFY(compared > 0);
    QVERIFY(DecodeJpeg("not a picture").isNull());
    QVERIFY(DecodeJpeg(QByteArray()).isNull());
    // A cut-off picture decodes padded or not at all, never with a crash.
    for (qsizetype size :
         {qsizetype{2}, qsizetype{100}, qsizetype{600}, jpeg.size() / 2, jpeg.size() - 2}) {
      const QImage part = DecodeJpeg(jpeg.left(size));
      QVERIFY(part.isNull() || part.size() == QSize(143, 432));
    }
  }

  void activationWalksBothForms() {
    TfrmConverter window;
    TfrmInfo info(&window);
    window.InfoDialog = &info;
    QCOMPARE(window.mnuClose->Caption(), QString("S&chließen"));
    info.Autor->PageControl()->setCurrentWidget(info.Autor);
    info.show();
    QVERIFY(QTest::qWaitForWindowActive(&info));
    QCOMPARE(window.mnuClose->Caption(), QString("Schlie&ßen"));
    QCOMPARE(info.lblV->text(), QString("Version"));
    QCOMPARE(info.Allgemeines->PageControl()->currentWidget(), info.Allgemeines);
    QVERIFY(info.lblOS->text().startsWith("Linux "));
    QVERIFY(info.lblMemory->text().endsWith(" KB"));
    QCOMPARE(info.focusWidget(), info.BitBtnOK);
    info.hide();

    // Any code but 1 reads as English; the menu bar and marks stay.
    LanguageCode = 3;
    info.show();
    QVERIFY(QTest::qWaitForWindowActive(&info));
    QCOMPARE(window.mnuClose->Caption(), QString("&Close"));
    QCOMPARE(info.Allgemeines->Caption(), QString("General"));
    QCOMPARE(info.windowTitle(), QString("Information"));
    QCOMPARE(window.MenuBar1->Buttons().value(0)->text(), QString("&Datei"));
    QVERIFY(window.mnuDeutsch->isChecked());
  }

  void launches() {
    QStringList targets;
    int result = 2;
    ReplacedSeams launcher([&](Seams& seams) {
      seams.launcher = [&](const QString& target) {
        targets.append(target);
        return result;
      };
    });
    TfrmInfo info;
    info.show();
    QVERIFY(QTest::qWaitForWindowActive(&info));
    DialogScript script;
    script.Then(PressKey(Qt::Key_Return));
    QTest::mouseClick(info.BitBtnSys, Qt::LeftButton);  // silent
    QTest::mouseClick(info.sbtnHomepage, Qt::LeftButton);
    QCOMPARE(script.Shown().size(), 1);
    QCOMPARE(script.Shown()[0].text, QString("Datei wurde nicht gefunden."));
    QCOMPARE(info.focusWidget(), info.BitBtnOK);
    QVERIFY(info.isVisible());
    result = kLaunchSucceeded;
    QTest::mouseClick(info.sbtnEMail, Qt::LeftButton);
    QTest::mouseClick(info.sbtnIntel, Qt::LeftButton);
    QTest::mouseClick(info.sbtnVerovev, Qt::LeftButton);
    QCOMPARE(targets,
             (QStringList{"MSInfo32.exe", "http://www.velmor.example", "mailto:info@velmor.example",
                          "http://www.intel.com", "http://www.verovev.example"}));
    // Escape does not close the dialog.
    QTest::keyClick(&info, Qt::Key_Escape);
    QVERIFY(info.isVisible());
  }

  // Ctrl+Tab and Ctrl+Shift+Tab turn the page from the OK button too, and
  // the keyboard goes to the page control's tabs, where Left and Right turn
  // the page.
  void pagesTurnByKeys() {
    TfrmInfo info;
    info.show();
    QVERIFY(QTest::qWaitForWindowActive(&info));
    QTabBar* tabs = info.PageControl2->tabBar();
    QCOMPARE(info.PageControl2->currentIndex(), 0);
    QTest::keyClick(info.BitBtnOK, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(info.PageControl2->currentIndex(), 1);
    QCOMPARE(info.focusWidget(), tabs);
    QTest::keyClick(tabs, Qt::Key_Left);
    QCOMPARE(info.PageControl2->currentIndex(), 0);
    info.BitBtnOK->setFocus();
    QTest::keyClick(info.BitBtnOK, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(info.PageControl2->currentIndex(), 1);
    QVERIFY(info.isVisible());
  }

  // A link goes to the desktop's opener, which the window never waits for;
  // a failure the opener reports once it ends (no browser on the machine)
  // is shown with the text of the matching code, or with none where no
  // text fits. The opener here ends when the test lets it: while it is at
  // work, after the click has returned, nothing is shown.
  void openerOutcome_data() {
    QTest::addColumn<QString>("opener");  // what the opener does once let go
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("handed on") << "exit 0" << QStringList{};
    QTest::newRow("no method available")
        << "echo \"xdg-open: no method available for opening '$1'\" >&2; exit 3"
        << QStringList{"Datei wurde nicht gefunden."};
    QTest::newRow("file not found") << "exit 2" << QStringList{"Datei wurde nicht gefunden."};
    QTest::newRow("address not taken") << "exit 1" << QStringList{""};
    QTest::newRow("the action failed") << "exit 4" << QStringList{""};
  }

  void openerOutcome() {
    QFETCH(QString, opener);
    QFETCH(QStringList, shown);
    QTemporaryDir bin;
    const QString asked = bin.filePath("asked");
    const QString letGo = bin.filePath("let-go");
    QVERIFY(::mkfifo(QFile::encodeName(letGo).constData(), 0600) == 0);
    // The opener tells its process and what it was asked, then waits until
    // the test writes into the pipe.
    WriteAll(bin.filePath("xdg-open"),
             QString("#!/bin/sh\nprintf '%s\\n%s' $$ \"$1\" > '%1.part'\nmv '%1.part' '%1'\n"
                     "read go < '%2'\n(%3)\n")
                 .arg(asked, letGo, opener)
                 .toUtf8());
    QFile::setPermissions(bin.filePath("xdg-open"), QFile::ReadOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.path().toLocal8Bit() + ":" + path);
    TfrmInfo info;
    info.show();
    QVERIFY(QTest::qWaitForWindowActive(&info));
    DialogScript script;
    for (int i = 0; i < shown.size(); ++i) script.Then(PressKey(Qt::Key_Return));
    QTest::mouseClick(info.sbtnIntel, Qt::LeftButton);
    qputenv("PATH", path);
    // The click has returned without a word from the opener, which is at
    // work.
    QVERIFY(script.Shown().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(asked), 10000);
    const QList<QByteArray> told = ReadAll(asked).split('\n');
    QCOMPARE(told.value(1), QByteArray("http://www.intel.com"));
    QCoreApplication::processEvents();
    QVERIFY(script.Shown().isEmpty());
    // Opening the pipe waits for the opener, which is reading it by now.
    QFile pipe(letGo);
    QVERIFY(pipe.open(QIODevice::WriteOnly));
    pipe.write("go\n");
    pipe.close();
    // The window has taken the opener's end once the process is gone (an
    // ended process stays until its parent collects it), and has shown
    // what it had to show by then.
    const QString process = "/proc/" + QString::fromLatin1(told.value(0));
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(process), 10000);
    QStringList texts;
    for (const ShownDialog& dialog : script.Shown()) texts.append(dialog.text);
    QCOMPARE(texts, shown);
    QVERIFY(info.isVisible());
  }

 private:
  FreshSettings settings_;
};

QUARNEL_TEST_MAIN(InfoTest)
#include "info_test.moc"
