// The window among the desktop's other programs: screen readers, the
// information dialog's place, menu marks, the horizontal scroll bar and the
// system line.
#include <QAccessible>
#include <QApplication>
#include <QHash>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <map>

#include "dark_palette.h"
#include "fresh_settings.h"
#include "qt_app/quarnel_unit.h"
#include "qt_info/Info_Unit.h"
#include "qt_test_main.h"
#include "qt_widgets/MenuBar.h"
#include "qt_widgets/components.h"
#include "qt_widgets/form_language.h"
#include "qt_widgets/readable_colour.h"
#include "qt_widgets/rich_edit.h"

using namespace quarnel;
using namespace quarnel::testing;

namespace {

QString AccessibleName(QWidget* widget) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
  return face ? face->text(QAccessible::Name) : QString("<none>");
}

QString AccessibleDescription(QWidget* widget) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
  return face ? face->text(QAccessible::Description) : QString("<none>");
}

// What lies behind a text: the colour drawn most often in its box, or, over
// the dialog's picture, the mean of the picture there.
QColor BackgroundOf(const QImage& shown, const QRect& area, bool overPicture) {
  QHash<QRgb, int> seen;
  qint64 sums[3] = {0, 0, 0};
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      const QRgb pixel = shown.pixel(x, y);
      ++seen[pixel];
      sums[0] += qRed(pixel);
      sums[1] += qGreen(pixel);
      sums[2] += qBlue(pixel);
    }
  }
  const qint64 count = std::max<qint64>(1, qint64{area.width()} * area.height());
  if (overPicture) return QColor(int(sums[0] / count), int(sums[1] / count), int(sums[2] / count));
  QRgb most = shown.pixel(area.topLeft());
  for (auto it = seen.cbegin(); it != seen.cend(); ++it) {
    if (it.value() > seen.value(most)) most = it.key();
  }
  return QColor(most);
}

// A rectangle of a widget's own pixels in the device pixels of a grab.
QRect Scaled(const QRect& area, const QImage& grabbed) {
  const qreal ratio = grabbed.devicePixelRatio();
  return QRect(
      QPoint(qRound(area.left() * ratio), qRound(area.top() * ratio)),
      QPoint(qRound((area.right() + 1) * ratio) - 1, qRound((area.bottom() + 1) * ratio) - 1));
}

}  // namespace

class DesktopFitTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    settings_.Renew();
    LanguageCode = 1;
  }

  // Screen readers hear every control by what it shows or runs: the seven
  // picture buttons by their commands' captions (the Quit button shares the
  // Close button's hint, not its name), menu entries by their captions
  // without access letter or shortcut text (the shortcut is the entry's key
  // binding), the panes by their pages' words. The tool tips stay the hints.
  void screenReaderNames_data() {
    QTest::addColumn<bool>("english");
    QTest::addColumn<bool>("switched");
    QTest::addColumn<QStringList>("buttonNames");  // open, save as, close, switch, quit
    QTest::addColumn<QString>("quitHint");
    QTest::addColumn<QStringList>("fileEntries");  // open, close, quit
    QTest::addColumn<QString>("sourcePane");
    QTest::newRow("German, as laid out")
        << false << false
        << QStringList{"Öffnen", "Speichern unter...", "Schließen", "INTEL -> VEROVEV", "Beenden"}
        << "Beenden" << QStringList{"Öffnen", "Schließen", "Beenden"} << "INTEL";
    QTest::newRow("English") << true << false
                             << QStringList{"Open", "Save As...", "Close", "INTEL -> VEROVEV",
                                            "Exit"}
                             << "Close" << QStringList{"Open", "Close", "Exit"} << "INTEL";
    QTest::newRow("switched") << false << true
                              << QStringList{"Öffnen", "Speichern unter...", "Schließen",
                                             "VEROVEV -> INTEL", "Beenden"}
                              << "Beenden" << QStringList{"Öffnen", "Schließen", "Beenden"}
                              << "VEROVEV";
  }

  void screenReaderNames() {
    QFETCH(bool, english);
    QFETCH(bool, switched);
    QFETCH(QStringList, buttonNames);
    QFETCH(QString, quitHint);
    QFETCH(QStringList, fileEntries);
    QFETCH(QString, sourcePane);
    TfrmConverter window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (english) window.mnuEnglish->Click();
    if (switched) window.mnuSwitch->Click();
    const QList<TToolButton*> buttons = {window.tbnOpen, window.tbnSaveAs, window.tbnClose,
                                         window.tbnSwitch, window.tbnQuit};
    for (int i = 0; i < buttons.size(); ++i) QCOMPARE(AccessibleName(buttons[i]), buttonNames[i]);
    QCOMPARE(window.tbnQuit->toolTip(), quitHint);

    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(window.mnuDatei->List());
    QVERIFY(list);
    QStringList entries;
    QStringList keys;
    for (int i = 0; i < list->childCount(); ++i) {
      const QString name = list->child(i)->text(QAccessible::Name);
      if (name.isEmpty()) continue;  // a separator
      QVERIFY2(!name.contains('\t') && !name.contains('&'), qPrintable(name));
      entries << name;
      keys << list->child(i)->text(QAccessible::Accelerator);
    }
    QCOMPARE(entries.value(0), fileEntries[0]);
    QVERIFY(entries.contains(fileEntries[1]));
    QCOMPARE(entries.last(), fileEntries[2]);
    QCOMPARE(keys.value(0), QString("Ctrl+O"));
    QCOMPARE(keys.last(), QString("Ctrl+Q"));

    QCOMPARE(AccessibleName(window.RichEdit1), sourcePane);
    QCOMPARE(AccessibleName(window.RichEdit2), QString(switched ? "INTEL" : "VEROVEV"));
  }

  // The information dialog's group boxes and labels are named by their own
  // captions, its panels by nothing.
  void infoDialogNames() {
    TfrmConverter window;
    TfrmInfo info(&window);
    window.mnuEnglish->Click();
    info.show();
    QVERIFY(QTest::qWaitForWindowExposed(&info));
    const QList<QPair<const char*, QString>> names = {{"GroupBox1", "Address"},
                                                      {"GroupBox2", "Internet"},
                                                      {"Label8", "Phys. Windows - Memory:"},
                                                      {"Label19", "email:"},
                                                      {"Panel1", ""},
                                                      {"Panel3", ""}};
    for (const auto& [name, expected] : names) {
      auto* widget = info.findChild<QWidget*>(name);
      QVERIFY2(widget, name);
      QCOMPARE(AccessibleName(widget), expected);
    }
    info.hide();
  }

  void linkButtonsAreNamedAndDescribed() {
    TfrmConverter window;
    TfrmInfo info(&window);
    const QList<QPair<TSpeedButton*, QString>> links = {{info.sbtnIntel, "www.intel.com"},
                                                        {info.sbtnVerovev, "www.verovev.example"}};
    for (const auto& [button, target] : links) {
      QCOMPARE(AccessibleName(button), button->text());
      QCOMPARE(AccessibleDescription(button), target);
    }
    QCOMPARE(AccessibleName(info.sbtnEMail), QString("info@velmor.example"));
  }

  // The dialog stands at the centre of the screen, wherever the main window is.
  void infoDialogAtTheScreensCentre_data() {
    QTest::addColumn<QPoint>("mainWindow");
    QTest::newRow("at 480,360") << QPoint(480, 360);
    QTest::newRow("at the top left") << QPoint(0, 0);
  }

  void infoDialogAtTheScreensCentre() {
    QFETCH(QPoint, mainWindow);
    TfrmConverter window;
    TfrmInfo info(&window);
    window.move(mainWindow);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    info.show();
    QVERIFY(QTest::qWaitForWindowExposed(&info));
    const QPoint centre = info.screen()->geometry().center();
    QVERIFY2((info.frameGeometry().center() - centre).manhattanLength() <= 2,
             qPrintable(QString("%1,%2")
                            .arg(info.frameGeometry().center().x())
                            .arg(info.frameGeometry().center().y())));
    info.hide();
  }

  // Under a dark desktop everything takes the desktop's colours, the panes
  // too. With QUARNEL_SCREENSHOT set, the window is saved there as a picture.
  void darkDesktop() {
    const QPalette light = QApplication::palette();
    const QPalette dark = DarkPalette();
    QApplication::setPalette(dark);
    {
      TfrmConverter window;
      window.resize(530, 374);
      window.show();
      QVERIFY(QTest::qWaitForWindowExposed(&window));
      window.OpenFile(QString(QUARNEL_TEST_DATA) + "/test.hex");
      window.mnuConvert->Click();
      QCoreApplication::processEvents();
      const QImage shown = window.grab().toImage();
      const QPoint paneCorner = window.RichEdit2->mapTo(&window, QPoint(0, 0));
      QCOMPARE(shown.pixelColor(paneCorner + QPoint(window.RichEdit2->width() / 2,
                                                    window.RichEdit2->height() - 20)),
               dark.color(QPalette::Base));
      QCOMPARE(shown.pixelColor(window.width() / 2, 5), dark.color(QPalette::Window));
      if (qEnvironmentVariableIsSet("QUARNEL_SCREENSHOT")) {
        shown.save(qEnvironmentVariable("QUARNEL_SCREENSHOT"));
      }
    }
    QApplication::setPalette(light);
  }

  // The page tab with the keyboard's focus shows it by a mark of 3:1 or
  // more against the same tab without the focus, light desktop or dark.
  void focusedTabStandsOut_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }

  void focusedTabStandsOut() {
    QFETCH(bool, dark);
    const QPalette before = QApplication::palette();
    if (dark) QApplication::setPalette(DarkPalette());
    {
      TfrmConverter window;
      window.show();
      QVERIFY(QTest::qWaitForWindowActive(&window));
      QTabBar* tabs = window.PageControl1->tabBar();
      window.RichEdit1->setFocus();
      QTRY_VERIFY(!tabs->hasFocus());
      const QImage plain = tabs->grab().toImage();
      tabs->setFocus(Qt::TabFocusReason);
      QTRY_VERIFY(tabs->hasFocus());
      const QImage marked = tabs->grab().toImage();
      const QRect tab = Scaled(tabs->tabRect(tabs->currentIndex()), marked);
      double strongest = 1;
      for (int y = tab.top(); y <= tab.bottom(); ++y) {
        for (int x = tab.left(); x <= tab.right(); ++x)
          strongest =
              std::max(strongest, ContrastRatio(plain.pixelColor(x, y), marked.pixelColor(x, y)));
      }
      QVERIFY2(strongest >= 3, qPrintable(QString::number(strongest)));
    }
    QApplication::setPalette(before);
  }

  // Shrunk as far as it goes, the window still shows every menu bar button
  // and every page tab whole, with the status bar below them; a long page
  // caption widens what it keeps.
  void shrunkWindowKeepsMenuBarAndTabs_data() {
    QTest::addColumn<QString>("targetCaption");
    QTest::newRow("designed captions") << QString();
    QTest::newRow("long target caption") << QString("VEROVEV - a_rather_long_file_name.lst");
  }

  void shrunkWindowKeepsMenuBarAndTabs() {
    QFETCH(QString, targetCaption);
    TfrmConverter window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (!targetCaption.isEmpty()) {
      window.TabSheet2->SetCaption(targetCaption);
      window.KeepContentsWhole();
    }
    window.resize(1, 1);
    const QRect client = window.rect();
    for (QToolButton* button : window.MenuBar1->Buttons()) {
      if (!button->isVisibleTo(&window)) continue;
      const QRect shown(button->mapTo(&window, QPoint(0, 0)), button->size());
      QVERIFY2(client.contains(shown), qPrintable(button->text()));
    }
    QTabBar* tabs = window.PageControl1->tabBar();
    for (int i = 0; i < tabs->count(); ++i) {
      const QRect tab = tabs->tabRect(i).translated(tabs->mapTo(&window, QPoint(0, 0)));
      QVERIFY2(client.contains(tab), qPrintable(tabs->tabText(i)));
    }
    // Not one of them cut short or scrolled away.
    QVERIFY(tabs->width() >= tabs->sizeHint().width());
    const QRect tabRow(tabs->mapTo(&window, QPoint(0, 0)), tabs->size());
    QVERIFY(tabRow.bottom() + window.StatusBar1->height() <= client.bottom() + 1);
  }

  // The texts over the information picture take their colour from the
  // picture alone, as every view does: black or white, whichever stands out
  // more, the same on a light desktop and a dark one.
  void textsOverThePictureFollowThePicture() {
    const QPalette light = QApplication::palette();
    std::map<QString, QColor> seen[2];
    for (const bool dark : {false, true}) {
      QApplication::setPalette(dark ? DarkPalette() : light);
      TfrmConverter window;
      TfrmInfo info(&window);
      info.show();
      QVERIFY(QTest::qWaitForWindowExposed(&info));
      for (const char* name : {"Label14", "Label15", "Label16"}) {
        const QColor colour = info.findChild<QLabel*>(name)->palette().color(QPalette::WindowText);
        QVERIFY2(colour == QColor(Qt::black) || colour == QColor(Qt::white),
                 qPrintable(QString("%1: %2").arg(name, colour.name())));
        seen[dark][name] = colour;
      }
      info.hide();
    }
    QApplication::setPalette(light);
    QVERIFY(seen[0] == seen[1]);
  }

  // Every text of the information dialog reads at a contrast of 4.5:1 or
  // more on what lies behind it, light desktop or dark; a designed colour
  // that reads well enough stays as designed.
  void infoDialogTextsReadable_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QColor>("memoryLabel");  // the designed maroon, or what it became
    QTest::newRow("light") << false << QColor(128, 0, 0);
    QTest::newRow("dark") << true << QColor();
  }

  void infoDialogTextsReadable() {
    QFETCH(bool, dark);
    QFETCH(QColor, memoryLabel);
    const QPalette light = QApplication::palette();
    if (dark) QApplication::setPalette(DarkPalette());
    {
      TfrmConverter window;
      TfrmInfo info(&window);
      info.show();
      QVERIFY(QTest::qWaitForWindowExposed(&info));
      for (TTabSheet* page : {info.Allgemeines, info.Autor}) {
        info.PageControl2->setCurrentWidget(page);
        const QImage shown = info.grab().toImage();
        for (QWidget* text : page->findChildren<QWidget*>()) {
          const bool label = qobject_cast<QLabel*>(text);
          if ((!label && !qobject_cast<TSpeedButton*>(text)) || !text->isVisible()) continue;
          // Nothing is cut off: the text fits its box.
          if (!label) {
            QVERIFY2(text->width() >= text->sizeHint().width(), qPrintable(text->objectName()));
          }
          const QColor colour =
              text->palette().color(label ? QPalette::WindowText : QPalette::ButtonText);
          // The grabs count device pixels: on a scaled desktop more than
          // the widgets' own.
          const QRect area = Scaled(QRect(text->mapTo(&info, QPoint(0, 0)), text->size()), shown);
          const bool overPicture = text->parentWidget() == info.Image1->parentWidget() &&
                                   text->geometry().intersects(info.Image1->geometry());
          // Over the picture, the picture alone, without the glyphs on it.
          const QImage picture = info.Image1->grab().toImage();
          const QColor behind =
              overPicture
                  ? BackgroundOf(picture,
                                 Scaled(text->geometry().translated(-info.Image1->pos()), picture)
                                     .intersected(picture.rect()),
                                 true)
                  : BackgroundOf(shown, area, false);
          const double contrast = ContrastRatio(colour, behind);
          // Links, thin and drawn lighter at their edges, are asked for more.
          QVERIFY2(contrast >= (label ? 4.5 : 7.0),
                   qPrintable(QString("%1: %2 on %3 is %4:1")
                                  .arg(text->objectName(), colour.name(), behind.name())
                                  .arg(contrast)));
          // A link keeps a colour that looks like one, not a pale grey.
          if (!label) {
            QVERIFY2(Colourfulness(colour) >= kLinkColourfulness,
                     qPrintable(QString("%1: %2 looks no longer like a link")
                                    .arg(text->objectName(), colour.name())));
          }
        }
      }
      if (memoryLabel.isValid()) {
        QCOMPARE(info.findChild<QLabel*>("Label8")->palette().color(QPalette::WindowText),
                 memoryLabel);
      }
      info.hide();
    }
    QApplication::setPalette(light);
  }

  // A language entry without its mark shows nothing beside it; the marked
  // one shows its mark.
  void onlyTheMarkedEntryShowsAMark() {
    TfrmConverter window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QMenu* list = window.mnuLanguage->List();
    list->popup(window.mapToGlobal(QPoint(20, 20)));
    QVERIFY(QTest::qWaitForWindowExposed(list));
    const QImage shown = list->grab().toImage();
    auto markArea = [&](QAction* entry) {
      const QRect item = list->actionGeometry(entry);
      return shown.copy(QRect(item.left() + 2, item.top() + 2, 20, item.height() - 4));
    };
    auto uniform = [](const QImage& area) {
      for (int y = 0; y < area.height(); ++y) {
        for (int x = 0; x < area.width(); ++x) {
          if (area.pixel(x, y) != area.pixel(0, 0)) return false;
        }
      }
      return true;
    };
    QVERIFY(window.mnuDeutsch->isChecked());
    QVERIFY(!uniform(markArea(window.mnuDeutsch)));
    QVERIFY(uniform(markArea(window.mnuEnglish)));
    list->hide();
  }

  // The horizontal bar shows exactly while the widest line is wider than the
  // pane, and goes again when that line goes.
  void horizontalBarOnlyWhileNeeded_data() {
    QTest::addColumn<int>("lineLength");
    QTest::addColumn<bool>("shown");
    QTest::newRow("short lines") << 20 << false;
    QTest::newRow("a long line") << 400 << true;
  }

  void horizontalBarOnlyWhileNeeded() {
    QFETCH(int, lineLength);
    QFETCH(bool, shown);
    TRichEdit pane;
    pane.resize(400, 300);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    pane.AppendLines("short\r\n" + std::string(static_cast<std::size_t>(lineLength), 'x') +
                     "\r\nshort\r\n");
    QTRY_COMPARE_WITH_TIMEOUT(pane.horizontalScrollBar()->isVisible(), shown, 5000);
    pane.Clear();
    QTRY_VERIFY_WITH_TIMEOUT(!pane.horizontalScrollBar()->isVisible(), 5000);
    // A long line typed by the user brings the bar; taking it away again
    // removes it once the typing rests.
    pane.AppendLines("ab\r\n");
    pane.send(SCI_GOTOPOS, 0);
    QTest::keyClicks(pane.viewport(), QString(lineLength, 'y'));
    QTRY_COMPARE_WITH_TIMEOUT(pane.horizontalScrollBar()->isVisible(), shown, 5000);
    pane.send(SCI_SELECTALL);
    QTest::keyClick(pane.viewport(), Qt::Key_Delete);
    QTRY_VERIFY_WITH_TIMEOUT(!pane.horizontalScrollBar()->isVisible(), 5000);
  }

  // The system line fits its label; the whole text is its tool tip.
  void systemLineFits() {
    TfrmConverter window;
    TfrmInfo info(&window);
    info.show();
    QVERIFY(QTest::qWaitForWindowExposed(&info));
    QVERIFY(info.lblOS->toolTip().startsWith("Linux "));
    QVERIFY(info.lblOS->fontMetrics().horizontalAdvance(info.lblOS->text()) <= info.lblOS->width());
    QVERIFY(info.lblOS->toolTip().startsWith(info.lblOS->text().chopped(1)) ||
            info.lblOS->text() == info.lblOS->toolTip());
    info.hide();
  }

 private:
  FreshSettings settings_;
};

QUARNEL_TEST_MAIN(DesktopFitTest)
#include "desktop_fit_test.moc"
