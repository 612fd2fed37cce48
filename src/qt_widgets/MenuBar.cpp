#include "qt_widgets/MenuBar.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <string>
#include <vector>

namespace quarnel {
namespace {

// A caption button. Its access letter (Alt with the letter after "&") drops
// its list instead of clicking it.
class TMenuBarButton : public QToolButton {
 public:
  TMenuBarButton(TMenuBar* bar, int index) : QToolButton(bar), bar_(bar), index_(index) {
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QToolButton::pressed, this, [this] {
      // Mouse presses drop the list at once, as menu bars do.
      QTimer::singleShot(0, bar_, [bar = bar_, i = index_] { bar->DropDown(i, false); });
    });
  }

 protected:
  bool event(QEvent* event) override {
    if (event->type() == QEvent::Shortcut) {
      bar_->DropDown(index_, true);
      return true;
    }
    return QToolButton::event(event);
  }

 private:
  TMenuBar* bar_;
  int index_;
};

void SelectFirstEntry(QMenu* list) {
  for (QAction* action : list->actions()) {
    if (action->isVisible() && !action->isSeparator() && action->isEnabled()) {
      list->setActiveAction(action);
      return;
    }
  }
}

}  // namespace

TMenuBar::TMenuBar(QWidget* parent) : TToolBar(parent) {
  setFrameShape(QFrame::NoFrame);
  SetTopEdge(false);  // a menu bar has no edge lines
  qApp->installEventFilter(this);
}

TMenuBar::~TMenuBar() { qApp->removeEventFilter(this); }

void TMenuBar::SetMenu(TMainMenu* menu) {
  if (menu == menu_) return;
  if (menu_) {
    EndHighlight();
    while (!buttons_.isEmpty()) delete buttons_.takeLast().button;
  }
  menu_ = menu;
  if (!menu_) return;
  const QList<TMenuItem*> entries = menu_->Items();
  for (int i = static_cast<int>(buttons_.size()); i < entries.size(); ++i) {
    auto* button = new TMenuBarButton(this, i);
    button->setObjectName(QString("MenuBarButton%1").arg(i));
    buttons_.append({button, nullptr});
    Bind(i, entries[i]);
    button->show();
  }
  for (int i = 0; i < entries.size(); ++i) Bind(i, entries[i]);
  Relayout();
}

void TMenuBar::Bind(int index, TMenuItem* entry) {
  Button& slot = buttons_[index];
  QToolButton* button = slot.button;
  slot.entry = entry;
  button->setText(entry->Caption());
  button->setCheckable(entry->isChecked());
  button->setChecked(entry->isChecked());
  button->setEnabled(entry->isEnabled());
  button->setToolTip(entry->Hint());
  const TImageList* images = Images();
  button->setIcon(images ? images->Icon(entry->ImageIndex()) : QIcon());
  button->setVisible(entry->isVisible());
}

int TMenuBar::ButtonWidth(const QToolButton* button) {
  return std::max(23, button->sizeHint().width());
}

void TMenuBar::Relayout() {
  // Buttons 21 pixels high, each as wide as its caption needs.
  int x = 0;
  for (const Button& slot : buttons_) {
    if (!slot.button->isVisibleTo(this)) continue;
    slot.button->setGeometry(x, (height() - 21) / 2, ButtonWidth(slot.button), 21);
    x += slot.button->width();
  }
}

int TMenuBar::ContentWidth() const {
  int width = 0;
  for (const Button& slot : buttons_) {
    if (slot.button->isVisibleTo(this)) width += ButtonWidth(slot.button);
  }
  return width;
}

QList<QToolButton*> TMenuBar::Buttons() const {
  QList<QToolButton*> buttons;
  for (const Button& slot : buttons_) buttons.append(slot.button);
  return buttons;
}

TMenuItem* TMenuBar::Entry(int index) const {
  return index >= 0 && index < buttons_.size() ? buttons_[index].entry.data() : nullptr;
}

int TMenuBar::HighlightedIndex() const { return highlighted_; }

void TMenuBar::DropDown(int index, bool byKeyboard) {
  EndHighlight();
  while (index >= 0 && index < buttons_.size()) {
    TMenuItem* entry = buttons_[index].entry;
    QToolButton* button = buttons_[index].button;
    QMenu* list = entry ? entry->List() : nullptr;
    if (!list || !button->isEnabled()) return;
    move_ = 0;
    button->setDown(true);
    list->installEventFilter(this);
    if (byKeyboard) QTimer::singleShot(0, list, [list] { SelectFirstEntry(list); });
    QPointer<QToolButton> guard(button);
    // The button is released as the list closes: a chosen entry's command
    // runs before the list's `exec` returns, and one that shows a dialog
    // would leave the button drawn pressed as long as the dialog is open.
    const QMetaObject::Connection release =
        connect(list, &QMenu::aboutToHide, button, [button] { button->setDown(false); });
    list->exec(button->mapToGlobal(QPoint(0, button->height())));
    disconnect(release);
    list->removeEventFilter(this);
    if (guard) guard->setDown(false);
    if (move_ == 0) return;
    const int count = static_cast<int>(buttons_.size());
    index = (index + move_ + count) % count;
    byKeyboard = true;
  }
}

