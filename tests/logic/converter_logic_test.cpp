/*
 * Drives ConverterLogic against a fake view that hands out scripted dialog answers and records
 * what was done to it. A Window starts the logic over fixed files and settings, Steps run commands
 * on it, and the test then compares panes, captions, files and logs. An answer has to be queued
 * before the command that asks for it runs. Tables of cases cover the commands, the settings read
 * at a start and written at a close, and the user's choices while a load is running. LanguageCode,
 * the string rows and the work pace outlive a Window, so they are set afresh or put back around
 * the tests that change them.
 */
#include "logic/converter_logic.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <utility>

#include "failure/failure.h"
#include "fake_converter_view.h"
#include "logic/sprache.h"

namespace quarnel {
namespace {

// One data record and the end record. The checksum E2 brings the data record's bytes to 0 modulo
// 256: in hex, 04+00+10+00+01+02+03+04 = 1E, and 1E+E2 = 100. Changing a byte here means changing
// the checksum and kListing with it.
const std::string kIntel = ":0400100001020304E2\r\n:00000001FF\r\n";
// The same four bytes at the same address 0010 as in kIntel. Converting kIntel has to give this
// text exactly, line end included.
const std::string kListing = "04 0010:01 02 03 04 000A\r\n";
// Has no ':' at the start, so as a hex source it brings up the question on Open and the refusal on
// Convert. As a listing source it opens without a question.
const std::string kText = "hello\r\n";

// A window made, with its files, before each case.
struct Window {
  // The member initialisers have already built the logic over the view when this body runs, but
  // nothing is read until Start. The files and settings therefore have to be filled in before that
  // call.
  Window() {
    // The code is global and may still hold another case's value, such as the 2 that CloseTable
    // sets.
    LanguageCode = 1;
    view.files = {{"/data/a.hex", kIntel}, {"/data/b.lst", kListing}, {"/data/notes.txt", kText}};
    // All five values are present, so Start takes the path of a stored window, not that of a first
    // run. The place 20/30 turns up again in the "untold_place" case of CloseTable.
    view.settings.keys["Software\\Velmor\\Quarnel\\1.0"] = {{"Sprache", 1},
                                                            {"WindowTop", 20},
                                                            {"WindowLeft", 30},
                                                            {"WindowHeight", 400},
                                                            {"WindowWidth", 500}};
    logic.UseFileDialogs(FakeConverterView::Entry("OpenDialog1"),
                         FakeConverterView::Entry("SaveDialog1"));
    logic.Start();
    // Start itself logs the settings it read and the language it chose, and places the window.
    // Dropping that lets a case compare the whole log with only what its own commands did.
    view.log.clear();
    view.placed.clear();
  }
  FakeConverterView view;
  // Declared after view because it is built from it. Members are destroyed in reverse order, so
  // the logic goes before the view it works on.
  ConverterLogic logic{view};
};

using Step = std::function<void(Window&)>;

// Makes a step that scripts the file dialog, and the message box if an answer is given, then runs
// Open. Give an answer only where a question is expected: CommandTable fails a case that leaves
// one unused. The lambda copies its arguments, since the step is run long after this call has
// returned.
Step Open(const std::string& name, std::optional<Answer> answer = std::nullopt) {
  return [=](Window& w) {
    w.view.fileAnswers.push_back(FileDialogChoice{name, 1});
    if (answer) w.view.messageAnswers.push_back(*answer);
    w.logic.Run(Action::Open);
  };
}

const Step kOpenCancelled = [](Window& w) {
  // An empty choice stands for a dialog that was cancelled.
  w.view.fileAnswers.push_back(std::nullopt);
  w.logic.Run(Action::Open);
};
const Step kConvert = [](Window& w) { w.logic.Run(Action::Convert); };
// For a source that Convert refuses: the refusal is shown in a message box, and the OK queued here
// answers it.
const Step kConvertFailing = [](Window& w) {
  w.view.messageAnswers.push_back(Answer::OK);
  w.logic.Run(Action::Convert);
};
const Step kClose = [](Window& w) { w.logic.Run(Action::Close); };
const Step kSwitch = [](Window& w) { w.logic.Run(Action::Switch); };
// Queues no answer, so it is for a target file that does not exist yet. Once the file is there,
// Save asks before replacing it and SaveReplacing is the step to use.
const Step kSave = [](Window& w) { w.logic.Run(Action::Save); };
Step SaveReplacing(Answer answer) {
  return [=](Window& w) {
    w.view.messageAnswers.push_back(answer);
    w.logic.Run(Action::Save);
  };
}
// Without a name the dialog is cancelled.
Step SaveAs(std::optional<std::string> name) {
  return [=](Window& w) {
    // The choice is wrapped in an optional by hand because both branches of the conditional need
    // one type, and a bare choice and nullopt have none in common.
    w.view.fileAnswers.push_back(name ? std::optional<FileDialogChoice>(FileDialogChoice{*name, 1})
                                      : std::nullopt);
    w.logic.Run(Action::SaveAs);
  };
}

// What a case expects of the window afterwards.
struct Expected {
  // The order matters, as the rows of the table fill these by position: {1, 1, 0, 1, ...} means
  // Save, Save As and Convert enabled and Switch disabled.
  bool save, saveAs, switchMode, convert;
  std::string sourceCaption, targetCaption;
  Page shown;
  std::string targetFileName;
  std::string message;  // the last message shown, or empty for none
};

struct CommandCase {
  const char* name;
  std::vector<Step> steps;
  Expected expected;
};

// gtest prints a failing parameter through this operator, so a report shows the case's name.
std::ostream& operator<<(std::ostream& out, const CommandCase& c) { return out << c.name; }

class CommandTable : public testing::TestWithParam<CommandCase> {};

// Runs all steps of a case on one window and checks only the state they leave together. What a
// step in the middle did is seen only as far as it lasts to the end.
TEST_P(CommandTable, EnablesCaptionsAndMessages) {
  Window w;
  for (const Step& step : GetParam().steps) step(w);
  const Expected& e = GetParam().expected;
  EXPECT_EQ(w.view.Enabled(Command::Save), e.save ? "1" : "0");
  EXPECT_EQ(w.view.Enabled(Command::SaveAs), e.saveAs ? "1" : "0");
  EXPECT_EQ(w.view.Enabled(Command::Switch), e.switchMode ? "1" : "0");
  EXPECT_EQ(w.view.Enabled(Command::Convert), e.convert ? "1" : "0");
  EXPECT_EQ(w.view.captions[Page::Source], e.sourceCaption);
  EXPECT_EQ(w.view.captions[Page::Target], e.targetCaption);
  EXPECT_EQ(w.view.shown, e.shown);
  // The bare name without its folder: after Save As to /out/x.lst it is "x.lst".
  EXPECT_EQ(w.logic.State().TargetFileName, e.targetFileName);
  // Only the last message counts, and only its text. Captions and buttons are checked in
  // DeclinedSourceIsClearedAndNamesStay.
  EXPECT_EQ(w.view.messages.empty() ? "" : w.view.messages.back().text, e.message);
  EXPECT_TRUE(w.view.messageAnswers.empty()) << "a scripted answer was never asked for";
}

// The question Open asks about notes.txt. Convert's refusal of the same file begins alike but goes
// on with the missing start sign, so the two texts cannot share this constant.
const std::string kNotIntel =
    "notes.txt ist kein INTEL-Hexfile! Wollen Sie die Datei wirklich laden?";
constexpr Page kSource = Page::Source;
constexpr Page kTarget = Page::Target;

// In each row Save and Save As are enabled together, and exactly one of Switch and Convert is: the
// direction can be changed only while no source is loaded. A refused conversion enables Save too,
// but leaves the source page shown and the target caption without a file name. Each direction has
// its own target name, VEROVEV.HEX or INTEL.HEX; the last row shows that switching sets it even
// after Save As had chosen x.lst. That row closes first, because Switch is disabled while a file
// is open.
INSTANTIATE_TEST_SUITE_P(
    EveryState, CommandTable,
    testing::Values(
        CommandCase{"fresh", {}, {0, 0, 1, 0, "INTEL", "VEROVEV", kSource, "VEROVEV.HEX", ""}},
        CommandCase{"open_cancelled",
                    {kOpenCancelled},
                    {0, 0, 1, 0, "INTEL", "VEROVEV", kSource, "VEROVEV.HEX", ""}},
        CommandCase{"open_intel",
                    {Open("/data/a.hex")},
                    {0, 0, 0, 1, "INTEL - a.hex", "VEROVEV", kSource, "VEROVEV.HEX", ""}},
        CommandCase{
            "open_text_loaded_anyway",
            {Open("/data/notes.txt", Answer::Yes)},
            {0, 0, 0, 1, "INTEL - notes.txt", "VEROVEV", kSource, "VEROVEV.HEX", kNotIntel}},
        CommandCase{"open_text_declined",
                    {Open("/data/notes.txt", Answer::No)},
                    {0, 0, 1, 0, "INTEL", "VEROVEV", kSource, "VEROVEV.HEX", kNotIntel}},
        CommandCase{
            "convert",
            {Open("/data/a.hex"), kConvert},
            {1, 1, 0, 1, "INTEL - a.hex", "VEROVEV - VEROVEV.HEX", kTarget, "VEROVEV.HEX", ""}},
        CommandCase{"convert_a_text",
                    {Open("/data/notes.txt", Answer::Yes), kConvertFailing},
                    {1, 1, 0, 1, "INTEL - notes.txt", "VEROVEV", kSource, "VEROVEV.HEX",
                     "notes.txt ist kein INTEL-Hexfile!\r\n Das Startzeichen [:] fehlt!"}},
        CommandCase{"close_after_convert",
                    {Open("/data/a.hex"), kConvert, kClose},
                    {0, 0, 1, 0, "INTEL", "VEROVEV", kSource, "VEROVEV.HEX", ""}},
        CommandCase{
            "switch", {kSwitch}, {0, 0, 1, 0, "VEROVEV", "INTEL", kSource, "INTEL.HEX", ""}},
        CommandCase{"switch_twice",
                    {kSwitch, kSwitch},
                    {0, 0, 1, 0, "INTEL", "VEROVEV", kSource, "VEROVEV.HEX", ""}},
        CommandCase{"listing_opens_without_question",
                    {kSwitch, Open("/data/notes.txt")},
                    {0, 0, 0, 1, "VEROVEV - notes.txt", "INTEL", kSource, "INTEL.HEX", ""}},
        CommandCase{"listing_converts",
                    {kSwitch, Open("/data/b.lst"), kConvert},
                    {1, 1, 0, 1, "VEROVEV - b.lst", "INTEL - INTEL.HEX", kTarget, "INTEL.HEX", ""}},
        CommandCase{"listing_refused",
                    {kSwitch, Open("/data/a.hex"), kConvertFailing},
                    {1, 1, 0, 1, "VEROVEV - a.hex", "INTEL", kSource, "INTEL.HEX",
                     "a.hex ist kein VEROVEV-Hexfile!"}},
        CommandCase{
            "save",
            {Open("/data/a.hex"), kConvert, kSave},
            {1, 1, 0, 1, "INTEL - a.hex", "VEROVEV - VEROVEV.HEX", kTarget, "VEROVEV.HEX", ""}},
        CommandCase{"save_asks_before_replacing",
                    {Open("/data/a.hex"), kConvert, kSave, SaveReplacing(Answer::No)},
                    {1, 1, 0, 1, "INTEL - a.hex", "VEROVEV - VEROVEV.HEX", kTarget, "VEROVEV.HEX",
                     "Wollen Sie VEROVEV.HEX wirklich überschreiben?"}},
        CommandCase{"save_as",
                    {Open("/data/a.hex"), kConvert, SaveAs("/out/x.lst")},
                    {1, 1, 0, 1, "INTEL - a.hex", "VEROVEV - x.lst", kTarget, "x.lst", ""}},
        CommandCase{
            "save_as_cancelled",
            {Open("/data/a.hex"), kConvert, SaveAs(std::nullopt)},
            {1, 1, 0, 1, "INTEL - a.hex", "VEROVEV - VEROVEV.HEX", kTarget, "VEROVEV.HEX", ""}},
        CommandCase{"switch_after_close_keeps_names",
                    {Open("/data/a.hex"), kConvert, SaveAs("/out/x.lst"), kClose, kSwitch},
                    {0, 0, 1, 0, "VEROVEV", "INTEL", kSource, "INTEL.HEX", ""}}),
    [](const testing::TestParamInfo<CommandCase>& tested) {
      // gtest makes this a part of the test's name, so the names within a table must be unique and
      // consist of letters, digits and underscores.
      return std::string(tested.param.name);
    });

// What the commands do to the panes and the files, beyond the table.
TEST(ConverterLogic, ConvertFillsTheTargetPaneAndSaveWritesIt) {
  Window w;
  Open("/data/a.hex")(w);
  // The pane gets the text of the file unchanged, line ends included.
  EXPECT_EQ(w.view.panes[Page::Source], kIntel);
  EXPECT_EQ(w.view.focused, Page::Source);
  kConvert(w);
  EXPECT_EQ(w.view.panes[Page::Target], kListing);
  kSave(w);
  // The target name is joined to the folder of the opened source: /data/a.hex gives
  // /data/VEROVEV.HEX.
  EXPECT_EQ(w.view.files.at("/data/VEROVEV.HEX"), kListing);
  // The first save created the file, so this one is asked about and needs the Yes.
  SaveReplacing(Answer::Yes)(w);
  // Both saves reach the file store. The comparison covers the whole log, so it also shows that
  // Open and Convert add no entry of their own.
  EXPECT_EQ(w.view.log,
            (std::vector<std::string>{"Save /data/VEROVEV.HEX", "Save /data/VEROVEV.HEX"}));
  EXPECT_FALSE(w.view.busy);
}

// Whatever allocation fails while the target fills, the error box tells
// that the lines could not be added, not of memory in general, and the work
// ends.
TEST(ConverterLogic, ConvertOutOfMemoryTellsTheLinesWereNotAdded) {
  Window w;
  Open("/data/a.hex")(w);
  // Set after Open, so that loading the source succeeds and only the filling of the target fails.
  w.view.targetOutOfMemory = true;
  FailureReport report;
  try {
    // No answer is queued: unlike a refused source, this failure leaves Run as an exception
    // instead of ending in a message box.
    kConvert(w);
    // Reached only if nothing was thrown. It records the failure without leaving the test, and the
    // comparison of the report below then fails as well.
    ADD_FAILURE() << "the conversion did not fail";
  } catch (...) {
    // The report has to be made inside the handler, as current_exception gives a null pointer once
    // the handler is left.
    report = DescribeFailure(std::current_exception());
  }
  EXPECT_EQ(report.message, "Fehler bei Einfügen von RichEdit-Zeile");
  EXPECT_FALSE(w.view.busy);
  // Nothing of a half-filled target stays behind.
  EXPECT_EQ(w.view.panes[Page::Target], "");
}

TEST(ConverterLogic, DeclinedSourceIsClearedAndNamesStay) {
  Window w;
  // The file is loaded before the question is asked, so a No has to empty the pane again and not
  // merely skip the load.
  Open("/data/notes.txt", Answer::No)(w);
  EXPECT_EQ(w.view.panes[Page::Source], "");
  // The names were taken before the question: a later Save goes there.
  EXPECT_EQ(w.logic.State().SourceFileName, "notes.txt");
  // The folder is kept with its trailing slash, ready to have a file name joined to it.
  EXPECT_EQ(w.logic.State().LastFolder, "/data/");
  EXPECT_EQ(w.view.messages.at(0).caption, "Warnung");
  EXPECT_EQ(w.view.messages.at(0).buttons.size(), 2u);
}

TEST(ConverterLogic, SaveAsProposesTheTargetNameAndSavesInTheChosenFolder) {
  Window w;
  Open("/data/a.hex")(w);
  kConvert(w);
  SaveAs("/out/x.lst")(w);
  // The last request is that of Save As; the one before it came from Open. The proposal is the
  // default name, as nothing had been saved yet.
  EXPECT_EQ(w.view.fileRequests.back().fileName, "VEROVEV.HEX");
  EXPECT_EQ(w.view.files.at("/out/x.lst"), kListing);
  EXPECT_EQ(w.view.focused, Page::Target);
  // Save goes on where Save As went.
  SaveReplacing(Answer::Yes)(w);
  EXPECT_EQ(w.view.messages.back().text, "Wollen Sie x.lst wirklich überschreiben?");
}

TEST(ConverterLogic, AFailingLoadEndsTheCommandWithTheNamesTaken) {
  Window w;
  // No such file is among those of the window, so the load throws after the dialog has been
  // answered.
  w.view.fileAnswers.push_back(FileDialogChoice{"/data/gone.hex", 1});
  EXPECT_THROW(w.logic.Run(Action::Open), std::runtime_error);
  EXPECT_EQ(w.logic.State().LastFileName, "/data/gone.hex");
  EXPECT_EQ(w.logic.State().SourceFileName, "gone.hex");
  // The caption and the enabling of Convert come after the load, so they still show a window
  // without a source, although the names above have already changed.
  EXPECT_EQ(w.view.captions[Page::Source], "INTEL");
  EXPECT_EQ(w.view.Enabled(Command::Convert), "0");
  // The long work ended with the failure: the window is not left busy.
  EXPECT_FALSE(w.view.busy);
}

TEST(ConverterLogic, QuitInfoAndActivation) {
  Window w;
  w.logic.Run(Action::Info);
  EXPECT_EQ(w.view.infoShown, 1);
  // Puts the target in front without running a command, so the focus checked below can only come
  // from Activated following the page shown.
  w.view.shown = Page::Target;
  w.logic.Activated();
  EXPECT_EQ(w.view.focused, Page::Target);
  w.logic.Run(Action::Quit);
  EXPECT_TRUE(w.view.closed);
}

// The label gives the direction now in force, source first. The menu entry's caption and the tool
// button's hint have to change together.
TEST(ConverterLogic, SwitchLabelsTheCommand) {
  Window w;
  kSwitch(w);
  EXPECT_EQ(w.view.form["mnuSwitch"].caption, "VEROVEV -> INTEL");
  EXPECT_EQ(w.view.form["tbnSwitch"].hint, "VEROVEV -> INTEL");
  kSwitch(w);
  EXPECT_EQ(w.view.form["mnuSwitch"].caption, "INTEL -> VEROVEV");
  EXPECT_EQ(w.view.form["tbnSwitch"].hint, "INTEL -> VEROVEV");
}

// The language entries: marks, then the menu bar made anew over the rows,
// then the code and the title.
TEST(ConverterLogic, LanguageEntriesSetMarksRowsCodeAndTitle) {
  // Row 1 holds the German text and row 1001 the English one: the shown offset, 0 or 1000, is
  // added to the row's number. The rows are set before the window is made, since its Start already
  // chooses German and makes the menu bar.
  SetStringRows([](int id) { return id == 1001 ? "&File" : id == 1 ? "&Datei" : ""; });
  Window w;
  // Emptied so that the title found afterwards must have been set by the language entry.
  w.view.title = "";
  w.logic.Run(Action::English);
  EXPECT_EQ(w.view.log,
            (std::vector<std::string>{"Uncheck mnuDeutsch", "Check mnuEnglish", "Drop menu bar"}));
  EXPECT_EQ(w.view.menuBar.at(0), "&File");
  EXPECT_EQ(ShownLanguageOffset(), 1000);
  EXPECT_EQ(LanguageCode, 2);
  EXPECT_EQ(w.view.title, "Quarnel");
  w.logic.Run(Action::German);
  EXPECT_EQ(w.view.menuBar.at(0), "&Datei");
  EXPECT_EQ(ShownLanguageOffset(), 0);
  EXPECT_EQ(LanguageCode, 1);
  EXPECT_TRUE(w.view.form["mnuDeutsch"].checked);
  EXPECT_FALSE(w.view.form["mnuEnglish"].checked);
  // The rows are global. Without this, later tests would go on reading from the function set
  // above.
  SetStringRows(nullptr);
}

// The settings: what a start reads and does, and what a close writes.
struct SettingsCase {
  const char* name;
  // With nothing stored, the settings key itself is missing, not just its values.
  std::optional<std::map<std::string, std::int32_t>> stored;  // nothing: the first run
  std::string failing;                                        // a value that fails to read
  std::vector<std::string> steps;                             // of the store and the entries
  std::vector<std::string> placed;
  int language;
  // Start throws; the steps and places listed are then those reached before it did.
  bool raises;
};

std::ostream& operator<<(std::ostream& out, const SettingsCase& c) { return out << c.name; }

class SettingsTable : public testing::TestWithParam<SettingsCase> {};

// The four bounds are different numbers, so mixing up two of them shows in the places compared.
const std::map<std::string, std::int32_t> Stored(int language) {
  return {{"Sprache", language},
          {"WindowTop", 20},
          {"WindowLeft", 30},
          {"WindowHeight", 400},
          {"WindowWidth", 500}};
}

// The start of the log whenever a key is stored. The reads of the bounds are not in it: they come
// after the language has been applied, so kGerman or kEnglish goes between this and kBounds.
const std::vector<std::string> kReadAll = {"OpenKey Software\\Velmor\\Quarnel\\1.0",
                                           "Read Sprache"};
// A stored language is chosen as the user chooses it.
const std::vector<std::string> kGerman = {"Check mnuDeutsch", "Uncheck mnuEnglish",
                                          "Drop menu bar"};
const std::vector<std::string> kEnglish = {"Uncheck mnuDeutsch", "Check mnuEnglish",
                                           "Drop menu bar"};
const std::vector<std::string> kBounds = {"Read WindowTop", "Read WindowLeft", "Read WindowHeight",
                                          "Read WindowWidth"};
// The window is first put at 10/10, before the settings are read, and then moved and sized by the
// stored values. A start that fails on the language therefore still leaves it at 10/10.
const std::vector<std::string> kPlaced = {"Top 10",  "Left 10",    "Top 20",
                                          "Left 30", "Height 400", "Width 500"};

// Takes the first list by value and appends to that copy, so calls can be nested and the shared
// constants stay as they are.
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Builds the view and the logic itself instead of using Window, because Window has already run
// Start and dropped its log.
TEST_P(SettingsTable, StartReadsInOrder) {
  const SettingsCase& c = GetParam();
  // The value that must remain when the stored language cannot be read, as "language_unreadable"
  // expects.
  LanguageCode = 1;
  FakeConverterView view;
  if (c.stored) view.settings.keys["Software\\Velmor\\Quarnel\\1.0"] = *c.stored;
  view.settings.failingValue = c.failing;
  ConverterLogic logic(view);
  if (c.raises) {
    EXPECT_THROW(logic.Start(), std::runtime_error);
  } else {
    logic.Start();
  }
  // A read that fails is logged too: in "height_unreadable" the last step is "Read WindowHeight",
  // while the last place is "Left 30".
  EXPECT_EQ(view.log, c.steps);
  EXPECT_EQ(view.placed, c.placed);
  EXPECT_EQ(LanguageCode, c.language);
  // The document state was set before the settings were read.
  EXPECT_EQ(logic.State().TargetFileName, "VEROVEV.HEX");
}

// A first run creates the key, writes its defaults and sets only the place, not the size. With
// stored values each bound is applied before the next one is read, so an unreadable height still
// leaves top 20 and left 30 in force.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsTable,
    testing::Values(
        SettingsCase{
            "first_run",
            std::nullopt,
            "",
            {"CreateKey Software\\Velmor\\Quarnel\\1.0", "OpenKey Software\\Velmor\\Quarnel\\1.0",
             "Write Sprache=1", "Write WindowTop=10", "Write WindowLeft=10",
             "Write WindowHeight=360", "Write WindowWidth=480"},
            {"Top 10", "Left 10"},
            1,
            false},
        SettingsCase{"german", Stored(1), "", Join(Join(kReadAll, kGerman), kBounds), kPlaced, 1,
                     false},
        SettingsCase{"english", Stored(2), "", Join(Join(kReadAll, kEnglish), kBounds), kPlaced, 2,
                     false},
        // Another code is kept as it is and clicks no entry.
        SettingsCase{"other_code", Stored(3), "", Join(kReadAll, kBounds), kPlaced, 3, false},
        // A value that cannot be read ends the start there; what was read
        // before it is applied.
        SettingsCase{"height_unreadable",
                     Stored(2),
                     "WindowHeight",
                     Join(Join(kReadAll, kEnglish),
                          {"Read WindowTop", "Read WindowLeft", "Read WindowHeight"}),
                     {"Top 10", "Left 10", "Top 20", "Left 30"},
                     2,
                     true},
        SettingsCase{
            "language_unreadable", Stored(2), "Sprache", kReadAll, {"Top 10", "Left 10"}, 1, true}),
    [](const testing::TestParamInfo<SettingsCase>& tested) {
      return std::string(tested.param.name);
    });

struct CloseCase {
  const char* name;
  // Filled as left, top, width, height: {40, 50, 600, 450} is written as WindowLeft 40, WindowTop
  // 50, WindowWidth 600 and WindowHeight 450.
  OuterRect bounds;
  WindowState state;
  // The left and top the window was given, for a platform that does not tell its place. The size
  // still comes from the bounds.
  std::optional<std::pair<int, int>> untold;
  std::map<std::string, std::int32_t> written;
};

std::ostream& operator<<(std::ostream& out, const CloseCase& c) { return out << c.name; }

class CloseTable : public testing::TestWithParam<CloseCase> {};

TEST_P(CloseTable, WritesTheBounds) {
  const CloseCase& c = GetParam();
  Window w;
  // Changed after Start has read a 1, so the 2 found in the settings must come from the current
  // code and not from the stored one.
  LanguageCode = 2;
  w.view.bounds = c.bounds;
  w.view.state = c.state;
  // Set in every case but wanted only by the minimised one. Any other case that took its bounds
  // from here would show 100 and 200 in what it writes.
  w.view.restored = {100, 200, 640, 480};
  w.view.untold = c.untold;
  w.logic.Closing();
  // Compares all values under the key, so one too many fails as well as one missing.
  EXPECT_EQ(w.view.settings.keys.at("Software\\Velmor\\Quarnel\\1.0"), c.written);
  EXPECT_EQ(w.view.log.at(0), "OpenKey Software\\Velmor\\Quarnel\\1.0");
  EXPECT_EQ(w.view.log.at(1), "Write Sprache=2");
}

// Worked numbers for the maximised case: left and top 0 + 10 = 10, width 1600 - 2 * 10 = 1580,
// height 1200 - 2 * 10 = 1180.
INSTANTIATE_TEST_SUITE_P(Cases, CloseTable,
                         testing::Values(CloseCase{"normal",
                                                   {40, 50, 600, 450},
                                                   WindowState::Normal,
                                                   std::nullopt,
                                                   {{"Sprache", 2},
                                                    {"WindowTop", 50},
                                                    {"WindowLeft", 40},
                                                    {"WindowHeight", 450},
                                                    {"WindowWidth", 600}}},
                                         // Shrunk by 10 on every side, so that the next start opens
                                         // a normal window nearly as big.
                                         CloseCase{"maximised",
                                                   {0, 0, 1600, 1200},
                                                   WindowState::Maximized,
                                                   std::nullopt,
                                                   {{"Sprache", 2},
                                                    {"WindowTop", 10},
                                                    {"WindowLeft", 10},
                                                    {"WindowHeight", 1180},
                                                    {"WindowWidth", 1580}}},
                                         // Where the platform does not tell where the window is,
                                         // the place it was given is written back.
                                         CloseCase{"untold_place",
                                                   {0, 0, 600, 450},
                                                   WindowState::Normal,
                                                   std::pair{30, 20},
                                                   {{"Sprache", 2},
                                                    {"WindowTop", 20},
                                                    {"WindowLeft", 30},
                                                    {"WindowHeight", 450},
                                                    {"WindowWidth", 600}}},
                                         // A minimised window is stored where it comes back to,
                                         // not where the system parks it.
                                         CloseCase{"minimised",
                                                   {-32000, -32000, 160, 28},
                                                   WindowState::Minimized,
                                                   std::nullopt,
                                                   {{"Sprache", 2},
                                                    {"WindowTop", 200},
                                                    {"WindowLeft", 100},
                                                    {"WindowHeight", 480},
                                                    {"WindowWidth", 640}}}),
                         [](const testing::TestParamInfo<CloseCase>& tested) {
                           return std::string(tested.param.name);
                         });

// What the user does while Open's load runs, and what the window shows once
// the work has ended.
struct DuringWorkCase {
  const char* name;
  std::function<void(Window&)> during;
  std::string target;  // the target pane afterwards
  std::vector<std::string> log;
  // How often the logic closes the window by itself once the work has ended: 1 if a close was held
  // back meanwhile, otherwise 0.
  int closesAgain;
  friend void PrintTo(const DuringWorkCase& tested, std::ostream* out) { *out << tested.name; }
};

class DuringWorkTable : public testing::TestWithParam<DuringWorkCase> {
 protected:
  // Every step reports, so that the window answers the user at once.
  DuringWorkTable() : saved_(CurrentWorkPace()) { CurrentWorkPace() = {0, 0, 0}; }
  ~DuringWorkTable() override { CurrentWorkPace() = saved_; }

