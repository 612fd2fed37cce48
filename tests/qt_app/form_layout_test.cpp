// The layouts of both forms resolve completely, and a layout that names
// something that does not exist fails with the line that names it.
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include "fresh_settings.h"
#include "qt_app/quarnel_unit.h"
#include "qt_info/Info_Unit.h"
#include "qt_test_main.h"
#include "qt_widgets/form_loader.h"

using namespace quarnel;

class FormLayoutTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this before each data row, so no row sees settings that an earlier one left.
  void init() { settings_.Renew(); }

  // Every component a layout declares stands in the built form under its
  // name, and every handler it binds is a method of the form.
  void formsResolve_data() {
    QTest::addColumn<QString>("layout");
    QTest::newRow("converter window") << ":/forms/frmConverter.form";
    QTest::newRow("information dialog") << ":/forms/frmInfo.form";
  }

  void formsResolve() {
    QFETCH(QString, layout);
    TfrmConverter window;
    TfrmInfo info(&window);
    // Only the dialog's path contains "Info"; the other row falls through to the window. The cast
    // gives both branches one pointer type.
    QWidget* form = layout.contains("Info") ? static_cast<QWidget*>(&info) : &window;
    QFile file(layout);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    int declared = 0;
    bool first = true;
    for (const QString& raw : lines) {
      const QString line = raw.trimmed();
      if (line.isEmpty() || line.startsWith('#')) continue;
      // A quoted caption with spaces falls apart here, which does no harm because only the second
      // word, the name, is used. The check below keeps that index in range.
      const QStringList words = line.split(' ', Qt::SkipEmptyParts);
      QVERIFY2(words.size() >= 2, qPrintable(line));
      // The first line that is neither blank nor a # line describes the form itself. findChild
      // looks only below the form, so its name is compared directly and it is not counted.
      if (first) {
        QCOMPARE(form->objectName(), words[1]);
        first = false;
        continue;
      }
      ++declared;
      QVERIFY2(form->findChild<QObject*>(words[1]), qPrintable("missing " + words[1]));
      const QRegularExpressionMatch handler = QRegularExpression(R"(\bonclick=(\w+))").match(line);
      if (handler.hasMatch()) {
        // The form is held as a QWidget, so the lookup needs a cast at run time; a form whose
        // layout binds onclick has to derive from HandlerTarget.
        QVERIFY2(
            dynamic_cast<HandlerTarget*>(form)->KnowsHandler(handler.captured(1).toStdString()),
            qPrintable("no handler " + handler.captured(1)));
      }
    }
    // An empty layout would otherwise pass, since the loop would have checked nothing.
    QVERIFY(declared > 5);
  }

  // One fault a row, on the layout's third line.
  void badLayoutsNameTheirLine_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown class") << "TGizmo gizmo"
                                   << "layout line 3 (gizmo): unknown class TGizmo";
    QTest::newRow("unknown property") << "TLabel other caption=\"x\" colour=red"
                                      << "layout line 3 (other): has no setting colour";
    QTest::newRow("unknown parent") << "TLabel other parent=nowhere"
                                    << "layout line 3 (other): unknown parent nowhere";
    QTest::newRow("missing handler")
        << "TButton other caption=\"x\" onclick=NoSuchClick"
        << "layout line 3 (other): the form has no handler NoSuchClick";
    QTest::newRow("name used twice") << "TLabel label caption=\"again\""
                                     << "layout line 3 (label): the name is used twice";
    QTest::newRow("number that is none") << "TLabel other left=ten"
                                         << "layout line 3 (other): left needs a number";
    QTest::newRow("class without name") << "TLabel"
                                        << "layout line 3 (): a component needs a class and a name";
  }

  void badLayoutsNameTheirLine() {
    QFETCH(QString, line);
    QFETCH(QString, message);
    QWidget form;
    try {
      LoadFormLayoutText(&form,
                         "TTestForm testForm clientwidth=300 clientheight=200\n"
                         "TLabel label caption=\"x\"\n" +
                             line + "\n");
      // Reached only when nothing was thrown; QFAIL records the failure and leaves the function.
      QFAIL("the layout was taken");
    } catch (const LayoutError& error) {
      QCOMPARE(QString::fromStdString(error.what()), message);
    }
  }

 private:
  testing::FreshSettings settings_;
};

QUARNEL_TEST_MAIN(FormLayoutTest)
#include "form_layout_test.moc"
