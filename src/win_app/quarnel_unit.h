// The converter window for Windows, `TfrmConverter`: a native window with
// the cool bar (the menu bar of caption buttons and the tool bar, in two
// bands that stay where they are), the two pages with their Scintilla panes,
// and the status bar, each a unit of its own, built from the form's layout.
// It draws what the window logic decides.
#pragma once

#include <windows.h>
// The common controls' declarations need the system's base types first.
#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "logic/converter_logic.h"
#include "logic/menu_keys.h"
#include "logic/sprache.h"
#include "pane/scintilla_text.h"
#include "resources/form_layout.h"
#include "win_app/cool_bar.h"
#include "win_app/menu_bar.h"
#include "win_app/page_control.h"
#include "win_app/status_bar.h"
#include "win_app/tool_bar.h"
#include "win_platform/registry_keys.h"

namespace quarnel {

class TfrmInfo;

class TfrmConverter final : public ConverterView, private TaggedControls {
 public:
  TfrmConverter();
  ~TfrmConverter() override;
  TfrmConverter(const TfrmConverter&) = delete;
  TfrmConverter& operator=(const TfrmConverter&) = delete;

  // Makes the window and its controls and runs the form's creation; shows
  // it as `show` asks.
  void Create(int show);
  // Opens a file given on the command line.
  void OpenFromCommandLine(const std::wstring& name);
  // Keys the window takes before the control with the focus: the shortcuts
  // and the menu bar's keys. True when the message was taken.
  bool TakeKey(MSG& message);
  HWND Handle() const { return window_; }
  const ConverterLogic& Logic() const { return logic_; }

  // What the window shows, for tests that look at it as a user does.
  const MenuBar& Menus() const { return menuBar_; }
  const ToolBar& Tools() const { return toolBar_; }
  std::string PageCaption(int page) const;
  int ShownPageIndex() const;
  std::string PaneText(Page page) { return std::string(Pane(page).Text()); }
  HWND PaneWindow(Page page) const { return pages_.PaneWindow(page); }
  HWND StatusBarWindow() const { return statusBar_.Bar(); }
  TfrmInfo* Info() const { return info_.get(); }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void CreateControls();
  void LayOut();
  void RunHandler(const std::string& handler);
  void ShowError(std::exception_ptr failure);
  ScintillaText& Pane(Page page) { return pages_.Text(page); }
  void PlaceWanted();
  void Want(StoredValue which, int value);
  // The smallest outer size, which keeps the menu bar and the page tabs
  // whole, and a window grown to it when a caption widened them.
  OuterSize SmallestSize() const;
  void KeepContentsWhole();

  // ConverterView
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
  SettingsKeys& Settings() override { return settings_; }

  // TaggedControls: the menu entries, then the tool buttons.
  std::size_t Count() const override;
  int Tag(std::size_t index) const override;
  void SetText(std::size_t index, const std::string& text) override;

  std::vector<LayoutEntry> layout_;
  MenuBar menuBar_;
  ToolBar toolBar_;
  WindowKeys keys_;

  CoolBar coolBar_;
  PageControl pages_;
  StatusBar statusBar_;

  HWND window_ = nullptr;
  HWND lastFocus_ = nullptr;
  HCURSOR cursorBefore_ = nullptr;
  bool activated_ = false;
  // The bounds the settings gave, kept as given; the window shows them where
  // it can be reached.
  std::optional<StoredBounds> wanted_;
  std::unique_ptr<TfrmInfo> info_;
  RegistryKeys settings_;
  ConverterLogic logic_;
  FormRegistration registration_{*this};
};

}  // namespace quarnel
