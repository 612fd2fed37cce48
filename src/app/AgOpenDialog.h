// The open and save dialog components: they remember their file name and
// filter choice between showings and can hide the dialog's side bar of
// places. They show Qt's own file dialog, so that it behaves the same on
// every desktop.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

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

  // Shows the dialog modally. True when the user accepted a file name, which
  // FileName then holds in full; false when cancelled, FileName unchanged.
  bool Execute();

  QString FileName() const { return fileName_; }
  void SetFileName(const QString& name) { fileName_ = name; }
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

 protected:
  virtual bool IsSaveDialog() const { return false; }

 private:
  void ApplyNameFilter(QFileDialog& dialog, const QString& shown) const;

  QString fileName_;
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

 protected:
  bool IsSaveDialog() const override { return true; }
};

}  // namespace quarnel
