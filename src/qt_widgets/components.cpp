#include "qt_widgets/components.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QChildEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QProxyStyle>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>
#include <QTranslator>
#include <algorithm>

namespace quarnel {

int ComponentTag(const QObject* component) { return component->property("Tag").toInt(); }

void SetComponentTag(QObject* component, int tag) { component->setProperty("Tag", tag); }

QString CaptionWithoutAccessKey(const QString& caption) {
  QString name;
  name.reserve(caption.size());
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    name += caption[i];
  }
  return name;
}

namespace {

// Tells screen readers that the name of `owner`'s child `index` changed;
// Qt tells it for widgets of its own, not for menu entries and tabs.
void TellNameChanged(QObject* owner, int index) {
  if (index < 0) return;
  QAccessibleEvent event(owner, QAccessible::NameChanged);
  event.setChild(index);
  QAccessible::updateAccessibility(&event);
}

}  // namespace

bool SetComponentCaption(QObject* component, const QString& caption) {
  if (auto* item = qobject_cast<TMenuItem*>(component)) {
    item->SetCaption(caption);
  } else if (auto* sheet = qobject_cast<TTabSheet*>(component)) {
    sheet->SetCaption(caption);
  } else if (auto* label = qobject_cast<QLabel*>(component)) {
    label->setText(caption);
  } else if (auto* button = qobject_cast<QAbstractButton*>(component)) {
    button->setText(caption);
  } else if (auto* group = qobject_cast<QGroupBox*>(component)) {
    group->setTitle(caption);
  } else if (auto* widget = qobject_cast<QWidget*>(component); widget && widget->isWindow()) {
    widget->setWindowTitle(caption);
  } else {
    return false;
  }
  return true;
}

QIcon TImageList::Icon(int index) const {
  return index >= 0 && index < icons_.size() ? icons_[index] : QIcon();
}

TMenuItem::TMenuItem(QObject* parent) : QAction(parent) {
  // The keys are the window's (see event()); the shortcut is live only
  // while the entry's own list has the focus.
  setShortcutContext(Qt::WidgetShortcut);
}

void TMenuItem::SetCaption(const QString& caption) {
  caption_ = caption;
  setSeparator(caption == "-");
  UpdateText();
  if (list_) list_->setTitle(caption);
  for (QObject* shownIn : associatedObjects()) {
    if (auto* menu = qobject_cast<QMenu*>(shownIn))
      TellNameChanged(menu, static_cast<int>(menu->actions().indexOf(this)));
  }
}

namespace {

// The key names the lists show beside their entries: German, "Strg", in
// both languages, as the layouts write them.
class ShortcutKeyNames : public QTranslator {
 public:
  using QTranslator::QTranslator;
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* source, const char*, int) const override {
    return qstrcmp(context, "QShortcut") == 0 && qstrcmp(source, "Ctrl") == 0 ? QString("Strg")
                                                                              : QString();
  }
};

}  // namespace

void TMenuItem::SetShortCutText(const QString& text) {
  static const bool keyNamesInstalled =
      QCoreApplication::installTranslator(new ShortcutKeyNames(qApp));
  (void)keyNamesInstalled;
  shortcutText_ = text;
  // The text is the German key name and a letter; the entry's shortcut is
  // shown by the list and told to screen readers as a key binding.
  QString portable = text;
  portable.replace("Strg+", "Ctrl+");
  setShortcut(QKeySequence::fromString(portable, QKeySequence::PortableText));
}

bool TMenuItem::event(QEvent* event) {
  if (event->type() == QEvent::Shortcut) return true;
  return QAction::event(event);
}

void TMenuItem::UpdateText() {
  // A separator shows no text; QMenu would draw it as a section title.
  setText(isSeparator() ? QString() : caption_);
}

void TMenuItem::SetImageIndex(int index) {
  imageIndex_ = index;
  const TMainMenu* menu = MainMenu();
  setIcon(menu && menu->Images() ? menu->Images()->Icon(index) : QIcon());
}

