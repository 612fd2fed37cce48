// The information dialog: the program's version, the operating system, the
// memory figures and the maker's contact details, with buttons that open the
// maker's pages, a new mail and the system's information tool.
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>

#include "logic/info_logic.h"
#include "logic/menu_keys.h"
#include "qt_desktop/system_facts.h"
#include "qt_widgets/form_loader.h"

class QGroupBox;
class QLabel;
class QPushButton;

namespace quarnel {

class TBevel;
class TImage;
class TPageControl;
class TSpeedButton;
class TTabSheet;

// The version of the file `name` in the program's own folder, or of the
// program's own file for an empty name: "1.0.1.0", "n.a." when there is no
// such file, empty when it carries no version.
QString GetFileVersionText(const QString& name);

// Tells the user in a German warning box why a launch failed; nothing for a
// result above 32.
void ReportLaunchError(int code);

class TfrmInfo : public QDialog, public HandlerTarget, private InfoView {
  Q_OBJECT

 public:
  explicit TfrmInfo(QWidget* parent = nullptr);

  QPushButton* BitBtnOK = nullptr;
  QPushButton* BitBtnSys = nullptr;
  TPageControl* PageControl2 = nullptr;
  TTabSheet* Allgemeines = nullptr;
  TTabSheet* Autor = nullptr;
  TImage* Image1 = nullptr;
  QLabel* lblV = nullptr;
  QLabel* lblVersion = nullptr;
  QLabel* lblOS = nullptr;
  QLabel* lblMemory = nullptr;
  QLabel* lblMemoryAvail = nullptr;
  QLabel* lblPageMemory = nullptr;
  QLabel* lblPageMemoryAvail = nullptr;
  TSpeedButton* sbtnIntel = nullptr;
  TSpeedButton* sbtnVerovev = nullptr;
  TSpeedButton* sbtnEMail = nullptr;
  TSpeedButton* sbtnHomepage = nullptr;

 public slots:
  void FormActivate();

 public:
  // The layout's handlers ("onclick=BitBtnSysClick"), run by the logic.
  bool KnowsHandler(std::string_view handler) const override;
  void RunHandler(std::string_view handler) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Ctrl+Tab on a control that does not take it itself turns the page.
  WindowKeys keys_;
  // What the logic asks of the dialog.
  std::string ProgramVersion() override;
  OsVersionRecord OsVersion() override;
  MemoryStatus Memory() override;
  std::string ThousandsSeparator() override;
  void ShowFirstPage() override;
  void SetVersionText(const std::string& text) override;
  void SetOsText(const std::string& text) override;
  void SetMemoryTexts(const std::string& physical, const std::string& availablePhysical,
                      const std::string& paging, const std::string& availablePaging) override;
  std::string LinkText(InfoLink link) override;
  void FocusOK() override;
  int Launch(const std::string& target) override;
  Answer ShowMessage(const MessageDescription& message) override;

  // Every text of the dialog in its designed colour where that reads well
  // on what lies behind it, light or dark, else in the same hue made light
  // or dark enough.
  void KeepTextsReadable();
  // Whether a text stands on the picture.
  bool OverPicture(const QWidget* text) const;
  QColor BackgroundBehind(const QWidget* text, const QImage& pages) const;

  InfoLogic logic_{*this};
};

}  // namespace quarnel
