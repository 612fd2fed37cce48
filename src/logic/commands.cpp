/*
 * Fixed tables and small text rules tie the layouts' control names to commands. HandlerAction
 * turns a handler name into the action that ConverterLogic runs, and ControlsOf goes from a
 * command back to the two controls whose enabled state it sets. The shortcut and caption functions
 * work on the text alone, and nothing here keeps state between calls.
 */
#include "logic/commands.h"

namespace quarnel {

std::optional<Action> HandlerAction(std::string_view handler) {
  struct Binding {
    std::string_view handler;
    Action action;
  };
  static constexpr Binding kBindings[] = {
      {"mnuOpenClick", Action::Open},       {"tbnOpenClick", Action::Open},
      {"mnuConvertClick", Action::Convert}, {"tbnConvertClick", Action::Convert},
      {"tbnSaveClick", Action::Save},       {"tbnSaveAsClick", Action::SaveAs},
      {"mnuCloseClick", Action::Close},     {"tbnCloseClick", Action::Close},
      {"mnuSwitchClick", Action::Switch},   {"tbnSwitchClick", Action::Switch},
      {"mnuQuitClick", Action::Quit},       {"tbnQuitClick", Action::Quit},
      {"mnuInfoClick", Action::Info},       {"mnuDeutschClick", Action::German},
      {"mnuEnglishClick", Action::English},
  };
  for (const Binding& binding : kBindings)
    if (binding.handler == handler) return binding.action;
  // Names match exactly, case included; for an unknown one RunHandler does nothing and
  // KnowsHandler is false.
  return std::nullopt;
}

CommandControls ControlsOf(Command command) {
  switch (command) {
    case Command::Save:
      return {"mnuSave", "tbnSave"};
    case Command::SaveAs:
      return {"mnuSaveAs", "tbnSaveAs"};
    case Command::Switch:
      return {"mnuSwitch", "tbnSwitch"};
    case Command::Convert:
      break;
  }
  return {"mnuConvert", "tbnConvert"};
}

bool ShortcutRunsEntry(std::string_view shortcutText) {
  return !shortcutText.empty() && shortcutText != "Strg+C";
}

namespace {

struct Naming {
  std::string_view toolButton;
  std::string_view menuEntry;
};
// Searched from either side, so a name may stand only once in its column for the two lookups to
// stay inverse. Entries without a button, such as mnuInfo, have no row and yield the empty view.
constexpr Naming kNamings[] = {
    {"tbnOpen", "mnuOpen"},   {"tbnSave", "mnuSave"},     {"tbnSaveAs", "mnuSaveAs"},
    {"tbnClose", "mnuClose"}, {"tbnSwitch", "mnuSwitch"}, {"tbnConvert", "mnuConvert"},
    {"tbnQuit", "mnuQuit"},
};

}  // namespace

std::string_view NamingEntry(std::string_view toolButton) {
  for (const Naming& naming : kNamings)
    if (naming.toolButton == toolButton) return naming.menuEntry;
  return {};
}

std::string_view NamedButton(std::string_view menuEntry) {
  for (const Naming& naming : kNamings)
    if (naming.menuEntry == menuEntry) return naming.toolButton;
  return {};
}

std::string SpokenCaption(std::string_view caption) {
  std::string spoken;
  spoken.reserve(caption.size());
  for (std::size_t i = 0; i < caption.size(); ++i) {
    // The character after a mark is copied unexamined, so "&A && B" becomes "A & B"; a mark at the
    // very end has nothing to skip to and stays.
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    spoken += caption[i];
  }
  return spoken;
}

std::optional<char> ShortcutLetter(std::string_view shortcutText) {
  constexpr std::string_view kCtrl = "Strg+";
  if (!ShortcutRunsEntry(shortcutText) || !shortcutText.starts_with(kCtrl)) return std::nullopt;
  // Exactly one character may follow the prefix: "Strg+O" has 5 + 1 and passes, "Strg+F5" has 7
  // and yields nothing.
  if (shortcutText.size() != kCtrl.size() + 1) return std::nullopt;
  char key = shortcutText.back();
  if (key >= 'a' && key <= 'z') key = static_cast<char>(key - 'a' + 'A');
  const bool letter = key >= 'A' && key <= 'Z';
  const bool digit = key >= '0' && key <= '9';
  if (!letter && !digit) return std::nullopt;
  return key;
}

}  // namespace quarnel
