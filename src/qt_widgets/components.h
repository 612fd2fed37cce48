// The components the form layouts are built from, where Qt has no class of
// the same behaviour: menu entries with captions, pictures and shortcut
// texts, the main menu, the image list, bars, pages and buttons.
//
// Every component may carry a tag, an integer kept as the Qt property "Tag";
// 0, the default, means none.
#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QFrame>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>

namespace quarnel {

int ComponentTag(const QObject* component);

// A caption as a screen reader says it: without the "&" that marks its
// access letter ("&&" stands for "&").
QString CaptionWithoutAccessKey(const QString& caption);

// Sets what a component shows as its caption: a menu entry's or page's
// caption, a label's or button's text, a group's title, a window's title.
// False for a component that shows no caption.
bool SetComponentCaption(QObject* component, const QString& caption);
void SetComponentTag(QObject* component, int tag);

// A list of pictures, shared by menus and tool bars by index.
class TImageList : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  void Add(const QIcon& icon) { icons_.append(icon); }
  int Count() const { return static_cast<int>(icons_.size()); }
  // The picture at `index`, or a null icon for an index without one.
  QIcon Icon(int index) const;

 private:
  QList<QIcon> icons_;
};

class TMainMenu;

// A menu entry. Its caption may mark an access letter with "&"; a caption of
// "-" makes a separator. An entry with sub-entries drops them as a list.
class TMenuItem : public QAction {
  Q_OBJECT
 public:
  explicit TMenuItem(QObject* parent);

  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption);

  // The shortcut text shown at the right of the entry, e.g. "Strg+O".
  QString ShortCutText() const { return shortcutText_; }
  void SetShortCutText(const QString& text);

  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int index);

  // A hint of the entry's own; none by default.
  QString Hint() const { return hint_; }
  void SetHint(const QString& hint) { hint_ = hint; }

  // The entry's list of sub-entries, made when the first one is added.
  QMenu* List() const { return list_; }
  QList<TMenuItem*> Items() const { return items_; }
  void Add(TMenuItem* item);

  TMainMenu* MainMenu() const;

  // Choosing the entry from code: its handler runs only while it is enabled.
  void Click();

 protected:
  // The shortcut is shown, and told to screen readers, but the keys are the
  // window's: the entry does not run from its own shortcut.
  bool event(QEvent* event) override;

 private:
  void UpdateText();

  QString caption_;
  QString shortcutText_;
  QString hint_;
  int imageIndex_ = -1;
  QMenu* list_ = nullptr;
  QList<TMenuItem*> items_;
};

// The main menu: its top entries and the pictures its entries show.
class TMainMenu : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  QList<TMenuItem*> Items() const { return items_; }
  void Add(TMenuItem* item) { items_.append(item); }
  TImageList* Images() const { return images_; }
  void SetImages(TImageList* images) { images_ = images; }

 private:
  QList<TMenuItem*> items_;
  TImageList* images_ = nullptr;
};

// The bar at the top of a window that holds other bars in bands.
class TCoolBar : public QFrame {
  Q_OBJECT
 public:
  explicit TCoolBar(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A flat tool bar whose buttons stand where the layout puts them.
class TToolBar : public QFrame {
  Q_OBJECT
 public:
  explicit TToolBar(QWidget* parent);
  TImageList* Images() const { return images_; }
  void SetImages(TImageList* images) { images_ = images; }
  // Whether the edge line along the top is drawn; it is by default.
  void SetTopEdge(bool shown) { topEdge_ = shown; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TImageList* images_ = nullptr;
  bool topEdge_ = true;
};

// A button of a tool bar: a picture, and its hint as a tooltip.
class TToolButton : public QToolButton {
  Q_OBJECT
 public:
  explicit TToolButton(QWidget* parent);
  QString Hint() const { return toolTip(); }
  void SetHint(const QString& hint) { setToolTip(hint); }
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int index, const TImageList* images);

  // The menu entry whose command the button runs: the button is named for
  // screen readers by that entry's caption, in whatever language it is,
  // while its hint stays its tooltip.
  void NameAfter(TMenuItem* entry);

 protected:
  // A button that shows only a picture and runs no entry's command is named
  // by its hint.
  bool event(QEvent* event) override;

 private:
  int imageIndex_ = -1;
  bool namedAfterEntry_ = false;
};

// A separator between tool buttons.
class TToolSeparator : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class TPageControl : public QTabWidget {
  Q_OBJECT
 public:
  explicit TPageControl(QWidget* parent);
};

// A page of a page control; its caption is the page's tab text.
class TTabSheet : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;
  QString Caption() const;
  void SetCaption(const QString& caption);
  TPageControl* PageControl() const;
  int PageIndex() const;

 protected:
  // The text pane the page holds is named for screen readers by the page's
  // word, its caption without the file name that follows " - ".
  void childEvent(QChildEvent* event) override;

 private:
  void NameChild(QObject* child) const;
};

// A line or frame drawn for looks; this one draws only its top edge.
class TBevel : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A picture stretched to the box, without keeping its proportions.
class TImage : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;
  QImage Picture() const { return picture_; }
  void SetPicture(const QImage& picture);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
};

// A flat button that shows only its caption, takes no focus and lights up
// under the mouse.
class TSpeedButton : public QAbstractButton {
  Q_OBJECT
 public:
  explicit TSpeedButton(QWidget* parent);
  QSize sizeHint() const override;

 protected:
  // The hint, where the button leads, describes it for screen readers.
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};

class TStatusBar : public QStatusBar {
  Q_OBJECT
 public:
  explicit TStatusBar(QWidget* parent);
};

}  // namespace quarnel
