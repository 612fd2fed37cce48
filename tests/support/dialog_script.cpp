#include "dialog_script.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "message_dialogs.h"

namespace quarnel::testing {

DialogScript::DialogScript() {
  SetDialogObserver([this](QDialog* dialog) {
    ShownDialog seen{dialog->metaObject()->className(), dialog->windowTitle(), {}};
    if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
      seen.text = box->text();
    } else if (auto* message = dialog->findChild<QLabel*>("Message")) {
      seen.text = message->text();
    }
    shown_.append(seen);
    if (answers_.isEmpty()) {
      ++unexpected_;
      dialog->close();
      return;
    }
    const Answer answer = answers_.takeFirst();
    answer(dialog);
  });
}

DialogScript::~DialogScript() { SetDialogObserver({}); }

DialogScript& DialogScript::Then(Answer answer) {
  answers_.append(std::move(answer));
  return *this;
}

DialogScript::Answer PressKey(int key, Qt::KeyboardModifiers modifiers) {
  return [key, modifiers](QDialog* dialog) {
    QWidget* target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
  };
}

DialogScript::Answer CloseBox() {
  return [](QDialog* dialog) { dialog->close(); };
}

DialogScript::Answer ChooseFile(const QString& path) {
  return [path](QDialog* dialog) {
    auto* files = qobject_cast<QFileDialog*>(dialog);
    if (!files) {
      dialog->close();
      return;
    }
    const QFileInfo info(path);
    files->setDirectory(info.absolutePath());
    files->selectFile(info.fileName());
    // Should the dialog object to the name, its message box must not hang
    // the test: close it and say what it said.
    QTimer::singleShot(500, files, [files] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        qWarning("file dialog objected: %s", qPrintable(box->text()));
        box->reject();
        files->reject();
      }
    });
    QMetaObject::invokeMethod(files, "accept");
  };
}

void OnPopup(std::function<void(QWidget* popup)> act) {
  auto* poll = new QTimer;
  auto* waited = new QElapsedTimer;
  waited->start();
  poll->setInterval(20);
  QObject::connect(poll, &QTimer::timeout, [poll, waited, act] {
    QWidget* popup = QApplication::activePopupWidget();
    if (!popup && waited->elapsed() < 5000) return;
    poll->stop();
    poll->deleteLater();
    delete waited;
    if (popup) {
      act(popup);
    } else {
      qWarning("no pop-up list showed within five seconds");
    }
  });
  poll->start();
}

}  // namespace quarnel::testing
