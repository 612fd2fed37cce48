/*
 * Turns a request into a modal file dialog and the user's answer back into a path and a filter
 * number. The patterns come from the request, not from the shown texts, so they are put on the
 * dialog's file model directly, once before showing and again after each change of filter.
 */
#include "qt_widgets/AgOpenDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QTimer>

#include "qt_widgets/message_dialogs.h"

namespace quarnel {
namespace {

QString Patterns(const FileFilter& choice) {
  // Patterns are matched without regard to case, as on the system the
  // filters were written for: "*.HEX" shows "test.hex" too, and "*.*" shows
  // every file, with or without a dot in its name.
  QStringList patterns;
  for (const std::string& pattern : choice.patterns)
    patterns.append(pattern == "*.*" ? QString("*") : QString::fromStdString(pattern));
  return patterns.join(' ');
}

// The patterns pass through one space-joined string, so a pattern must not contain a space itself.
// Without a file model nothing changes.
void ApplyNameFilter(QFileDialog& dialog, const FileFilter& choice) {
  if (auto* model = dialog.findChild<QFileSystemModel*>())
    model->setNameFilters(Patterns(choice).split(' '));
}

}  // namespace

TAgOpenDialog::TAgOpenDialog(QObject* parent) : QObject(parent) {}

std::optional<FileDialogChoice> TAgOpenDialog::Execute(const FileDialogRequest& request) {
  QFileDialog dialog(QApplication::activeWindow());
  dialog.setObjectName(request.save ? "SaveDialog" : "OpenDialog");
  // The file model and the side bar looked up below are children of Qt's own dialog.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
  dialog.setSizeGripEnabled(true);
  dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));

  QStringList shown;
  for (const FileFilter& choice : request.filters)
    shown.append(QString::fromStdString(choice.shown));
  dialog.setNameFilters(shown);
  // The request counts filters from 1: filterIndex 2 selects shown[1]. With filters present it
  // must lie between 1 and their number.
  const int index = request.filterIndex - 1;
  if (!shown.isEmpty()) dialog.selectNameFilter(shown[index]);
  dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
  connect(&dialog, &QFileDialog::filterSelected, &dialog,
          [&dialog, &request, shown](const QString& chosen) {
            const auto at = shown.indexOf(chosen);
            if (at < 0) return;
            // Waits for the event loop, so that the dialog's own handling of the new filter does
            // not replace these patterns afterwards.
            QTimer::singleShot(0, &dialog, [&dialog, &request, at] {
              ApplyNameFilter(dialog, request.filters[static_cast<std::size_t>(at)]);
            });
          });
  if (!shown.isEmpty()) ApplyNameFilter(dialog, request.filters[static_cast<std::size_t>(index)]);

  // The side bar of places shows only while ShowPlacesBar is on.
  if (QWidget* places = dialog.findChild<QWidget*>("sidebar"))
    places->setVisible(request.placesBar);

  const QString held = QString::fromStdString(request.fileName);
  const QFileInfo heldInfo(held);
  if (!request.folder.empty()) dialog.setDirectory(QString::fromStdString(request.folder));
  // An absolute name overrides the requested folder: "/b/x.hex" opens "/b" even if the folder is
  // "/a".
  if (heldInfo.isAbsolute()) {
    dialog.setDirectory(heldInfo.absolutePath());
    dialog.selectFile(heldInfo.fileName());
  } else if (!held.isEmpty()) {
    dialog.selectFile(held);
  }

  if (ExecDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return std::nullopt;
  // Without filters indexOf gives -1, so the returned number is 0.
  return FileDialogChoice{dialog.selectedFiles().first().toStdString(),
                          static_cast<int>(shown.indexOf(dialog.selectedNameFilter())) + 1};
}

}  // namespace quarnel
