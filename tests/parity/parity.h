// One table of what a user sees, run against every view of the window logic:
// the window without a toolkit, the Qt window offscreen and the Windows
// window under Wine. Each row starts a window on a work folder and stored
// settings of its own, does what a user does, answering each dialog as it
// shows, and names what must then be seen. A rule that two windows follow
// differently fails a row in one of them.
#pragma once

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace quarnel::parity {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// What the user does:
//   "menu NAME"   chooses the menu entry NAME from its list
//   "tool NAME"   clicks the tool button NAME
//   "quit"        closes the window with its close box
// `answers` answer the dialogs the step shows, in order:
//   "file NAME [filter=N]"  the file dialog accepts NAME in the work folder
//                           ("sub/X.HEX" in a folder of it), with filter N
//   "gone NAME"             the file dialog accepts NAME, which is deleted
//                           before the program reads it
//   "cancel"                the file dialog is cancelled
//   "yes" "no" "ok"         that button of a message dialog is pressed
//   "enter" "escape"        that key is pressed in the dialog
//   "key J"                 the access letter J is pressed
//   "closebox"              the dialog is closed by its title bar
//   "info"                  the information dialog: its texts are read, Escape
//                           is pressed, and it is closed with OK
struct Step {
  std::string act;
  std::vector<std::string> answers;
};

struct Row {
  std::string name;
  // The work folder before the start: a name and its bytes; a name ending
  // in "/" is a folder.
  Pairs files;
  // The settings stored before the start: a value's name and "dword:N" or
  // "sz:TEXT"; nothing: the first run. "key" alone: an empty key.
  std::optional<Pairs> settings;
  std::vector<Step> steps;
  // What must be seen afterwards (see Observe in ParityDriver).
  Pairs expect;
  // The views that cannot do the row, by the name View() gives, each with
  // the reason; such a view does not run it and says so.
  Pairs unable = {};
  // The views known to show other than the row says, each with the
  // difference a user meets there: the row runs and must still fail, so
  // that a view which comes right drops its mark.
  Pairs failing = {};
};

const std::vector<Row>& Rows();

void PrintTo(const Row& row, std::ostream* out);

// A view driven through a row. The runner puts the files in place, has the
// settings stored, starts the window, does the steps and compares what the
// driver observes.
class ParityDriver {
 public:
  virtual ~ParityDriver() = default;

  // The view's name in a row's marks: "logic", "qt", "windows" or "page".
  virtual std::string View() = 0;

  // The work folder as the program names it, ending in its separator.
  virtual std::string WorkFolder() = 0;
  // Puts a file (or, for a name ending in "/", a folder) into it.
  virtual void PutFile(const std::string& name, const std::string& bytes) = 0;
  // Stores the settings a row starts with; nothing: none at all.
  virtual void StoreSettings(const std::optional<Pairs>& settings) = 0;
  // Makes the window, as the program's start does (the settings are read).
  virtual void Start() = 0;
  // Does `step`, answering the dialogs it shows with its answers.
  virtual void Do(const Step& step) = 0;
  // What the user sees:
  //   "page0" "page1"   the page captions; "shown": the page in view, 0 or 1
  //   "enabled"         Save, Save As, Convert, Switch as 1 or 0, each from
  //                     its menu entry and tool button, "x" where they differ
  //   "caption NAME" "hint NAME" "checked NAME"  a menu entry or tool button
  //   "menubar"         the menu bar's buttons, joined by "|"
  //   "title"           the window's title
  //   "source" "target" the panes' texts
  //   "status"          the last text long work showed in the status bar
  //   "stored NAME"     a settings value after the window closed
  //   "info NAME"       a text of the information dialog as it last showed;
  //                     "info hint NAME" a link's hint; "info page": the page
  //                     in view; "info escape": "stays" or "closes";
  //                     "info centred": "yes" when it stood centred on the screen
  //   "on screen"       "yes" when the window can be reached on the screen
  //   "file NAME"       the bytes of a file in the work folder, "<none>"
  //                     when there is none, "<folder>" for a folder
  //   "dialogs"         every dialog shown: "caption|text|buttons", the
  //                     buttons joined by ","; an error box with the system's
  //                     reason ends in "|+reason"; a file dialog as
  //                     "open|NAME|filter=N" or "save|NAME|filter=N", NAME the
  //                     name it started with; one a line
  // A view that has nothing to show for a key (the window without a
  // toolkit has no screen) answers kNotApplicable, and the key is not
  // compared for it.
  virtual std::string Observe(const std::string& key) = 0;
};

inline constexpr const char* kNotApplicable = "<not applicable>";

// Why `view` cannot do `row`, when it is marked so.
std::optional<std::string> Unable(const Row& row, const std::string& view);

// Runs `row` through `driver`: the files, the settings, the start, the
// steps. Returns every expectation that does not hold, as
// "key: seen <...>, expected <...>". For a view the row marks as failing,
// the differences are expected and none is returned; a row that then holds
// returns that its mark is stale.
std::vector<std::string> RunRow(ParityDriver& driver, const Row& row);

// The text a view shows, with the work folder named "<work>/" and the
// separators after it written "/", so that every view's paths compare.
std::string Portable(std::string text, const std::string& workFolder);

}  // namespace quarnel::parity
