#include "logic/converter_logic.h"

#include "convert/quarnel_funct_unit.h"
#include "logic/language.h"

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

const std::string kRootedSettingsKey = std::string("\\") + ConverterLogic::kSettingsKey;

}  // namespace

void ConverterLogic::FormCreate() {
  // The first-run place counts as a stored one does: the frame's corner,
  // kept as given until the frame is known, and stored as given where the
  // platform does not tell where a window is.
  view_.SetTop(10);
  view_.SetLeft(10);
  IntelToVerovevMode = true;
  view_.ShowPage(Page::Source);
  TargetFileName = "VEROVEV.HEX";
  SourceCaption = "INTEL";
  TargetCaption = "VEROVEV";
  LoadSettings();
}

void ConverterLogic::LoadSettings() {
  SettingsKeys& store = view_.Settings();
  if (!store.KeyExists(kSettingsKey)) {
    CreateSettings();
    return;
  }
  store.OpenKey(kRootedSettingsKey, true);
  LanguageCode = store.ReadInteger("Sprache");
  if (LanguageCode == 1) {
    view_.ClickLanguageEntry(false);
  } else if (LanguageCode == 2) {
    view_.ClickLanguageEntry(true);
  }
  // Each value is applied as soon as it is read, without correction.
  view_.SetTop(store.ReadInteger("WindowTop"));
  view_.SetLeft(store.ReadInteger("WindowLeft"));
  view_.SetHeight(store.ReadInteger("WindowHeight"));
  view_.SetWidth(store.ReadInteger("WindowWidth"));
}

void ConverterLogic::CreateSettings() {
  view_.Settings().CreateKey(kRootedSettingsKey);
  SaveSettings();
}

