#include "sprache.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "application.h"
#include "components.h"

namespace quarnel {

int LanguageCode = 1;

namespace {

QHash<int, QString> ParseStringTable(const QString& text) {
  QHash<int, QString> rows;
  for (QString line : text.split('\n')) {
    if (line.endsWith('\r')) line.chop(1);
    const qsizetype tab = line.indexOf('\t');
    if (line.startsWith('#') || tab <= 0) continue;
    bool ok = false;
    const int id = line.left(tab).toInt(&ok);
    if (ok && id >= 0 && id <= 65535) rows.insert(id, line.mid(tab + 1));
  }
  return rows;
}

// The string table among the program's resources, read once like the
// program's other resources.
QHash<int, QString> OwnStringTable() {
  QFile file(":/strings/strings.txt");
  return file.open(QIODevice::ReadOnly) ? ParseStringTable(QString::fromUtf8(file.readAll()))
                                        : QHash<int, QString>();
}

QHash<int, QString>& StringTable() {
  static QHash<int, QString> table = OwnStringTable();
  return table;
}

}  // namespace

QString LoadLanguageString(int id) {
  // Rows are loaded into a buffer of 255 characters with its terminating
  // zero, so a longer row is cut to its first 254 characters.
  return StringTable().value(id).left(254);
}

void UseStringTable(const QString& text) {
  StringTable() = text.isEmpty() ? OwnStringTable() : ParseStringTable(text);
}

void ApplyLanguage(int offset) {
  for (const FormComponents& form : ApplicationForms()) {
    for (QObject* component : form.components) {
      const int tag = ComponentTag(component);
      if (tag == 0) continue;
      // Each kind is tested on its own; at most one holds for a component.
      if (auto* label = qobject_cast<QLabel*>(component)) {
        label->setText(LoadLanguageString(tag + offset));
      }
      if (auto* button = qobject_cast<QPushButton*>(component)) {
        button->setText(LoadLanguageString(tag + offset));
      }
      if (auto* check = qobject_cast<QCheckBox*>(component)) {
        check->setText(LoadLanguageString(tag + offset));
      }
      if (auto* item = qobject_cast<TMenuItem*>(component)) {
        item->SetCaption(LoadLanguageString(tag + offset));
      }
      if (auto* tool = qobject_cast<QToolButton*>(component)) {
        tool->setToolTip(LoadLanguageString(tag + offset));
      }
      if (auto* sheet = qobject_cast<TTabSheet*>(component)) {
        sheet->SetCaption(LoadLanguageString(tag + offset));
      }
      if (auto* radio = qobject_cast<QRadioButton*>(component)) {
        radio->setText(LoadLanguageString(tag + offset));
      }
      if (auto* group = qobject_cast<QGroupBox*>(component)) {
        group->setTitle(LoadLanguageString(tag + offset));
      }
    }
  }
}

}  // namespace quarnel
