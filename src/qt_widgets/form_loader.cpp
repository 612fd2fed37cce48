/*
 * Turns layout text into the live widgets, menus and image lists of a form. Parse gives one Entry
 * per layout line, and LayoutBuilder goes over these several times: it makes the components,
 * applies settings and geometry, then links components that name each other, and finally aligns
 * them. The passes share the name table and a component list that runs parallel to the entries, so
 * their order matters. Factories and SettingHandlers are the tables that map class names and
 * setting keys to code, and AnchorKeeper objects stay behind to move children when their parent is
 * resized. A layout that cannot be followed ends the build through Fail.
 */
#include "qt_widgets/form_loader.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QEvent>
#include <QFile>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QWidget>

#include "qt_widgets/application.h"
#include "qt_widgets/components.h"
#include "qt_widgets/rich_edit.h"

namespace quarnel {
namespace {

// A control made inside its parent widget, or a component owned by its
// parent object.
template <typename Widget>
QObject* MakeWidget(QObject* parent) {
  // A parent that is not a widget casts to null, so the control then starts without a parent
  // widget.
  return new Widget(qobject_cast<QWidget*>(parent));
}

template <typename Component>
QObject* MakeComponent(QObject* parent) {
  return new Component(parent);
}

// The table is built on the first call, so a class can be registered at any time, even while other
// static objects are still being set up. Changes made through the returned reference last for the
// whole program.
QHash<QString, ComponentFactory>& Factories() {
  static QHash<QString, ComponentFactory> factories = {
      {"TCoolBar", MakeWidget<TCoolBar>},
      {"TToolBar", MakeWidget<TToolBar>},
      {"TToolButton", MakeWidget<TToolButton>},
      {"TToolSeparator", MakeWidget<TToolSeparator>},
      {"TPageControl", MakeWidget<TPageControl>},
      {"TTabSheet", MakeWidget<TTabSheet>},
      {"TRichEdit", MakeWidget<TRichEdit>},
      {"TStatusBar", MakeWidget<TStatusBar>},
      {"TImageList", MakeComponent<TImageList>},
      {"TMainMenu", MakeComponent<TMainMenu>},
      {"TMenuItem", MakeComponent<TMenuItem>},
      {"TLabel", MakeWidget<QLabel>},
      {"TButton", MakeWidget<QPushButton>},
      {"TBitBtn", MakeWidget<QPushButton>},
      {"TCheckBox", MakeWidget<QCheckBox>},
      {"TRadioButton", MakeWidget<QRadioButton>},
      {"TGroupBox", MakeWidget<QGroupBox>},
      {"TPanel", MakeWidget<QFrame>},
      {"TBevel", MakeWidget<TBevel>},
      {"TImage", MakeWidget<TImage>},
      {"TSpeedButton", MakeWidget<TSpeedButton>},
  };
  return factories;
}

// One line of a layout, as the layout reader gave it, with its texts for
// Qt.
struct Entry {
  // Has, ToInt and Fail go through this original entry; Get and the loop in Configure read the Qt
  // copies of its settings.
  LayoutEntry source;
  QString className;
  QString name;
  QList<QPair<QString, QString>> settings;

  // Returns the first setting with this key. A key that is present with an empty value gives the
  // empty text, not the fallback.
  QString Get(const QString& key, const QString& fallback = {}) const {
    for (const auto& [k, v] : settings) {
      if (k == key) return v;
    }
    return fallback;
  }
  bool Has(const QString& key) const { return source.Has(key.toStdString()); }
};

// Does not return, so callers may use a pointer or index right after the check that calls it.
[[noreturn]] void Fail(const Entry& entry, const QString& what) {
  entry.source.Fail(what.toStdString());
}

QList<Entry> Parse(const QString& text) {
  QList<Entry> entries;
  for (LayoutEntry& read : ParseFormLayout(text.toStdString())) {
    Entry entry;
    entry.className = QString::fromStdString(read.className);
    entry.name = QString::fromStdString(read.name);
    for (const auto& [key, value] : read.settings) {
      entry.settings.append({QString::fromStdString(key), QString::fromStdString(value)});
    }
    // Moved last, because the name, class and settings above are still read from it.
    entry.source = std::move(read);
    entries.append(entry);
  }
  return entries;
}

int ToInt(const Entry& entry, const QString& key, int fallback = 0) {
  return entry.source.Int(key.toStdString(), fallback);
}

// Keeps the children of one parent where their alignment and anchors say
// when the parent changes its size.
class AnchorKeeper : public QObject {
 public:
  // `designed` is the parent's size in the layout, not its present one; the gaps that anchors keep
  // are measured against it. The parent owns the keeper, and both go together.
  AnchorKeeper(QWidget* parent, QSize designed) : QObject(parent), designed_(designed) {
    parent->installEventFilter(this);
  }