void ConverterLogic::SaveSettings() {
  SettingsKeys& store = view_.Settings();
  store.OpenKey(kRootedSettingsKey, true);
  store.WriteInteger("Sprache", LanguageCode);
  OuterRect outer = view_.WindowBounds();
  // A maximised window is stored as its rectangle shrunk by 10 pixels on
  // every side, so that the next start opens a normal window nearly as big.
  if (view_.Maximized())
    outer = {outer.left + 10, outer.top + 10, outer.width - 20, outer.height - 20};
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

void ConverterLogic::FormActivate() {
  // The pane of the page in view takes the focus; the other one is hidden.
  view_.FocusPane(view_.ShownPage());
}

void ConverterLogic::FormClose() { SaveSettings(); }

void ConverterLogic::mnuOpenClick() {
  if (const auto name = view_.AskFileToOpen()) OpenFile(*name);
}

void ConverterLogic::OpenFile(const std::string& fullName) {
  LastFileName = fullName;
  SourceFileName = NamePart(LastFileName);
  LastFolder = FolderPart(LastFileName);

  {
    const auto work = view_.BeginLongWork(kOpeningText);
    view_.LoadSource(LastFileName, *work);
  }
  view_.CaretToStart(Page::Source);
  view_.ShowPage(Page::Source);

  if (IntelToVerovevMode) {
    const std::string first = view_.SourceFirstLine();
    if (first.empty() || first[0] != ':') {
      const Answer answer = view_.Message(
          SourceFileName + " ist kein INTEL-Hexfile!" + " Wollen Sie die Datei wirklich laden?",
          MessageKind::Warning, kButtonYes | kButtonNo);
      if (answer == Answer::No) {
        view_.ClearPane(Page::Source);
        return;
      }
    }
  }
  view_.SetPageCaption(Page::Source, SourceCaption + " - " + NamePart(LastFileName));
  view_.FocusPane(Page::Source);
  SetCommandEnabled(Command::Convert, true);
  SetCommandEnabled(Command::Switch, false);
}

void ConverterLogic::mnuConvertClick() {
  SetCommandEnabled(Command::Save, true);
  SetCommandEnabled(Command::SaveAs, true);

  // The pass reads the source pane's text in place, in blocks on both
  // cores, and each block's target lines go straight into the target pane.
  const Direction direction =
      IntelToVerovevMode ? Direction::IntelToVerovev : Direction::VerovevToIntel;
  PassOutcome outcome;
  {
    const auto work = view_.BeginLongWork(kConvertingText);
    const std::string_view source = view_.SourceText();
    // A listing line is at most one and a half times its record, and an Intel
    // record shorter than its listing line.
    const std::size_t room =
        direction == Direction::IntelToVerovev ? source.size() / 2 * 3 : source.size();
    view_.ReserveTarget(room + 1024);
    outcome = ConvertInBlocks(source, direction, [&](std::string_view converted, std::size_t done) {
      view_.AppendTarget(converted);
      work->Report(static_cast<std::int64_t>(done), static_cast<std::int64_t>(source.size()));
      return true;
    });
  }

  if (outcome.completed) {
    view_.ShowPage(Page::Target);
    view_.SetPageCaption(Page::Target, TargetCaption + " - " + TargetFileName);
  } else {
    view_.Message(StopMessage(direction, SourceFileName), MessageKind::Error, kButtonOK);
  }
}

void ConverterLogic::SaveTarget(const std::string& fullName) {
  const auto work = view_.BeginLongWork(kSavingText);
  view_.SaveTarget(fullName, *work);
}

void ConverterLogic::tbnSaveClick() {
  const std::string target = LastFolder + TargetFileName;
  if (view_.FileExists(target)) {
    if (view_.Message("Wollen Sie " + TargetFileName + " wirklich überschreiben?",
                      MessageKind::Confirmation, kButtonYes | kButtonNo) == Answer::Yes) {
      SaveTarget(target);
    }
  } else {
    SaveTarget(target);
  }
}

void ConverterLogic::tbnSaveAsClick() {
  const auto chosen = view_.AskFileToSave(TargetFileName);
  if (!chosen) return;
  LastFileName = *chosen;
  TargetFileName = NamePart(LastFileName);
  LastFolder = FolderPart(LastFileName);
  SaveTarget(LastFolder + TargetFileName);
  view_.CaretToStart(Page::Target);
  view_.ShowPage(Page::Target);
  view_.SetPageCaption(Page::Target, TargetCaption + " - " + NamePart(LastFileName));
  view_.FocusPane(Page::Target);
}

void ConverterLogic::mnuCloseClick() {
  view_.ClearPane(Page::Source);
  view_.ClearPane(Page::Target);
  view_.ShowPage(Page::Source);
  view_.FocusPane(Page::Source);
  view_.SetPageCaption(Page::Source, SourceCaption);
  view_.SetPageCaption(Page::Target, TargetCaption);
  SetCommandEnabled(Command::Save, false);
  SetCommandEnabled(Command::SaveAs, false);
  SetCommandEnabled(Command::Convert, false);
  SetCommandEnabled(Command::Switch, true);
}

void ConverterLogic::mnuSwitchClick() {
  std::string label;
  if (IntelToVerovevMode) {
    IntelToVerovevMode = false;
    label = "VEROVEV -> INTEL";
    SourceCaption = "VEROVEV";
    TargetCaption = "INTEL";
    TargetFileName = "INTEL.HEX";
  } else {
    IntelToVerovevMode = true;
    label = "INTEL -> VEROVEV";
    SourceCaption = "INTEL";
    TargetCaption = "VEROVEV";
    TargetFileName = "VEROVEV.HEX";
  }
  view_.SetSwitchLabel(label);
  view_.SetPageCaption(Page::Source, SourceCaption);
  view_.SetPageCaption(Page::Target, TargetCaption);
}

void ConverterLogic::mnuQuitClick() { view_.CloseWindow(); }

void ConverterLogic::mnuInfoClick() { view_.ShowInfo(); }

void ConverterLogic::SetLanguage(bool english) {
  view_.SetLanguageMarks(english);
  const int code = english ? 2 : 1;
  view_.ShowLanguage(LanguageOffset(code));
  LanguageCode = code;
  view_.SetTitle("Quarnel");
}

}  // namespace quarnel
