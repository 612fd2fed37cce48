#include "widgets/application.h"

#include <new>

#include "desktop/exceptions.h"
#include "widgets/message_dialogs.h"

namespace quarnel {
namespace {

QList<FormComponents>& Forms() {
  static QList<FormComponents> forms;
  return forms;
}

}  // namespace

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
  try {
    throw;
  } catch (const Exception& failure) {
    ShowErrorBox(failure.Message(), failure.Code());
  } catch (const std::bad_alloc&) {
    ShowErrorBox("Zu wenig Arbeitsspeicher");
  } catch (const std::exception& failure) {
    ShowErrorBox(QString::fromLocal8Bit(failure.what()));
  }
}

void RegisterForm(QWidget* form, const QList<QObject*>& components) {
  Forms().append({form, components});
  QObject::connect(form, &QObject::destroyed, [form] {
    Forms().removeIf([form](const FormComponents& entry) {
      return entry.form.isNull() || entry.form.data() == form;
    });
  });
}

QList<FormComponents> ApplicationForms() {
  QList<FormComponents> forms;
  for (const FormComponents& entry : Forms()) {
    if (!entry.form.isNull()) forms.append(entry);
  }
  return forms;
}

}  // namespace quarnel
