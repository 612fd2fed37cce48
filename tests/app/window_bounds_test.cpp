/*
 * Checks UsableBounds, which turns a wished window position and size into a rectangle that can be
 * used on the given screens. Each row gives the wished numbers and the exact result, all against
 * one made-up desktop, so the real screens play no part.
 */
#include "app/window_bounds.h"

#include <QTest>

#include "qt_test_main.h"

using namespace quarnel;

namespace {

// Two screens side by side, the second one taller and placed lower, with a
// panel of 30 pixels at the bottom of the first.
Desktop TwoScreens() {
  Desktop desktop;
  desktop.screens = {QRect(0, 0, 1280, 1024), QRect(1280, 200, 1920, 1200)};
  // 1024 less the panel's 30 leaves 994 rows.
  desktop.primaryAvailable = QRect(0, 0, 1280, 994);
  // The rectangle around both screens: 1280 + 1920 wide, 200 + 1200 high.
  desktop.available = QRect(0, 0, 3200, 1400);
  return desktop;
}

}  // namespace

class WindowBoundsTest : public QObject {
  Q_OBJECT

 private slots:
  void usableBounds_data() {
    // 64 bits, because sums such as left + width in the "largest" row do not fit an int.
    QTest::addColumn<qint64>("left");
    QTest::addColumn<qint64>("top");
    QTest::addColumn<qint64>("width");
    QTest::addColumn<qint64>("height");
    QTest::addColumn<QRect>("usable");
    QTest::newRow("on the first screen")
        << qint64{10} << qint64{10} << qint64{538} << qint64{401} << QRect(10, 10, 538, 401);
    QTest::newRow("on the second screen")
        << qint64{2000} << qint64{900} << qint64{600} << qint64{450} << QRect(2000, 900, 600, 450);
    QTest::newRow("across both") << qint64{1000} << qint64{100} << qint64{600} << qint64{450}
                                 << QRect(1000, 100, 600, 450);
    // Above the second screen, right of the first: on no screen at all.
    QTest::newRow("in the gap") << qint64{2000} << qint64{0} << qint64{600} << qint64{150}
                                << QRect(680, 0, 600, 150);
    // Moved up to end at the first screen's usable bottom, 994 - 401 = 593, with left kept; the
    // row before moves left likewise, 1280 - 600 = 680.
    QTest::newRow("below everything")
        << qint64{100} << qint64{5000} << qint64{538} << qint64{401} << QRect(100, 593, 538, 401);
    QTest::newRow("too small") << qint64{10} << qint64{10} << qint64{3} << qint64{26}
                               << QRect(10, 10, 200, 60);
    // Only the width is cut, to the desktop's 3200; left stays at -100, since the window still
    // reaches onto a screen.
    QTest::newRow("wider than the desktop")
        << qint64{-100} << qint64{0} << qint64{5000} << qint64{500} << QRect(-100, 0, 3200, 500);
    QTest::newRow("largest") << qint64{INT_MAX} << qint64{INT_MAX} << qint64{INT_MAX}
                             << qint64{INT_MAX} << QRect(0, 0, 3200, 1400);
    // The size rises to the 200 by 60 minimum and the position goes to the top left corner.
    QTest::newRow("smallest") << qint64{INT_MIN} << qint64{INT_MIN} << qint64{INT_MIN}
                              << qint64{INT_MIN} << QRect(0, 0, 200, 60);
  }

  void usableBounds() {
    QFETCH(qint64, left);
    QFETCH(qint64, top);
    QFETCH(qint64, width);
    QFETCH(qint64, height);
    QFETCH(QRect, usable);
    QCOMPARE(UsableBounds({left, top, width, height}, QSize(200, 60), TwoScreens()), usable);
  }
};

QUARNEL_TEST_MAIN(WindowBoundsTest)
#include "window_bounds_test.moc"
