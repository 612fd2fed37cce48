// What the converter window's logic asks of a window that shows it: the two
// panes and their pages, the commands' enabled states, the dialogs, the
// window's bounds, and long work. A toolkit's window implements it; the
// logic never sees a control.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quarnel {

// The two pages: the source pane's and the target pane's.
enum class Page { Source, Target };

// The commands whose enabled state changes; the others are always enabled.
enum class Command { Save, SaveAs, Switch, Convert };

enum class MessageKind { Warning, Error, Confirmation };

// The buttons of a message dialog, combined with |.
enum MessageButtons { kButtonYes = 1, kButtonNo = 2, kButtonOK = 4 };

enum class Answer { None, Yes, No, OK, Cancel };

// The window's outer bounds, its frame included, in screen pixels.
struct OuterRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// How far long work has come, told while it runs; ending it is the
// object's end.
class Progress {
 public:
  virtual ~Progress() = default;
  virtual void Report(std::int64_t done, std::int64_t total) = 0;
};

// A key-value store of 32-bit integers under keys reached by path, as the
// program's settings are kept. Failures are raised by the implementation.
class SettingsKeys {
 public:
  virtual ~SettingsKeys() = default;
  virtual bool KeyExists(const std::string& path) = 0;
  virtual bool OpenKey(const std::string& path, bool canCreate) = 0;
  virtual void CreateKey(const std::string& path) = 0;
  virtual std::int32_t ReadInteger(const std::string& name) = 0;
  virtual void WriteInteger(const std::string& name, std::int32_t value) = 0;
};

// Texts are UTF-8 throughout. A failure inside a method is raised as an
// exception, which ends the command there, as the toolkit's error box does.
class ConverterView {
 public:
  virtual ~ConverterView() = default;

  // The panes. Loading and saving report their progress.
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

  // The pages.
  virtual void ShowPage(Page page) = 0;
  virtual Page ShownPage() = 0;
  virtual void SetPageCaption(Page page, const std::string& caption) = 0;

  // The commands: a menu entry and its tool button together.
  virtual void SetCommandEnabled(Command command, bool enabled) = 0;
  // The switch command's caption, which its button shows as its hint.
  virtual void SetSwitchLabel(const std::string& label) = 0;

  // The language: the marks of the two language entries, then every tagged
  // control's text in the rows at `offset`, then the window's title.
  virtual void SetLanguageMarks(bool english) = 0;
  virtual void ShowLanguage(int offset) = 0;
  virtual void SetTitle(const std::string& title) = 0;
  // Runs the language entry as a click on it does.
  virtual void ClickLanguageEntry(bool english) = 0;

  // Dialogs: nothing when the user cancels.
  virtual std::optional<std::string> AskFileToOpen() = 0;
  virtual std::optional<std::string> AskFileToSave(const std::string& proposedName) = 0;
  virtual Answer Message(const std::string& text, MessageKind kind, int buttons) = 0;
  virtual void ShowInfo() = 0;
  virtual bool FileExists(const std::string& fullName) = 0;

  // Long work: `stringId` is the German row of the string table that tells
  // what is being done.
  virtual std::unique_ptr<Progress> BeginLongWork(int stringId) = 0;

  // The window.
  virtual void CloseWindow() = 0;
  virtual OuterRect WindowBounds() = 0;
  virtual bool Maximized() = 0;
  // Where the platform does not tell where a window is, the place it was
  // given before it showed; otherwise nothing.
  virtual std::optional<std::pair<int, int>> UntoldPosition() = 0;
  virtual void SetTop(int top) = 0;
  virtual void SetLeft(int left) = 0;
  virtual void SetHeight(int height) = 0;
  virtual void SetWidth(int width) = 0;

  // The settings store, made once and kept for the whole run.
  virtual SettingsKeys& Settings() = 0;
};

}  // namespace quarnel