namespace {

// Menu lists draw nothing beside an entry that could carry a mark but does
// not; a marked entry shows its mark. The style's own way draws an empty box.
class MarkOnlyWhenChecked : public QProxyStyle {
 public:
  MarkOnlyWhenChecked() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (element == CE_MenuItem && item && !item->checked &&
        item->checkType != QStyleOptionMenuItem::NotCheckable) {
      QStyleOptionMenuItem unmarked = *item;
      unmarked.checkType = QStyleOptionMenuItem::NotCheckable;
      QProxyStyle::drawControl(element, &unmarked, painter, widget);
      return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
  }
};

}  // namespace

void TMenuItem::Add(TMenuItem* item) {
  if (!list_) {
    list_ = new QMenu;
    auto* style = new MarkOnlyWhenChecked;
    style->setParent(list_);
    list_->setStyle(style);
    list_->setObjectName(objectName() + "List");
    list_->setTitle(caption_);
    connect(this, &QObject::destroyed, list_, &QObject::deleteLater);
    setMenu(list_);
  }
  items_.append(item);
  list_->addAction(item);
}

TMainMenu* TMenuItem::MainMenu() const {
  for (QObject* owner = parent(); owner; owner = owner->parent()) {
    if (auto* menu = qobject_cast<TMainMenu*>(owner)) return menu;
  }
  return nullptr;
}

void TMenuItem::Click() {
  if (isEnabled()) trigger();
}

namespace {

// An etched line along the widget's top edge: dark over light.
void DrawEtchedTopLine(QWidget& widget) {
  QPainter painter(&widget);
  painter.setPen(widget.palette().color(QPalette::Dark));
  painter.drawLine(0, 0, widget.width() - 1, 0);
  painter.setPen(widget.palette().color(QPalette::Light));
  painter.drawLine(0, 1, widget.width() - 1, 1);
}

}  // namespace

TCoolBar::TCoolBar(QWidget* parent) : QFrame(parent) {}

void TCoolBar::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  // A band's gripper: a raised line at the left end of each bar.
  QPainter painter(this);
  for (QObject* child : children()) {
    auto* bar = qobject_cast<QWidget*>(child);
    if (!bar || !bar->isVisible()) continue;
    const QRect area = bar->geometry();
    const int x = area.left() - 6;
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(x, area.top() + 2, x, area.bottom() - 2);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(x + 1, area.top() + 2, x + 1, area.bottom() - 2);
  }
}

TToolBar::TToolBar(QWidget* parent) : QFrame(parent) {}

void TToolBar::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  if (topEdge_) DrawEtchedTopLine(*this);
}

TToolButton::TToolButton(QWidget* parent) : QToolButton(parent) {
  setAutoRaise(true);
  setToolButtonStyle(Qt::ToolButtonIconOnly);
  setIconSize(QSize(16, 16));
  setFocusPolicy(Qt::NoFocus);
}

void TToolButton::SetImageIndex(int index, const TImageList* images) {
  imageIndex_ = index;
  setIcon(images ? images->Icon(index) : QIcon());
}

void TToolButton::NameAfter(TMenuItem* entry) {
  namedAfterEntry_ = true;
  const auto name = [this, entry] { setAccessibleName(CaptionWithoutAccessKey(entry->Caption())); };
  connect(entry, &QAction::changed, this, name);
  name();
}

bool TToolButton::event(QEvent* event) {
  if (event->type() == QEvent::ToolTipChange && !namedAfterEntry_) setAccessibleName(toolTip());
  return QToolButton::event(event);
}

void TToolSeparator::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QStyleOption option;
  option.initFrom(this);
  option.state |= QStyle::State_Horizontal;
  option.rect = rect();
  style()->drawPrimitive(QStyle::PE_IndicatorToolBarSeparator, &option, &painter, this);
}

namespace {

// The page tabs. The tab with the keyboard's focus carries a frame in the
// text's colour, which stands out from the tab as a focus mark must (3:1 or
// more), light desktop or dark; the style's own mark is too faint.
class TTabBar : public QTabBar {
 public:
  using QTabBar::QTabBar;

