// The table every view runs, against the window without a toolkit: the
// logic's own answer to every row.
#include "parity.h"

#include <gtest/gtest.h>

#include <memory>

#include "fake_converter_view.h"
#include "logic/converter_logic.h"
#include "logic/info_logic.h"

namespace quarnel {
namespace {

// The slash at the end lets a file's name be appended directly.
constexpr const char* kWork = "/work/";
constexpr const char* kKey = "Software\\Velmor\\Quarnel\\1.0";

// The information dialog without a toolkit: the layout's tagged texts, and
// what a showing computes.
class FakeInfo : public InfoView {
 public:
  FakeForm form{ReadResource("forms/frmInfo.form")};
  InfoLogic logic{*this};
  std::map<std::string, std::string> seen;  // the texts as the dialog last showed
  // Borrowed from the main view, so that messages of both windows land in one list; it must be set
  // before the dialog shows a message.
  std::vector<MessageDescription>* messages = nullptr;

  std::string ProgramVersion() override { return "1.0.1.0"; }
  OsVersionRecord OsVersion() override { return {6, 1, 0, kPlatformLinux, "Debian", {}}; }
  MemoryStatus Memory() override { return {}; }
  std::string ThousandsSeparator() override { return "."; }
  void ShowFirstPage() override { page_ = 0; }
  void SetVersionText(const std::string& text) override { form["lblVersion"].caption = text; }
  void SetOsText(const std::string& text) override { form["lblOS"].caption = text; }
  void SetMemoryTexts(const std::string&, const std::string&, const std::string&,
                      const std::string&) override {}
  std::string LinkText(InfoLink) override { return {}; }
  void FocusOK() override {}
  int Launch(const std::string&) override { return 42; }
  Answer ShowMessage(const MessageDescription& message) override {
    messages->push_back(message);
    return Answer::OK;
  }

  // Activated has to run first, as it sets the captions through the calls above; the copy then
  // keeps what this showing displayed. The names used here, such as "info lblVersion" and "info
  // hint lblVersion", are the keys that Observe looks up.
  void Show() {
    logic.Activated();
    seen.clear();
    for (const FakeForm::Control& control : form.controls) {
      seen["info " + control.name] = control.caption;
      seen["info hint " + control.name] = control.hint;
    }
    seen["info page"] = std::to_string(page_);
  }

 private:
  int page_ = 0;
};

class FakeDriver : public parity::ParityDriver {
 public:
  std::string View() override { return "logic"; }
  // The language, the pace and the string rows are shared by the whole process, not held by the
  // driver. The members are constructed before this body runs, so their construction does not see
  // these values yet.
  FakeDriver() {
    LanguageCode = 1;
    CurrentWorkPace() = {0, 0};
    // The closure owns the parsed table, which therefore lives as long as the function that reads
    // it.
    SetStringRows([table = StringTable::Parse(ReadResource("strings/strings.txt"))](int id) {
      return table.Row(id);
    });
  }
  // Puts the shared state back so that a later test does not inherit it. The members are destroyed
  // after this body, when the string rows are already gone.
  ~FakeDriver() override {
    CurrentWorkPace() = {};
    SetStringRows(nullptr);
    LanguageCode = 1;
  }

