// The open and save dialog components. They hold the settings the layout
// gives them; what a showing starts with (name, folder, filter choice) is
// the window logic's request, made from the same layout line and the last
// accepted showing. They show Qt's own file dialog, so that it behaves the
// same on every desktop.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

#include "logic/file_dialogs.h"

class QFileDialog;

namespace quarnel {

class TAgOpenDialog : public QObject {
  Q_OBJECT
  // "Text (*.pattern)|*.pattern|Text|pattern..." as pairs of a shown text and a pattern.
  Q_PROPERTY(QString Filter READ Filter WRITE SetFilter)
  // 1 is the first choice of the filter.
  Q_PROPERTY(int FilterIndex READ FilterIndex WRITE SetFilterIndex)
  Q_PROPERTY(QString DefaultExt READ DefaultExt WRITE SetDefaultExt)
  Q_PROPERTY(QString Options READ Options WRITE SetOptions)
  Q_PROPERTY(bool ShowPlacesBar READ ShowPlacesBar WRITE SetShowPlacesBar)

 public:
  explicit TAgOpenDialog(QObject* parent = nullptr);

  // Shows the dialog `request` describes, modally: the full name and the
  // filter choice the user accepted, or nothing when cancelled.
  static std::optional<FileDialogChoice> Execute(const FileDialogRequest& request);

  QString Filter() const { return filter_; }
  void SetFilter(const QString& filter) { filter_ = filter; }
  int FilterIndex() const { return filterIndex_; }
  void SetFilterIndex(int index) { filterIndex_ = index; }
  QString DefaultExt() const { return defaultExt_; }
  void SetDefaultExt(const QString& ext) { defaultExt_ = ext; }
  // A comma-separated set: ofReadOnly, ofHideReadOnly, ofFileMustExist,
  // ofEnableSizing, ofOverwritePrompt.
  QString Options() const { return options_.join(','); }
  void SetOptions(const QString& options) { options_ = options.split(',', Qt::SkipEmptyParts); }
  bool ShowPlacesBar() const { return showPlacesBar_; }
  void SetShowPlacesBar(bool show) { showPlacesBar_ = show; }

 private:
  QString filter_;
  int filterIndex_ = 1;
  QString defaultExt_;
  QStringList options_;
  bool showPlacesBar_ = true;
};

class TAgSaveDialog : public TAgOpenDialog {
  Q_OBJECT
 public:
  using TAgOpenDialog::TAgOpenDialog;
};

}  // namespace quarnel
