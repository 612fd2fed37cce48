#include "qt_widgets/application.h"

#include "failure/failure.h"
#include "qt_widgets/message_dialogs.h"

namespace quarnel {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  // The last place where a failure inside a handler ends: the handler has
  // stopped where it failed, what it changed before stays, and the user is
  // told. The bindings of the layouts catch their handlers' failures before
  // they reach Qt's frames; this catches whatever else escapes.
  bool handled = true;
  RunGuarded([&] { handled = QApplication::notify(receiver, event); });
  return handled;
}

void ShowCurrentFailure() {
  const FailureReport report = DescribeFailure(std::current_exception());
  ShowErrorBox(QString::fromStdString(report.message), report.code);
}

}  // namespace quarnel
