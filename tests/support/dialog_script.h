// Answers the program's modal dialogs in tests, in the order they appear,
// and records what each one showed.
#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <functional>

#include "qt_desktop/seams.h"

namespace quarnel::testing {

struct ShownDialog {
  QString className;
  QString title;
  QString text;    // the message of a message dialog or box
  QString reason;  // the system's reason an error box tells beside its message
};

class DialogScript {
 public:
  using Answer = std::function<void(QDialog*)>;

  DialogScript();
  ~DialogScript();

  // The next dialog that shows gets this answer. A dialog without an answer
  // is closed by its close box and counted as unexpected.
  DialogScript& Then(Answer answer);

  const QList<ShownDialog>& Shown() const { return shown_; }
  int Unexpected() const { return unexpected_; }
  int Pending() const { return static_cast<int>(answers_.size()); }

 private:
  void Meet(QDialog* dialog);

  QList<Answer> answers_;
  QList<ShownDialog> shown_;
  int unexpected_ = 0;
  // Last, so that the observer goes before what it records into.
  ReplacedSeams seams_;
};

// Answers.
DialogScript::Answer PressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
DialogScript::Answer CloseBox();
DialogScript::Answer ChooseFile(const QString& path);

// Acts on the pop-up list that is about to open (a menu's list opened by a
// call that waits until it closes) as soon as it shows and has taken the
// keyboard.
void OnPopup(std::function<void(QWidget* popup)> act);

}  // namespace quarnel::testing
