// Text colours are kept where they read well enough and otherwise moved in
// lightness only, just far enough.
#include "qt_widgets/readable_colour.h"

#include <QTest>

#include "qt_test_main.h"

using namespace quarnel;

class ReadableColourTest : public QObject {
  Q_OBJECT

 private slots:
  void contrastRatio_data() {
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<double>("ratio");
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("the same") << QColor(128, 0, 0) << QColor(128, 0, 0) << 1.0;
    QTest::newRow("either order") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
    QTest::newRow("grey on white") << QColor(118, 118, 118) << QColor(Qt::white) << 4.54;
  }

  void contrastRatio() {
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(double, ratio);
    QVERIFY2(qAbs(ContrastRatio(a, b) - ratio) < 0.01,
             qPrintable(QString::number(ContrastRatio(a, b))));
  }

  void readableOn_data() {
    QTest::addColumn<QColor>("wanted");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<bool>("kept");
    const QColor light(239, 239, 239);
    const QColor dark(45, 45, 48);
    QTest::newRow("maroon on light") << QColor(128, 0, 0) << light << true;
    QTest::newRow("red on light, a little short") << QColor(225, 0, 0) << light << false;
    QTest::newRow("maroon on dark") << QColor(128, 0, 0) << dark << false;
    QTest::newRow("navy on dark") << QColor(0, 0, 160) << dark << false;
    QTest::newRow("dark green on dark") << QColor(0, 64, 0) << dark << false;
    QTest::newRow("black on dark") << QColor(Qt::black) << dark << false;
    QTest::newRow("light text on dark") << QColor(225, 225, 225) << dark << true;
  }

  void readableOn() {
    QFETCH(QColor, wanted);
    QFETCH(QColor, background);
    QFETCH(bool, kept);
    const QColor readable = ReadableOn(wanted, background);
    QVERIFY(ContrastRatio(readable, background) >= 4.5);
    QCOMPARE(readable == wanted, kept);
    if (!kept && wanted.hslSaturation() > 0) {
      // The same hue, and no further than needed: a step less would not do.
      QVERIFY(qAbs(readable.hslHue() - wanted.hslHue()) <= 2);
      QVERIFY(ContrastRatio(readable, background) < 5.2);
    }
  }

  // A link's colour reads well enough and still looks like a link: a blue
  // that lightening alone would turn near-white on a dark ground is turned
  // towards a lighter blue instead; one that reads already stays.
  void readableLinkOn_data() {
    QTest::addColumn<QColor>("wanted");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<bool>("kept");
    const QColor blue(0, 0, 255);
    QTest::newRow("blue on light") << blue << QColor(239, 239, 239) << 7.0 << true;
    QTest::newRow("blue on the dark dialog") << blue << QColor(64, 68, 73) << 7.0 << false;
    QTest::newRow("blue on near-black") << blue << QColor(45, 45, 48) << 7.0 << false;
    QTest::newRow("blue on black") << blue << QColor(Qt::black) << 7.0 << false;
    QTest::newRow("navy on dark, plain contrast")
        << QColor(0, 0, 160) << QColor(45, 45, 48) << 4.5 << false;
    QTest::newRow("light blue on dark")
        << QColor(140, 200, 255) << QColor(45, 45, 48) << 7.0 << true;
  }

  void readableLinkOn() {
    QFETCH(QColor, wanted);
    QFETCH(QColor, background);
    QFETCH(double, minimum);
    QFETCH(bool, kept);
    const QColor link = ReadableLinkOn(wanted, background, minimum);
    const QString shown = QString("%1 on %2").arg(link.name(), background.name());
    QVERIFY2(ContrastRatio(link, background) >= minimum, qPrintable(shown));
    QVERIFY2(Colourfulness(link) >= kLinkColourfulness, qPrintable(shown));
    QCOMPARE(link == wanted, kept);
    // Still of the designed colour's family: within a third of the circle.
    const int turned = qAbs(link.hslHue() - wanted.hslHue());
    QVERIFY2(std::min(turned, 360 - turned) <= 120, qPrintable(shown));
  }
};

QUARNEL_TEST_MAIN(ReadableColourTest)
#include "readable_colour_test.moc"
