// The converter window: the controls the layout makes, shown for the
// window's logic, which holds the document state and runs every command.
#pragma once

#include <QRect>
#include <QString>
#include <QWidget>
#include <memory>

#include "logic/converter_logic.h"
#include "qt_app/window_placement.h"
#include "qt_widgets/form_loader.h"

namespace quarnel {

class TAgOpenDialog;
class TAgSaveDialog;
class TCoolBar;
class TImageList;
class TMainMenu;
class TMenuBar;
class TMenuItem;
class TPageControl;
class TRichEdit;
class TStatusBar;
class TTabSheet;
class TToolBar;
class TToolButton;
class TToolSeparator;

class TfrmConverter : public QWidget, public HandlerTarget, private ConverterView {
  Q_OBJECT

 public:
  explicit TfrmConverter(QWidget* parent = nullptr);
  ~TfrmConverter() override;

  // The logic, with the document state.
  ConverterLogic& Logic() { return logic_; }
  const ConverterLogic& Logic() const { return logic_; }

  // The components, as the layout names them.
  TCoolBar* CoolBar1 = nullptr;
  TMenuBar* MenuBar1 = nullptr;
  TToolBar* ToolBar1 = nullptr;
  TToolButton* tbnOpen = nullptr;
  TToolButton* tbnSave = nullptr;
  TToolButton* tbnSaveAs = nullptr;
  TToolButton* tbnClose = nullptr;
  TToolSeparator* ToolButton3 = nullptr;
  TToolButton* tbnSwitch = nullptr;
  TToolButton* tbnConvert = nullptr;
  TToolSeparator* ToolButton4 = nullptr;
  TToolButton* tbnQuit = nullptr;
  TStatusBar* StatusBar1 = nullptr;
  TPageControl* PageControl1 = nullptr;
  TTabSheet* TabSheet1 = nullptr;
  TRichEdit* RichEdit1 = nullptr;
  TTabSheet* TabSheet2 = nullptr;
  TRichEdit* RichEdit2 = nullptr;
  TAgOpenDialog* OpenDialog1 = nullptr;
  TAgSaveDialog* SaveDialog1 = nullptr;
  TMainMenu* MainMenu1 = nullptr;
  TMenuItem* mnuDatei = nullptr;
  TMenuItem* mnuOpen = nullptr;
  TMenuItem* mnuSave = nullptr;
  TMenuItem* mnuSaveAs = nullptr;
  TMenuItem* mnuClose = nullptr;
  TMenuItem* N2 = nullptr;
  TMenuItem* mnuSwitch = nullptr;
  TMenuItem* mnuConvert = nullptr;
  TMenuItem* N1 = nullptr;
  TMenuItem* mnuQuit = nullptr;
  TMenuItem* mnuLanguage = nullptr;
  TMenuItem* mnuDeutsch = nullptr;
  TMenuItem* mnuEnglish = nullptr;
  TMenuItem* mnuHelp = nullptr;
  TMenuItem* mnuInfo = nullptr;
  TImageList* ImageList1 = nullptr;

  // The information dialog the Info command shows; the program start sets it.
  QWidget* InfoDialog = nullptr;

  // The window's outer bounds, its frame included, in screen pixels, and
  // the smallest outer size the settings may give it (see WindowPlacement).
  QRect OuterBounds() const;
  QSize MinimumOuterSize() const;
  // The user cannot shrink the window past what keeps the menu bar and the
  // page tabs whole; told again whenever their captions change.
  void KeepContentsWhole();
  // True once the window stands as its frame lets it (see WindowPlacement).
  bool PlacementSettled() const { return placement_.Settled(); }

  // Opens a file as Open does once the dialog has given its name; the
  // second takes the path as the system's bytes, as the command line gives
  // it, so that a name that is not UTF-8 opens and Save goes beside it.
  void OpenFile(const QString& fullName);
  void OpenFile(const std::string& fullPath);

 public slots:
  void FormCreate();
  void FormActivate();
  void FormClose();

 public:
  // The layout's handlers ("onclick=mnuOpenClick"), run by the logic.
  bool KnowsHandler(std::string_view handler) const override;
  void RunHandler(std::string_view handler) override;

 protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BindComponents();
  void CreateShortcuts();
  TRichEdit* Pane(Page page) const;
  TTabSheet* Sheet(Page page) const;

  // What the logic asks of the window.
  void LoadSource(const std::string& fullName, Progress& progress) override;
  std::string SourceFirstLine() override;
  std::string_view SourceText() override;
  void ReserveTarget(std::size_t bytes) override;
  void AppendTarget(std::string_view lines) override;
  void SaveTarget(const std::string& fullName, Progress& progress) override;
  void ClearPane(Page page) override;
  void CaretToStart(Page page) override;
  void FocusPane(Page page) override;
  void ShowPage(Page page) override;
  Page ShownPage() override;
  void SetPageCaption(Page page, const std::string& caption) override;
  void SetEnabled(std::string_view control, bool enabled) override;
  void SetChecked(std::string_view menuEntry, bool checked) override;
  void SetCaption(std::string_view menuEntry, const std::string& caption) override;
  void SetHint(std::string_view toolButton, const std::string& hint) override;
  void DropMenuBar() override;
  void RebuildMenuBar() override;
  void SetTitle(const std::string& title) override;
  std::optional<FileDialogChoice> AskFile(const FileDialogRequest& request) override;
  Answer ShowMessage(const MessageDescription& message) override;
  void ShowInfo() override;
  PathKind Probe(const std::string& fullName) override;
  void SetBusy(bool busy) override;
  void ShowStatus(const std::string& text) override;
  void KeepResponsive() override;
  void CloseAgain() override;
  void CloseWindow() override;
  OuterRect WindowBounds() override;
  WindowState State() override;
  OuterRect RestoredBounds() override;
  std::optional<std::pair<int, int>> UntoldPosition() override;
  void SetTop(int top) override;
  void SetLeft(int left) override;
  void SetHeight(int height) override;
  void SetWidth(int width) override;
  SettingsKeys& Settings() override;

  ConverterLogic logic_{*this};
  std::unique_ptr<SettingsKeys> settings_;
  WindowPlacement placement_;
};

}  // namespace quarnel
