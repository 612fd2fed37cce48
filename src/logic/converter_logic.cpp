#include "logic/converter_logic.h"

#include <new>

#include "convert/piece_pass.h"
#include "convert/quarnel_funct_unit.h"
#include "failure/failure.h"
#include "logic/sprache.h"

namespace quarnel {

namespace {

// Where the file's own name begins in a full name: the folder part is what
// stands before, separator included. Windows separates folders with either
// slash; elsewhere a backslash is part of a name.
std::size_t NameStart(const std::string& fullName) {
#if defined(_WIN32)
  const std::size_t slash = fullName.find_last_of("/\\");
#else
  const std::size_t slash = fullName.rfind('/');
#endif
  return slash == std::string::npos ? 0 : slash + 1;
}

std::string NamePart(const std::string& fullName) { return fullName.substr(NameStart(fullName)); }

std::string FolderPart(const std::string& fullName) {
  return fullName.substr(0, NameStart(fullName));
}

// The settings key from the user's root.
std::string RootedSettingsKey() { return "\\" + CurrentSettingsKey(); }

}  // namespace

std::string& CurrentSettingsKey() {
  static std::string key = ConverterLogic::kSettingsKey;
  return key;
}

void ConverterLogic::Start() {
  // The first-run place counts as a stored one does: the frame's corner,
  // kept as given until the frame is known, and stored as given where the
  // platform does not tell where a window is.
  view_.SetTop(10);
  view_.SetLeft(10);
  state_ = DocumentState{};
  view_.ShowPage(Page::Source);
  LoadSettings();
}

void ConverterLogic::LoadSettings() {
  SettingsKeys& store = view_.Settings();
  if (!store.KeyExists(CurrentSettingsKey())) {
    CreateSettings();
    return;
  }
  store.OpenKey(RootedSettingsKey(), true);
  LanguageCode = store.ReadInteger("Sprache");
  // A stored language is chosen as the user chooses it; any other value
  // chooses nothing and stays in LanguageCode.
  if (LanguageCode == 1) {
    ChooseLanguage(false);
  } else if (LanguageCode == 2) {
    ChooseLanguage(true);
  }
  // Each value is applied as soon as it is read; the window shows it where
  // it can be reached, and keeps the number as stored.
  view_.SetTop(store.ReadInteger("WindowTop"));
  view_.SetLeft(store.ReadInteger("WindowLeft"));
  view_.SetHeight(store.ReadInteger("WindowHeight"));
  view_.SetWidth(store.ReadInteger("WindowWidth"));
}

void ConverterLogic::CreateSettings() {
  view_.Settings().CreateKey(RootedSettingsKey());
  SaveSettings();
}

void ConverterLogic::SaveSettings() {
  SettingsKeys& store = view_.Settings();
  store.OpenKey(RootedSettingsKey(), true);
  store.WriteInteger("Sprache", LanguageCode);
  const WindowState shown = view_.State();
  OuterRect outer =
      BoundsToStore(shown, view_.WindowBounds(),
                    shown == WindowState::Minimized ? view_.RestoredBounds() : OuterRect{});
  // A platform that does not tell where a window is (Wayland) gets back the
  // place the window was given, never one it did not have.
  if (const auto given = view_.UntoldPosition()) {
    outer.left = given->first;
    outer.top = given->second;
  }
  store.WriteInteger("WindowTop", outer.top);
  store.WriteInteger("WindowLeft", outer.left);
  store.WriteInteger("WindowHeight", outer.height);
  store.WriteInteger("WindowWidth", outer.width);
}

void ConverterLogic::Activated() {
  // The pane of the page in view takes the focus; the other one is hidden.
  view_.FocusPane(view_.ShownPage());
}

void ConverterLogic::Closing() { SaveSettings(); }

void ConverterLogic::RunHandler(std::string_view handler) {
  const auto action = HandlerAction(handler);
  if (!action) return;
  if (LongWork::Running()) {
    if (!LongWork::CloseWaiting()) held_.push_back(*action);
    return;
  }
  try {
    Run(*action);
    while (!held_.empty() && !LongWork::Running()) {
      if (LongWork::CloseWaiting()) break;
      const Action next = held_.front();
      held_.pop_front();
      Run(next);
    }
  } catch (...) {
    // A failed command's error box ends what was chosen behind it.
    held_.clear();
    throw;
  }
  if (LongWork::CloseWaiting()) held_.clear();
}

void ConverterLogic::HoldHandler(std::string_view handler) {
  if (LongWork::Running()) RunHandler(handler);
}

void ConverterLogic::Run(Action action) {
  switch (action) {
    case Action::Open:
      return Open();
    case Action::Convert:
      if (Enabled(Command::Convert)) Convert();
      return;
    case Action::Save:
      if (Enabled(Command::Save)) Save();
      return;
    case Action::SaveAs:
      if (Enabled(Command::SaveAs)) SaveAs();
      return;
    case Action::Close:
      return CloseDocument();
    case Action::Switch:
      if (Enabled(Command::Switch)) SwitchDirection();
      return;
    case Action::Quit:
      return Quit();
    case Action::Info:
      return ShowInformation();
    case Action::German:
      return ChooseLanguage(false);
    case Action::English:
      return ChooseLanguage(true);
  }
}

void ConverterLogic::SetCommandEnabled(Command command, bool enabled) {
  enabled_[static_cast<int>(command)] = enabled;
  const CommandControls controls = ControlsOf(command);
  view_.SetEnabled(controls.menuEntry, enabled);
  view_.SetEnabled(controls.toolButton, enabled);
}

std::optional<FileDialogChoice> ConverterLogic::AskFile(FileDialogMemory& dialog,
                                                        const std::optional<std::string>& preset) {
  const std::optional<FileDialogChoice> choice =
      view_.AskFile(dialog.Request(state_.LastFolder, preset));
  if (choice) dialog.Accept(*choice);
  return choice;
}

void ConverterLogic::Open() {
  if (const auto choice = AskFile(openDialog_, std::nullopt)) OpenFile(choice->fileName);
}

void ConverterLogic::OpenFile(const std::string& fullName) {
  state_.LastFileName = fullName;
  state_.SourceFileName = NamePart(state_.LastFileName);
  state_.LastFolder = FolderPart(state_.LastFileName);

  {
    LongWork work(view_, kOpeningText);
    view_.LoadSource(state_.LastFileName, work);
    // A close came while the file was read (a read the system held): the
    // window closes once the work has ended, with no question about a text
    // it did not read whole.
    if (!work.GoOn()) return;
  }
  view_.CaretToStart(Page::Source);
  view_.ShowPage(Page::Source);

  if (state_.IntelToVerovevMode) {
    const std::string first = view_.SourceFirstLine();
    if (first.empty() || first[0] != ':') {
      const Answer answer =
          view_.ShowMessage(DescribeMessage(state_.SourceFileName + " ist kein INTEL-Hexfile!" +
                                                " Wollen Sie die Datei wirklich laden?",
                                            MessageKind::Warning, kButtonYes | kButtonNo));
      if (answer == Answer::No) {
        view_.ClearPane(Page::Source);
        return;
      }
    }
  }
  view_.SetPageCaption(Page::Source, state_.SourceCaption + " - " + NamePart(state_.LastFileName));
  view_.FocusPane(Page::Source);
  SetCommandEnabled(Command::Convert, true);
  SetCommandEnabled(Command::Switch, false);
}

void ConverterLogic::Convert() {
  SetCommandEnabled(Command::Save, true);
  SetCommandEnabled(Command::SaveAs, true);

  // The pass reads the source pane's text in place, in blocks, and each
  // block's target lines go straight into the target pane.
  const Direction direction =
      state_.IntelToVerovevMode ? Direction::IntelToVerovev : Direction::VerovevToIntel;
  PassOutcome outcome;
  {
    LongWork work(view_, kConvertingText);
    const std::string_view source = view_.SourceText();
    // Memory runs out while the target fills, wherever the allocation that
    // fails happens to stand (in the pane, its index, the pass's buffers):
    // the user is told that the lines could not be added, in every window
    // alike, and what was added stays.
    try {
      view_.ReserveTarget(ConvertedSizeBound(direction, source.size()));
      outcome =
          ConvertInBlocks(source, direction, [&](std::string_view converted, std::size_t done) {
            view_.AppendTarget(converted);
            work.Report(static_cast<std::int64_t>(done), static_cast<std::int64_t>(source.size()));
            return true;
          });
    } catch (const std::bad_alloc&) {
      throw EOutOfResources(kInsertFailedText);
    }
  }

  if (outcome.completed) {
    view_.ShowPage(Page::Target);
    view_.SetPageCaption(Page::Target, state_.TargetCaption + " - " + state_.TargetFileName);
  } else {
    view_.ShowMessage(DescribeMessage(StopMessage(direction, state_.SourceFileName),
                                      MessageKind::Error, kButtonOK));
  }
}

void ConverterLogic::SaveTarget(const std::string& fullName) {
  LongWork work(view_, kSavingText);
  view_.SaveTarget(fullName, work);
}

void ConverterLogic::Save() {
  const std::string target = state_.LastFolder + state_.TargetFileName;
  // Whatever stands at the name, a folder too, is asked about: writing
  // fails on a folder, and the user learns why in the error box.
  if (view_.Probe(target) != PathKind::None) {
    if (view_.ShowMessage(
            DescribeMessage("Wollen Sie " + state_.TargetFileName + " wirklich überschreiben?",
                            MessageKind::Confirmation, kButtonYes | kButtonNo)) == Answer::Yes) {
      SaveTarget(target);
    }
  } else {
    SaveTarget(target);
  }
}

void ConverterLogic::SaveAs() {
  const auto chosen = AskFile(saveDialog_, state_.TargetFileName);
  if (!chosen) return;
  state_.LastFileName = chosen->fileName;
  state_.TargetFileName = NamePart(state_.LastFileName);
  state_.LastFolder = FolderPart(state_.LastFileName);
  SaveTarget(state_.LastFolder + state_.TargetFileName);
  view_.CaretToStart(Page::Target);
  view_.ShowPage(Page::Target);
  view_.SetPageCaption(Page::Target, state_.TargetCaption + " - " + NamePart(state_.LastFileName));
  view_.FocusPane(Page::Target);
}

void ConverterLogic::CloseDocument() {
  view_.ClearPane(Page::Source);
  view_.ClearPane(Page::Target);
  view_.ShowPage(Page::Source);
  view_.FocusPane(Page::Source);
  view_.SetPageCaption(Page::Source, state_.SourceCaption);
  view_.SetPageCaption(Page::Target, state_.TargetCaption);
  SetCommandEnabled(Command::Save, false);
  SetCommandEnabled(Command::SaveAs, false);
  SetCommandEnabled(Command::Convert, false);
  SetCommandEnabled(Command::Switch, true);
}

void ConverterLogic::SwitchDirection() {
  std::string label;
  if (state_.IntelToVerovevMode) {
    state_.IntelToVerovevMode = false;
    label = "VEROVEV -> INTEL";
    state_.SourceCaption = "VEROVEV";
    state_.TargetCaption = "INTEL";
    state_.TargetFileName = "INTEL.HEX";
  } else {
    state_.IntelToVerovevMode = true;
    label = "INTEL -> VEROVEV";
    state_.SourceCaption = "INTEL";
    state_.TargetCaption = "VEROVEV";
    state_.TargetFileName = "VEROVEV.HEX";
  }
  view_.SetCaption("mnuSwitch", label);
  view_.SetHint("tbnSwitch", label);
  view_.SetPageCaption(Page::Source, state_.SourceCaption);
  view_.SetPageCaption(Page::Target, state_.TargetCaption);
}

void ConverterLogic::Quit() { view_.CloseWindow(); }

void ConverterLogic::ShowInformation() { view_.ShowInfo(); }

void ConverterLogic::ChooseLanguage(bool english) {
  // The two entries form no radio group: both marks are set here.
  view_.SetChecked("mnuDeutsch", !english);
  view_.SetChecked("mnuEnglish", english);
  const int code = english ? 2 : 1;
  // The menu bar takes the menu anew, so that its buttons show the new
  // captions; a walk from elsewhere leaves its buttons as they are.
  view_.DropMenuBar();
  ApplyLanguage(LanguageOffset(code));
  view_.RebuildMenuBar();
  LanguageCode = code;
  view_.SetTitle(kApplicationTitle);
}

}  // namespace quarnel
