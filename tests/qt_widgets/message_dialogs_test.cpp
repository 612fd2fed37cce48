/*
 * Opens message dialogs and error boxes, has a script answer them, and checks the answer, the look
 * and the layout. A test first queues a step in a local DialogScript and then makes the call that
 * shows the dialog, which comes back only when the dialog has been closed. The order matters: with
 * no step queued beforehand nothing would answer the dialog. Steps that inspect a dialog copy what
 * they need into the test's locals and close it, and the values are compared after the call.
 */
#include "qt_widgets/message_dialogs.h"

#include <QAccessible>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTextLayout>

#include "dialog_script.h"
#include "qt_test_main.h"

using namespace quarnel;
using namespace quarnel::testing;

// Lets the enum travel in a QVariant, which the addColumn and QFETCH calls below rely on. The
// macro has to stand outside any namespace, hence the full name.
Q_DECLARE_METATYPE(quarnel::Answer)
Q_DECLARE_METATYPE(quarnel::MessageKind)

namespace {

// Builds the description and shows it in one go. It returns once the dialog is answered, so a
// script has to be in place before the call.
Answer Ask(const QString& text, MessageKind kind, int buttons) {
  return ShowMessageForm(DescribeMessage(text.toStdString(), kind, buttons));
}

}  // namespace