  void Add(QWidget* child, QRect designed, const QString& align, const QString& anchors) {
    items_.append({child, designed, align, anchors});
  }

  // Works each position out afresh from the designed rectangles instead of the current ones, so
  // repeated resizing adds up no rounding or drift. Aligned children are stacked in the order they
  // were added: `top` and `bottom` mark the strip that is still free.
  void Apply() {
    auto* parent = static_cast<QWidget*>(this->parent());
    const QSize size = parent->size();
    int top = 0;
    int bottom = size.height();
    for (const Item& item : items_) {
      QRect r = item.designed;
      if (item.align == "top") {
        // Two top rows of height 30 and 20 land at y 0 and 30, leaving the free strip to begin at
        // 50.
        r = QRect(0, top, size.width(), r.height());
        top += r.height();
      } else if (item.align == "bottom") {
        bottom -= r.height();
        r = QRect(0, bottom, size.width(), r.height());
      } else if (item.align == "client") {
        // Takes the strip left by the rows added before it and does not narrow it, so rows that
        // should border on it have to come earlier in the layout.
        r = QRect(0, top, size.width(), bottom - top);
      } else {
        // QRect::right() is left + width - 1, hence the extra 1. In a parent designed 400 wide, a
        // child at 300 with width 80 has right() 379 and a gap of 400 - 379 - 1 = 20.
        const int rightGap = designed_.width() - item.designed.right() - 1;
        const int bottomGap = designed_.height() - item.designed.bottom() - 1;
        const bool left = item.anchors.contains('l'), right = item.anchors.contains('r');
        const bool up = item.anchors.contains('t'), down = item.anchors.contains('b');
        // With that child and a parent grown to 500, "lr" stretches it to 500 - 300 - 20 = 180
        // wide, while "r" alone moves it to 500 - 20 - 80 = 400. Without "r" it keeps its designed
        // left edge and width. The vertical pair below works the same way.
        if (left && right) {
          r.setWidth(size.width() - r.left() - rightGap);
        } else if (right) {
          r.moveLeft(size.width() - rightGap - r.width());
        }
        if (up && down) {
          r.setHeight(size.height() - r.top() - bottomGap);
        } else if (down) {
          r.moveTop(size.height() - bottomGap - r.height());
        }
      }
      item.widget->setGeometry(r);
    }
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Returning false lets the parent handle its own resize event as well. Moving children does
    // not resize the parent, so this does not call itself again.
    if (watched == parent() && event->type() == QEvent::Resize) Apply();
    return false;
  }

