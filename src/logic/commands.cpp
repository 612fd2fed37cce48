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

}  // namespace quarnel
