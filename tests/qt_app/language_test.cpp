/*
 * Clicks the language entries of a real window and compares the texts that its controls, menu bar
 * and dialogs then show. Tagged controls are checked from a data table at the start, after English
 * and after the return to German; a form built from layout text shows that the switch reaches
 * other registered forms as well. The last test reads the string table directly, first with a
 * replacement and then with the program's own rows. The language code is a global that the clicks
 * change, so it has to be set back before each test.
 */
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include "dialog_script.h"
#include "fresh_settings.h"
#include "qt_app/quarnel_unit.h"
#include "qt_desktop/seams.h"
#include "qt_test_main.h"
#include "qt_widgets/AgOpenDialog.h"
#include "qt_widgets/MenuBar.h"
#include "qt_widgets/application.h"
#include "qt_widgets/components.h"
#include "qt_widgets/form_language.h"
#include "qt_widgets/form_loader.h"
#include "qt_widgets/rich_edit.h"

using namespace quarnel;
using namespace quarnel::testing;

namespace {

// The text a tagged control of the window shows: a tool button's hint, an
// entry's caption.
QString TextOf(const TfrmConverter& window, const QString& name) {
  // A tool button is looked up first and answers with its hint, because that is the property the
  // switch translates on it.
  if (auto* button = window.findChild<TToolButton*>(name)) return button->Hint();
  if (auto* entry = window.findChild<TMenuItem*>(name)) return entry->Caption();
  // The odd text cannot equal an expected one, so a missing control fails the comparison and is
  // named in the output instead of ending in a null pointer.
  return "<no control " + name + ">";
}

QStringList BarCaptions(const TfrmConverter& window) {
  QStringList captions;
  for (QToolButton* button : window.MenuBar1->Buttons()) captions.append(button->text());
  return captions;
}

}  // namespace

class LanguageTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    settings_.Renew();
    // A test may end in English, which leaves the global at 2. Without this line the next window
    // would be made under that code.
    LanguageCode = 1;
  }

  void taggedTexts_data() {
    QTest::addColumn<QString>("control");
    // The start text comes from the window as built, the last column from the switch back to
    // German. They need separate columns because some differ: tbnSaveAs starts as "Speichern
    // unter..." and returns as "Speichern als...".
    QTest::addColumn<QString>("atStart");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("german");
    QTest::newRow("tbnOpen") << "tbnOpen"
                             << "Öffnen"
                             << "Open"
                             << "Öffnen";
    QTest::newRow("tbnSave") << "tbnSave"
                             << "Speichern"
                             << "Save"
                             << "Speichern";
    QTest::newRow("tbnSaveAs") << "tbnSaveAs"
                               << "Speichern unter..."
                               << "Save As..."
                               << "Speichern als...";
    QTest::newRow("tbnClose") << "tbnClose"
                              << "Schließen"
                              << "Close"
                              << "Schließen";
    QTest::newRow("tbnConvert") << "tbnConvert"
                                << "Konvertieren"
                                << "Convert"
                                << "Konvertieren";
    QTest::newRow("tbnQuit") << "tbnQuit"
                             << "Beenden"
                             << "Close"
                             << "Schließen";
    // The ampersand marks the mnemonic letter and is compared too, so a mnemonic that moves to
    // another letter fails the row even when the words are the same.
    QTest::newRow("mnuDatei") << "mnuDatei"
                              << "&Datei"
                              << "&File"
                              << "&Datei";
    QTest::newRow("mnuOpen") << "mnuOpen"
                             << "Ö&ffnen"
                             << "&Open"
                             << "Ö&ffnen";
    QTest::newRow("mnuSave") << "mnuSave"
                             << "&Speichern"
                             << "&Save"
                             << "&Speichern";
    QTest::newRow("mnuSaveAs") << "mnuSaveAs"
                               << "Speichern &unter..."
                               << "Save &As..."
                               << "Speichern &unter...";
    QTest::newRow("mnuClose") << "mnuClose"
                              << "S&chließen"
                              << "&Close"
                              << "Schlie&ßen";
    QTest::newRow("mnuConvert") << "mnuConvert"
                                << "K&onvertieren"
                                << "C&onvert"
                                << "K&onvertieren";
    QTest::newRow("mnuQuit") << "mnuQuit"
                             << "&Beenden"
                             << "E&xit"
                             << "&Beenden";
    QTest::newRow("mnuLanguage") << "mnuLanguage"
                                 << "&Sprache"
                                 << "&Language"
                                 << "&Sprache";
    // Here only the mnemonic tells the two German texts apart: D at the start, e after the round
    // trip.
    QTest::newRow("mnuDeutsch") << "mnuDeutsch"
                                << "&Deutsch"
                                << "G&erman"
                                << "D&eutsch";
    QTest::newRow("mnuEnglish") << "mnuEnglish"
                                << "Englisc&h"
                                << "Englis&h"
                                << "Englisc&h";
    QTest::newRow("mnuHelp") << "mnuHelp"
                             << "&Hilfe"
                             << "&Help"
                             << "&Hilfe";
    QTest::newRow("mnuInfo") << "mnuInfo"
                             << "&Info..."
                             << "&Info..."
                             << "&Info...";
    // Untagged: the same in both languages.
    QTest::newRow("tbnSwitch") << "tbnSwitch"
                               << "VEROVEV -> INTEL"
                               << "VEROVEV -> INTEL"
                               << "VEROVEV -> INTEL";
    QTest::newRow("mnuSwitch") << "mnuSwitch"
                               << "INTEL -> VEROVEV"
                               << "INTEL -> VEROVEV"
                               << "INTEL -> VEROVEV";
  }

  void taggedTexts() {
    QFETCH(QString, control);
    QFETCH(QString, atStart);
    QFETCH(QString, english);
    QFETCH(QString, german);
    TfrmConverter window;
    QCOMPARE(TextOf(window, control), atStart);
    // English goes first so that the German click has something to change. In rows whose start and
    // German texts are equal, a German click alone would pass even if it did nothing.
    window.mnuEnglish->Click();
    QCOMPARE(TextOf(window, control), english);
    window.mnuDeutsch->Click();
    QCOMPARE(TextOf(window, control), german);
  }

  void switchMovesMarksBarAndCode() {
    TfrmConverter window;
    window.mnuEnglish->Click();
    QVERIFY(window.mnuEnglish->isChecked());
    QVERIFY(!window.mnuDeutsch->isChecked());
    QCOMPARE(BarCaptions(window), (QStringList{"&File", "&Language", "&Help"}));
    QCOMPARE(LanguageCode, 2);
    QCOMPARE(window.windowTitle(), QString("Quarnel"));
    QCOMPARE(window.TabSheet1->Caption(), QString("INTEL"));  // pages carry no tag

    // Choosing the marked entry again runs the whole switch again.
    window.mnuEnglish->Click();
    // An entry that merely toggled would have lost its mark on this second click.
    QVERIFY(window.mnuEnglish->isChecked());
    QCOMPARE(BarCaptions(window), (QStringList{"&File", "&Language", "&Help"}));

    window.mnuDeutsch->Click();
    QVERIFY(window.mnuDeutsch->isChecked());
    QVERIFY(!window.mnuEnglish->isChecked());
    QCOMPARE(BarCaptions(window), (QStringList{"&Datei", "&Sprache", "&Hilfe"}));
    QCOMPARE(LanguageCode, 1);
  }

  void messagesStayGerman() {
    QTemporaryDir dir;
    QFile blank(dir.filePath("blank.hex"));
    blank.open(QIODevice::WriteOnly);
    // One empty line holds no INTEL record, so opening the file brings up the question that is
    // checked below.
    blank.write("\r\n");
    blank.close();
    TfrmConverter window;
    window.mnuEnglish->Click();
    DialogScript script;
    // The answers are queued before the click, since both dialogs have come and gone by the time
    // Click returns. The first picks the file, the second presses N to decline loading it.
    script.Then(ChooseFile(dir.filePath("blank.hex"))).Then(PressKey(Qt::Key_N));
    window.mnuOpen->Click();
    // Index 0 is the file dialog and index 1 the warning. If no warning came, value gives an empty
    // entry and the comparison fails without reading past the end.
    QCOMPARE(script.Shown().value(1).title, QString("Warnung"));
    QCOMPARE(script.Shown().value(1).text,
             QString("blank.hex ist kein INTEL-Hexfile! Wollen Sie die Datei wirklich laden?"));
    QCOMPARE(window.OpenDialog1->Filter(),
             QString("HEX-Dateien (*.HEX)|*.HEX|Alle Dateien (*.*)|*.*"));
  }

  // Every form that exists is walked, also one made after the window, each
  // of the eight kinds of control with its own property, and nothing else.
  void walksEveryKindOnEveryForm() {
    TfrmConverter window;
    QWidget form;
    const QList<QObject*> components = LoadFormLayoutText(&form, R"(
      TTestForm testForm clientwidth=300 clientheight=200
      TLabel label tag=760 caption="x"
      TButton button tag=761 caption="x"
      TBitBtn bitmapButton tag=762 caption="x"
      TCheckBox check tag=763 caption="x"
      TPageControl pages left=0 top=100 width=200 height=80
      TTabSheet page parent=pages tag=770 caption="x" width=190 height=50
      TRadioButton radio tag=771 caption="x"
      TGroupBox group tag=766 caption="x"
      TToolBar bar
      TToolButton tool parent=bar tag=767 hint="x"
      TPanel panel tag=764
      TLabel untagged caption="stays"
    )");
    // Loading only builds the controls. Registering hands the form and its component list to the
    // language walk, so it must come before the click, which is made on the other window.
    RegisterForm(&form, components);
    window.mnuEnglish->Click();
    QCOMPARE(form.findChild<QLabel*>("label")->text(), QString("General"));
    QCOMPARE(form.findChild<QPushButton*>("button")->text(), QString("Quarnel"));
    QCOMPARE(form.findChild<QPushButton*>("bitmapButton")->text(), QString("Version"));
    QCOMPARE(form.findChild<QCheckBox*>("check")->text(), QString("Operating System"));
    QCOMPARE(form.findChild<TTabSheet*>("page")->Caption(), QString("The Author"));
    QCOMPARE(form.findChild<QRadioButton*>("radio")->text(), QString("Address"));
    QCOMPARE(form.findChild<QGroupBox*>("group")->title(), QString("Page-Memory:"));
    QCOMPARE(form.findChild<TToolButton*>("tool")->toolTip(), QString("Avail Page-Memory:"));
    // A tool button takes its translation as a hint only; its text has to stay empty.
    QCOMPARE(form.findChild<TToolButton*>("tool")->text(), QString());
    QCOMPARE(form.findChild<QLabel*>("untagged")->text(), QString("stays"));
    // The menu bar's buttons belong to the bar and are not walked.
    QCOMPARE(window.MenuBar1->Buttons().value(0)->toolTip(), QString());
  }

  void loadsRowsCutTo254Characters() {
    // The letter is one QChar but two bytes in UTF-8, so the row has 300 characters and 600 bytes.
    // A cut at 254 bytes would leave 127 letters, and the comparison with left(254) would fail.
    const QString long300 = QString(300, QChar(u'ä'));
    {
      // Each row is a number, a tab and the text. The replacement lasts as long as this object,
      // which is why it stands in a block of its own.
      const ReplacedSeams table(
          [&](Seams& seams) { seams.stringTable = "1\tkurz\n2\t" + long300 + "\n"; });
      QCOMPARE(LoadLanguageString(1), QString("kurz"));
      QCOMPARE(LoadLanguageString(2), long300.left(254));
      // A number without a row gives an empty string, not an error.
      QCOMPARE(LoadLanguageString(3), QString());
    }
    // The replaced table had no row 1010, so this also shows that the program's own table is back
    // after the block.
    QCOMPARE(LoadLanguageString(1010), QString("Quarnel"));
    QCOMPARE(LoadLanguageString(505), QString("Schließen"));
  }

 private:
  FreshSettings settings_;
};

QUARNEL_TEST_MAIN(LanguageTest)
#include "language_test.moc"