// QtTest runs the private slots; one named x_data fills the table for x, which then runs once for
// each row.
class MessageDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void answers_data() {
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("key");
    QTest::addColumn<Answer>("result");
    const int yesNo = kButtonYes | kButtonNo;
    // The int columns take ints only, so key and button enumerators are cast.
    QTest::newRow("yes/no, Enter") << yesNo << int(Qt::Key_Return) << Answer::Yes;
    QTest::newRow("yes/no, Esc") << yesNo << int(Qt::Key_Escape) << Answer::No;
    // J and N are the mnemonics of the button texts "&Ja" and "&Nein" that looks() expects.
    QTest::newRow("yes/no, J") << yesNo << int(Qt::Key_J) << Answer::Yes;
    QTest::newRow("yes/no, N") << yesNo << int(Qt::Key_N) << Answer::No;
    // Key 0 stands for the close box. Its answer is Cancel even where no such button is offered,
    // unlike Esc, which gives No here and OK in a box with OK alone.
    QTest::newRow("yes/no, close box") << yesNo << 0 << Answer::Cancel;
    QTest::newRow("ok, Enter") << int(kButtonOK) << int(Qt::Key_Return) << Answer::OK;
    QTest::newRow("ok, Esc") << int(kButtonOK) << int(Qt::Key_Escape) << Answer::OK;
    QTest::newRow("ok, close box") << int(kButtonOK) << 0 << Answer::Cancel;
  }

  void answers() {
    QFETCH(int, buttons);
    QFETCH(int, key);
    QFETCH(Answer, result);
    DialogScript script;
    script.Then(key ? PressKey(key) : CloseBox());
    QCOMPARE(Ask("Frage?", MessageKind::Confirmation, buttons), result);
    QCOMPARE(script.Unexpected(), 0);
  }

  void looks_data() {
    QTest::addColumn<MessageKind>("type");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("buttonTexts");
    QTest::newRow("warning") << MessageKind::Warning << (kButtonYes | kButtonNo) << "Warnung"
                             << QStringList{"&Ja", "&Nein"};
    QTest::newRow("error") << MessageKind::Error << int(kButtonOK) << "Fehler" << QStringList{"OK"};
    QTest::newRow("confirmation") << MessageKind::Confirmation << (kButtonYes | kButtonNo)
                                  << "Bestätigung" << QStringList{"&Ja", "&Nein"};
  }

  void looks() {
    QFETCH(MessageKind, type);
    QFETCH(int, buttons);
    QFETCH(QString, caption);
    QFETCH(QStringList, buttonTexts);
    QStringList texts;
    QString focused;
    DialogScript script;
    script.Then([&](QDialog* dialog) {
      // The list is compared with its order, so a changed order of the buttons fails as well as a
      // changed text.
      for (auto* button : dialog->findChildren<QPushButton*>()) texts.append(button->text());
      // With no focus the name stays empty, and the comparison at the end fails instead of a null
      // pointer being followed.
      focused = dialog->focusWidget() ? dialog->focusWidget()->objectName() : QString();
      dialog->close();
    });
    Ask("Text", type, buttons);
    // value(0) yields an empty entry if no dialog was recorded, so the test fails here without
    // reading past the list.
    QCOMPARE(script.Shown().value(0).title, caption);
    QCOMPARE(script.Shown().value(0).text, QString("Text"));
    QCOMPARE(texts, buttonTexts);
    // The first button, which is the default one, has the focus.
    QCOMPARE(focused, buttons & kButtonYes ? QString("Yes") : QString("OK"));
  }

  // The message keeps its own line ends and wraps at half the screen's
  // width, inside a word longer than a line too, so that none of it is cut
  // off; the same for the error box. The dialog is fixed in size with a
  // close box only.
  void messageWrapsWithoutLoss_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("errorBox");
    // True when the label must be taller than one line, whether through wrapping or through the
    // message's own line ends.
    QTest::addColumn<bool>("wraps");
    // 5 + 30 * 12 + 8 = 373 characters without a blank, so it can only be broken inside the word.
    const QString longName = "/tmp/" + QString("verzeichnis_").repeated(30) + "TEST.HEX";
    QTest::newRow("short") << "Datei kann nicht erstellt werden" << false << false;
    QTest::newRow("sentence") << QString("Wollen Sie die Datei wirklich laden? ").repeated(12)
                              << false << true;
    QTest::newRow("long name without blanks")
        << longName + " ist kein INTEL-Hexfile!" << false << true;
    QTest::newRow("CR LF") << "TEST.HEX ist kein INTEL-Hexfile!\r\n Das Startzeichen [:] fehlt!"
                           << false << true;
    QTest::newRow("LF") << "erste Zeile\nzweite Zeile\ndritte Zeile" << false << true;
    QTest::newRow("CR") << "erste Zeile\rzweite Zeile" << false << true;
    QTest::newRow("CR LF after a long name")
        << longName + " ist kein INTEL-Hexfile!\r\n Das Startzeichen [:] fehlt!" << false << true;
    QTest::newRow("error box, long name without blanks")
        << "Datei " + longName.repeated(2) + " kann nicht geöffnet werden" << true << true;
    QTest::newRow("error box, short") << "Zu wenig Arbeitsspeicher" << true << false;
  }

  void messageWrapsWithoutLoss() {
    QFETCH(QString, message);
    QFETCH(bool, errorBox);
    QFETCH(bool, wraps);
    QRect textArea;
    int lineHeight = 0;
    Qt::WindowFlags flags;
    DialogScript script;
    script.Then([&](QDialog* dialog) {
      // A screen reader takes it for an alert.
      QCOMPARE(QAccessible::queryAccessibleInterface(dialog)->role(), QAccessible::AlertMessage);
      auto* label = dialog->findChild<QLabel*>("Message");
      // Copied by value, since the checks run after the dialog has closed.
      textArea = label->geometry();
      lineHeight = label->fontMetrics().height();
      flags = dialog->windowFlags();
      dialog->close();
    });
    if (errorBox) {
      ShowErrorBox(message);
    } else {
      Ask(message, MessageKind::Error, kButtonOK);
    }
    const int half = QGuiApplication::primaryScreen()->availableGeometry().width() / 2;
    QVERIFY2(textArea.width() <= half, qPrintable(QString::number(textArea.width())));
    QCOMPARE(textArea.height() > lineHeight, wraps);
    // All the text, each of its lines laid out at the label's width, fits
    // into the label.
    const QString shown =
        errorBox ? QString::fromStdString(ErrorBoxText(message.toStdString())) : message;
    qreal needed = 0;
    // CR LF comes first in the pattern so that it counts as one line end; tried after a lone CR it
    // would leave an extra empty part.
    for (const QString& part : shown.split(QRegularExpression("\r\n|\n|\r"))) {
      QTextLayout layout(part, QApplication::font());
      QTextOption option;
      option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
      layout.setTextOption(option);
      layout.beginLayout();
      // The width must be set before the next createLine, as it decides how many characters this
      // line takes. An invalid line means the part is used up.
      for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(textArea.width());
        QVERIFY(line.naturalTextWidth() <= textArea.width());
        needed += line.height();
      }
      layout.endLayout();
    }
    // A lower bound only: a label taller than its text passes.
    QVERIFY2(needed <= textArea.height(),
             qPrintable(QString("%1 needed, %2 laid out").arg(needed).arg(textArea.height())));
    QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(flags & Qt::WindowCloseButtonHint);
  }

  // The launch warning is a message dialog like the others (centred by its
  // frame as they are), and never narrower than its caption needs, also
  // with an empty text, so that a window manager shows the caption whole.
  void launchWarningShowsItsCaptionWhole() {
    int width = 0;
    QString caption;
    DialogScript script;
    script.Then([&](QDialog* dialog) {
      width = dialog->width();
      caption = dialog->windowTitle();
      dialog->close();
    });
    // The empty text cannot widen the dialog, so the width comes from the caption alone.
    ShowMessageForm(DescribeLaunchWarning(""));
    QCOMPARE(caption, QString("Fataler Dateifehler !"));
    const QFontMetrics title(QApplication::font("QMdiSubWindowTitleBar"));
    // With a caption 150 pixels wide and a font 16 high, the dialog must be at least 150 + 3 * 16
    // = 198 wide.
    QVERIFY2(width >= title.horizontalAdvance(caption) + 3 * title.height(),
             qPrintable(QString::number(width)));
  }

  // A fixed dialog does not stay minimised or maximised, whoever asks.
  void fixedDialogKeepsItsState_data() {
    QTest::addColumn<int>("state");
    QTest::newRow("minimised") << int(Qt::WindowMinimized);
    QTest::newRow("maximised") << int(Qt::WindowMaximized);
  }

  void fixedDialogKeepsItsState() {
    QFETCH(int, state);
    bool cameBack = false;
    DialogScript script;
    script.Then([&](QDialog* dialog) {
      dialog->setWindowState(Qt::WindowStates(state));
      // Events are processed while waiting, so a state put back later is seen too. On a timeout
      // this is false and the dialog is still closed, so the test fails rather than hangs.
      cameBack = QTest::qWaitFor([&] { return dialog->windowState() == Qt::WindowNoState; });
      dialog->close();
    });
    Ask("Text", MessageKind::Error, kButtonOK);
    QVERIFY(cameBack);
  }

  void errorBoxAddsFullStop_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "Datei x kann nicht geöffnet werden"
                            << "Datei x kann nicht geöffnet werden.";
    QTest::newRow("exclamation mark") << "Fehler!"
                                      << "Fehler!";
    QTest::newRow("apostrophe") << "Ungültiger Datentyp für 'Sprache'"
                                << "Ungültiger Datentyp für 'Sprache'";
    QTest::newRow("closing parenthesis") << "(x)"
                                         << "(x)";
    QTest::newRow("full stop") << "Ende."
                               << "Ende.";
    // The rows follow the character codes: ! (33), ' (39), ) (41) and the full stop (46) end a
    // message as they are, while / (47), 7 (55) and letters get a full stop added.
    QTest::newRow("slash, just above the full stop") << "a/"
                                                     << "a/.";
    QTest::newRow("digit") << "Zeile 7"
                           << "Zeile 7.";
    // There is no last character to judge, and no lone full stop appears.
    QTest::newRow("empty") << ""
                           << "";
  }

  void errorBoxAddsFullStop() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    // Checks the text function by itself first, then that the box shows the same result.
    QCOMPARE(QString::fromStdString(ErrorBoxText(message.toStdString())), shown);
    DialogScript script;
    script.Then(PressKey(Qt::Key_Return));
    ShowErrorBox(message);
    QCOMPARE(script.Shown().value(0).title, QString("Quarnel"));
    QCOMPARE(script.Shown().value(0).text, shown);
  }
};

// The .moc include below is needed because a class with Q_OBJECT is defined in this .cpp and not
// in a header.
QUARNEL_TEST_MAIN(MessageDialogsTest)
#include "message_dialogs_test.moc"
