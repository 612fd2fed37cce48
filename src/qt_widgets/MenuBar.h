// The menu bar: a flat tool bar with one caption button per top entry of a
// main menu, which drops that entry's list below the button. It takes a
// snapshot of each entry's caption, check, enabled state, hint and picture
// when the menu is set; later changes reach it only when the menu is set anew.
#pragma once

#include <QList>
#include <QPointer>
#include <QToolButton>

#include "logic/menu_keys.h"
#include "qt_widgets/components.h"

class QKeyEvent;
class QMenu;

namespace quarnel {

class TMenuBar : public TToolBar {
  Q_OBJECT
  Q_PROPERTY(QObject* Menu READ MenuObject WRITE SetMenuObject)

 public:
  explicit TMenuBar(QWidget* parent);
  ~TMenuBar() override;

  TMainMenu* Menu() const { return menu_; }
  // Rebuilds the buttons from `menu`; nothing happens for the menu the bar
  // has already, and nullptr leaves the bar empty.
  void SetMenu(TMainMenu* menu);

  QList<QToolButton*> Buttons() const;
  // The top entry a button shows, or nullptr once that entry is gone.
  TMenuItem* Entry(int index) const;

  // Drops the list of the button at `index`, and goes on to the lists of the
  // neighbouring buttons while the user moves with Left and Right. With
  // `byKeyboard` the list opens with its first entry highlighted.
  void DropDown(int index, bool byKeyboard);

  // The button the keyboard has highlighted (after Alt alone), or -1.
  int HighlightedIndex() const;

  // The width the buttons take side by side.
  int ContentWidth() const;

 signals:
  // Ctrl+Tab (`forward`) or Ctrl+Shift+Tab pressed in the window: the window
  // turns its page.
  void PageKey(bool forward);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QObject* MenuObject() const { return menu_; }
  void SetMenuObject(QObject* menu) { SetMenu(qobject_cast<TMainMenu*>(menu)); }
  void Bind(int index, TMenuItem* entry);
  void Relayout();
  static int ButtonWidth(const QToolButton* button);
  // The steps of the key handling; each says whether it took the key.
  bool MoveBetweenLists(QMenu* list, const QKeyEvent* key);
  bool TakeWindowKey(const QKeyEvent* key);
  bool ChooseByLetter(QMenu* list, const QKeyEvent* key);
  bool MoveAmongButtons(const QKeyEvent* key);
  bool OpenByAccessLetter(const QKeyEvent* key);
  void Highlight(int index);
  void EndHighlight();

  struct Button {
    QToolButton* button;
    QPointer<TMenuItem> entry;
  };
  QPointer<TMainMenu> menu_;
  QList<Button> buttons_;
  int move_ = 0;          // -1 or +1 while a list closes to open a neighbour's
  int highlighted_ = -1;  // the button Alt alone highlighted
  WindowKeys keys_;
  QPointer<QWidget> focusBefore_;
};

}  // namespace quarnel
