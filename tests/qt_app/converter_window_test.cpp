/*
 * Drives the converter's main window as a user does, by menu clicks, tool buttons, keys and
 * dropped files, and checks captions, enabled commands, focus, layout and the files on disk. Each
 * test works on copies of the fixtures in a temporary folder made anew before it, with fresh
 * settings and the German texts. Dialogs are modal, so their answers are queued in a DialogScript
 * before the action that opens them, and what was shown is compared afterwards. The save tests
 * reach their files through an open folder handle, because some paths are too long for the system
 * to take whole.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <cstdio>
#include <string>
#include <vector>

#include "dialog_script.h"
#include "failure/failure.h"
#include "fresh_settings.h"
#include "qt_app/quarnel_unit.h"
#include "qt_test_files.h"
#include "qt_test_main.h"
#include "qt_widgets/AgOpenDialog.h"
#include "qt_widgets/MenuBar.h"
#include "qt_widgets/application.h"
#include "qt_widgets/components.h"
#include "qt_widgets/form_language.h"
#include "qt_widgets/rich_edit.h"

using namespace quarnel;
using namespace quarnel::testing;

namespace {

// Fixtures are read from here and copied before use, so no test writes into the source data.
const QString kData = QUARNEL_TEST_DATA;

// "1" or "0" for Save, Save As, Convert and Switch, checking that menu entry
// and tool button agree.
QString Enabled(const TfrmConverter& window) {
  QString states;
  // The order of the pairs fixes the order of the digits: "0001" means that only Switch is
  // enabled, "0010" only Convert.
  const QPair<TMenuItem*, TToolButton*> pairs[] = {{window.mnuSave, window.tbnSave},
                                                   {window.mnuSaveAs, window.tbnSaveAs},
                                                   {window.mnuConvert, window.tbnConvert},
                                                   {window.mnuSwitch, window.tbnSwitch}};
  for (const auto& [entry, button] : pairs) {
    // This text can equal none of the expected digit strings, so the comparison fails and shows
    // the reason.
    if (entry->isEnabled() != button->isEnabled()) return "menu and tool bar disagree";
    states += entry->isEnabled() ? '1' : '0';
  }
  return states;
}

// Opens a folder deeper than the system's longest path below `base`, made
// one name at a time; gives its path and leaves it open in `folder`.
QString MakeDeepFolder(const QString& base, int& folder) {
  QString deep = base;
  // 200 characters stay below the usual limit of 255 for one name; only the joined path is to be
  // too long.
  const QByteArray part(200, 'd');
  // O_PATH gives a handle that serves as the starting point of the calls below, each of which then
  // passes one short name and never the whole path.
  folder = ::open(QFile::encodeName(base).constData(), O_PATH | O_DIRECTORY);
  // With PATH_MAX at 4096 the loop runs until the path exceeds 4496 characters. Each round adds
  // 201, so a base of 30 characters takes 23 rounds and ends at 4653.
  while (deep.size() <= PATH_MAX + 400) {
    ::mkdirat(folder, part.constData(), 0700);
    // The child is opened while its parent's handle is still open, since the name is relative to
    // it. If a step fails, the handle becomes -1, the later calls fail as well, and the caller's
    // check of `folder` catches it.
    const int next = ::openat(folder, part.constData(), O_PATH | O_DIRECTORY);
    ::close(folder);
    folder = next;
    deep += "/" + QString::fromLatin1(part);
  }
  return deep;
}

void WriteAt(int folder, const char* name, const QByteArray& bytes) {
  // Opened relative to the folder handle, so it works however long the folder's path is; a file
  // already there is emptied first.
  const int fd = ::openat(folder, name, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  QVERIFY(fd >= 0);
  QCOMPARE(::write(fd, bytes.constData(), static_cast<std::size_t>(bytes.size())), bytes.size());
  ::close(fd);
}

// The bytes of `name` in `folder`, or "<missing>".
QByteArray ReadAt(int folder, const char* name) {
  const int fd = ::openat(folder, name, O_RDONLY);
  // Any failure to open gives this text, a link that points to itself included, not only a name
  // that is absent.
  if (fd < 0) return "<missing>";
  QByteArray bytes;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
  ::close(fd);
  return bytes;
}

}  // namespace

// Each slot is one test, and a slot ending in _data supplies the rows for the slot of the same
// name. The window is built inside the tests, after init has set the language and renewed the
// settings.
class ConverterWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs before each test and each data row. QFile::copy does not overwrite, so the copies rely on
  // the folder being new.
  void init() {
    settings_.Renew();
    LanguageCode = 1;
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    const QPair<QString, QString> fixtures[] = {{"test.hex", "TEST.HEX"},
                                                {"test.hex", "second.hex"},
                                                {"noend.hex", "noend.hex"},
                                                {"test.verovev", "LIST.TXT"}};
    for (const auto& [from, to] : fixtures) {
      QVERIFY2(QFile::copy(kData + "/" + from, Path(to)), qPrintable(kData + "/" + from));
    }
    WriteAll(Path("blank.hex"), "\r\n:00000001FF\r\n");
    QDir(dir_->path()).mkdir("sub");
  }

  void startState() {
    TfrmConverter window;
    QCOMPARE(window.pos(), QPoint(10, 10));
    QCOMPARE(window.size(), QSize(530, 374));
    QCOMPARE(window.windowTitle(), QString("Quarnel"));
    QCOMPARE(window.TabSheet1->Caption(), QString("INTEL"));
    QCOMPARE(window.TabSheet2->Caption(), QString("VEROVEV"));
    QCOMPARE(window.PageControl1->currentIndex(), 0);
    // Nothing is loaded yet, so there is nothing to save or convert and only the direction can be
    // switched.
    QCOMPARE(Enabled(window), QString("0001"));
    for (TMenuItem* entry : {window.mnuOpen, window.mnuClose, window.mnuQuit, window.mnuInfo}) {
      QVERIFY(entry->isEnabled());
    }
    QVERIFY(window.mnuDeutsch->isChecked());
    QVERIFY(!window.mnuEnglish->isChecked());
    // The menu entry's caption and the tool button's hint name opposite directions in the same
    // state, so the two cannot share one expected text.
    QCOMPARE(window.mnuSwitch->Caption(), QString("INTEL -> VEROVEV"));
    QCOMPARE(window.tbnSwitch->Hint(), QString("VEROVEV -> INTEL"));
    QCOMPARE(window.StatusBar1->currentMessage(), QString());
    QStringList captions;
    for (QToolButton* button : window.MenuBar1->Buttons()) captions.append(button->text());
    QCOMPARE(captions, (QStringList{"&Datei", "&Sprache", "&Hilfe"}));
    QCOMPARE(window.Logic().State().IntelToVerovevMode, true);
    QCOMPARE(QString::fromStdString(window.Logic().State().TargetFileName), QString("VEROVEV.HEX"));
  }

  void failedSaveKeepsTheOldFile() {
    const QString target = Path("VEROVEV.HEX");
    WriteAll(target, "old");
    // The target stays readable but not writable: the question about overwriting can be answered
    // with Yes and the failure comes only afterwards.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    DialogScript script;
    // One answer for each dialog in turn: the file dialog, Ja to overwriting, and Return for the
    // error box, which is therefore Shown() entry 2 below. Converting this file opens no dialog.
    script.Then(ChooseFile(Path("TEST.HEX")))
        .Then(PressKey(Qt::Key_J))
        .Then(PressKey(Qt::Key_Return));
    TfrmConverter window;
    window.mnuOpen->Click();
    window.mnuConvert->Click();
    QTest::mouseClick(window.tbnSave, Qt::LeftButton);
    QCOMPARE(script.Shown().value(2).text, "Datei " + target + " kann nicht erstellt werden.");
    QCOMPARE(ReadAll(target), QByteArray("old"));
  }

  // Save asks before it replaces whatever stands at the name, also behind
  // a folder path longer than the system's longest path, and also where
  // the system will not tell what stands there.
  void saveAsksWhateverTheName_data() {
    QTest::addColumn<bool>("deep");
    QTest::addColumn<QString>("standing");  // file, nothing, loop, hidden
    QTest::addColumn<bool>("asked");
    QTest::newRow("a file behind a folder path longer than PATH_MAX") << true << "file" << true;
    QTest::newRow("nothing behind a folder path longer than PATH_MAX")
        << true << "nothing" << false;
    QTest::newRow("a loop of links") << false << "loop" << true;
    QTest::newRow("in a folder that may not be searched") << false << "hidden" << true;
  }

  void saveAsksWhateverTheName() {
    QFETCH(bool, deep);
    QFETCH(QString, standing);
    QFETCH(bool, asked);
    // The superuser passes folder permissions, so the hidden row could not produce the state it
    // needs.
    if (standing == "hidden" && ::geteuid() == 0) QSKIP("the superuser searches every folder");
    // A folder of the test's own, which goes away however deep it is.
    const test::ScratchFolder scratch("quarnel-save");
    int folder = -1;
    QString path = QFile::decodeName(scratch.Path().c_str());
    if (deep) {
      path = MakeDeepFolder(path, folder);
    } else {
      folder = ::open(QFile::encodeName(path).constData(), O_PATH | O_DIRECTORY);
    }
    QVERIFY(folder >= 0);
    // Written through the handle, since the deep path cannot be passed to open() as a whole.
    WriteAt(folder, "TEST.HEX", ReadAll(Path("TEST.HEX")));
    if (standing == "file" || standing == "hidden") WriteAt(folder, "VEROVEV.HEX", "old");
    // A link to its own name: following it fails with ELOOP, so a plain test for existence would
    // wrongly report the name as free.
    if (standing == "loop") QCOMPARE(::symlinkat("VEROVEV.HEX", folder, "VEROVEV.HEX"), 0);
    // For the loop row this is "<missing>", as the link cannot be followed. Had Save put a file in
    // its place, the later reading would differ.
    const QByteArray before = ReadAt(folder, "VEROVEV.HEX");
    DialogScript script;
    // The question is closed unanswered, which is no Yes; so is an error
    // box where the save went ahead and failed.
    script.Then(CloseBox()).Then(CloseBox());
    TfrmConverter window;
    // The window opens a file of a path of any length where it can; where
    // it cannot, the folder is still the one the next Save goes to.
    try {
      // The path goes in as encoded bytes. Opening also settles the folder for Save, so the call
      // is needed even in the rows where it may throw.
      window.Logic().OpenFile(QFile::encodeName(path + "/TEST.HEX").toStdString());
    } catch (const Failure&) {
    }
    // Without the execute bit the folder cannot be searched, so the system refuses to say whether
    // the target exists. This comes after opening, which itself has to search the folder.
    if (standing == "hidden") QVERIFY(::chmod(QFile::encodeName(path).constData(), 0600) == 0);
    RunGuarded([&] { window.Logic().Save(); });
    // Search permission is restored before ReadAt, because the open folder handle does not exempt
    // openat from the check.
    if (standing == "hidden") QVERIFY(::chmod(QFile::encodeName(path).constData(), 0700) == 0);
    const QString question = "Wollen Sie VEROVEV.HEX wirklich überschreiben?";
    // value(0) gives an empty entry when no dialog appeared, so the row that expects no question
    // compares false with false.
    QCOMPARE(script.Shown().value(0).text == question, asked);
    if (asked) QCOMPARE(ReadAt(folder, "VEROVEV.HEX"), before);
    // Without a question the save must have gone through, so a file now stands in the deep folder.
    if (!asked) QVERIFY(ReadAt(folder, "VEROVEV.HEX") != "<missing>");
    ::close(folder);
  }

  void keysRunTheirEntries() {
    DialogScript script;
    script.Then(ChooseFile(Path("TEST.HEX")));
    TfrmConverter window;
    window.show();
    // Shortcuts and keyboard focus work only in the active window, so the keys wait for it.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(window.RichEdit1, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(window.TabSheet1->Caption(), QString("INTEL - TEST.HEX"));
    // Ctrl+C copies in a pane and never empties it.
    window.RichEdit1->send(SCI_SELECTALL);
    QTest::keyClick(window.RichEdit1, Qt::Key_C, Qt::ControlModifier);
    // The whole text is selected when Ctrl+C arrives, so a cut would have left fewer than the 10
    // lines.
    QCOMPARE(window.RichEdit1->Count(), 10);
    QVERIFY(QApplication::clipboard()->text().startsWith(":02000004"));
  }

  // The panes take no Tab: Tab and Shift+Tab move the focus on as in every
  // other control, and nothing lands in the text; Ctrl+Tab and
  // Ctrl+Shift+Tab turn the pages.
  void tabLeavesThePane_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("focusAfter");
    QTest::addColumn<int>("page");
    // This is the object name Qt itself gives the tab bar inside a QTabWidget. Keys and modifiers
    // are stored as int and cast back in the test.
    QTest::newRow("Tab") << int(Qt::Key_Tab) << int(Qt::NoModifier) << "qt_tabwidget_tabbar" << 0;
    // Qt reports Shift+Tab as Key_Backtab. It leads to the same place as Tab, because on this page
    // the focus goes round between the pane and the tab bar.
    QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier)
                               << "qt_tabwidget_tabbar" << 0;
    // The pane of the page turned to takes the focus.
    QTest::newRow("Ctrl+Tab") << int(Qt::Key_Tab) << int(Qt::ControlModifier) << "RichEdit2" << 1;
    QTest::newRow("Ctrl+Shift+Tab")
        << int(Qt::Key_Backtab) << int(Qt::ControlModifier | Qt::ShiftModifier) << "RichEdit2" << 1;
  }

  void tabLeavesThePane() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, focusAfter);
    QFETCH(int, page);
    TfrmConverter window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.RichEdit1->AppendLines("ab\r\n");
    // The key is sent to whatever holds the focus, so the pane must have it first or the row would
    // test another widget.
    QCOMPARE(QApplication::focusWidget(), window.RichEdit1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(window.RichEdit1->Text(), std::string_view("ab\r\n"));
    QCOMPARE(QApplication::focusWidget()->objectName(), focusAfter);
    QCOMPARE(window.PageControl1->currentIndex(), page);
    // Tab from the page tabs leads into the pane in view.
    if (page == 0) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), window.RichEdit1);
    }
  }

  // A dropped file opens exactly as Open does.
  void dropOpensAFile_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("page0");
    QTest::addColumn<QString>("enabled");
    QTest::addColumn<QStringList>("dialogs");
    QTest::newRow("Intel file") << "TEST.HEX" << QStringList{} << "INTEL - TEST.HEX"
                                << "0010" << QStringList{};
    // After No the page keeps its bare caption and Convert stays disabled, as if no file had been
    // dropped.
    QTest::newRow("not Intel, No") << "LIST.TXT" << QStringList{"no"} << "INTEL"
                                   << "0001" << QStringList{"Warnung"};
    QTest::newRow("not Intel, Yes") << "LIST.TXT" << QStringList{"yes"} << "INTEL - LIST.TXT"
                                    << "0010" << QStringList{"Warnung"};
  }

  void dropOpensAFile() {
    QFETCH(QString, name);
    QFETCH(QStringList, answers);
    QFETCH(QString, page0);
    QFETCH(QString, enabled);
    QFETCH(QStringList, dialogs);
    DialogScript script;
    for (const QString& answer : answers)
      script.Then(PressKey(answer == "yes" ? Qt::Key_J : Qt::Key_N));
    TfrmConverter window;
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(Path(name))});
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    // A real drag delivers a drop only where the enter event was accepted, so this is checked
    // before the drop is sent.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
    QStringList titles;
    for (const ShownDialog& shown : script.Shown()) titles.append(shown.title);
    QCOMPARE(titles, dialogs);
    QCOMPARE(window.TabSheet1->Caption(), page0);
    QCOMPARE(Enabled(window), enabled);
    // Checked in all rows: the name is remembered even when the user answers No and the file is
    // not loaded.
    QCOMPARE(QString::fromStdString(window.Logic().State().LastFileName), Path(name));
  }

  // A file manager sends a name that is not UTF-8 percent-encoded; the file
  // opened is the one of those bytes, not the one its text would name.
  void dropKeepsTheNamesBytes() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const std::string base = QFile::encodeName(folder.path()).toStdString() + "/";
    // E9 is é in Latin-1 but not valid UTF-8 by itself. Decoding it as text gives the replacement
    // character, whose UTF-8 bytes EF BF BD make up the second name.
    const std::string latin1 = base + "caf\xe9.hex";
    const std::string asText = base + "caf\xef\xbf\xbd.hex";
    // QDir cannot remove a name that is not UTF-8, so the files go first.
    struct Remove {
      // Declared after `folder` and so destroyed before it, which empties the folder in time, also
      // when a failed check leaves the test early.
      std::vector<std::string> names;
      ~Remove() {
        for (const std::string& name : names) ::unlink(name.c_str());
      }
    } remove{{latin1, asText}};
    const auto write = [](const std::string& name, const char* text) {
      // fopen takes the name's bytes as they are, whereas QFile would pass them through a QString.
      std::FILE* file = std::fopen(name.c_str(), "wb");
      QVERIFY(file != nullptr);
      std::fputs(text, file);
      std::fclose(file);
    };
    // The two files differ in their data byte, so the first line shows which one was opened. Both
    // checksums are right: 01 + 55 + AA and 01 + AA + 55 each make 100 hex.
    write(latin1, ":0100000055AA\r\n:00000001FF\r\n");
    write(asText, ":01000000AA55\r\n:00000001FF\r\n");
    TfrmConverter window;
    QMimeData data;
    // The list is set as raw bytes so that E9 travels as %E9; the slashes are left unencoded to
    // keep the path readable as a URL.
    data.setData("text/uri-list",
                 "file://" + QByteArray::fromStdString(latin1).toPercentEncoding("/") + "\r\n");
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
    QCOMPARE(window.Logic().State().LastFileName, latin1);
    QCOMPARE(window.RichEdit1->Line(0), QByteArray(":0100000055AA"));
  }

  void activationFocusesThePaneInView() {
    TfrmConverter window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(QApplication::focusWidget(), window.RichEdit1);
    window.PageControl1->setCurrentIndex(1);
    // Called directly because the window is already active and turning the page brings no new
    // activation.
    window.FormActivate();
    QCOMPARE(QApplication::focusWidget(), window.RichEdit2);
  }

  void panesGrowWithTheWindow() {
    TfrmConverter window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.resize(800, 600);
    // 70 pixels above the pages and 22 for the status bar are fixed, and the pages take the rest:
    // 600 - 70 - 22 = 508.
    QCOMPARE(window.PageControl1->geometry(), QRect(0, 70, 800, 600 - 70 - 22));
    QCOMPARE(window.CoolBar1->width(), 800);
    // QRect::bottom() is the last row inside, so a window 600 high ends at 599.
    QCOMPARE(window.StatusBar1->geometry().bottom(), 599);
    QVERIFY(window.RichEdit1->width() > 700);
  }

  void fileDialogFilters_data() {
    QTest::addColumn<int>("filterIndex");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("HEX files, any case") << 1 << QStringList{"B.HEX", "a.hex"};
    // sort() compares by character code, so the names in capitals come before those in small
    // letters.
    QTest::newRow("all files") << 2 << QStringList{"B.HEX", "README", "a.hex", "c.txt"};
  }

  void fileDialogFilters() {
    QFETCH(int, filterIndex);
    QFETCH(QStringList, names);
    QTemporaryDir folder;
    for (const char* name : {"a.hex", "B.HEX", "README", "c.txt"}) {
      WriteAll(folder.filePath(name), "x");
    }
    // The dialog as a request of the logic shows it: the name held last
    // and the filter choice.
    FileDialogRequest request =
        FileDialogMemory(
            ParseFormLayout("TfrmConverter f\nTAgOpenDialog OpenDialog1 Filter=\"HEX-Dateien "
                            "(*.HEX)|*.HEX|Alle "
                            "Dateien (*.*)|*.*\" Options=\"ofFileMustExist\" ShowPlacesBar=1")[1])
            .Request({});
    // The index counts from 1, in the order of the Filter text: 1 is the HEX entry, 2 all files.
    request.filterIndex = filterIndex;
    request.fileName = folder.filePath("a.hex").toStdString();
    QStringList shown;
    QStringList filters;
    bool placesShown = true;
    DialogScript script;
    // Runs while Execute is still waiting on the dialog, so it may fill the locals it captured by
    // reference; they are compared after Execute returns.
    script.Then([&](QDialog* dialog) {
      auto* files = qobject_cast<QFileDialog*>(dialog);
      filters = files->nameFilters();
      placesShown = files->findChild<QWidget*>("sidebar")->isVisible();
      auto* model = files->findChild<QFileSystemModel*>();
      const QModelIndex root = model->index(folder.path());
      // The folder is read in the background; the filter shows its names
      // as they come.
      QTRY_COMPARE(model->rowCount(root), names.size());
      for (int row = 0; row < model->rowCount(root); ++row) {
        shown.append(model->index(row, 0, root).data().toString());
      }
      shown.sort();
      // Execute returns only once the dialog is closed, so closing comes last, after the names
      // have been read.
      dialog->close();
    });
    TAgOpenDialog::Execute(request);
    QCOMPARE(filters, (QStringList{"HEX-Dateien (*.HEX)", "Alle Dateien (*.*)"}));
    QCOMPARE(shown, names);
    QVERIFY(placesShown);
  }

 private:
  // Valid only after init has made the folder. It builds the path whether or not such a file
  // exists.
  QString Path(const QString& name) const { return dir_->filePath(name); }
  // Held by pointer so that init can replace the folder; the last one is removed together with the
  // test object.
  std::unique_ptr<QTemporaryDir> dir_;
  FreshSettings settings_;
};

QUARNEL_TEST_MAIN(ConverterWindowTest)
#include "converter_window_test.moc"