  std::string WorkFolder() override { return kWork; }
  void PutFile(const std::string& name, const std::string& bytes) override {
    view_.files[kWork + name] = bytes;
  }
  // No settings at all leaves the key absent, while an empty set still creates it without values.
  // "dword:5" is stored as the number 5 and "sz:abc" as the text "abc"; a value with another
  // prefix is passed over.
  void StoreSettings(const std::optional<parity::Pairs>& settings) override {
    if (!settings) return;
    view_.settings.keys[kKey];
    for (const auto& [name, value] : *settings) {
      if (value.rfind("dword:", 0) == 0)
        view_.settings.keys[kKey][name] = std::stoi(value.substr(6));
      if (value.rfind("sz:", 0) == 0) view_.settings.texts[kKey][name] = value.substr(3);
    }
  }
  void Start() override {
    // info_ is read when the dialog is asked for, not here, so the callback can be set before the
    // dialog exists. It must not be called until info_ has been made below.
    view_.onInfo = [this] { info_->Show(); };
    logic_.UseFileDialogs(FakeConverterView::Entry("OpenDialog1"),
                          FakeConverterView::Entry("SaveDialog1"));
    Guarded([&] { logic_.Start(); });
    // The information dialog is made after the main window.
    info_ = std::make_unique<FakeInfo>();
    info_->messages = &view_.messages;
  }
  // The answers are queued before the act runs, because its dialogs are answered while it is still
  // running.
  void Do(const parity::Step& step) override {
    for (const std::string& answer : step.answers) Script(answer);
    if (step.act == "quit") {
      Guarded([&] { logic_.Closing(); });
    } else {
      // The name is what follows the first space. Without a space, npos + 1 is 0 and the whole act
      // is the name.
      const std::string name = step.act.substr(step.act.find(' ') + 1);
      // A disabled control runs nothing; a menu entry's or tool button's
      // handler is the layout's.
      if (view_.form[name].enabled) Guarded([&] { logic_.RunHandler(Handler(name)); });
    }
    // Answers left unused are dropped here, so that they cannot answer a file dialog of a later
    // step.
    view_.fileAnswers.clear();
    view_.messageAnswers.clear();
  }
  std::string Observe(const std::string& key) override {
    const auto word = [&](std::size_t at) { return key.substr(key.find(' ') + 1 + at); };
    if (key == "page0") return view_.captions[Page::Source];
    if (key == "page1") return view_.captions[Page::Target];
    if (key == "shown") return view_.shown == Page::Source ? "0" : "1";
    if (key == "enabled") {
      std::string flags;
      // The flags are joined in this order, so the expected text of a row depends on it. A state
      // of "disagree" is shortened to x and cannot be mistaken for a plain flag.
      for (Command command : {Command::Save, Command::SaveAs, Command::Convert, Command::Switch}) {
        const std::string one = view_.Enabled(command);
        flags += one == "disagree" ? "x" : one;
      }
      return flags;
    }
    if (key.rfind("caption ", 0) == 0) return view_.form[word(0)].caption;
    if (key.rfind("hint ", 0) == 0) return view_.form[word(0)].hint;
    if (key.rfind("checked ", 0) == 0) return view_.form[word(0)].checked ? "1" : "0";
    if (key == "menubar") {
      std::string joined;
      for (const std::string& caption : view_.menuBar)
        joined += (joined.empty() ? "" : "|") + caption;
      return joined;
    }
    if (key == "title") return view_.title;
    if (key == "source") return view_.panes[Page::Source];
    if (key == "target") return view_.panes[Page::Target];
    if (key == "status") return view_.statusSeen.empty() ? "" : view_.statusSeen.back();
    if (key.rfind("stored ", 0) == 0) {
      const auto& values = view_.settings.keys[kKey];
      const auto value = values.find(word(0));
      return value == values.end() ? "<none>" : std::to_string(value->second);
    }
    // Where a window stands and what a key does in a dialog are the
    // toolkits' to show.
    if (key == "info escape" || key == "info centred" || key == "on screen")
      return parity::kNotApplicable;
    // Must come after the exceptions above, which begin with "info" too. It needs the dialog made
    // by Start, and a name that was not shown reads as an empty text.
    if (key.rfind("info", 0) == 0) return info_->seen[key];
    if (key.rfind("file ", 0) == 0) {
      const std::string full = kWork + word(0);
      // A folder is held as an entry whose name ends in a slash, so it is looked for before a file
      // of the same name.
      if (view_.files.count(full + "/")) return "<folder>";
      const auto file = view_.files.find(full);
      return file == view_.files.end() ? "<none>" : file->second;
    }
    if (key == "dialogs") return dialogs_;
    return "<unknown key>";
  }

 private:
  // Gives the onclick value of the first layout entry with that name, or an empty string if there
  // is none.
  static std::string Handler(const std::string& control) {
    for (const LayoutEntry& entry : ParseFormLayout(ReadResource("forms/frmConverter.form")))
      if (entry.name == control) return entry.Get("onclick");
    return {};
  }