 protected:
  void paintEvent(QPaintEvent* event) override {
    QTabBar::paintEvent(event);
    if (!hasFocus() || currentIndex() < 0) return;
    QPainter painter(this);
    const int inset = std::max(2, style()->pixelMetric(QStyle::PM_TabBarTabShiftVertical) + 3);
    QPen pen(palette().color(QPalette::WindowText));
    pen.setWidth(1);
    painter.setPen(pen);
    painter.drawRect(tabRect(currentIndex()).adjusted(inset, inset, -inset - 1, -inset - 1));
  }
};

}  // namespace

TPageControl::TPageControl(QWidget* parent) : QTabWidget(parent) {
  auto* tabs = new TTabBar(this);
  tabs->setObjectName("qt_tabwidget_tabbar");
  setTabBar(tabs);
  tabBar()->setAttribute(Qt::WA_Hover);  // tabs light up under the mouse
  setDocumentMode(false);
}

TPageControl* TTabSheet::PageControl() const {
  // QTabWidget keeps its pages in a stacked widget of its own.
  QWidget* stack = parentWidget();
  return stack ? qobject_cast<TPageControl*>(stack->parentWidget()) : nullptr;
}

int TTabSheet::PageIndex() const {
  const TPageControl* pages = PageControl();
  return pages ? pages->indexOf(const_cast<TTabSheet*>(this)) : -1;
}

QString TTabSheet::Caption() const {
  const TPageControl* pages = PageControl();
  return pages ? pages->tabText(PageIndex()) : windowTitle();
}

void TTabSheet::SetCaption(const QString& caption) {
  setWindowTitle(caption);
  if (TPageControl* pages = PageControl()) {
    pages->setTabText(PageIndex(), caption);
    TellNameChanged(pages->tabBar(), PageIndex());
  }
  for (QObject* child : children()) NameChild(child);
}

void TTabSheet::childEvent(QChildEvent* event) {
  QWidget::childEvent(event);
  // A child is whole only once polished; an added one may still be under way.
  if (event->added() || event->polished()) NameChild(event->child());
}

void TTabSheet::NameChild(QObject* child) const {
  // Panels, group boxes and labels are named by their own captions.
  if (auto* widget = qobject_cast<QAbstractScrollArea*>(child)) {
    widget->setAccessibleName(windowTitle().section(" - ", 0, 0));
  }
}

void TBevel::paintEvent(QPaintEvent*) { DrawEtchedTopLine(*this); }

void TImage::SetPicture(const QImage& picture) {
  picture_ = picture;
  update();
}

void TImage::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(rect(), picture_);
}

TSpeedButton::TSpeedButton(QWidget* parent) : QAbstractButton(parent) {
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
}

bool TSpeedButton::event(QEvent* event) {
  if (event->type() == QEvent::ToolTipChange) setAccessibleDescription(toolTip());
  return QAbstractButton::event(event);
}

QSize TSpeedButton::sizeHint() const {
  return fontMetrics().size(Qt::TextShowMnemonic, text()) + QSize(6, 6);
}

void TSpeedButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (underMouse() && isEnabled()) {
    // A flat button shows its edge only while the mouse is over it.
    painter.setPen(palette().color(isDown() ? QPalette::Dark : QPalette::Light));
    painter.drawLine(0, 0, width() - 1, 0);
    painter.drawLine(0, 0, 0, height() - 1);
    painter.setPen(palette().color(isDown() ? QPalette::Light : QPalette::Dark));
    painter.drawLine(width() - 1, 0, width() - 1, height() - 1);
    painter.drawLine(0, height() - 1, width() - 1, height() - 1);
  }
  painter.setPen(palette().color(QPalette::ButtonText));
  painter.drawText(rect(), Qt::AlignCenter | Qt::TextShowMnemonic, text());
}

TStatusBar::TStatusBar(QWidget* parent) : QStatusBar(parent) { setSizeGripEnabled(true); }

}  // namespace quarnel
