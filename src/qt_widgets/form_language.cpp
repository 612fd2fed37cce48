#include "qt_widgets/form_language.h"

#include <QFile>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

#include "qt_desktop/seams.h"
#include "qt_widgets/components.h"

namespace quarnel {

namespace {

// The string table among the program's resources, read once like the
// program's other resources.
StringTable OwnStringTable() {
  QFile file(":/strings/strings.txt");
  return file.open(QIODevice::ReadOnly) ? StringTable::Parse(file.readAll().toStdString())
                                        : StringTable();
}

// The program's own table, or the one the seams put in its place.
const StringTable& CurrentStringTable() {
  static std::uint64_t builtFor = ~std::uint64_t{0};
  static StringTable own = OwnStringTable();
  static StringTable replaced;
  if (builtFor != SeamsGeneration()) {
    builtFor = SeamsGeneration();
    const QString& text = CurrentSeams().stringTable;
    replaced = text.isEmpty() ? StringTable() : StringTable::Parse(text.toStdString());
  }
  return CurrentSeams().stringTable.isEmpty() ? own : replaced;
}

void UseOwnRows() {
  static const bool installed = [] {
    SetStringRows([](int id) { return CurrentStringTable().Row(id); });
    return true;
  }();
  (void)installed;
}

// The tagged components of one form, in its layout's order, for as long as
// the form lives.
class FormControls : public QObject, public TaggedControls {
 public:
  FormControls(QWidget* form, const QList<QObject*>& components)
      : QObject(form), components_(components.begin(), components.end()) {}
  std::size_t Count() const override { return static_cast<std::size_t>(components_.size()); }
  int Tag(std::size_t index) const override {
    const QObject* component = components_.at(static_cast<qsizetype>(index));
    return component ? ComponentTag(component) : 0;
  }
  void SetText(std::size_t index, const std::string& row) override {
    QObject* component = components_.at(static_cast<qsizetype>(index));
    if (!component) return;
    const QString text = QString::fromStdString(row);
    // A tool button shows only its picture: its hint is what speaks.
    if (auto* tool = qobject_cast<QToolButton*>(component)) {
      tool->setToolTip(text);
    } else {
      SetComponentCaption(component, text);
    }
  }

 private:
  QList<QPointer<QObject>> components_;
  FormRegistration registration_{*this};
};

}  // namespace

QString LoadLanguageString(int id) {
  UseOwnRows();
  return QString::fromStdString(LanguageRow(id));
}

void RegisterForm(QWidget* form, const QList<QObject*>& components) {
  UseOwnRows();
  new FormControls(form, components);
}

}  // namespace quarnel
