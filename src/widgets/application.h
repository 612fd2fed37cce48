// The application object: it knows the program's forms in the order they
// were made, and shows every failure that escapes an event handler in the
// error box, after which the program goes on with its next event.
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

// A form and the components its layout declares, in their order.
struct FormComponents {
  QPointer<QWidget> form;
  QList<QObject*> components;
};

// Makes a form known to the application; it is forgotten when destroyed.
void RegisterForm(QWidget* form, const QList<QObject*>& components);

// The forms that exist, in the order they were made.
QList<FormComponents> ApplicationForms();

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
