// A window for the converter's logic without a toolkit: it keeps what a
// window would show, answers the dialogs as a test scripts them, keeps files
// and settings in memory, and logs every step the logic takes.
#pragma once

#include <deque>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "logic/converter_view.h"

namespace quarnel {

// Settings keys in memory; a value may be made to fail when read.
class FakeSettings : public SettingsKeys {
 public:
  // Values by name within keys by full path. The paths carry no leading backslash, so a test that
  // fills this directly must leave it out.
  std::map<std::string, std::map<std::string, std::int32_t>> keys;
  std::string failingValue;  // reading it raises, as a store does
  // Not owned: points to the list of the view, so that store and window steps share one order.
  // Null logs nothing.
  std::vector<std::string>* log = nullptr;

  // Not logged, so asking for a key does not show among the expected steps.
  bool KeyExists(const std::string& path) override { return keys.count(Full(path)) != 0; }
  bool OpenKey(const std::string& path, bool canCreate) override {
    Log("OpenKey " + Full(path));
    // A refused opening leaves the key opened before in use.
    if (!keys.count(Full(path)) && !canCreate) return false;
    open_ = Full(path);
    // Makes the key if it is missing and leaves the values of an existing one alone.
    keys[open_];
    return true;
  }
  // Does not open the key: reads and writes go on to the one last opened, so OpenKey must follow.
  void CreateKey(const std::string& path) override {
    Log("CreateKey " + Full(path));
    keys[Full(path)];
  }
  std::int32_t ReadInteger(const std::string& name) override {
    Log("Read " + name);
    // Comes after the log entry, so a test sees which read ended the work.
    if (name == failingValue) throw std::runtime_error("Fehler beim Lesen von " + name);
    // Raises std::out_of_range if no key was opened before, as the empty name is then looked up.
    const auto& values = keys.at(open_);
    const auto value = values.find(name);
    // A missing value raises like an unreadable one; there is no default to fall back on.
    if (value == values.end()) throw std::runtime_error("Ungültiger Datentyp für '" + name + "'");
    return value->second;
  }
  void WriteInteger(const std::string& name, std::int32_t value) override {
    Log("Write " + name + "=" + std::to_string(value));
    keys.at(open_)[name] = value;
  }

 private:
  // Drops one leading backslash, so that \Software\Velmor and Software\Velmor name the same key.
  static std::string Full(const std::string& path) {
    return path.empty() || path[0] != '\\' ? path : path.substr(1);
  }
  void Log(const std::string& step) {
    if (log) log->push_back(step);
  }
  std::string open_;
};

class FakeConverterView : public ConverterView {
 public:
  // The pointer leads into this very object. A copy of the view would go on logging its settings
  // into the original, so hand it on by reference.
  FakeConverterView() { settings.log = &log; }

  // What the window shows.
  std::map<Page, std::string> panes{{Page::Source, ""}, {Page::Target, ""}};
  std::map<Page, std::string> captions{{Page::Source, "INTEL"}, {Page::Target, "VEROVEV"}};
  // As the layout makes them: Save, Save As and Convert wait for a document.
  std::map<Command, bool> enabled{{Command::Save, false},
                                  {Command::SaveAs, false},
                                  {Command::Switch, true},
                                  {Command::Convert, false}};
  Page shown = Page::Source;
  Page focused = Page::Source;
  std::string switchLabel = "INTEL -> VEROVEV";
  std::string title = "Quarnel";
  // -1 means that no language was shown yet; 0 is a real offset, the one for German.
  int languageShown = -1;
  bool english = false;
  bool closed = false;
  int infoShown = 0;
  // Left, top, width, height. SetTop and its like leave this alone, so a test that needs other
  // bounds must set them here.
  OuterRect bounds{10, 10, 480, 360};
  bool maximized = false;
  std::optional<std::pair<int, int>> untold;
  // Bounds as the logic set them, in the order it set them.
  std::vector<std::string> placed;

  // The files, by full name.
  std::map<std::string, std::string> files;

  // The dialogs' answers, taken in turn; a missing one is a failure.
  std::deque<std::optional<std::string>> openAnswers;
  // Holds full names; an empty optional stands for a cancelled dialog.
  std::deque<std::optional<std::string>> saveAnswers;
  std::deque<Answer> messageAnswers;
  struct Shown {
    std::string text;
    MessageKind kind;
    int buttons;
  };
  std::vector<Shown> messages;
  // The name from the latest call, kept even if the dialog is cancelled.
  std::string proposedSaveName;

  FakeSettings settings;
  std::vector<std::string> log;