 private:
  struct Item {
    QWidget* widget;
    QRect designed;
    QString align;
    QString anchors;
  };
  QSize designed_;
  QList<Item> items_;
};

QFont LayoutFont(const Entry& entry, const QFont& base) {
  QFont font = base;
  if (entry.Has("font")) {
    font.setFamily(SubstituteFontFamily(entry.Get("font")));
  }
  // The sign is dropped: -11 and 11 both give a font 11 pixels high.
  if (entry.Has("fontheight")) font.setPixelSize(std::abs(ToInt(entry, "fontheight")));
  if (entry.Has("font") || entry.Has("fontheight") || entry.Has("fontstyle")) {
    // A font of the control's own: its style is what the layout says, set
    // explicitly so that nothing is taken over from the parent.
    const QString style = entry.Get("fontstyle");
    font.setBold(style.contains("bold"));
    font.setItalic(style.contains("italic"));
    font.setUnderline(style.contains("underline"));
  }
  return font;
}

void SetCaption(QObject* component, const Entry& entry, const QString& caption) {
  if (!SetComponentCaption(component, caption)) Fail(entry, "has no caption");
}

void BindClick(QWidget* form, QObject* component, const Entry& entry) {
  const QByteArray handler = entry.Get("onclick").toLatin1();
  auto* target = dynamic_cast<HandlerTarget*>(form);
  // A slot is looked up by its full signature, so it must take no arguments; invokeMethod further
  // down wants the bare name. Checking here makes a misspelt handler fail while the form is built
  // instead of at the first click.
  const bool known = target ? target->KnowsHandler(handler.toStdString())
                            : form->metaObject()->indexOfMethod(handler + "()") >= 0;
  if (!known) Fail(entry, "the form has no handler " + entry.Get("onclick"));
  // A failure inside a handler ends here, before it could unwind through
  // Qt's own frames (which are not written for exceptions and would leak or
  // be left half-way), and goes to the application's error box.
  auto call = [form, target, handler] {
    RunGuarded([&] {
      if (target) {
        target->RunHandler(handler.toStdString());
      } else {
        QMetaObject::invokeMethod(form, handler.constData());
      }
    });
  };
  if (auto* item = qobject_cast<QAction*>(component)) {
    // `form` is the context object, so the connection ends with the form and the pointers captured
    // in `call` are not used after it.
    QObject::connect(item, &QAction::triggered, form, call);
  } else if (auto* button = qobject_cast<QAbstractButton*>(component)) {
    QObject::connect(button, &QAbstractButton::clicked, form, call);
  } else {
    Fail(entry, "cannot be clicked");
  }
}

// Anything else is a property of the component's own class.
void SetProperty(QObject* component, const Entry& entry, const QString& key, QVariant value) {
  const QMetaObject* meta = component->metaObject();
  const int index = meta->indexOfProperty(key.toLatin1().constData());
  if (index < 0) Fail(entry, "has no setting " + key);
  const QMetaProperty property = meta->property(index);
  if (!(property.metaType().flags() & QMetaType::PointerToQObject) &&
      !value.convert(property.metaType())) {
    Fail(entry, "cannot take " + entry.Get(key));
  }
  if (!property.write(component, value)) Fail(entry, "cannot take " + entry.Get(key));
}

}  // namespace

void RegisterComponentClass(const QString& className, ComponentFactory factory) {
  // Registering a name that is already present replaces its factory, the built-in ones included.
  Factories()[className] = std::move(factory);
}

QString SubstituteFontFamily(const QString& family) {
  // Liberation Sans has the widths of Arial, which the old bitmap sans font
  // of the layouts shares closely; Liberation Mono has those of Courier New.
  static const QHash<QString, QString> substitutes = {{"MS Sans Serif", "Liberation Sans"},
                                                      {"Arial", "Liberation Sans"},
                                                      {"Courier New", "Liberation Mono"}};
  // The match is exact, and a family without a substitute is returned unchanged.
  return substitutes.value(family, family);
}

namespace {

using SettingHandler = void (*)(QObject* component, const Entry& entry, const QString& value);

// What each setting of a component does; geometry, fonts and the click
// handler are dealt with on their own.
const QHash<QString, SettingHandler>& SettingHandlers() {
  // The lambdas capture nothing, so they convert to plain function pointers; looking up a key that
  // is not here gives null, which Configure relies on to try the other meanings of a setting.
  static const QHash<QString, SettingHandler> handlers = {
      {"tag",
       [](QObject* c, const Entry& e, const QString&) { SetComponentTag(c, ToInt(e, "tag")); }},
      {"caption", [](QObject* c, const Entry& e, const QString& v) { SetCaption(c, e, v); }},
      {"hint",
       [](QObject* c, const Entry&, const QString& v) {
         if (auto* widget = qobject_cast<QWidget*>(c)) {
           widget->setToolTip(v);
         } else if (auto* item = qobject_cast<TMenuItem*>(c)) {
           item->SetHint(v);
         }
       }},
      {"enabled",
       [](QObject* c, const Entry&, const QString& v) {
         // A component is either a widget or an action, so at most one of these two lines applies.
         // Only the exact text "1" means on; anything else turns it off.
         if (auto* widget = qobject_cast<QWidget*>(c)) widget->setEnabled(v == "1");
         if (auto* action = qobject_cast<QAction*>(c)) action->setEnabled(v == "1");
       }},
      {"visible",
       [](QObject* c, const Entry&, const QString& v) {
         if (auto* widget = qobject_cast<QWidget*>(c)) widget->setVisible(v == "1");
         if (auto* action = qobject_cast<QAction*>(c)) action->setVisible(v == "1");
       }},
      {"checked",
       [](QObject* c, const Entry&, const QString& v) {
         if (auto* action = qobject_cast<QAction*>(c)) {
           // Merely naming this setting makes the action checkable, even with a value other than
           // "1".
           action->setCheckable(true);
           action->setChecked(v == "1");
         }
       }},
      {"shortcut",
       [](QObject* c, const Entry& e, const QString& v) {
         auto* item = qobject_cast<TMenuItem*>(c);
         if (!item) Fail(e, "only menu entries show shortcuts");
         item->SetShortCutText(v);
       }},
      {"image",
       [](QObject* c, const Entry& e, const QString&) {
         if (auto* item = qobject_cast<TMenuItem*>(c)) {
           item->SetImageIndex(ToInt(e, "image"));
         } else if (auto* button = qobject_cast<TToolButton*>(c)) {
           // The button's image list is not known yet, since `images` is linked only after all
           // settings; Resolve sets the same index again with the list.
           button->SetImageIndex(ToInt(e, "image"), nullptr);
         } else {
           Fail(e, "shows no picture");
         }
       }},
      {"files",
       [](QObject* c, const Entry& e, const QString& v) {
         auto* images = qobject_cast<TImageList*>(c);
         if (!images) Fail(e, "only an image list takes files");
         for (const QString& file : v.split(',')) images->Add(QIcon(":/images/" + file));
       }},
      {"color",
       [](QObject* c, const Entry& e, const QString& v) {
         auto* widget = qobject_cast<QWidget*>(c);
         if (!widget) Fail(e, "has no colour");
         QPalette palette = widget->palette();
         // Labels draw their text with WindowText and buttons with ButtonText, so both are set.
         palette.setColor(QPalette::WindowText, QColor(v));
         palette.setColor(QPalette::ButtonText, QColor(v));
         widget->setPalette(palette);
         // Kept, so that the form can make it readable on another desktop.
         widget->setProperty("DesignColor", QColor(v));
       }},
      {"alignment",
       [](QObject* c, const Entry& e, const QString& v) {
         auto* label = qobject_cast<QLabel*>(c);
         if (!label) Fail(e, "only labels align their text");
         label->setAlignment((v == "right" ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
       }},
      {"bevel",
       [](QObject* c, const Entry& e, const QString& v) {
         auto* frame = qobject_cast<QFrame*>(c);
         if (!frame) Fail(e, "has no bevel");
         frame->setFrameShape(v == "none" ? QFrame::NoFrame : QFrame::Panel);
         frame->setFrameShadow(v == "lowered" ? QFrame::Sunken : QFrame::Raised);
         frame->setLineWidth(v == "lowered" ? 2 : 1);
       }},
      {"default",
       [](QObject* c, const Entry& e, const QString& v) {
         auto* button = qobject_cast<QPushButton*>(c);
         if (!button) Fail(e, "only push buttons are default buttons");
         button->setDefault(v == "1");
         // Push buttons in a dialog are auto-default from the start and become the default when
         // focused; switching both together keeps a button with `default=0` out of that.
         button->setAutoDefault(v == "1");
       }},
      {"picture",
       [](QObject* c, const Entry& e, const QString& v) {
         auto* image = qobject_cast<TImage*>(c);
         if (!image) Fail(e, "shows no picture");
         // Only records the file name as a property of the image; nothing is loaded here.
         image->setProperty("PictureFile", v);
       }},
  };
  return handlers;
}

// Names the keys that Make, Place and BindClick read themselves. Configure must skip them, or they
// would be tried as properties: `width`, for instance, is read-only on a QWidget and would stop
// the build.
bool PlacedApart(const QString& key) {
  static const QSet<QString> keys = {"parent",     "left",      "top",     "width",
                                     "height",     "align",     "anchors", "font",
                                     "fontheight", "fontstyle", "onclick"};
  return keys.contains(key);
}

// Builds one form from its layout: the form, then every component in its
// place, then their settings in the order of the layout, and last the
// settings that name other components.
class LayoutBuilder {
 public:
  explicit LayoutBuilder(QWidget* form) : form_(form) {}

  QList<QObject*> Build(const QList<Entry>& entries) {
    if (entries.isEmpty()) throw LayoutError("the layout is empty");
    SetUpForm(entries.first());
    // References keep pointers to these entries, so the list has to stay alive and unchanged until
    // the last one is resolved.
    const QList<Entry> body = entries.mid(1);
    for (const Entry& entry : body) Make(entry);
    for (qsizetype i = 0; i < body.size(); ++i) {
      // Make adds exactly one component per entry or fails, so index i means the same line in both
      // lists.
      Configure(body[i], components_[i]);
      if (auto* widget = qobject_cast<QWidget*>(components_[i])) Place(body[i], widget);
    }
    // Has to follow the loop above, because linking an image list reads the picture indexes that
    // Configure stored.
    for (const Reference& reference : references_) Resolve(reference);
    // Aligned children so far have only their designed geometry. This first pass puts them in
    // place without waiting for a resize event.
    for (AnchorKeeper* keeper : keepers_) keeper->Apply();
    return components_;
  }

 private:
  struct Reference {
    QObject* component;
    const Entry* entry;
    QString key;
    QString value;
  };

  // Handles the first line on its own; it does not pass through Configure, so only the settings
  // read here affect the form. The font is set before any component is placed, since Place starts
  // from it.
  void SetUpForm(const Entry& head) {
    formName_ = head.name;
    form_->setObjectName(head.name);
    SetComponentTag(form_, ToInt(head, "tag"));
    form_->setFont(LayoutFont(head, form_->font()));
    if (head.Has("caption")) form_->setWindowTitle(head.Get("caption"));
    const QSize clientSize(ToInt(head, "clientwidth", 400), ToInt(head, "clientheight", 300));
    form_->resize(clientSize);
    // With only one of the two given, the other counts as 0; with neither, the form is not moved.
    if (head.Has("left") || head.Has("top")) form_->move(ToInt(head, "left"), ToInt(head, "top"));
    byName_.insert(head.name, form_);
    designedSizes_.insert(form_, clientSize);
  }

  // Every component is made before any is configured, so that settings may
  // name components declared further down.
  void Make(const Entry& entry) {
    if (byName_.contains(entry.name)) Fail(entry, "the name is used twice");
    // Looks only among what has been made so far, so a parent must be declared above its children.
    // Without `parent`, the form's own name finds the form.
    QObject* parent = byName_.value(entry.Get("parent", formName_));
    if (!parent) Fail(entry, "unknown parent " + entry.Get("parent"));
    const ComponentFactory factory = Factories().value(entry.className);
    if (!factory) Fail(entry, "unknown class " + entry.className);
    // A page goes into its page control, a menu entry into its menu.
    QObject* component = factory(qobject_cast<TPageControl*>(parent) ? form_ : parent);
    if (!component) Fail(entry, "could not be made");
    component->setObjectName(entry.name);
    byName_.insert(entry.name, component);
    components_.append(component);

    if (auto* sheet = qobject_cast<TTabSheet*>(component)) {
      static_cast<TPageControl*>(parent)->addTab(sheet, QString());
    } else if (auto* item = qobject_cast<TMenuItem*>(component)) {
      if (auto* menu = qobject_cast<TMainMenu*>(parent)) {
        menu->Add(item);
      } else if (auto* upper = qobject_cast<TMenuItem*>(parent)) {
        upper->Add(item);
      } else {
        Fail(entry, "a menu entry belongs to a menu");
      }
    }
  }

  void Configure(const Entry& entry, QObject* component) {
    for (const auto& [key, value] : entry.settings) {
      if (PlacedApart(key)) continue;
      // The order of the tests decides what a value means. `caption=Label1` stays text even if a
      // component is called Label1, because handlers come first; for a key without a handler, a
      // value equal to a component's name is a reference. `images` is always put off, so that a
      // wrong name is reported as an unknown image list.
      if (const SettingHandler handler = SettingHandlers().value(key)) {
        handler(component, entry, value);
      } else if (key == "images" || byName_.contains(value)) {
        references_.append({component, &entry, key, value});
      } else {
        SetProperty(component, entry, key, QVariant(value));
      }
    }
    if (entry.Has("onclick")) BindClick(form_, component, entry);
  }

  void Place(const Entry& entry, QWidget* widget) {
    // A control with a font of its own starts from the form's font, not
    // from its parent's (a bold group box leaves its labels alone).
    const bool ownFont = entry.Has("font") || entry.Has("fontheight") || entry.Has("fontstyle");
    widget->setFont(LayoutFont(entry, ownFont ? form_->font() : widget->font()));
    const QRect designed(ToInt(entry, "left"), ToInt(entry, "top"), ToInt(entry, "width", 10),
                         ToInt(entry, "height", 10));
    // Recorded for pages too, although the page control decides their real geometry: children
    // anchored in a page need the size it was designed with.
    designedSizes_.insert(widget, designed.size());
    if (!qobject_cast<TTabSheet*>(widget)) widget->setGeometry(designed);
    if (entry.Has("align") || entry.Has("anchors")) {
      QWidget* area = widget->parentWidget();
      // One keeper per parent, so that all its aligned children share the same free strip. The
      // entry starts as null and is filled on first use.
      AnchorKeeper*& keeper = keepers_[area];
      // Parents are declared, and so placed, before their children, which means their designed
      // size is normally in the table; the current size serves an area that no layout line
      // describes.
      if (!keeper) keeper = new AnchorKeeper(area, designedSizes_.value(area, area->size()));
      keeper->Add(widget, designed, entry.Get("align"), entry.Get("anchors"));
    }
  }

  // For keys other than `images`, Configure has already found the name, so the target exists. For
  // `images` it may be null, which the cast passes on to the check below.
  void Resolve(const Reference& reference) {
    QObject* target = byName_.value(reference.value);
    if (reference.key != "images") {
      SetProperty(reference.component, *reference.entry, reference.key,
                  QVariant::fromValue(target));
      return;
    }
    auto* images = qobject_cast<TImageList*>(target);
    if (!images) Fail(*reference.entry, "unknown image list " + reference.value);
    if (auto* menu = qobject_cast<TMainMenu*>(reference.component)) {
      menu->SetImages(images);
      for (QObject* component : components_) {
        // The entries got their indexes before the menu had pictures, so each is set again to its
        // own value. Entries of another main menu are left alone.
        if (auto* item = qobject_cast<TMenuItem*>(component); item && item->MainMenu() == menu) {
          item->SetImageIndex(item->ImageIndex());
        }
      }
    } else if (auto* bar = qobject_cast<TToolBar*>(reference.component)) {
      bar->SetImages(images);
      for (auto* button : bar->findChildren<TToolButton*>(Qt::FindDirectChildrenOnly)) {
        button->SetImageIndex(button->ImageIndex(), images);
      }
    } else {
      Fail(*reference.entry, "takes no image list");
    }
  }

  QWidget* form_;
  QString formName_;
  QHash<QString, QObject*> byName_;
  QHash<QWidget*, AnchorKeeper*> keepers_;
  // Sizes as the layout gives them, the form's client size included; AnchorKeeper measures its
  // gaps from these.
  QHash<QWidget*, QSize> designedSizes_;
  QList<QObject*> components_;
  QList<Reference> references_;
};

}  // namespace

QList<QObject*> LoadFormLayoutText(QWidget* form, const QString& layoutText) {
  // The builder lives only for this call; the components stay, owned by their parents. If it
  // throws, what was already made remains in the form.
  return LayoutBuilder(form).Build(Parse(layoutText));
}

QList<QObject*> LoadFormLayout(QWidget* form, const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    throw LayoutError(("cannot read the layout " + fileName).toStdString());
  }
  // Layout files are read as UTF-8.
  return LoadFormLayoutText(form, QString::fromUtf8(file.readAll()));
}

}  // namespace quarnel
