// The application object: it shows every failure that escapes an event
// handler in the error box, after which the program goes on with its next
// event.
#pragma once

#include <QApplication>
#include <QList>
#include <QPointer>

namespace quarnel {

class TApplication : public QApplication {
  Q_OBJECT
 public:
  TApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;
};

// Shows the error box for whatever failure is being handled. Called from a
// catch block.
void ShowCurrentFailure();

// Runs `handler` as the application runs an event handler: a failure inside
// it shows the error box and ends the handler there.
template <typename Handler>
void RunGuarded(Handler&& handler) {
  try {
    handler();
  } catch (...) {
    ShowCurrentFailure();
  }
}

}  // namespace quarnel
