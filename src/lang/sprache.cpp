#include "lang/sprache.h"

#include <QFile>
#include <QToolButton>

#include "desktop/seams.h"
#include "widgets/application.h"
#include "widgets/components.h"

namespace quarnel {

namespace {

int shownOffset = 0;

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

}  // namespace

QString LoadLanguageString(int id) { return QString::fromStdString(CurrentStringTable().Row(id)); }

int ShownLanguageOffset() { return shownOffset; }

namespace {

// The tagged components of every form that exists.
class FormControls : public TaggedControls {
 public:
  FormControls() {
    for (const FormComponents& form : ApplicationForms()) {
      for (QObject* component : form.components) components_.append(component);
    }
  }
  std::size_t Count() const override { return static_cast<std::size_t>(components_.size()); }
  int Tag(std::size_t index) const override { return ComponentTag(At(index)); }
  void SetText(std::size_t index, const std::string& row) override {
    const QString text = QString::fromStdString(row);
    // A tool button shows only its picture: its hint is what speaks.
    if (auto* tool = qobject_cast<QToolButton*>(At(index))) {
      tool->setToolTip(text);
    } else {
      SetComponentCaption(At(index), text);
    }
  }

 private:
  QObject* At(std::size_t index) const { return components_.at(static_cast<qsizetype>(index)); }
  QList<QObject*> components_;
};

}  // namespace

void ApplyLanguage(int offset) {
  shownOffset = offset;
  FormControls controls;
  ApplyLanguageTo(controls, CurrentStringTable(), offset);
}

}  // namespace quarnel
