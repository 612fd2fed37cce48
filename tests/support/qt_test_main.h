// main() for the Qt Test suites: the program's own application object, so
// that failures inside handlers reach the error box as in the program.
#pragma once

#include <QTemporaryDir>
#include <QTest>

#include "qt_widgets/application.h"
#include "qt_widgets/application_title.h"

// Every suite runs offscreen, but for a run on a virtual screen that asks
// for X (on an accessibility bus, as tests/qt_app/on_accessibility_bus.sh
// starts one).
#define QUARNEL_TEST_MAIN(TestClass)                                                  \
  int main(int argc, char** argv) {                                                   \
    if (qgetenv("QT_QPA_PLATFORM") != "xcb") qputenv("QT_QPA_PLATFORM", "offscreen"); \
    /* The settings go to a folder of the run's own. */                               \
    QTemporaryDir config;                                                             \
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());                          \
    quarnel::TApplication app(argc, argv);                                            \
    quarnel::SetApplicationTitle("Quarnel");                                          \
    QApplication::setStyle("Fusion");                                                 \
    TestClass test;                                                                   \
    return QTest::qExec(&test, argc, argv);                                           \
  }
