#include "qt_widgets/message_dialogs.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "logic/window_bounds.h"
#include "qt_desktop/seams.h"
#include "qt_desktop/window_frame.h"

namespace quarnel {
namespace {

// The message: its own line breaks (CR LF, LF or CR) kept, wrapped at
// blanks, and inside a word that is longer than a line (a long file name),
// so that nothing of it is cut off. It is measured and painted from one and
// the same layout. The label's text stays the message as given, which is
// what a screen reader reads.
class TMessageText : public QLabel {
 public:
  TMessageText(const QString& message, int widest, QWidget* parent) : QLabel(message, parent) {
    setTextFormat(Qt::PlainText);
    // As wide as the longest line the text wraps to, and no wider than
    // `widest`.
    QTextLayout layout;
    setFixedWidth(std::max(1, static_cast<int>(std::ceil(Lay(layout, widest).width()))));
    setFixedHeight(static_cast<int>(std::ceil(Lay(layout, width()).height())));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    QTextLayout layout;
    Lay(layout, width());
    layout.draw(&painter, QPointF(0, 0));
  }

 private:
  // The text with each of its line ends as the one break a text layout
  // knows.
  static QString Broken(QString text) {
    text.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    text.replace(QLatin1Char('\r'), QChar::LineSeparator);
    return text;
  }

  // Lays the text out in `layout`, wrapped to `lineWidth`, and gives the
  // size it takes.
  QSizeF Lay(QTextLayout& layout, int lineWidth) const {
    layout.setText(Broken(text()));
    layout.setFont(font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal height = 0;
    qreal widest = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(lineWidth);
      line.setPosition(QPointF(0, height));
      widest = std::max(widest, line.naturalTextWidth());
      height += line.height();
    }
    layout.endLayout();
    return QSizeF(widest, height);
  }
};

// Screen readers take the message dialogs and the error box for what they
// are, alerts, and read them out as they show.
QAccessibleInterface* AlertFactory(const QString& className, QObject* object) {
  if (className != QLatin1String("QDialog") || !object->isWidgetType()) return nullptr;
  if (object->objectName() != QLatin1String("TMessageForm") &&
      object->objectName() != QLatin1String("ErrorBox") &&
      object->objectName() != QLatin1String("LaunchErrorBox")) {
    return nullptr;
  }
  return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::AlertMessage);
}

// The width a caption takes in a window manager's title bar, with the
// bar's icon and buttons beside it. Window managers draw the caption in
// their own font, not Qt's, mostly bold (openbox, xfwm, metacity) and at
// about the desktop's size: it is measured bold in the larger of Qt's title
// font and the desktop's font. Their buttons are about as wide as the bar
// is high, which is the top of a frame already known round another window
// of ours, or else the font's height with some room: the icon, three
// buttons and their spacing take six of them.
int CaptionRoom(const QString& caption) {
  QFont font = QApplication::font("QMdiSubWindowTitleBar");
  const QFont desktop = QApplication::font();
  if (desktop.pointSizeF() > font.pointSizeF()) font.setPointSizeF(desktop.pointSizeF());
  font.setBold(true);
  const QFontMetrics title(font);
  int bar = title.height() + 6;
  for (const QWidget* other : QApplication::topLevelWidgets()) {
    if (other->isVisible()) bar = std::max(bar, QtFrameMargins(other).top());
  }
  return title.horizontalAdvance(caption) + 6 * bar;
}

// The dialog itself: icon and text above a centred row of buttons, as the
// logic describes it.
class TMessageForm : public QDialog {
 public:
  explicit TMessageForm(const MessageDescription& description, QWidget* parent = nullptr)
      : QDialog(parent), description_(description) {
    static const bool installed = [] {
      QAccessible::installFactory(AlertFactory);
      return true;
    }();
    (void)installed;
    setObjectName("TMessageForm");
    MakeFixedDialog(*this);
    setWindowTitle(QString::fromStdString(description.caption));
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(MakeIconAndText());
    layout->addSpacing(8);
    layout->addLayout(MakeButtonRow());
    // Never narrower than its caption needs beside the title bar's icon and
    // buttons, so that a window manager shows the caption whole, also over
    // an empty text.
    auto* room = new QWidget(this);
    room->setFixedSize(CaptionRoom(windowTitle()), 0);
    layout->addWidget(room);
    if (!description.reason.empty()) {
      const QString reason = QString::fromStdString(description.reason);
      if (auto* text = findChild<QLabel*>("Message")) text->setToolTip(reason);
      setAccessibleDescription(reason);
    }
    // Asked now, the window manager's frame is known when the dialog shows;
    // the size is fixed first, since a window manager draws no resize
    // handle round a window of fixed size.
    layout->activate();
    AskFrameExtents(this);
  }