 private:
  WorkPace saved_;
};

TEST_P(DuringWorkTable, HoldsChoicesAndClosesAfterTheWork) {
  const DuringWorkCase& tested = GetParam();
  Window w;
  // The user acts once, the first time the load lets the window answer.
  w.view.onResponsive = [&w, &tested] {
    // Clearing the hook first keeps it from running again when the window next answers. Moving it
    // into a local keeps the lambda, and the references it captured, alive until it returns;
    // assigning nullptr alone would destroy it while it runs.
    const auto hook = std::exchange(w.view.onResponsive, nullptr);
    ASSERT_TRUE(LongWork::Running());
    tested.during(w);
  };
  w.view.fileAnswers.push_back(FileDialogChoice{"/data/a.hex", 1});
  // Choices held during the load run before this call returns, so the checks below already see
  // their results.
  w.logic.RunHandler("mnuOpenClick");
  EXPECT_FALSE(LongWork::Running());
  EXPECT_EQ(w.view.panes[Page::Target], tested.target);
  EXPECT_EQ(w.view.log, tested.log);
  EXPECT_EQ(w.view.closesAgain, tested.closesAgain);
  // In the case with a close, Info is chosen after it and must be dropped with the rest.
  EXPECT_EQ(w.view.infoShown, 0);
  // The close that comes again is let through.
  EXPECT_TRUE(ConverterLogic::MayClose());
  EXPECT_TRUE(ConverterLogic::TakesDrop());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DuringWorkTable,
    testing::Values(DuringWorkCase{"ConvertRunsOnceTheLoadHasEnded",
                                   [](Window& w) { w.logic.RunHandler("tbnConvertClick"); },
                                   kListing,
                                   {},
                                   0},
                    // Save before Convert would find nothing to save.
                    DuringWorkCase{"ChoicesRunInTheOrderChosen",
                                   [](Window& w) {
                                     // Chosen by menu entry here and by tool button in the case
                                     // above; a choice is held either way.
                                     w.logic.RunHandler("mnuConvertClick");
                                     w.logic.RunHandler("tbnSaveClick");
                                   },
                                   kListing,
                                   {"Save /data/VEROVEV.HEX"},
                                   0},
                    // A close waits for the work's end, stops what can stop, and drops
                    // what was chosen before and after it: the window closes.
                    DuringWorkCase{"ACloseWaitsAndDropsTheChoices",
                                   [](Window& w) {
                                     w.logic.RunHandler("tbnConvertClick");
                                     // Asking is what registers the close: the answer is no while
                                     // the work runs, and from then on a close is waiting.
                                     EXPECT_FALSE(ConverterLogic::MayClose());
                                     EXPECT_TRUE(LongWork::CloseWaiting());
                                     w.logic.RunHandler("mnuInfoClick");
                                   },
                                   "",
                                   {},
                                   1},
                    DuringWorkCase{"ADroppedFileIsRefused",
                                   [](Window& w) {
                                     EXPECT_FALSE(ConverterLogic::TakesDrop());
                                     // During long work HoldHandler keeps the choice for later,
                                     // just as RunHandler does.
                                     // AChoiceHeldOutsideLongWorkIsDropped shows the other side.
                                     w.logic.HoldHandler("mnuConvertClick");
                                   },
                                   kListing,
                                   {},
                                   0}),
    [](const testing::TestParamInfo<DuringWorkCase>& tested) {
      return std::string(tested.param.name);
    });

// Outside long work a choice handed over while a dialog of the program's
// holds the window does nothing: nothing else starts meanwhile.
TEST(ConverterLogic, AChoiceHeldOutsideLongWorkIsDropped) {
  Window w;
  // The source is loaded, so Convert could run. The empty target below therefore shows that the
  // choice was dropped, not that there was nothing to convert.
  Open("/data/a.hex")(w);
  w.logic.HoldHandler("mnuConvertClick");
  EXPECT_EQ(w.view.panes[Page::Target], "");
  ConverterLogic::HoldClose();
  EXPECT_FALSE(LongWork::CloseWaiting());
}

// Screen readers name each tool button after the menu entry that runs the
// same command, whatever its hint says after the walk.
TEST(ConverterLogic, EachToolButtonIsNamedAfterTheEntryOfItsCommand) {
  const std::vector<LayoutEntry> layout = ParseFormLayout(ReadResource("forms/frmConverter.form"));
  std::map<std::string, std::string> handlers;
  // All handlers are collected before any button is checked, so the order of the lines in the form
  // does not matter.
  for (const LayoutEntry& line : layout) handlers[line.name] = line.Get("onclick");
  int named = 0;
  for (const LayoutEntry& line : layout) {
    if (line.className != "TToolButton") continue;
    const std::string_view entry = NamingEntry(line.name);
    ASSERT_FALSE(entry.empty()) << line.name;
    // Compares the actions, not the handler names, since the entry and the button have handlers of
    // their own. The at() throws if the naming entry is not in the form.
    EXPECT_EQ(HandlerAction(handlers.at(std::string(entry))), HandlerAction(line.Get("onclick")))
        << line.name;
    // The way back has to lead to the same button, so no two buttons may share an entry.
    EXPECT_EQ(NamedButton(entry), line.name);
    ++named;
  }
  // Without this count the loop would also pass on a form in which it found no tool button. Adding
  // a button to the form means raising the number.
  EXPECT_EQ(named, 7);
  EXPECT_EQ(NamingEntry("tbnQuit"), "mnuQuit");
  // An entry without a tool button gives an empty name.
  EXPECT_EQ(NamedButton("mnuInfo"), "");
  EXPECT_EQ(SpokenCaption("S&chließen"), "Schließen");
  EXPECT_EQ(SpokenCaption("E&xit"), "Exit");
  // A single '&' marks the access key and is dropped, a doubled one stands for a real '&', and one
  // at the very end marks nothing and stays.
  EXPECT_EQ(SpokenCaption("Save && Go&"), "Save & Go&");
}

}  // namespace
}  // namespace quarnel
