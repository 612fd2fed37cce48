#include "dialog_script.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include "qt_widgets/message_dialogs.h"

namespace quarnel::testing {
namespace {

// While it lives, closes a message box that the file dialog raises over
// itself as the box shows, and then the file dialog, saying what the box
// said.
class ObjectionCloser : public QObject {
 public:
  explicit ObjectionCloser(QFileDialog* files) : files_(files) { qApp->installEventFilter(this); }
  ~ObjectionCloser() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* box = qobject_cast<QMessageBox*>(watched);
    if (event->type() == QEvent::Show && box && box->parentWidget() == files_) {
      qWarning("file dialog objected: %s", qPrintable(box->text()));
      QMetaObject::invokeMethod(box, &QMessageBox::reject, Qt::QueuedConnection);
      QMetaObject::invokeMethod(files_, &QFileDialog::reject, Qt::QueuedConnection);
    }
    return false;
  }

 private:
  QFileDialog* files_;
};

// Acts once on the first pop-up that shows, as soon as it has taken the
// keyboard, and then goes.
class PopupWatch : public QObject {
 public:
  explicit PopupWatch(std::function<void(QWidget*)> act) : QObject(qApp), act_(std::move(act)) {
    qApp->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* popup = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::Show && popup && popup->windowType() == Qt::Popup) {
      qApp->removeEventFilter(this);
      QMetaObject::invokeMethod(
          this,
          [this, popup] {
            act_(popup);
            deleteLater();
          },
          Qt::QueuedConnection);
    }
    return false;
  }

 private:
  std::function<void(QWidget*)> act_;
};

}  // namespace

DialogScript::DialogScript()
    : seams_([this](Seams& seams) {
        seams.dialogObserver = [this](QDialog* dialog) { Meet(dialog); };
      }) {}

void DialogScript::Meet(QDialog* dialog) {
  {
    ShownDialog seen{dialog->metaObject()->className(), dialog->windowTitle(), {}, {}};
    if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
      seen.text = box->text();
    } else if (auto* message = dialog->findChild<QLabel*>("Message")) {
      seen.text = message->text();
    }
    seen.reason = dialog->accessibleDescription();
    shown_.append(seen);
    if (answers_.isEmpty()) {
      ++unexpected_;
      dialog->close();
      return;
    }
    const Answer answer = answers_.takeFirst();
    answer(dialog);
  }
}

DialogScript::~DialogScript() = default;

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
    // the test: it is closed as it shows, with what it said told.
    ObjectionCloser closer(files);
    QMetaObject::invokeMethod(files, "accept");
  };
}

void OnPopup(std::function<void(QWidget* popup)> act) { new PopupWatch(std::move(act)); }

}  // namespace quarnel::testing
