// Inputs a user may meet: each is told clearly, and nothing that existed is
// lost.
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "dialog_script.h"
#include "failure/failure.h"
#include "fresh_settings.h"
#include "qt_app/quarnel_unit.h"
#include "qt_test_files.h"
#include "qt_test_main.h"
#include "qt_widgets/components.h"
#include "qt_widgets/form_language.h"
#include "qt_widgets/rich_edit.h"

using namespace quarnel;
using namespace quarnel::testing;

namespace {

// The enter event goes first, as in a real drag, then the drop of one file URL. sendEvent has run
// the handler by the time it returns and takes no ownership, so the mime data and both events can
// live on the stack.
void Drop(TfrmConverter& window, const QString& path) {
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(path)});
  QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &enter);
  QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &drop);
}

// Copies by length and not up to the first NUL, so zero bytes in the pane count in the
// comparisons.
QByteArray TextOf(const TRichEdit& pane) {
  return QByteArray(pane.Text().data(), static_cast<qsizetype>(pane.Text().size()));
}

}  // namespace

class BadInputTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this before each data row as well, so a row never meets files of the row before;
  // replacing the pointer deletes the earlier folder. The expected titles and messages are German,
  // which is LanguageCode 1.
  void init() {
    settings_.Renew();
    LanguageCode = 1;
    dir_ = std::make_unique<QTemporaryDir>();
  }

  void opensAndConverts_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("dialogs");  // titles, in order
    QTest::addColumn<QString>("message");      // the conversion's message, if any
    QTest::addColumn<QByteArray>("target");
    const QByteArray program = ReadAll("/bin/true");
    QTest::newRow("a program file")
        << program << QStringList{"Warnung", "Fehler"}
        << "input ist kein INTEL-Hexfile!\r\n Das Startzeichen [:] fehlt!" << QByteArray();
    // The length is passed because the literal holds a NUL, which would otherwise end it. What
    // follows the record's checksum stays out of the target: 02 + 33 + 7A = AF, written as 00AF.
    QTest::newRow("NUL bytes in a record")
        << QByteArray(":0300300002337A1E\0junk\r\n:00000001FF\r\n", 37) << QStringList{} << ""
        << QByteArray("03 0030:02 33 7A 00AF\r\n");
    // Two NULs stand where the first data byte's digits belong. They reach the target unchanged
    // and add 0 to the sum, so FE alone makes 00FE.
    QTest::newRow("NUL bytes in the data")
        << QByteArray(":02000000\0\0FE\r\n:00000001FF\r\n", 28) << QStringList{} << ""
        << QByteArray("02 0000:\0\0 FE 00FE\r\n", 20);
    // The literal is split so that a NUL followed by the digit 0 is not read as one octal escape.
    QTest::newRow("UTF-16 with a byte-order mark")
        << QByteArray(
               "\xFF\xFE:\0"
               "0\0"
               "0\0\r\0\n\0",
               12)
        << QStringList{"Warnung", "Fehler"}
        << "input ist kein INTEL-Hexfile!\r\n Das Startzeichen [:] fehlt!" << QByteArray();
    // The leading colon spares this row the warning. AA is 170, so the first record claims 170
    // data bytes of value 170: 170 * 170 = 28900 = 70E4. That line is already in the target when
    // the error comes.
    QTest::newRow("one line of 10 MB")
        << ":" + QByteArray(10 << 20, 'A') << QStringList{"Fehler"}
        << "input ist kein INTEL-Hexfile!\r\n Das Startzeichen [:] fehlt!"
        << "AA AAAA:" + QByteArray("AA ").repeated(170) + "70E4\r\n";
  }

  void opensAndConverts() {
    QFETCH(QByteArray, content);
    QFETCH(QStringList, dialogs);
    QFETCH(QString, message);
    QFETCH(QByteArray, target);
    const QString path = dir_->filePath("input");
    WriteAll(path, content);
    DialogScript script;
    // The answers are queued before the dialogs open: J is Ja in the warning on opening, Return
    // closes the conversion's error box.
    for (const QString& title : dialogs)
      script.Then(PressKey(title == "Warnung" ? Qt::Key_J : Qt::Key_Return));
    TfrmConverter window;
    Drop(window, path);
    // Nothing is cut: the pane holds every byte, line ends made CR LF.
    QByteArray expected = content;
    // CR LF is folded to LF first so that it does not become two line ends. In the UTF-16 row NULs
    // part CR from LF, so each turns into its own CR LF and 12 bytes become 14.
    expected.replace("\r\n", "\n").replace('\r', '\n').replace("\n", "\r\n");
    QCOMPARE(TextOf(*window.RichEdit1).size(), expected.size());
    QCOMPARE(TextOf(*window.RichEdit1), expected);
    window.mnuConvert->Click();
    QStringList titles;
    for (const ShownDialog& shown : script.Shown()) titles.append(shown.title);
    QCOMPARE(titles, dialogs);
    // Each row with a message also lists a dialog, so last() is not called on an empty list.
    if (!message.isEmpty()) QCOMPARE(script.Shown().last().text, message);
    QCOMPARE(TextOf(*window.RichEdit2), target);
    // The same again gives the same: nothing depends on chance.
    window.RichEdit2->Clear();
    DialogScript again;
    // The warning belongs to opening, so converting again brings the error box alone.
    if (!message.isEmpty()) again.Then(PressKey(Qt::Key_Return));
    window.mnuConvert->Click();
    QCOMPARE(TextOf(*window.RichEdit2), target);
    QStringList messagesAgain;
    for (const ShownDialog& shown : again.Shown()) messagesAgain.append(shown.text);
    QCOMPARE(messagesAgain, message.isEmpty() ? QStringList() : QStringList{message});
  }

  // Nothing but a regular file is opened: a named pipe would hold the window
  // for ever and a device could pour out text without end.
  void cannotOpen_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("a folder") << "folder";
    QTest::newRow("a missing file") << "missing.hex";
    QTest::newRow("a named pipe") << "fifo";
    QTest::newRow("a device without end") << "zero";
  }

  void cannotOpen() {
    QFETCH(QString, name);
    QDir(dir_->path()).mkdir("folder");
    QVERIFY(::mkfifo(QFile::encodeName(dir_->filePath("fifo")).constData(), 0600) == 0);
    // Making a device node needs privileges. It is tried in each row, but only the row that drops
    // the node is skipped when it fails.
    const bool device = ::mknod(QFile::encodeName(dir_->filePath("zero")).constData(),
                                S_IFCHR | 0666, makedev(1, 5)) == 0;
    if (name == "zero" && !device) QSKIP("mknod needs root");
    DialogScript script;
    script.Then(PressKey(Qt::Key_Return));
    TfrmConverter window;
    // Text already in the pane shows whether a failed open clears it.
    window.RichEdit1->AppendLines("kept\r\n");
    Drop(window, dir_->filePath(name));
    QCOMPARE(script.Shown().value(0).title, QString("Quarnel"));
    QCOMPARE(script.Shown().value(0).text,
             "Datei " + dir_->filePath(name) + " kann nicht geöffnet werden.");
    QCOMPARE(window.RichEdit1->Line(0), QByteArray("kept"));
  }

  void cannotSaveIntoAReadOnlyFolder() {
    const QString folder = dir_->filePath("locked");
    QDir(dir_->path()).mkdir("locked");
    WriteAll(folder + "/VEROVEV.HEX", "old");
    // Without write permission on the folder no entry can be created or replaced there, so saving
    // over the existing file must fail too and leave its bytes alone.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    TRichEdit pane;
    pane.AppendLines("new\r\n");
    QVERIFY_THROWS_EXCEPTION(EFCreateError, pane.SaveToFile(folder + "/OTHER.HEX"));
    QVERIFY_THROWS_EXCEPTION(EFCreateError, pane.SaveToFile(folder + "/VEROVEV.HEX"));
    // Write permission comes back so that the temporary folder can be emptied and removed.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(ReadAll(folder + "/VEROVEV.HEX"), QByteArray("old"));
    QVERIFY(!QFile::exists(folder + "/OTHER.HEX"));
  }

 private:
  FreshSettings settings_;
  std::unique_ptr<QTemporaryDir> dir_;
};

QUARNEL_TEST_MAIN(BadInputTest)
#include "bad_input_test.moc"
