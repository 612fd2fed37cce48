// What the converter window's logic asks of a window that shows it, in a few
// small interfaces by concern: the panes and their pages, the controls that
// run commands, the dialogs, the frame, and long work. A toolkit's window
// implements them; the logic never sees a control, only the names the
// layout gives them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "logic/file_dialogs.h"
#include "logic/long_work.h"
#include "logic/window_bounds.h"
#include "resources/message_description.h"
#include "resources/settings_keys.h"

namespace quarnel {

// The two pages: the source pane's and the target pane's.
enum class Page { Source, Target };

// What stands at a path.
enum class PathKind { None, File, Folder, Other };

// Texts are UTF-8 throughout; paths are the system's bytes, which on POSIX
// systems need not be UTF-8, and only what is shown of them is made text.
// A failure inside a method is raised as an exception, which ends the
// command there, as the toolkit's error box does.

// The two panes and the pages that hold them. Loading and saving report
// their progress.
class PaneView {
 public:
  virtual ~PaneView() = default;
  virtual void LoadSource(const std::string& fullName, Progress& progress) = 0;
  virtual std::string SourceFirstLine() = 0;
  // The source pane's text, valid until the pane next changes.
  virtual std::string_view SourceText() = 0;
  virtual void ReserveTarget(std::size_t bytes) = 0;
  virtual void AppendTarget(std::string_view lines) = 0;
  virtual void SaveTarget(const std::string& fullName, Progress& progress) = 0;
  virtual void ClearPane(Page page) = 0;
  virtual void CaretToStart(Page page) = 0;
  virtual void FocusPane(Page page) = 0;
  virtual void ShowPage(Page page) = 0;
  virtual Page ShownPage() = 0;
  virtual void SetPageCaption(Page page, const std::string& caption) = 0;
};

// The menu entries and tool buttons, by the names the layout gives them, and
// the menu bar over the main menu.
class CommandView {
 public:
  virtual ~CommandView() = default;
  virtual void SetEnabled(std::string_view control, bool enabled) = 0;
  virtual void SetChecked(std::string_view menuEntry, bool checked) = 0;
  virtual void SetCaption(std::string_view menuEntry, const std::string& caption) = 0;
  virtual void SetHint(std::string_view toolButton, const std::string& hint) = 0;
  // The menu bar gives up its buttons, and makes them anew from the top
  // entries' captions as they are then.
  virtual void DropMenuBar() = 0;
  virtual void RebuildMenuBar() = 0;
  virtual void SetTitle(const std::string& title) = 0;
};

// The dialogs: nothing when the user cancels.
class DialogView {
 public:
  virtual ~DialogView() = default;
  virtual std::optional<FileDialogChoice> AskFile(const FileDialogRequest& request) = 0;
  virtual Answer ShowMessage(const MessageDescription& message) = 0;
  virtual void ShowInfo() = 0;
  virtual PathKind Probe(const std::string& fullName) = 0;
};

// The window's frame.
class FrameView {
 public:
  virtual ~FrameView() = default;
  virtual void CloseWindow() = 0;
  virtual OuterRect WindowBounds() = 0;
  virtual WindowState State() = 0;
  // Where a minimised window comes back to.
  virtual OuterRect RestoredBounds() = 0;
  // Where the platform does not tell where a window is, the place it was
  // given before it showed; otherwise nothing.
  virtual std::optional<std::pair<int, int>> UntoldPosition() = 0;
  virtual void SetTop(int top) = 0;
  virtual void SetLeft(int left) = 0;
  virtual void SetHeight(int height) = 0;
  virtual void SetWidth(int width) = 0;
};

class ConverterView : public PaneView,
                      public CommandView,
                      public DialogView,
                      public FrameView,
                      public StatusView {
 public:
  // The settings store, made by the window's creation and kept for the
  // whole run.
  virtual SettingsKeys& Settings() = 0;
};

}  // namespace quarnel