  // What the next dialog of the step is answered with.
  void Script(const std::string& answer) {
    // "file a.hex filter=2" gives the name a.hex and the filter 2: the mark " filter=" is eight
    // characters long, hence at + 8. Without the mark the filter is 1. "gone" takes the same form
    // but removes the file first, so the dialog returns a name that no longer exists.
    if (answer.rfind("file ", 0) == 0 || answer.rfind("gone ", 0) == 0) {
      std::string name = answer.substr(5);
      int filter = 1;
      if (const std::size_t at = name.find(" filter="); at != std::string::npos) {
        filter = std::stoi(name.substr(at + 8));
        name.erase(at);
      }
      if (answer[0] == 'g') view_.files.erase(kWork + name);
      view_.fileAnswers.push_back(FileDialogChoice{kWork + name, filter});
    } else if (answer == "cancel") {
      view_.fileAnswers.push_back(std::nullopt);
    } else if (answer != "info") {
      // Whatever is left answers message boxes, in the order given.
      pending_.push_back(answer);
    }
  }

  // Records every dialog the logic shows and answers it as scripted.
  template <typename Body>
  void Guarded(Body&& body) {
    // The callbacks are set before the body runs, so its dialogs are recorded as they come. An
    // exception becomes an error box that is recorded in the same way and uses up the next
    // scripted answer.
    view_.onMessage = [this](const MessageDescription& description) {
      return Answer_(description);
    };
    view_.onFile = [this](const FileDialogRequest& request) { Record(request); };
    try {
      body();
    } catch (...) {
      const FailureReport report = DescribeFailure(std::current_exception());
      Answer_(DescribeErrorBox(report.message, report.code ? report.code.message() : ""));
    }
  }

  void Record(const FileDialogRequest& request) {
    // Cuts the folder off, so "/work/a.hex" is recorded as a.hex; a name without a slash stays
    // whole.
    std::string name = request.fileName.substr(request.fileName.find_last_of('/') + 1);
    Line(std::string(request.save ? "save" : "open") + "|" + name +
         "|filter=" + std::to_string(request.filterIndex));
  }

  // Records the box as caption, text and buttons, as in "Warnung|a|&Ja,&Nein". Of the reason it
  // notes just that there is one, so the system's wording does not matter. The answer is then
  // taken from the front of the queue; an empty queue or an unknown word gives Cancel.
  Answer Answer_(const MessageDescription& description) {
    std::string buttons;
    for (const MessageButton& button : description.buttons)
      buttons += (buttons.empty() ? "" : ",") + button.caption;
    Line(description.caption + "|" + description.text + "|" + buttons +
         (description.reason.empty() ? "" : "|+reason"));
    if (pending_.empty()) return Answer::Cancel;
    const std::string answer = pending_.front();
    pending_.erase(pending_.begin());
    if (answer == "yes") return Answer::Yes;
    if (answer == "no") return Answer::No;
    if (answer == "ok") return Answer::OK;
    if (answer == "enter") return description.defaultAnswer;
    if (answer == "escape") return description.escapeAnswer;
    // "key J" presses the button whose access letter is J; the comparison is exact, so the case of
    // the letter matters.
    if (answer.rfind("key ", 0) == 0) {
      for (const MessageButton& button : description.buttons)
        if (button.accessLetter == answer[4]) return button.answer;
    }
    return Answer::Cancel;
  }

  void Line(const std::string& line) { dialogs_ += (dialogs_.empty() ? "" : "\n") + line; }

  // view_ must be declared before logic_, which is constructed from it and destroyed before it.
  FakeConverterView view_;
  ConverterLogic logic_{view_};
  std::unique_ptr<FakeInfo> info_;
  std::vector<std::string> pending_;
  // Grows over the driver's whole life, so a later step still sees the dialogs of earlier ones.
  std::string dialogs_;
};

class ParityTable : public testing::TestWithParam<parity::Row> {};

TEST_P(ParityTable, TheWindowWithoutAToolkitShowsWhatTheRowSays) {
  if (const auto reason = parity::Unable(GetParam(), "logic")) GTEST_SKIP() << *reason;
  // A new driver for the row, so that files, settings and recorded dialogs start out empty.
  FakeDriver driver;
  for (const std::string& difference : parity::RunRow(driver, GetParam()))
    ADD_FAILURE() << difference;
}

INSTANTIATE_TEST_SUITE_P(Rows, ParityTable, testing::ValuesIn(parity::Rows()),
                         [](const auto& tested) { return tested.param.name; });

}  // namespace
}  // namespace quarnel
