#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>

#include "dialog_script.h"
#include "failure/failure.h"
#include "qt_app/quarnel_unit.h"
#include "qt_desktop/seams.h"
#include "qt_desktop/window_frame.h"
#include "qt_settings/reg_file.h"
#include "qt_settings/registry.h"
#include "qt_test_main.h"
#include "qt_widgets/components.h"
#include "qt_widgets/form_language.h"

using namespace quarnel;
using namespace quarnel::testing;

namespace {

const QString kKey = "HKEY_CURRENT_USER\\Software\\Velmor\\Quarnel\\1.0";

// A settings file holding the given value lines under the program's key.
QByteArray SettingsFile(const QStringList& valueLines) {
  return ("REGEDIT4\r\n\r\n[" + kKey + "]\r\n" + valueLines.join("\r\n") + "\r\n").toUtf8();
}

QString Dword(const QString& name, qint32 value) {
  return QString("\"%1\"=dword:%2").arg(name).arg(static_cast<quint32>(value), 8, 16, QChar('0'));
}

QStringList FiveValues(qint32 language, qint32 top, qint32 left, qint32 height, qint32 width) {
  return {Dword("Sprache", language), Dword("WindowTop", top), Dword("WindowLeft", left),
          Dword("WindowHeight", height), Dword("WindowWidth", width)};
}

}  // namespace

class SettingsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    LanguageCode = 1;
    config_ = std::make_unique<QTemporaryDir>();
    qputenv("XDG_CONFIG_HOME", config_->path().toLocal8Bit());
    QDir(config_->path()).mkpath("Velmor");
  }

  void start_data() {
    QTest::addColumn<QByteArray>("file");  // empty: no settings file
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("language");
    QTest::addColumn<QRect>("outer");
    QTest::addColumn<QString>("germanEntry");     // the caption of mnuDeutsch
    QTest::addColumn<QStringList>("afterClose");  // the values written at close

    const QRect designed(10, 10, 538, 401);
    QTest::newRow("first run") << QByteArray() << QStringList{} << 1 << designed << "&Deutsch"
                               << FiveValues(1, 10, 10, 401, 538);
    QTest::newRow("English, moved and sized")
        << SettingsFile(FiveValues(2, 150, 200, 450, 600)) << QStringList{} << 2
        << QRect(200, 150, 600, 450) << "G&erman" << FiveValues(2, 150, 200, 450, 600);
    QTest::newRow("German chosen again")
        << SettingsFile(FiveValues(1, 20, 30, 401, 538)) << QStringList{} << 1
        << QRect(30, 20, 538, 401) << "D&eutsch" << FiveValues(1, 20, 30, 401, 538);
    for (int code : {0, 3, -1}) {
      QTest::newRow(qPrintable(QString("language %1").arg(code)))
          << SettingsFile(FiveValues(code, 10, 10, 401, 538)) << QStringList{} << code << designed
          << "&Deutsch" << FiveValues(code, 10, 10, 401, 538);
    }
    QTest::newRow("empty key") << SettingsFile({})
                               << QStringList{"Konnte Daten für 'Sprache' nicht holen."} << 1
                               << designed << "&Deutsch" << FiveValues(1, 10, 10, 401, 538);
    QTest::newRow("height missing")
        << SettingsFile({Dword("Sprache", 2), Dword("WindowTop", 150), Dword("WindowLeft", 200),
                         Dword("WindowWidth", 600)})
        << QStringList{"Konnte Daten für 'WindowHeight' nicht holen."} << 2
        << QRect(200, 150, 538, 401) << "G&erman" << FiveValues(2, 150, 200, 401, 538);
    QTest::newRow("language as a short text")
        << SettingsFile({"\"Sprache\"=\"ab\""}) << QStringList{"Ungültiger Datentyp für 'Sprache'"}
        << 1 << designed << "&Deutsch" << FiveValues(1, 10, 10, 401, 538);
    QTest::newRow("language as a long text")
        << SettingsFile({"\"Sprache\"=\"Deutsch\""})
        << QStringList{"Konnte Daten für 'Sprache' nicht holen."} << 1 << designed << "&Deutsch"
        << FiveValues(1, 10, 10, 401, 538);
    QTest::newRow("language as binary of four bytes")
        << SettingsFile({"\"Sprache\"=hex:02,00,00,00"})
        << QStringList{"Ungültiger Datentyp für 'Sprache'"} << 1 << designed << "&Deutsch"
        << FiveValues(1, 10, 10, 401, 538);
    QTest::newRow("damaged file")
        << QByteArray("REGEDIT4\r\ngarbage [ here\r\n[" + kKey.toUtf8() +
                      "]\r\n\"Sprache\"=dword:00000002\r\nnonsense\r\n\"WindowTop\"=dword:zz\r\n" +
                      "\"WindowTop\"=dword:00000014\r\n\"WindowLeft\"=dword:0000001e\r\n" +
                      "\"WindowHeight\"=dword:00000190\r\n\"WindowWidth\"=dword:00000200\r\n")
        << QStringList{} << 2 << QRect(30, 20, 512, 400) << "G&erman"
        << FiveValues(2, 20, 30, 400, 512);
  }

  void start() {
    QFETCH(QByteArray, file);
    QFETCH(QStringList, messages);
    QFETCH(int, language);
    QFETCH(QRect, outer);
    QFETCH(QString, germanEntry);
    QFETCH(QStringList, afterClose);
    if (!file.isEmpty()) Write(file);
    DialogScript script;
    for (int i = 0; i < messages.size(); ++i) script.Then(PressKey(Qt::Key_Return));

    TfrmConverter window;
    QStringList shown;
    for (const ShownDialog& dialog : script.Shown()) shown.append(dialog.text);
    QCOMPARE(shown, messages);
    QCOMPARE(LanguageCode, language);
    QCOMPARE(window.OuterBounds(), outer);
    QCOMPARE(window.mnuDeutsch->Caption(), germanEntry);
    QCOMPARE(window.mnuDeutsch->isChecked(), language != 2);

    window.close();
    const RegFile saved = RegFile::Parse(Read());
    QStringList values;
    for (const char* name : {"Sprache", "WindowTop", "WindowLeft", "WindowHeight", "WindowWidth"}) {
      if (const RegValue* value = saved.FindValue(kKey, name)) {
        values.append(QString("\"%1\"=%2").arg(name, value->text));
      }
    }
    QCOMPARE(values, afterClose);
  }

  // Stored rectangles that cannot give a usable window are brought into
  // range before the window shows; usable ones stay exactly as stored. The
  // offscreen desktop is one screen of 800 x 800. A width or height of -1 in
  // the expected rectangle stands for the window's smallest usable size.
  void storedRectangleIsMadeUsable_data() {
    QTest::addColumn<QStringList>("stored");  // top, left, height, width as dword text
    QTest::addColumn<QRect>("outer");
    const QStringList largest = {"7fffffff", "7fffffff", "7fffffff", "7fffffff"};
    QTest::newRow("usable, partly off screen")
        << QStringList{"fffffff6", "ffffff9c", "191", "21a"} << QRect(-100, -10, 538, 401);
    QTest::newRow("wholly off to the left")
        << QStringList{"a", "fffffc7c", "191", "21a"} << QRect(0, 10, 538, 401);
    QTest::newRow("wholly off above, small")
        << QStringList{"fffffc7c", "ffffffce", "12c", "c8"} << QRect(0, 0, 200, 300);
    QTest::newRow("largest numbers") << largest << QRect(0, 0, 800, 800);
    QTest::newRow("largest size") << QStringList{"a", "a", "7fffffff", "7fffffff"}
                                  << QRect(10, 10, 800, 800);
    QTest::newRow("smallest numbers")
        << QStringList{"80000000", "80000000", "80000000", "80000000"} << QRect(0, 0, -1, -1);
    QTest::newRow("negative size")
        << QStringList{"a", "a", "fffffffb", "fffffffb"} << QRect(10, 10, -1, -1);
    QTest::newRow("sliver") << QStringList{"a", "a", "1a", "3"} << QRect(10, 10, -1, -1);
  }

  void storedRectangleIsMadeUsable() {
    QFETCH(QStringList, stored);
    QFETCH(QRect, outer);
    QStringList values{"\"Sprache\"=dword:00000001"};
    const char* names[] = {"WindowTop", "WindowLeft", "WindowHeight", "WindowWidth"};
    for (int i = 0; i < 4; ++i) {
      values.append(QString("\"%1\"=dword:%2").arg(names[i]).arg(stored[i].rightJustified(8, '0')));
    }
    Write(SettingsFile(values));
    DialogScript script;
    TfrmConverter window;
    QCOMPARE(script.Shown().size(), 0);
    const QSize minimum = window.MinimumOuterSize();
    // The menu bar, the page tabs and the status bar below them fit, and
    // no more is asked.
    QVERIFY2(minimum.width() >= 128 && minimum.width() <= 300,
             qPrintable(QString::number(minimum.width())));
    QVERIFY2(minimum.height() >= 100 && minimum.height() <= 180,
             qPrintable(QString::number(minimum.height())));
    if (outer.width() < 0) outer.setWidth(minimum.width());
    if (outer.height() < 0) outer.setHeight(minimum.height());
    QCOMPARE(window.OuterBounds(), outer);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.OuterBounds(), outer);
    QVERIFY(window.width() * qint64{window.height()} <= 800 * 800);
    window.close();
    // The next start finds the usable rectangle.
    TRegistry store(FileName());
    QVERIFY(store.OpenKey("\\Software\\Velmor\\Quarnel\\1.0", false));
    QCOMPARE(QRect(store.ReadInteger("WindowLeft"), store.ReadInteger("WindowTop"),
                   store.ReadInteger("WindowWidth"), store.ReadInteger("WindowHeight")),
             outer);
  }

  // Files of every shape and size: the program finds its values wherever they
  // stand, and the close writes back every byte it did not change. A file
  // too big to be a settings file is left alone, as an unreadable one is.
  void fileShapes_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("language");
    const QByteArray ours = SettingsFile(FiveValues(2, 150, 200, 450, 600)).mid(10);
    QByteArray many = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Other]\r\n";
    for (int i = 0; i < 40000; ++i) {
      many +=
          QString("\"value%1\"=hex:%2,00,ff\r\n").arg(i).arg(i % 256, 2, 16, QChar('0')).toUtf8();
    }
    QTest::newRow("2 MB, our key last") << many + ours << QStringList{} << 2;
    QTest::newRow("continuation lines, comments and LF ends")
        << QByteArray(
               "REGEDIT4\n; a comment\n\n[HKEY_CURRENT_USER\\Software\\Other]\n"
               "\"list\"=hex(7):41,00,00,\\\n  42,00,00,00\n\"odd\"=something else\n"
               "@=\"default\"\n\n[-HKEY_CURRENT_USER\\Software\\Gone]\n\n") +
               ours
        << QStringList{} << 2;
    QTest::newRow("our key in two sections")
        << SettingsFile({Dword("Sprache", 1), Dword("WindowTop", 150)}) +
               "\r\n[HKEY_CURRENT_USER\\Software\\Other]\r\n\"x\"=dword:00000001\r\n" +
               SettingsFile({Dword("Sprache", 2), Dword("WindowLeft", 200),
                             Dword("WindowHeight", 450), Dword("WindowWidth", 600)})
                   .mid(10)
        << QStringList{} << 2;
    QTest::newRow("over 64 MiB")
        << many + QByteArray(65 << 20, ';') + "\r\n" + ours
        << QStringList{"Erzeugung von Schlüssel \\Software\\Velmor\\Quarnel\\1.0 misslungen.",
                       "Konnte Daten für 'Sprache' nicht setzen."}
        << 1;
  }

  void fileShapes() {
    QFETCH(QByteArray, file);
    QFETCH(QStringList, messages);
    QFETCH(int, language);
    Write(file);
    DialogScript script;
    for (int i = 0; i < messages.size(); ++i) script.Then(PressKey(Qt::Key_Return));
    {
      TfrmConverter window;
      QCOMPARE(LanguageCode, language);
      QVERIFY(window.close());
    }
    QStringList shown;
    for (const ShownDialog& dialog : script.Shown()) shown.append(dialog.text);
    QCOMPARE(shown, messages);
    const QByteArray after = Read();
    QCOMPARE(after.size(), file.size());
    QVERIFY(after == file);
  }

  void firstRunMakesTheMissingFolders() {
    qputenv("XDG_CONFIG_HOME", (config_->path() + "/not/yet").toLocal8Bit());
    DialogScript script;
    TfrmConverter window;
    QCOMPARE(script.Shown().size(), 0);
    QVERIFY(QFile::exists(config_->path() + "/not/yet/Velmor/Quarnel.reg"));
  }

  // What the program does not know stays in the file.
  void keepsWhatItDoesNotKnow() {
    Write("REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Other]\r\n\"x\"=hex(b):01,02\r\n\r\n[" +
          kKey.toUtf8() + "]\r\n\"Note\"=\"kept \\\"as is\\\"\"\r\n" +
          SettingsFile(FiveValues(1, 10, 10, 401, 538)).mid(10 + kKey.size() + 4));
    {
      TfrmConverter window;
      window.close();
    }
    const QByteArray text = Read();
    QVERIFY2(text.contains("[HKEY_CURRENT_USER\\Software\\Other]\r\n\"x\"=hex(b):01,02"), text);
    QVERIFY2(text.contains("\"Note\"=\"kept \\\"as is\\\"\""), text);
  }

  void readOnlyFileNeverTrapsTheUser() {
    const QByteArray before = SettingsFile(FiveValues(2, 150, 200, 450, 600));
    Write(before);
    QFile::setPermissions(FileName(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    DialogScript script;
    script.Then(PressKey(Qt::Key_Return)).Then(PressKey(Qt::Key_Return));
    TfrmConverter window;
    window.show();
    QCOMPARE(script.Shown().value(0).text,
             QString("Erzeugung von Schlüssel \\Software\\Velmor\\Quarnel\\1.0 misslungen."));
    QCOMPARE(script.Shown().value(0).reason, QString("Permission denied"));
    QCOMPARE(window.mnuDeutsch->Caption(), QString("&Deutsch"));
    QVERIFY(window.close());
    QCOMPARE(script.Shown().value(1).text, QString("Konnte Daten für 'Sprache' nicht setzen."));
    QVERIFY(!window.isVisible());
    QCOMPARE(Read(), before);
  }

  // Where the platform cannot tell where a window is (Wayland), the close
  // stores the place the window was given (the stored one, or on a first
  // run the first-run place 10/10), however Qt's idea of the position
  // changed meanwhile, and the size as it is; maximised, the size shrunk.
  void untoldPlaceIsStoredAsGiven_data() {
    QTest::addColumn<bool>("maximised");
    QTest::addColumn<bool>("firstRun");
    QTest::newRow("normal") << false << false;
    QTest::newRow("maximised") << true << false;
    QTest::newRow("first run") << false << true;
  }

  void untoldPlaceIsStoredAsGiven() {
    QFETCH(bool, maximised);
    QFETCH(bool, firstRun);
    if (!firstRun) {
      Write(
          QByteArray("REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Velmor\\Quarnel\\1.0]\r\n"
                     "\"Sprache\"=dword:00000001\r\n\"WindowTop\"=dword:00000064\r\n"
                     "\"WindowLeft\"=dword:000000c8\r\n\"WindowHeight\"=dword:000001c2\r\n"
                     "\"WindowWidth\"=dword:00000258\r\n\r\n"));
    }
    const QPoint given = firstRun ? QPoint(10, 10) : QPoint(200, 100);
    QRect outer;
    {
      const ReplacedSeams wayland([](Seams& seams) { seams.windowPositionsKnown = false; });
      TfrmConverter window;
      if (maximised) {
        window.showMaximized();
      } else {
        window.show();
      }
      QVERIFY(QTest::qWaitForWindowExposed(&window));
      // What a Wayland client is told of its place: nothing it was given
      // (maximised, the corner of the screen).
      // Moved until the window has settled and says so.
      if (!maximised) {
        QTRY_VERIFY((window.move(-3, -30), window.OuterBounds().topLeft() != given));
      }
      QTRY_VERIFY(window.isMaximized() == maximised);
      QTRY_VERIFY(window.OuterBounds().topLeft() != given);
      QVERIFY(window.OuterBounds().topLeft() != given + QPoint(10, 10));
      outer = window.OuterBounds();
      window.close();
    }
    TRegistry store(FileName());
    QVERIFY(store.OpenKey("\\Software\\Velmor\\Quarnel\\1.0", false));
    QCOMPARE(store.ReadInteger("WindowTop"), given.y());
    QCOMPARE(store.ReadInteger("WindowLeft"), given.x());
    QCOMPARE(store.ReadInteger("WindowHeight"), outer.height() - (maximised ? 20 : 0));
    QCOMPARE(store.ReadInteger("WindowWidth"), outer.width() - (maximised ? 20 : 0));
  }

  void maximisedWindowIsStoredShrunk() {
    QRect maximised;
    {
      TfrmConverter window;
      window.showMaximized();
      QVERIFY(QTest::qWaitForWindowExposed(&window));
      QTRY_VERIFY(window.PlacementSettled());
      QVERIFY(window.isMaximized());
      maximised = window.OuterBounds();
      window.close();
    }
    TRegistry store(FileName());
    QVERIFY(store.OpenKey("\\Software\\Velmor\\Quarnel\\1.0", false));
    QCOMPARE(store.ReadInteger("WindowTop"), maximised.top() + 10);
    QCOMPARE(store.ReadInteger("WindowLeft"), maximised.left() + 10);
    QCOMPARE(store.ReadInteger("WindowHeight"), maximised.height() - 20);
    QCOMPARE(store.ReadInteger("WindowWidth"), maximised.width() - 20);
  }

  // Without HOME the user database names the home folder; nothing is ever
  // looked for at the top of the file system.
  void homeComesFromTheUserDatabase() {
    const QByteArray home = qgetenv("HOME");
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("HOME");
    const passwd* user = ::getpwuid(::getuid());
    const QString expected = QFile::decodeName(user->pw_dir) + "/.config/Velmor/Quarnel.reg";
    const QString got = TRegistry::DefaultFileName();
    qputenv("HOME", home);
    QCOMPARE(got, expected);
    QVERIFY(!TRegistry(QString()).KeyExists("\\Software"));
  }

  // What a store has read is kept only while the file stays as it was: a
  // value another program wrote since is read, and a write of this store
  // keeps the other's value.
  void readsWhatAnotherProgramWrote() {
    Write(SettingsFile(FiveValues(2, 40, 60, 420, 610)));
    TRegistry ours(FileName());
    TRegistry theirs(FileName());
    QVERIFY(ours.OpenKey("\\Software\\Velmor\\Quarnel\\1.0", false));
    QVERIFY(theirs.OpenKey("\\Software\\Velmor\\Quarnel\\1.0", false));
    QCOMPARE(ours.ReadInteger("WindowTop"), 40);
    theirs.WriteInteger("WindowTop", 41);
    QCOMPARE(ours.ReadInteger("WindowTop"), 41);
    ours.WriteInteger("WindowLeft", 61);
    QCOMPARE(theirs.ReadInteger("WindowTop"), 41);
    QCOMPARE(theirs.ReadInteger("WindowLeft"), 61);
    // Replaced by hand with a text of the same size.
    QByteArray text = SettingsFile(FiveValues(2, 41, 61, 420, 610));
    text.replace("00000029", "0000002a");
    Write(text);
    QCOMPARE(ours.ReadInteger("WindowTop"), 42);
  }

  // A value that would carry the file past the largest one read is not
  // written: the store fails and the file stays as it was.
  void neverWritesAFileTooLargeToRead() {
    QByteArray text = SettingsFile(FiveValues(2, 40, 60, 420, 610));
    text.append(QByteArray((64 << 20) - text.size() - 2, ';'));
    text.append("\r\n");
    Write(text);
    TRegistry store(FileName());
    QVERIFY(store.OpenKey("\\Software\\Velmor\\Quarnel\\1.0", false));
    QVERIFY_THROWS_EXCEPTION(ERegistryException, store.WriteInteger("Another", 1));
    QFile file(FileName());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.size(), qint64{64} << 20);
  }

  // Starting and closing again and again keeps the same five values.
  void rectangleDoesNotDrift() {
    Write(SettingsFile(FiveValues(2, 40, 60, 420, 610)));
    for (int run = 0; run < 3; ++run) {
      TfrmConverter window;
      window.show();
      QVERIFY(QTest::qWaitForWindowExposed(&window));
      QTRY_VERIFY(window.PlacementSettled());
      window.close();
      TRegistry store(FileName());
      QVERIFY(store.OpenKey("\\Software\\Velmor\\Quarnel\\1.0", false));
      QCOMPARE(QRect(store.ReadInteger("WindowLeft"), store.ReadInteger("WindowTop"),
                     store.ReadInteger("WindowWidth"), store.ReadInteger("WindowHeight")),
               QRect(60, 40, 610, 420));
    }
  }

  // Whatever a settings file holds, what is read writes back byte for byte,
  // and a value set in it leaves every other value as it was. The files come
  // from fuzzing.
  void writesBackWhatItRead_data() {
    QTest::addColumn<QString>("file");
    for (const QString& name : QDir(QUARNEL_SETTINGS_DATA).entryList(QDir::Files)) {
      QTest::newRow(qPrintable(name)) << QString(QUARNEL_SETTINGS_DATA) + '/' + name;
    }
  }

  void writesBackWhatItRead() {
    QFETCH(QString, file);
    QFile in(file);
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QByteArray text = in.readAll();
    RegFile contents = RegFile::Parse(text);
    QCOMPARE(contents.Serialize(), text);
    const RegFile before = contents;
    contents.SetDword(kKey, "Sprache", 2);
    const RegFile changed = RegFile::Parse(contents.Serialize());
    QVERIFY(changed.FindValue(kKey, "Sprache"));
    QCOMPARE(changed.FindValue(kKey, "Sprache")->text, QString("dword:00000002"));
    QCOMPARE(changed.KeyCount(), contents.KeyCount());
    // A value the reading of a whole key finds is found by its name too,
    // before the change and after it.
    for (qsizetype index = 0; index < before.KeyCount(); ++index) {
      const RegKey& key = before.Key(index);
      if (!key.live) continue;
      for (const RegValue& value : key.values) {
        if (!value.isValue || value.name.compare("Sprache", Qt::CaseInsensitive) == 0) continue;
        const RegValue* read = before.FindValue(key.path, value.name);
        const RegValue* kept = changed.FindValue(key.path, value.name);
        QVERIFY2(read && kept, qPrintable(key.path + " / " + value.name));
        QCOMPARE(kept->type, read->type);
        QCOMPARE(kept->data, read->data);
      }
    }
  }

  // A key taken out of what was read stays whole once the text and the
  // reader are gone.
  void keptLinesOutliveTheReader() {
    RegKey key;
    {
      // A text of its own, freed with the reader.
      const QByteArray text = QByteArray("REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\A]\r\n") +
                              QByteArray("; one\r\n; two\r\n\"x\"=dword:00000001\r\n");
      const RegFile contents = RegFile::Parse(text);
      key = contents.Key(0);
    }
    QCOMPARE(key.values.size(), 2);
    QCOMPARE(key.values.first().raw, QByteArray("; one\r\n; two\r\n"));
  }

  // Values set and keys added change the text in its place: after each
  // change the text is the one expected, and what is read of it, key by key
  // and value by value, is what a fresh reading of that text finds.
  void changesReadAsTheTextWritten_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("changes");  // "key", or "key|name|value" for a value
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("a key in the middle, its value made longer")
        << QByteArray(
               "REGEDIT4\r\n\r\n[A]\r\n\"x\"=dword:00000001\r\n\r\n[K]\r\n\"sprache\"=hex:01\r\n"
               "; note\r\n\r\n[B]\r\n\"y\"=dword:00000002\r\n\r\n")
        << QStringList{"K|Sprache|2", "K|WindowTop|10", "B|y|3", "C|z|1", "A|x|-1"}
        << QByteArray(
               "REGEDIT4\r\n\r\n[A]\r\n\"x\"=dword:ffffffff\r\n\r\n[K]\r\n"
               "\"sprache\"=dword:00000002\r\n; note\r\n\r\n\"WindowTop\"=dword:0000000a\r\n"
               "[B]\r\n\"y\"=dword:00000003\r\n\r\n[C]\r\n\"z\"=dword:00000001\r\n\r\n");
    QTest::newRow("LF ends, no line end at the end")
        << QByteArray("REGEDIT4\n\n[K]\n\"a\"=dword:00000001") << QStringList{"K|b|1", "K|a|5"}
        << QByteArray("REGEDIT4\n\n[K]\n\"a\"=dword:00000005\r\n\"b\"=dword:00000001\r\n");
    QTest::newRow("the last line goes on at the end")
        << QByteArray("REGEDIT4\r\n\r\n[K]\r\n\"a\"=hex:01,\\")
        << QStringList{"K|b|1", "K|a|2", "L"}
        << QByteArray(
               "REGEDIT4\r\n\r\n[K]\r\n\"a\"=dword:00000002\r\n\"b\"=dword:00000001\r\n"
               "\r\n[L]\r\n");
    QTest::newRow("a value over several lines")
        << QByteArray("REGEDIT4\r\n\r\n[K]\r\n\"a\"=hex:01,\\\r\n  02\r\n\"b\"=dword:00000001\r\n")
        << QStringList{"K|a|7", "K|b|8"}
        << QByteArray("REGEDIT4\r\n\r\n[K]\r\n\"a\"=dword:00000007\r\n\"b\"=dword:00000008\r\n");
    QTest::newRow("a key in two sections, a deletion between")
        << QByteArray(
               "REGEDIT4\r\n\r\n[K]\r\n\"a\"=dword:00000001\r\n\r\n[-K]\r\n\r\n[k]\r\n"
               "\"a\"=dword:00000002\r\n\r\n[M]\r\n")
        << QStringList{"K|A|3", "K|c|4", "M|d|5"}
        << QByteArray(
               "REGEDIT4\r\n\r\n[K]\r\n\"a\"=dword:00000001\r\n\r\n[-K]\r\n\r\n[k]\r\n"
               "\"a\"=dword:00000003\r\n\r\n\"c\"=dword:00000004\r\n[M]\r\n"
               "\"d\"=dword:00000005\r\n");
    QTest::newRow("no file") << QByteArray() << QStringList{"K|a|1", "K", "K|b|2"}
                             << QByteArray(
                                    "REGEDIT4\r\n\r\n[K]\r\n\"a\"=dword:00000001\r\n"
                                    "\"b\"=dword:00000002\r\n\r\n");
    QTest::newRow("no key yet") << QByteArray("; only a comment") << QStringList{"K|a|1"}
                                << QByteArray(
                                       "; only a comment\r\n\r\n[K]\r\n"
                                       "\"a\"=dword:00000001\r\n");
    QTest::newRow("a name beyond ASCII")
        << QByteArray("REGEDIT4\r\n\r\n[K]\r\n\"Grüße\"=dword:00000001\r\n\r\n")
        << QStringList{"k|GRÜßE|2"}
        << QByteArray("REGEDIT4\r\n\r\n[K]\r\n\"Grüße\"=dword:00000002\r\n\r\n");
  }

  void changesReadAsTheTextWritten() {
    QFETCH(QByteArray, file);
    QFETCH(QStringList, changes);
    QFETCH(QByteArray, expected);
    RegFile contents = RegFile::Parse(file);
    for (const QString& change : changes) {
      const QStringList parts = change.split('|');
      if (parts.size() == 1) {
        contents.EnsureKey(parts[0]);
      } else {
        contents.SetDword(parts[0], parts[1], parts[2].toInt());
        QVERIFY(contents.FindValue(parts[0], parts[1]));
        QCOMPARE(contents.FindValue(parts[0], parts[1])->data.size(), 4);
      }
      const RegFile fresh = RegFile::Parse(contents.Serialize());
      QCOMPARE(contents.KeyCount(), fresh.KeyCount());
      for (qsizetype index = 0; index < fresh.KeyCount(); ++index) {
        const RegKey& ours = contents.Key(index);
        const RegKey& read = fresh.Key(index);
        QCOMPARE(ours.path, read.path);
        QCOMPARE(ours.raw, read.raw);
        QCOMPARE(ours.values.size(), read.values.size());
        for (qsizetype i = 0; i < read.values.size(); ++i) {
          QCOMPARE(ours.values[i].isValue, read.values[i].isValue);
          QCOMPARE(ours.values[i].raw, read.values[i].raw);
          if (!read.values[i].isValue || !read.live) continue;
          const RegValue* found = contents.FindValue(read.path, read.values[i].name);
          const RegValue* foundFresh = fresh.FindValue(read.path, read.values[i].name);
          QVERIFY(found && foundFresh);
          QCOMPARE(found->raw, foundFresh->raw);
          QCOMPARE(found->data, foundFresh->data);
        }
      }
    }
    QCOMPARE(contents.Serialize(), expected);
  }

  void storePathRules() {
    TRegistry store(FileName());
    QVERIFY(!store.KeyExists("Software\\Velmor"));
    QVERIFY_THROWS_EXCEPTION(Failure, store.ReadInteger("x"));
    QVERIFY_THROWS_EXCEPTION(ERegistryException, store.WriteInteger("x", 1));
    QVERIFY(!store.OpenKey("\\Software\\A", false));
    QVERIFY(store.OpenKey("\\Software\\A", true));
    QVERIFY(store.KeyExists("\\Software"));
    // Without a leading backslash a path goes on from the open key.
    QVERIFY(store.OpenKey("B", true));
    QVERIFY(store.KeyExists("\\Software\\A\\B"));
    store.WriteInteger("n", -5);
    QCOMPARE(store.ReadInteger("N"), -5);
    // Creating a key leaves the open key as it was.
    store.CreateKey("\\Software\\C");
    QCOMPARE(store.ReadInteger("n"), -5);
    QVERIFY(store.KeyExists("\\software\\c"));
  }

  // A lock that cannot be taken (a folder in its place) fails the write at
  // once with the reason, rather than after a wait.
  void unusableLockFailsAtOnce() {
    QDir().mkpath(FileName() + ".lock");
    TRegistry store(FileName());
    QVERIFY(store.OpenKey("\\Software\\Velmor\\Quarnel\\1.0", true) == false);
    try {
      store.CreateKey("\\Software\\Velmor\\Quarnel\\1.0");
      QFAIL("the key was made without its lock");
    } catch (const Failure& failure) {
      QCOMPARE(QString::fromStdString(failure.what()),
               QString("Erzeugung von Schlüssel \\Software\\Velmor\\Quarnel\\1.0 misslungen"));
      QCOMPARE(failure.Code(), std::make_error_code(std::errc::is_a_directory));
    }
  }

  // A settings file that is not one to read is reported by what it is, not
  // as a failing disk.
  void unreadableFileTellsWhy_data() {
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("reason");
    QTest::newRow("over 64 MiB") << "large"
                                 << "The settings file is larger than 64 MiB";
    QTest::newRow("a folder") << "folder" << QString::fromLocal8Bit(std::strerror(EISDIR));
    QTest::newRow("a named pipe") << "fifo"
                                  << "The settings file is not a regular file";
    QTest::newRow("a link to /dev/zero") << "zero"
                                         << "The settings file is not a regular file";
  }

  void unreadableFileTellsWhy() {
    QFETCH(QString, shape);
    QFETCH(QString, reason);
    const QByteArray name = QFile::encodeName(FileName());
    if (shape == "large") {
      // Sparse: it takes no room on the disk.
      Write(SettingsFile(FiveValues(2, 40, 60, 420, 610)));
      QVERIFY(QFile::resize(FileName(), qint64{65} << 20));
    }
    if (shape == "folder") QVERIFY(QDir().mkpath(FileName()));
    if (shape == "fifo") QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    if (shape == "zero") QVERIFY(QFile::link("/dev/zero", FileName()));
    TRegistry store(FileName());
    QVERIFY(!store.KeyExists("\\Software\\Velmor\\Quarnel\\1.0"));
    try {
      store.CreateKey("\\Software\\Velmor\\Quarnel\\1.0");
      QFAIL("the key was made in a file that cannot be read");
    } catch (const ERegistryException& failure) {
      // The error box tells the reason as the code puts it.
      QCOMPARE(QString::fromLocal8Bit(failure.Code().message()), reason);
    }
  }

  // Two programs writing at once lose none of each other's values.
  void twoWritersLoseNothing() {
    QProcess first, second;
    first.start(QUARNEL_SETTINGS_WRITER, {FileName(), "a", "25"});
    second.start(QUARNEL_SETTINGS_WRITER, {FileName(), "b", "25"});
    QVERIFY(first.waitForFinished(60000));
    QVERIFY(second.waitForFinished(60000));
    QCOMPARE(first.exitCode(), 0);
    QCOMPARE(second.exitCode(), 0);
    TRegistry store(FileName());
    QVERIFY(store.OpenKey("\\Software\\Velmor\\Quarnel\\1.0", false));
    for (int i = 0; i < 25; ++i) {
      QCOMPARE(store.ReadInteger("a" + QString::number(i)), i);
      QCOMPARE(store.ReadInteger("b" + QString::number(i)), i);
    }
  }

 private:
  QString FileName() const { return config_->filePath("Velmor/Quarnel.reg"); }
  void Write(const QByteArray& text) {
    QFile file(FileName());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
  }
  QByteArray Read() const {
    QFile file(FileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  std::unique_ptr<QTemporaryDir> config_;
};

QUARNEL_TEST_MAIN(SettingsTest)
#include "settings_test.moc"