void TMenuBar::Highlight(int index) {
  if (buttons_.isEmpty()) return;
  if (highlighted_ < 0) focusBefore_ = QApplication::focusWidget();
  if (highlighted_ >= 0 && highlighted_ < buttons_.size()) {
    buttons_[highlighted_].button->setDown(false);
  }
  const bool starting = highlighted_ < 0;
  highlighted_ = index;
  buttons_[index].button->setDown(true);
  // A screen reader hears that the menu bar is in use and which button is
  // highlighted, as it hears of a focus.
  if (starting) {
    QAccessibleEvent started(this, QAccessible::MenuStart);
    QAccessible::updateAccessibility(&started);
  }
  QAccessibleEvent focused(buttons_[index].button, QAccessible::Focus);
  QAccessible::updateAccessibility(&focused);
}

void TMenuBar::EndHighlight() {
  if (highlighted_ >= 0 && highlighted_ < buttons_.size()) {
    buttons_[highlighted_].button->setDown(false);
    QAccessibleEvent ended(this, QAccessible::MenuEnd);
    QAccessible::updateAccessibility(&ended);
  }
  highlighted_ = -1;
}

bool TMenuBar::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (auto* list = qobject_cast<QMenu*>(watched); list && type == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    return MoveBetweenLists(list, key) || ChooseByLetter(list, key);
  }
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || widget->window() != window() || QApplication::activePopupWidget()) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  if (TakeWindowKey(key)) return true;
  if (type != QEvent::KeyPress || highlighted_ < 0) return false;
  return MoveAmongButtons(key) || OpenByAccessLetter(key);
}

bool TMenuBar::MoveBetweenLists(QMenu* list, const QKeyEvent* key) {
  // Left and Right move to the list of the neighbouring button.
  if (key->key() != Qt::Key_Left && key->key() != Qt::Key_Right) return false;
  move_ = key->key() == Qt::Key_Left ? -1 : 1;
  list->close();
  return true;
}

bool TMenuBar::ChooseByLetter(QMenu* list, const QKeyEvent* key) {
  // A letter typed in the list highlights or runs the entry it marks, by
  // the rule every window follows; running goes through Return, so that a
  // disabled entry stays as Qt keeps it.
  const QString text = key->text();
  if (text.size() != 1 || !text[0].isLetterOrNumber() ||
      (key->modifiers() & Qt::ControlModifier) != 0)
    return false;
  QList<QAction*> entries;
  std::vector<std::string> captions;
  int highlighted = -1;
  for (QAction* action : list->actions()) {
    if (!action->isVisible()) continue;
    if (action == list->activeAction()) highlighted = static_cast<int>(entries.size());
    entries.append(action);
    captions.push_back(action->isSeparator() ? std::string() : action->text().toStdString());
  }
  const ListLetter choice = LetterInList(captions, highlighted, text.toStdString());
  if (choice.entry < 0) return false;
  list->setActiveAction(entries[choice.entry]);
  if (choice.run) {
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(list, &enter);
  }
  return true;
}

bool TMenuBar::TakeWindowKey(const QKeyEvent* key) {
  // The window's keys as every window means them: Alt alone and F10 toggle
  // the highlight of the first button, Ctrl+Tab turns the page.
  KeyEvent event;
  switch (key->key()) {
    case Qt::Key_Alt:
      event.key = Key::Alt;
      break;
    case Qt::Key_F10:
      event.key = Key::F10;
      break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      event.key = Key::Tab;
      break;
    default:
      event.key = Key::Other;
      break;
  }
  event.down = key->type() == QEvent::KeyPress;
  event.repeat = key->isAutoRepeat();
  event.shift = (key->modifiers() & Qt::ShiftModifier) != 0;
  event.ctrl = (key->modifiers() & Qt::ControlModifier) != 0;
  switch (keys_.Take(event)) {
    case KeyMeaning::ToggleMenuBar:
      if (highlighted_ >= 0) {
        EndHighlight();
      } else {
        Highlight(0);
      }
      return true;
    case KeyMeaning::NextPage:
      emit PageKey(true);
      return true;
    case KeyMeaning::PreviousPage:
      emit PageKey(false);
      return true;
    case KeyMeaning::None:
      return false;
  }
  return false;
}

bool TMenuBar::MoveAmongButtons(const QKeyEvent* key) {
  // While a button is highlighted the keys move among the buttons.
  const int count = static_cast<int>(buttons_.size());
  switch (key->key()) {
    case Qt::Key_Left:
      Highlight((highlighted_ - 1 + count) % count);
      return true;
    case Qt::Key_Right:
      Highlight((highlighted_ + 1) % count);
      return true;
    case Qt::Key_Down:
    case Qt::Key_Up:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      DropDown(highlighted_, true);
      return true;
    case Qt::Key_Escape:
      EndHighlight();
      return true;
    default:
      return false;
  }
}

bool TMenuBar::OpenByAccessLetter(const QKeyEvent* key) {
  // A letter opens the list of the button whose access letter it is; any
  // other key ends the highlight and goes on to the window.
  const QString text = key->text().toUpper();
  for (int i = 0; i < buttons_.size() && !text.isEmpty(); ++i) {
    const QString caption = buttons_[i].button->text();
    const qsizetype amp = caption.indexOf('&');
    if (amp >= 0 && amp + 1 < caption.size() && caption[amp + 1].toUpper() == text[0]) {
      DropDown(i, true);
      return true;
    }
  }
  EndHighlight();
  return false;
}

}  // namespace quarnel
