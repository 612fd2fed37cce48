/*
 * Runs InfoLogic against a view that writes each step worth checking into one log, and compares
 * that log as a whole. A step that is missing, added or out of order therefore fails the test. The
 * view also supplies fixed system data, link texts and a launch result, from which the expected
 * lines follow. The language code and the string rows are shared by the whole program, so the test
 * that changes them sets them back.
 */
#include "logic/info_logic.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "logic/sprache.h"

namespace quarnel {
namespace {

// A dialog without a toolkit that logs what it is told, in order; its one
// tagged control logs the language walk that reaches it.
class FakeInfoView : public InfoView, private TaggedControls {
 public:
  std::vector<std::string> log;
  // What Launch returns; 42 counts as started, while 2 and 31 in the cases below count as
  // failures.
  int launchResult = 42;

  std::size_t Count() const override { return 1; }
  int Tag(std::size_t) const override { return 762; }
  // The prefix keeps texts set by the language walk apart from those the logic sets itself.
  void SetText(std::size_t, const std::string& text) override { log.push_back("language " + text); }
  // Declared after the log, so it is made later and destroyed earlier: the log exists for as long
  // as the walk can reach this view.
  FormRegistration registration{*this};

  std::string ProgramVersion() override {
    log.push_back("version asked");
    return "1.0.1.0";
  }
  OsVersionRecord OsVersion() override { return {6, 1, 44, kPlatformLinux, "Debian 12", {}}; }
  // Chosen for the rounding to kilobytes: 66506752 is exactly 64948 KB, 1024 is 1 KB, 0 stays 0 KB
  // and 512 rounds up to 1 KB.
  MemoryStatus Memory() override { return {66506752, 1024, 0, 512}; }
  std::string ThousandsSeparator() override { return "."; }
  void ShowFirstPage() override { log.push_back("first page"); }
  void SetVersionText(const std::string& text) override { log.push_back("version " + text); }
  void SetOsText(const std::string& text) override { log.push_back("os " + text); }
  void SetMemoryTexts(const std::string& a, const std::string& b, const std::string& c,
                      const std::string& d) override {
    log.push_back("memory " + a + " | " + b + " | " + c + " | " + d);
  }
  std::string LinkText(InfoLink link) override {
    switch (link) {
      case InfoLink::Homepage:
        return "http://www.velmor.example";
      case InfoLink::EMail:
        return "info@velmor.example";
      case InfoLink::Intel:
        return "www.intel.com";
      case InfoLink::Verovev:
        return "www.verovev.example";
    }
    // Reached only by a value that is none of the enumerators above.
    return {};
  }
  void FocusOK() override { log.push_back("focus OK"); }
  int Launch(const std::string& target) override {
    log.push_back("launch " + target);
    return launchResult;
  }
  Answer ShowMessage(const MessageDescription& message) override {
    log.push_back("warn " + message.caption + ": " + message.text);
    return Answer::OK;
  }
};

TEST(InfoLogic, EachShowingComputesEverythingInTheLanguageShown) {
  // Each row's text is its own number, so the log shows which row was looked up: 762 for German,
  // 1762 for English.
  SetStringRows([](int id) { return std::to_string(id); });
  // Code 3 is expected to show the same rows as code 2.
  for (const auto& [code, offset] :
       {std::pair{1, "762"}, std::pair{2, "1762"}, std::pair{3, "1762"}}) {
    LanguageCode = code;
    FakeInfoView view;
    InfoLogic logic(view);
    logic.Activated();
    // The version is asked for before the language walk but shown after it, like the system and
    // memory texts, so the walk cannot overwrite what the logic fills in.
    EXPECT_EQ(view.log, (std::vector<std::string>{
                            "version asked", std::string("language ") + offset, "first page",
                            "version 1.0.1.0", "os Linux 6.1  Build: 44 (Debian 12)",
                            "memory 64.948 KB | 1 KB | 0 KB | 1 KB"}));
  }
  // Later tests in this program would otherwise see language 3 and the numbers as texts.
  LanguageCode = 1;
  SetStringRows(nullptr);
}

// A launch result and the log lines it must lead to; the launch line itself is the same in each
// case and is added by the test.
struct LaunchCase {
  const char* name;
  int result;
  std::vector<std::string> after;  // what follows the launch
};

// Names the case in test names, the same on every run.
void PrintTo(const LaunchCase& c, std::ostream* out) { *out << c.name; }

class Links : public testing::TestWithParam<LaunchCase> {};

TEST_P(Links, OpenTheirTargetsAndWarnOfAFailure) {
  FakeInfoView view;
  view.launchResult = GetParam().result;
  InfoLogic logic(view);
  logic.OpenLink(InfoLink::EMail);
  std::vector<std::string> expected = {"launch mailto:info@velmor.example"};
  expected.insert(expected.end(), GetParam().after.begin(), GetParam().after.end());
  EXPECT_EQ(view.log, expected);
}

// Result 31 has no text of its own, yet the warning still appears, with nothing after the colon.
// The focus goes to OK whether or not the launch worked.
INSTANTIATE_TEST_SUITE_P(
    Results, Links,
    testing::Values(
        LaunchCase{"started", 42, {"focus OK"}},
        LaunchCase{"not_found",
                   2,
                   {"warn Fataler Dateifehler !: Datei wurde nicht gefunden.", "focus OK"}},
        LaunchCase{"unknown_failure", 31, {"warn Fataler Dateifehler !: ", "focus OK"}}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST(InfoLogic, EveryLinkAndTheSystemTool) {
  FakeInfoView view;
  InfoLogic logic(view);
  logic.OpenLink(InfoLink::Homepage);
  logic.OpenLink(InfoLink::Intel);
  logic.OpenLink(InfoLink::Verovev);
  // Result 2 makes a link warn, as the not_found case shows. Here the log must end with the launch
  // line: neither a warning nor a change of focus follows.
  view.launchResult = 2;
  logic.StartSystemTool();  // its failure is not told
  EXPECT_EQ(view.log, (std::vector<std::string>{"launch http://www.velmor.example", "focus OK",
                                                "launch http://www.intel.com", "focus OK",
                                                "launch http://www.verovev.example", "focus OK",
                                                "launch MSInfo32.exe"}));
}

}  // namespace
}  // namespace quarnel