  Answer Result() const { return result_; }

 private:
  // The icon of the kind of message, left of the text.
  QHBoxLayout* MakeIconAndText() {
    QStyle::StandardPixmap icon = QStyle::SP_MessageBoxWarning;
    switch (description_.icon) {
      case MessageIcon::Warning:
        icon = QStyle::SP_MessageBoxWarning;
        break;
      case MessageIcon::Error:
        icon = QStyle::SP_MessageBoxCritical;
        break;
      case MessageIcon::Question:
        icon = QStyle::SP_MessageBoxQuestion;
        break;
    }
    auto* iconLabel = new QLabel(this);
    iconLabel->setObjectName("Image");
    iconLabel->setPixmap(style()->standardIcon(icon).pixmap(32, 32));
    iconLabel->setAlignment(Qt::AlignTop);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int widest =
        screen ? screen->availableGeometry().width() / MessageDescription::kWidestPerScreen : 400;
    auto* text = new TMessageText(QString::fromStdString(description_.text), widest, this);
    text->setObjectName("Message");

    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(iconLabel);
    top->addWidget(text, 1);
    return top;
  }

  // The buttons, all as wide as the widest, centred in a row.
  QHBoxLayout* MakeButtonRow() {
    int widestCaption = 0;
    for (const MessageButton& button : description_.buttons) {
      widestCaption = std::max(
          widestCaption,
          fontMetrics().horizontalAdvance(QString::fromStdString(button.caption).remove('&')));
    }
    const int widest = MessageButtonWidth(widestCaption);
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (const MessageButton& shown : description_.buttons) {
      auto* button = new QPushButton(QString::fromStdString(shown.caption), this);
      button->setObjectName(shown.answer == Answer::Yes  ? "Yes"
                            : shown.answer == Answer::No ? "No"
                                                         : "OK");
      button->setMinimumWidth(widest);
      const Answer answer = shown.answer;
      connect(button, &QPushButton::clicked, this, [this, answer] {
        result_ = answer;
        accept();
      });
      row->addWidget(button);
      if (!first_) first_ = button;
      buttons_.append({shown, button});
      if (answer == description_.defaultAnswer) button->setDefault(true);
    }
    row->addStretch();
    return row;
  }

  QPushButton* ButtonOf(Answer answer) const {
    for (const auto& [shown, button] : buttons_)
      if (shown.answer == answer) return button;
    return nullptr;
  }

 protected:
  void showEvent(QShowEvent* event) override {
    QDialog::showEvent(event);
    if (first_) first_->setFocus(Qt::OtherFocusReason);
    CentreByFrame(*this);
  }

