// A window for the converter's logic without a toolkit: it keeps what a
// window would show (every menu entry and tool button of the layout by its
// name), answers the dialogs as a test scripts them, keeps files and
// settings in memory, and logs every step the logic takes.
#pragma once

#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "logic/commands.h"
#include "logic/converter_view.h"
#include "logic/sprache.h"
#include "resources/form_layout.h"
#include "resources/settings_texts.h"

namespace quarnel {

inline std::string ReadResource(const std::string& relative) {
  std::ifstream in(std::string(QUARNEL_RES) + "/" + relative, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Settings keys in memory; a value may be a text, and one may be made to
// fail when read. Reading follows the rule every store follows.
class FakeSettings : public SettingsKeys {
 public:
  std::map<std::string, std::map<std::string, std::int32_t>> keys;
  std::map<std::string, std::map<std::string, std::string>> texts;  // values of another type
  std::string failingValue;  // reading it raises, as a store does
  // Not owned: points to the list of the view, so that store and window steps share one order.
  // Null logs nothing.
  std::vector<std::string>* log = nullptr;

  bool KeyExists(const std::string& path) override { return keys.count(Full(path)) != 0; }
  bool OpenKey(const std::string& path, bool canCreate) override {
    Log("OpenKey " + Full(path));
    if (!keys.count(Full(path)) && !canCreate) return false;
    open_ = Full(path);
    keys[open_];
    return true;
  }
  void CreateKey(const std::string& path) override {
    Log("CreateKey " + Full(path));
    keys[Full(path)];
  }
  std::int32_t ReadInteger(const std::string& name) override {
    Log("Read " + name);
    if (name == failingValue) throw std::runtime_error("Fehler beim Lesen von " + name);
    const auto& values = keys[open_];
    if (const auto value = values.find(name); value != values.end()) return value->second;
    const auto& others = texts[open_];
    const auto text = others.find(name);
    // A text is counted with its closing zero.
    CheckIntegerValue(name, text != others.end(),
                      text != others.end() ? text->second.size() + 1 : 0, false);
    return 0;
  }
  void WriteInteger(const std::string& name, std::int32_t value) override {
    Log("Write " + name + "=" + std::to_string(value));
    keys.at(open_)[name] = value;
    texts[open_].erase(name);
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

// A form's controls as its layout makes them: caption, hint, tag, enabled
// and checked state by name, in the layout's order; the language walk
// reaches it while it lives.
class FakeForm : public TaggedControls {
 public:
  struct Control {
    std::string className, name, parent, caption, hint;
    int tag = 0;
    bool enabled = true;
    bool checked = false;
  };

  explicit FakeForm(const std::string& layout) {
    const std::vector<LayoutEntry> entries = ParseFormLayout(layout);
    for (std::size_t at = 1; at < entries.size(); ++at) {
      const LayoutEntry& entry = entries[at];
      controls.push_back({entry.className, entry.name, entry.Get("parent"), entry.Get("caption"),
                          entry.Get("hint"), entry.Int("tag"), entry.Int("enabled", 1) != 0,
                          entry.Int("checked") != 0});
    }
  }

  Control& operator[](std::string_view name) {
    for (Control& control : controls)
      if (control.name == name) return control;
    throw std::logic_error("no control " + std::string(name));
  }

  std::size_t Count() const override { return controls.size(); }
  int Tag(std::size_t index) const override { return controls.at(index).tag; }
  void SetText(std::size_t index, const std::string& text) override {
    Control& control = controls.at(index);
    (control.className == "TToolButton" ? control.hint : control.caption) = text;
  }

  std::vector<Control> controls;

 private:
  FormRegistration registration_{*this};
};

class FakeConverterView : public ConverterView {
 public:
  FakeConverterView() {
    settings.log = &log;
    RebuildMenuBar();
  }

  // What the window shows.
  FakeForm form{ReadResource("forms/frmConverter.form")};
  std::map<Page, std::string> panes{{Page::Source, ""}, {Page::Target, ""}};
  std::map<Page, std::string> captions{{Page::Source, "INTEL"}, {Page::Target, "VEROVEV"}};
  std::vector<std::string> menuBar;  // the menu bar's buttons
  Page shown = Page::Source;
  Page focused = Page::Source;
  std::string title = "Quarnel";
  std::string status;
  std::vector<std::string> statusSeen;
  bool busy = false;
  // The target pane's memory is used up: every append runs out of it.
  bool targetOutOfMemory = false;
  bool closed = false;
  int infoShown = 0;
  OuterRect bounds{10, 10, 480, 360};
  OuterRect restored{10, 10, 480, 360};
  WindowState state = WindowState::Normal;
  std::optional<std::pair<int, int>> untold;
  // Bounds as the logic set them, in the order it set them.
  std::vector<std::string> placed;

  // The files, by full name; a folder is a name ending in "/".
  std::map<std::string, std::string> files;

  // The dialogs' answers, taken in turn; a missing one is a failure.
  std::deque<std::optional<FileDialogChoice>> fileAnswers;
  std::deque<Answer> messageAnswers;
  std::vector<MessageDescription> messages;
  std::vector<FileDialogRequest> fileRequests;
  // Where a test follows the dialogs as they show, instead of the queues.
  std::function<Answer(const MessageDescription&)> onMessage;
  std::function<void(const FileDialogRequest&)> onFile;
  std::function<void()> onInfo;
  // What the user does while long work lets the window answer.
  std::function<void()> onResponsive;
  int closesAgain = 0;  // how often the logic asked for the close again

  FakeSettings settings;
  std::vector<std::string> log;

  // A command's menu entry and tool button together, "1" or "0", or
  // "disagree".
  std::string Enabled(Command command) {
    const CommandControls controls = ControlsOf(command);
    const bool entry = form[controls.menuEntry].enabled;
    if (entry != form[controls.toolButton].enabled) return "disagree";
    return entry ? "1" : "0";
  }

  void LoadSource(const std::string& fullName, Progress& progress) override {
    const auto file = files.find(fullName);
    if (file == files.end())
      throw Failure("Datei " + fullName + " kann nicht geöffnet werden",
                    std::make_error_code(std::errc::no_such_file_or_directory));
    panes[Page::Source] = file->second;
    progress.Report(1, 1);
  }
  std::string SourceFirstLine() override {
    const std::string& text = panes[Page::Source];
    return text.substr(0, text.find_first_of("\r\n"));
  }
  std::string_view SourceText() override { return panes[Page::Source]; }
  void ReserveTarget(std::size_t) override {}
  void AppendTarget(std::string_view lines) override {
    if (targetOutOfMemory) throw std::bad_alloc();
    panes[Page::Target] += lines;
  }
  void SaveTarget(const std::string& fullName, Progress& progress) override {
    log.push_back("Save " + fullName);
    if (files.count(fullName + "/"))
      throw Failure("Datei " + fullName + " kann nicht erstellt werden",
                    std::make_error_code(std::errc::is_a_directory));
    files[fullName] = panes[Page::Target];
    progress.Report(1, 1);
  }
  void ClearPane(Page page) override { panes[page].clear(); }
  void CaretToStart(Page) override {}
  void FocusPane(Page page) override { focused = page; }
  void ShowPage(Page page) override { shown = page; }
  Page ShownPage() override { return shown; }
  void SetPageCaption(Page page, const std::string& caption) override { captions[page] = caption; }

  void SetEnabled(std::string_view control, bool enabled) override {
    form[control].enabled = enabled;
  }
  void SetChecked(std::string_view entry, bool checked) override {
    log.push_back(std::string(checked ? "Check " : "Uncheck ") + std::string(entry));
    form[entry].checked = checked;
  }
  void SetCaption(std::string_view entry, const std::string& caption) override {
    form[entry].caption = caption;
  }
  void SetHint(std::string_view button, const std::string& hint) override {
    form[button].hint = hint;
  }
  void DropMenuBar() override {
    log.push_back("Drop menu bar");
    menuBar.clear();
  }
  void RebuildMenuBar() override {
    menuBar.clear();
    for (const FakeForm::Control& control : form.controls)
      if (control.className == "TMenuItem" && control.parent == "MainMenu1")
        menuBar.push_back(control.caption);
  }
  void SetTitle(const std::string& text) override { title = text; }

  std::optional<FileDialogChoice> AskFile(const FileDialogRequest& request) override {
    fileRequests.push_back(request);
    if (onFile) onFile(request);
    return Next(fileAnswers);
  }
  Answer ShowMessage(const MessageDescription& message) override {
    messages.push_back(message);
    if (onMessage) return onMessage(message);
    return Next(messageAnswers);
  }
  void ShowInfo() override {
    ++infoShown;
    if (onInfo) onInfo();
  }
  PathKind Probe(const std::string& fullName) override {
    if (files.count(fullName + "/")) return PathKind::Folder;
    return files.count(fullName) ? PathKind::File : PathKind::None;
  }

  void SetBusy(bool on) override { busy = on; }
  void ShowStatus(const std::string& text) override {
    status = text;
    if (!text.empty()) statusSeen.push_back(text);
  }
  void KeepResponsive() override {
    if (onResponsive) onResponsive();
  }
  void CloseAgain() override { ++closesAgain; }

  void CloseWindow() override { closed = true; }
  OuterRect WindowBounds() override { return bounds; }
  WindowState State() override { return state; }
  OuterRect RestoredBounds() override { return restored; }
  std::optional<std::pair<int, int>> UntoldPosition() override { return untold; }
  void SetTop(int top) override {
    placed.push_back("Top " + std::to_string(top));
    bounds.top = top;
  }
  void SetLeft(int left) override {
    placed.push_back("Left " + std::to_string(left));
    bounds.left = left;
  }
  void SetHeight(int height) override {
    placed.push_back("Height " + std::to_string(height));
    bounds.height = height;
  }
  void SetWidth(int width) override {
    placed.push_back("Width " + std::to_string(width));
    bounds.width = width;
  }
  SettingsKeys& Settings() override { return settings; }

  // The layout's line of a component.
  static LayoutEntry Entry(const std::string& name) {
    for (const LayoutEntry& entry : ParseFormLayout(ReadResource("forms/frmConverter.form")))
      if (entry.name == name) return entry;
    throw std::logic_error("no component " + name);
  }

 private:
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
