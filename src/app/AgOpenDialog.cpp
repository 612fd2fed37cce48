#include "app/AgOpenDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QTimer>

#include "widgets/message_dialogs.h"

namespace quarnel {
namespace {

// The folder the last accepted file dialog showed: the next one starts there,
// as the system's dialogs do.
QString& LastFolderShown() {
  static QString folder;
  return folder;
}

struct FilterChoice {
  QString shown;
  QStringList patterns;
};

QList<FilterChoice> ParseFilter(const QString& filter) {
  QList<FilterChoice> choices;
  const QStringList parts = filter.split('|');
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    choices.append({parts[i], parts[i + 1].split(';', Qt::SkipEmptyParts)});
  }
  return choices;
}

}  // namespace

TAgOpenDialog::TAgOpenDialog(QObject* parent) : QObject(parent) {}

void TAgOpenDialog::ApplyNameFilter(QFileDialog& dialog, const QString& shown) const {
  // Patterns are matched without regard to case, as on the system the
  // filters were written for: "*.HEX" shows "test.hex" too, and "*.*" shows
  // every file, with or without a dot in its name.
  auto* model = dialog.findChild<QFileSystemModel*>();
  if (!model) return;
  for (const FilterChoice& choice : ParseFilter(filter_)) {
    if (choice.shown != shown) continue;
    QStringList patterns;
    for (const QString& pattern : choice.patterns)
      patterns.append(pattern == "*.*" ? "*" : pattern);
    model->setNameFilters(patterns);
  }
}

bool TAgOpenDialog::Execute() {
  QFileDialog dialog(QApplication::activeWindow());
  dialog.setObjectName(IsSaveDialog() ? "SaveDialog" : "OpenDialog");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(IsSaveDialog() ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(options_.contains("ofFileMustExist") ? QFileDialog::ExistingFile
                                                          : QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !options_.contains("ofOverwritePrompt"));
  dialog.setSizeGripEnabled(options_.contains("ofEnableSizing"));
  // The default extension is written as a pattern ("*.HEX"); a name typed
  // without an extension gets ".HEX".
  QString suffix = defaultExt_;
  if (suffix.startsWith("*.")) suffix = suffix.mid(2);
  dialog.setDefaultSuffix(suffix);

  const QList<FilterChoice> choices = ParseFilter(filter_);
  QStringList shown;
  for (const FilterChoice& choice : choices) shown.append(choice.shown);
  dialog.setNameFilters(shown);
  const int index = filterIndex_ >= 1 && filterIndex_ <= shown.size() ? filterIndex_ - 1 : 0;
  if (!shown.isEmpty()) dialog.selectNameFilter(shown[index]);
  dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
  connect(&dialog, &QFileDialog::filterSelected, &dialog, [this, &dialog](const QString& chosen) {
    QTimer::singleShot(0, &dialog, [this, &dialog, chosen] { ApplyNameFilter(dialog, chosen); });
  });
  if (!shown.isEmpty()) ApplyNameFilter(dialog, shown[index]);

  // The side bar of places shows only while ShowPlacesBar is on.
  if (QWidget* places = dialog.findChild<QWidget*>("sidebar")) places->setVisible(showPlacesBar_);

  const QFileInfo held(fileName_);
  if (!LastFolderShown().isEmpty()) dialog.setDirectory(LastFolderShown());
  if (held.isAbsolute()) {
    dialog.setDirectory(held.absolutePath());
    dialog.selectFile(held.fileName());
  } else if (!fileName_.isEmpty()) {
    dialog.selectFile(fileName_);
  }

  if (ExecDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  fileName_ = dialog.selectedFiles().first();
  filterIndex_ = static_cast<int>(shown.indexOf(dialog.selectedNameFilter())) + 1;
  LastFolderShown() = QFileInfo(fileName_).absolutePath();
  return true;
}

}  // namespace quarnel