  void keyPressEvent(QKeyEvent* event) override {
    const auto modifiers = event->modifiers() & ~(Qt::AltModifier | Qt::KeypadModifier);
    if (event->key() == Qt::Key_Escape && modifiers == Qt::NoModifier) {
      if (QPushButton* cancel = ButtonOf(description_.escapeAnswer)) cancel->click();
      return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        modifiers == Qt::NoModifier) {
      // Enter chooses the button that has the focus.
      if (auto* focused = qobject_cast<QPushButton*>(focusWidget())) {
        focused->click();
        return;
      }
    }
    for (const auto& [shown, button] : buttons_) {
      if (shown.accessLetter != 0 && event->key() == shown.accessLetter &&
          modifiers == Qt::NoModifier) {
        button->click();
        return;
      }
    }
    QDialog::keyPressEvent(event);
  }

  // The close box and Alt+F4 end here: no button was chosen.
  void reject() override {
    result_ = Answer::Cancel;
    QDialog::reject();
  }

 private:
  MessageDescription description_;
  Answer result_ = Answer::Cancel;
  QPushButton* first_ = nullptr;
  QList<QPair<MessageButton, QPushButton*>> buttons_;
};

}  // namespace

namespace {

constexpr Qt::WindowStates kRefused = Qt::WindowMinimized | Qt::WindowMaximized;

// Brings a fixed dialog back to its normal state whenever something
// minimises or maximises it: a window manager or a decoration that offers
// those buttons all the same.
class StayShown : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* dialog = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::WindowStateChange && (dialog->windowState() & kRefused)) {
      QTimer::singleShot(0, dialog, [dialog] {
        dialog->setWindowState(dialog->windowState() & ~kRefused);
        dialog->show();
        dialog->activateWindow();
      });
    }
    return false;
  }
};

}  // namespace

void MakeFixedDialog(QDialog& dialog) {
  dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  dialog.installEventFilter(new StayShown(&dialog));
}

int ExecDialog(QDialog& dialog) {
  QPointer<QDialog> guard(&dialog);
  QTimer::singleShot(0, &dialog, [guard] {
    const auto& observer = CurrentSeams().dialogObserver;
    if (guard && guard->isVisible() && observer) observer(guard.data());
  });
  return dialog.exec();
}

Answer ShowMessageForm(const MessageDescription& message) {
  TMessageForm form(message, QApplication::activeWindow());
  if (message.purpose == MessagePurpose::ErrorBox) form.setObjectName("ErrorBox");
  if (message.purpose == MessagePurpose::LaunchWarning) form.setObjectName("LaunchErrorBox");
  ExecDialog(form);
  return form.Result();
}

void ShowErrorBox(const QString& message, std::error_code code) {
  // The message dialog's own form, so that a long name without blanks wraps
  // as it does there; the caption is the application's title.
  ShowMessageForm(DescribeErrorBox(
      message.toStdString(),
      code ? QString::fromLocal8Bit(code.message()).toStdString() : std::string()));
}

namespace {

// The frame a window manager that did not say which frame it will put
// round a dialog most likely puts round it: the one it put round a window
// of ours that shows.
QMargins KnownFrame(const QWidget& window) {
  for (const QWidget* other : QApplication::topLevelWidgets()) {
    if (other == &window || !other->isVisible()) continue;
    const QMargins margins = QtFrameMargins(other);
    if (!margins.isNull()) return margins;
  }
  return {};
}

}  // namespace

void CentreByFrame(QWidget& window) {
  const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  QMargins frame = QtFrameMargins(&window);
  if (frame.isNull()) {
    const FrameExtents told = RequestFrameExtents(&window);
    frame = told.kind == FrameExtents::Kind::Known ? told.margins : KnownFrame(window);
  }
  const QRect area = screen->geometry();
  const QRect framed = window.geometry().marginsAdded(frame);
  const OuterRect placed = CentredOn(framed.width(), framed.height(),
                                     {area.left(), area.top(), area.width(), area.height()});
  const QRect outer(placed.left, placed.top, placed.width, placed.height);
  // The client area, placed inside the frame: a move would place the frame
  // itself once Qt knows it, and count it twice.
  window.setGeometry(outer.marginsRemoved(frame));
}

}  // namespace quarnel
