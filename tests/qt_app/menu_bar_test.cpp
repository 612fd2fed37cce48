#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTest>

#include "dialog_script.h"
#include "fresh_settings.h"
#include "qt_app/quarnel_unit.h"
#include "qt_test_main.h"
#include "qt_widgets/MenuBar.h"
#include "qt_widgets/components.h"
#include "qt_widgets/form_language.h"
#include "qt_widgets/rich_edit.h"

using namespace quarnel;
using namespace quarnel::testing;

namespace {

QStringList Captions(const TMenuBar& bar) {
  QStringList captions;
  for (QToolButton* button : bar.Buttons()) captions.append(button->text());
  return captions;
}

// Follows the drop-down lists as keys move between them: each list that
// shows is recorded, once it has taken the keyboard, and gets the next key.
class ListWalk : public QObject {
 public:
  explicit ListWalk(QList<int> keys) : keys_(std::move(keys)) { qApp->installEventFilter(this); }
  ~ListWalk() override { qApp->removeEventFilter(this); }
  QStringList lists;
  QStringList highlighted;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (auto* list = qobject_cast<QMenu*>(watched); list && event->type() == QEvent::Show) {
      QMetaObject::invokeMethod(
          this, [this, list] { Step(list); }, Qt::QueuedConnection);
    }
    return false;
  }

 private:
  void Step(QMenu* list) {
    lists.append(list->objectName());
    highlighted.append(list->activeAction() ? list->activeAction()->objectName() : QString());
    if (keys_.isEmpty()) {
      list->close();
      return;
    }
    QTest::keyClick(list, static_cast<Qt::Key>(keys_.takeFirst()));
  }

  QList<int> keys_;
};

}  // namespace

class MenuBarTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    settings_.Renew();
    LanguageCode = 1;
  }

  // The bar copies captions when its menu is set; later changes reach it
  // only when the menu is set anew.
  void takesASnapshot() {
    TfrmConverter window;
    TMenuBar& bar = *window.MenuBar1;
    const QList<QToolButton*> before = bar.Buttons();
    window.mnuDatei->SetCaption("&File");
    bar.SetMenu(window.MainMenu1);
    QCOMPARE(bar.Buttons(), before);
    QCOMPARE(Captions(bar), (QStringList{"&Datei", "&Sprache", "&Hilfe"}));
    bar.SetMenu(nullptr);
    QCOMPARE(bar.Buttons().size(), 0);
    QCOMPARE(bar.Menu(), nullptr);
    bar.SetMenu(window.MainMenu1);
    QCOMPARE(Captions(bar), (QStringList{"&File", "&Sprache", "&Hilfe"}));
    QCOMPARE(bar.Entry(0), window.mnuDatei);
  }

  void copiesStateOfTheEntries() {
    TfrmConverter window;
    window.mnuHelp->setEnabled(false);
    window.mnuLanguage->setVisible(false);
    window.MenuBar1->SetMenu(nullptr);
    window.MenuBar1->SetMenu(window.MainMenu1);
    QVERIFY(!window.MenuBar1->Buttons()[2]->isEnabled());
    QVERIFY(!window.MenuBar1->Buttons()[1]->isVisibleTo(window.MenuBar1));
    QVERIFY(window.MenuBar1->Buttons()[0]->isEnabled());
  }

  void keyboard_data() {
    QTest::addColumn<int>("start");  // the button whose list opens by keyboard
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QStringList>("lists");
    QTest::newRow("Esc closes") << 0 << QList<int>{Qt::Key_Escape} << QStringList{"mnuDateiList"};
    QTest::newRow("Right moves on")
        << 0 << QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Escape}
        << QStringList{"mnuDateiList", "mnuLanguageList", "mnuHelpList", "mnuDateiList"};
    QTest::newRow("Left wraps") << 0 << QList<int>{Qt::Key_Left, Qt::Key_Escape}
                                << QStringList{"mnuDateiList", "mnuHelpList"};
  }

  void keyboard() {
    QFETCH(int, start);
    QFETCH(QList<int>, keys);
    QFETCH(QStringList, lists);
    TfrmConverter window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    ListWalk walk(keys);
    window.MenuBar1->DropDown(start, true);
    QCOMPARE(walk.lists, lists);
    // A list opened by keyboard shows its first entry highlighted.
    QCOMPARE(walk.highlighted.value(0), QString("mnuOpen"));
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
  }

  void altWithLetterOpensItsList() {
    TfrmConverter window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    ListWalk walk({Qt::Key_Escape});
    QTest::keyClick(&window, Qt::Key_S, Qt::AltModifier);
    QCOMPARE(walk.lists, QStringList{"mnuLanguageList"});
  }

  void altAloneHighlightsTheFirstButton() {
    TfrmConverter window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyPress(window.RichEdit1, Qt::Key_Alt);
    QTest::keyRelease(window.RichEdit1, Qt::Key_Alt, Qt::AltModifier);
    QCOMPARE(window.MenuBar1->HighlightedIndex(), 0);
    QTest::keyClick(window.RichEdit1, Qt::Key_Right);
    QCOMPARE(window.MenuBar1->HighlightedIndex(), 1);
    QTest::keyClick(window.RichEdit1, Qt::Key_Escape);
    QCOMPARE(window.MenuBar1->HighlightedIndex(), -1);
  }

  // "&Open" and "C&onvert" share their letter: from any entry the letter
  // moves to the next of the two and waits for Enter; a letter that marks
  // one entry runs it.
  void aRepeatedLetterInAListMovesOnAndWaits() {
    TfrmConverter window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.mnuEnglish->Click();
    window.mnuConvert->setEnabled(true);
    QStringList highlighted;
    OnPopup([&](QWidget* popup) {
      auto* list = qobject_cast<QMenu*>(popup);
      list->setActiveAction(window.mnuClose);
      for (int i = 0; i < 2; ++i) {
        QTest::keyClick(list, Qt::Key_O);
        highlighted.append(list->activeAction() ? list->activeAction()->objectName() : QString());
      }
      list->close();
    });
    window.MenuBar1->DropDown(0, true);
    QCOMPARE(highlighted, (QStringList{"mnuConvert", "mnuOpen"}));
    OnPopup([](QWidget* list) { QTest::keyClick(list, Qt::Key_E); });
    window.MenuBar1->DropDown(1, true);
    QVERIFY(window.mnuDeutsch->isChecked());
  }

  // F10 toggles the highlight as Alt alone does; Ctrl+Tab and
  // Ctrl+Shift+Tab turn the page, wherever the keyboard is in the window.
  void f10AndCtrlTab() {
    TfrmConverter window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(window.RichEdit1, Qt::Key_F10);
    QCOMPARE(window.MenuBar1->HighlightedIndex(), 0);
    QTest::keyClick(window.RichEdit1, Qt::Key_F10);
    QCOMPARE(window.MenuBar1->HighlightedIndex(), -1);
    QTest::keyClick(window.RichEdit1, Qt::Key_F10, Qt::ShiftModifier);
    QCOMPARE(window.MenuBar1->HighlightedIndex(), -1);
    QTest::keyClick(window.tbnOpen, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(window.PageControl1->currentWidget(), window.TabSheet2);
    QTest::keyClick(window.RichEdit2, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(window.PageControl1->currentWidget(), window.TabSheet1);
  }

  void choosingAnEntryClicksIt() {
    TfrmConverter window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Down to the second entry of the language list, Englisch, and Return.
    OnPopup([](QWidget* list) {
      QTest::keyClick(list, Qt::Key_Down);
      QTest::keyClick(list, Qt::Key_Return);
    });
    window.MenuBar1->DropDown(1, true);
    QVERIFY(window.mnuEnglish->isChecked());
    QCOMPARE(Captions(*window.MenuBar1), (QStringList{"&File", "&Language", "&Help"}));
  }

  // The chosen entry's command runs once its list has closed, and the bar's
  // button is no longer drawn pressed by then: "Hilfe" is not left
  // highlighted while the information dialog it opened is shown.
  void buttonIsReleasedWhileTheCommandRuns() {
    TfrmConverter window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // A dialog in the information dialog's place: what counts is that one
    // shows while the command runs.
    QDialog info(&window);
    window.InfoDialog = &info;
    QPointer<QToolButton> help = window.MenuBar1->Buttons().at(2);
    bool downWhileShown = true;
    DialogScript script;
    script.Then([&](QDialog* dialog) {
      downWhileShown = help && help->isDown();
      dialog->accept();
    });
    // Its one entry, Info..., highlighted as the list opens.
    OnPopup([](QWidget* list) { QTest::keyClick(list, Qt::Key_Return); });
    window.MenuBar1->DropDown(2, true);
    QCOMPARE(script.Shown().size(), 1);
    QVERIFY(!downWhileShown);
    QVERIFY(help && !help->isDown());
  }

 private:
  FreshSettings settings_;
};

QUARNEL_TEST_MAIN(MenuBarTest)
#include "menu_bar_test.moc"
