// The converter window as a web page, `TfrmConverter`: the page's script
// draws the layout's controls, and this shows the window logic's state in
// them and forwards their events to it, as the desktop windows do. The panes
// hold their texts here, in the module's memory; the page draws only the
// lines in view.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "logic/converter_logic.h"
#include "logic/sprache.h"
#include "resources/form_layout.h"
#include "web_page/storage_keys.h"
#include "web_page/web_pane.h"

namespace quarnel {

class TfrmInfo;

class TfrmConverter final : public ConverterView, private TaggedControls {
 public:
  TfrmConverter();
  ~TfrmConverter() override;
  TfrmConverter(const TfrmConverter&) = delete;
  TfrmConverter& operator=(const TfrmConverter&) = delete;

  // The program's start: the forms drawn, the window's creation run (the
  // settings read and applied), the information dialog made.
  void Create();
  // What the page's controls run: a handler the layout names, a file
  // dropped onto the window, the close box, the window becoming active.
  void RunHandler(const std::string& handler);
  void OpenDropped(const std::string& name);
  void Close();
  // What the page's controls ask for while one of the window's own
  // commands holds it (long work, a dialog); these return at once.
  void HoldHandler(const std::string& handler);
  void HoldClose();
  void Activated();
  // Whether the window has closed: the program has ended.
  bool Ended() const { return ended_; }

  const WebPane& Pane(int page) const { return page == 0 ? source_ : target_; }

 private:
  // Runs `work` as an event handler runs: whatever failure ends it is shown
  // in the error box, and the page goes on.
  template <typename Work>
  void Guarded(Work&& work);
  // A close that waited for long work, once the command that ran it has
  // returned.
  void CloseIfAskedAgain();
  // Screen readers name a tool button after its command's menu entry.
  void NameToolButton(std::string_view menuEntry, const std::string& caption);
  WebPane& PaneOf(Page page) { return page == Page::Source ? source_ : target_; }
  void PlaceWanted();
  void Want(StoredValue which, int value);
  // A frame grown to keep the menu bar and the page tabs whole when a
  // caption widened them.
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

  // TaggedControls: the layout's components in their order; the walk never
  // visits the form itself, the layout's first line.
  std::size_t Count() const override { return layout_.size() - 1; }
  int Tag(std::size_t index) const override;
  void SetText(std::size_t index, const std::string& text) override;

  std::vector<LayoutEntry> layout_;
  // The menu entries' captions as they are now, which the menu bar copies
  // when it is made.
  std::map<std::string, std::string, std::less<>> captions_;
  WebPane source_;
  WebPane target_;
  StorageKeys settings_;
  std::optional<StoredBounds> wanted_;
  std::unique_ptr<TfrmInfo> info_;
  bool ended_ = false;
  bool closeAgain_ = false;  // the close that waited comes once the command returns
  ConverterLogic logic_;
  std::unique_ptr<FormRegistration> registration_;
};

}  // namespace quarnel
