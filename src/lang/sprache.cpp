#include "sprache.h"

#include <QFile>
#include <QHash>
#include <QToolButton>

#include "application.h"
#include "components.h"

namespace quarnel {

int LanguageCode = 1;

namespace {

int shownOffset = 0;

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

int LanguageOffset(int code) { return code == 1 ? 0 : 1000; }

int ShownLanguageOffset() { return shownOffset; }

void ApplyLanguage(int offset) {
  shownOffset = offset;
  for (const FormComponents& form : ApplicationForms()) {
    for (QObject* component : form.components) {
      const int tag = ComponentTag(component);
      if (tag == 0) continue;
      // A tool button shows only its picture: its hint is what speaks.
      const QString text = LoadLanguageString(tag + offset);
      if (auto* tool = qobject_cast<QToolButton*>(component)) {
        tool->setToolTip(text);
      } else {
        SetComponentCaption(component, text);
      }
    }
  }
}

}  // namespace quarnel