  // Raises before it touches the pane, so a failed load leaves the old text standing.
  void LoadSource(const std::string& fullName, Progress& progress) override {
    const auto file = files.find(fullName);
    if (file == files.end())
      throw std::runtime_error("Datei " + fullName + " kann nicht geöffnet werden.");
    panes[Page::Source] = file->second;
    progress.Report(1, 1);
  }
  std::string SourceFirstLine() override {
    const std::string& text = panes[Page::Source];
    // Stops at the first \r or \n: "hello\r\n" gives "hello". Without a line end find_first_of
    // returns npos, and substr takes the whole text.
    return text.substr(0, text.find_first_of("\r\n"));
  }
  // Points into the pane without a copy, so it holds only until the source pane is next changed.
  std::string_view SourceText() override { return panes[Page::Source]; }
  void ReserveTarget(std::size_t) override {}
  // Adds to what is there; a second conversion gives clean text only if the pane was cleared
  // first.
  void AppendTarget(std::string_view lines) override { panes[Page::Target] += lines; }
  void SaveTarget(const std::string& fullName, Progress& progress) override {
    // Logged before the write, and an existing file is replaced without a question: asking is the
    // task of the logic.
    log.push_back("Save " + fullName);
    files[fullName] = panes[Page::Target];
    progress.Report(1, 1);
  }
  void ClearPane(Page page) override { panes[page].clear(); }
  void CaretToStart(Page) override {}
  void FocusPane(Page page) override { focused = page; }
  void ShowPage(Page page) override { shown = page; }
  Page ShownPage() override { return shown; }
  void SetPageCaption(Page page, const std::string& caption) override { captions[page] = caption; }
  void SetCommandEnabled(Command command, bool on) override { enabled[command] = on; }
  void SetSwitchLabel(const std::string& label) override { switchLabel = label; }
  void SetLanguageMarks(bool marksEnglish) override {
    log.push_back(marksEnglish ? "Marks English" : "Marks German");
    english = marksEnglish;
  }
  void ShowLanguage(int offset) override {
    log.push_back("Language " + std::to_string(offset));
    languageShown = offset;
  }
  void SetTitle(const std::string& text) override { title = text; }
  // Only logged. A real window would run the entry's command here; the fake does not, so marks and
  // title stay as they were.
  void ClickLanguageEntry(bool clickEnglish) override {
    log.push_back(clickEnglish ? "Click English" : "Click German");
  }
  std::optional<std::string> AskFileToOpen() override { return Next(openAnswers); }
  std::optional<std::string> AskFileToSave(const std::string& proposedName) override {
    proposedSaveName = proposedName;
    return Next(saveAnswers);
  }
  Answer Message(const std::string& text, MessageKind kind, int buttons) override {
    // Kept before the answer is taken, so the text can be read even when an unexpected question
    // raises.
    messages.push_back({text, kind, buttons});
    return Next(messageAnswers);
  }
  void ShowInfo() override { ++infoShown; }
  bool FileExists(const std::string& fullName) override { return files.count(fullName) != 0; }
  // The caller owns the object and gets a real one, not null, so it can report without a check.
  std::unique_ptr<Progress> BeginLongWork(int stringId) override {
    log.push_back("Work " + std::to_string(stringId));
    return std::make_unique<NoProgress>();
  }
  void CloseWindow() override { closed = true; }
  OuterRect WindowBounds() override { return bounds; }
  bool Maximized() override { return maximized; }
  std::optional<std::pair<int, int>> UntoldPosition() override { return untold; }
  // Recorded as text, so a test can compare the order as well as the values.
  void SetTop(int top) override { placed.push_back("Top " + std::to_string(top)); }
  void SetLeft(int left) override { placed.push_back("Left " + std::to_string(left)); }
  void SetHeight(int height) override { placed.push_back("Height " + std::to_string(height)); }
  void SetWidth(int width) override { placed.push_back("Width " + std::to_string(width)); }
  SettingsKeys& Settings() override { return settings; }

 private:
  class NoProgress : public Progress {
   public:
    void Report(std::int64_t, std::int64_t) override {}
  };

  // Takes the answers first in, first out. For the file dialogs T is itself an optional, which
  // keeps "cancelled" apart from "nothing scripted".
  template <typename T>
  static T Next(std::deque<T>& answers) {
    // A logic_error is no runtime_error, so a test that expects a failed load or read with
    // EXPECT_THROW does not mistake a surprise dialog for it.
    if (answers.empty()) throw std::logic_error("a dialog came that the test did not expect");
    T answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

}  // namespace quarnel
