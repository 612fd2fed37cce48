// The converter window's logic, without a toolkit: the document state, which
// commands are enabled, what each command does and says, the language
// switch, the file dialogs' memory, and the order in which the settings are
// read and written. A window forwards its controls' events here by the
// actions they run and implements ConverterView.
#pragma once

#include <deque>
#include <string>

#include "logic/commands.h"
#include "logic/converter_view.h"
#include "logic/file_dialogs.h"
#include "logic/long_work.h"

namespace quarnel {

// The state of the open document.
struct DocumentState {
  bool IntelToVerovevMode = true;
  std::string SourceCaption = "INTEL";
  std::string TargetCaption = "VEROVEV";
  std::string TargetFileName = "VEROVEV.HEX";
  std::string LastFileName;
  std::string LastFolder;  // ends with the path separator
  std::string SourceFileName;
};

class ConverterLogic {
 public:
  explicit ConverterLogic(ConverterView& view) : view_(view) {}

  // The open and save dialogs as the layout's lines for `OpenDialog1` and
  // `SaveDialog1` set them.
  void UseFileDialogs(const LayoutEntry& openDialog, const LayoutEntry& saveDialog) {
    openDialog_ = FileDialogMemory(openDialog);
    saveDialog_ = FileDialogMemory(saveDialog);
  }

  const DocumentState& State() const { return state_; }

  // The window's life: made (the settings are read and applied), made the
  // active form, closing (the settings are stored).
  void Start();
  void Activated();
  void Closing();

  // The settings: read at the start, made on the first run, written at
  // close.
  void LoadSettings();
  void CreateSettings();
  void SaveSettings();

  // Runs what a control runs; a command whose controls are disabled does
  // nothing. RunHandler runs what the handler the layout names runs.
  void Run(Action action);
  static bool KnowsHandler(std::string_view handler) { return HandlerAction(handler).has_value(); }
  // A command chosen while long work runs (a menu entry, a tool button, a
  // shortcut) is held and runs once the work has ended, in the order
  // chosen, as a desktop window's held input does; a close that waited for
  // the work drops what was held, since the window closes.
  void RunHandler(std::string_view handler);
  // A command chosen while the window is held by one of its own: held while
  // long work runs, nothing while a dialog of the program's waits for the
  // user.
  void HoldHandler(std::string_view handler);

  // A close asked for: true when the window closes now; see LongWork.
  static bool MayClose() { return LongWork::MayClose(); }
  // A close asked for while the window is held by one of its own commands:
  // while long work runs it waits for the work's end; while a dialog of the
  // program's waits for the user it does nothing.
  static void HoldClose() {
    if (LongWork::Running()) LongWork::MayClose();
  }
  // A file dropped onto the window is taken only while no long work runs.
  static bool TakesDrop() { return !LongWork::Running(); }
  bool Enabled(Command command) const { return enabled_[static_cast<int>(command)]; }

  // The commands.
  void Open();
  // Opens a file as Open does once the dialog has given its name: a file
  // named on the command line or dropped onto the window.
  void OpenFile(const std::string& fullName);
  void Convert();
  void Save();
  void SaveAs();
  void CloseDocument();
  void SwitchDirection();
  void Quit();
  void ShowInformation();
  void ChooseLanguage(bool english);

  // The key under the user's root where the program's settings stand.
  static constexpr const char* kSettingsKey = "Software\\Velmor\\Quarnel\\1.0";

 private:
  void SetCommandEnabled(Command command, bool enabled);
  void SaveTarget(const std::string& fullName);
  std::optional<FileDialogChoice> AskFile(FileDialogMemory& dialog,
                                          const std::optional<std::string>& preset);

  ConverterView& view_;
  DocumentState state_;
  // Save, Save As, Switch and Convert, as the layout makes them.
  bool enabled_[4] = {false, false, true, false};
  std::deque<Action> held_;  // commands chosen during long work
  FileDialogMemory openDialog_;
  FileDialogMemory saveDialog_;
};

// The key every window's logic reads its settings from and writes them to:
// ConverterLogic::kSettingsKey, unless a test has given its windows a key of
// their own, so that tests running side by side never share one.
std::string& CurrentSettingsKey();

}  // namespace quarnel
