// Which control runs which command: the handlers the layouts name, the menu
// entry and tool button that are enabled together, and the keys that run
// entries. A window binds its controls by these and nothing else.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quarnel {

// What the converter window's controls run.
enum class Action { Open, Convert, Save, SaveAs, Close, Switch, Quit, Info, German, English };

// The action of a handler the layout names ("mnuOpenClick", "tbnOpenClick",
// ...): a tool button's handler runs what its menu entry runs, and the menu
// entries Save and Save As run their tool buttons' commands.
std::optional<Action> HandlerAction(std::string_view handler);

// The commands whose enabled state changes; the others are always enabled.
enum class Command { Save, SaveAs, Switch, Convert };

// The menu entry and the tool button of a command, always enabled together.
struct CommandControls {
  std::string_view menuEntry;
  std::string_view toolButton;
};
CommandControls ControlsOf(Command command);

// Whether the key of a shortcut text that a list shows ("Strg+O") runs its
// entry. Every one does but Ctrl+C, which copies in the panes and runs
// nothing elsewhere: Close would empty both panes where the user meant to
// copy.
bool ShortcutRunsEntry(std::string_view shortcutText);

// A tool button shows only its picture; screen readers name it after the
// menu entry that runs the same command, not after its hint: after the
// language walk the Quit button's hint is the Close button's. NamingEntry
// gives a button's entry, NamedButton an entry's button; empty: none.
std::string_view NamingEntry(std::string_view toolButton);
std::string_view NamedButton(std::string_view menuEntry);
// A caption as a screen reader says it: its access-key marks taken out, a
// doubled one standing for itself.
std::string SpokenCaption(std::string_view caption);

// The key a shortcut text stands for, where that key runs its entry: the
// upper-case letter or digit that goes with Ctrl ("Strg+O": 'O'). Nothing
// for a text that names no such key, or whose key runs nothing.
std::optional<char> ShortcutLetter(std::string_view shortcutText);

}  // namespace quarnel
