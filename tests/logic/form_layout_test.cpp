/*
 * Feeds small texts to ParseFormLayout and compares the entries, their settings and the messages
 * of faults, then walks the program's own layouts. The single-line cases run as a parameterized
 * suite, one test for each LineCase. The last test joins the layouts with the string table: a tag
 * found in the one is looked up as a row number in the other.
 */
#include "resources/form_layout.h"

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <sstream>

#include "logic/sprache.h"
#include "test_files.h"

namespace quarnel {
namespace {

using Settings = std::vector<std::pair<std::string, std::string>>;

// One layout line and the entry it must give. The name becomes part of the test's name, so it must
// be unique in the suite and hold only letters, digits and underscores.
struct LineCase {
  const char* name;
  std::string line;
  std::string className, componentName;
  Settings settings;
};

// Names the case in test names, the same on every run.
void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }

class LayoutLine : public testing::TestWithParam<LineCase> {};

TEST_P(LayoutLine, ReadsClassNameAndSettings) {
  // The comment and the blank line in front give no entry but are still counted, so the line under
  // test is number 3.
  const std::vector<LayoutEntry> entries = ParseFormLayout("# a comment\n\n" + GetParam().line);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].lineNumber, 3);
  EXPECT_EQ(entries[0].className, GetParam().className);
  EXPECT_EQ(entries[0].name, GetParam().componentName);
  EXPECT_EQ(entries[0].settings, GetParam().settings);
}

// In plain_values neither the indentation nor the closing carriage return may get into the entry.
// In quote_then_word no blank follows the closing quote: the value ends there as "a b", and tag=3
// is read as the next setting.
INSTANTIATE_TEST_SUITE_P(
    Lines, LayoutLine,
    testing::Values(LineCase{"bare", "TForm frm", "TForm", "frm", {}},
                    LineCase{"plain_values",
                             "  TToolButton tbnOpen left=1 hint=Öffnen\r",
                             "TToolButton",
                             "tbnOpen",
                             {{"left", "1"}, {"hint", "Öffnen"}}},
                    LineCase{"quoted_with_blanks",
                             "TMenuItem mnuSaveAs caption=\"Speichern &unter...\" tag=5",
                             "TMenuItem",
                             "mnuSaveAs",
                             {{"caption", "Speichern &unter..."}, {"tag", "5"}}},
                    LineCase{"empty_values",
                             "TLabel l caption=\"\" hint=",
                             "TLabel",
                             "l",
                             {{"caption", ""}, {"hint", ""}}},
                    // A quote without its end is part of a plain value.
                    LineCase{
                        "open_quote", "TLabel l caption=\"a", "TLabel", "l", {{"caption", "\"a"}}},
                    LineCase{"quote_then_word",
                             "TLabel l caption=\"a b\"tag=3",
                             "TLabel",
                             "l",
                             {{"caption", "a b"}, {"tag", "3"}}}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST(FormLayout, NamesTheLineOfAFault) {
  const std::pair<std::string, std::string> cases[] = {
      {"TForm frm\nTLabel\n", "layout line 2 (): a component needs a class and a name"},
      {"TForm frm\n\nTLabel l extra\n", "layout line 3 (l): unexpected 'extra'"},
  };
  for (const auto& [text, message] : cases) {
    try {
      ParseFormLayout(text);
      ADD_FAILURE() << "no fault in " << text;
    } catch (const LayoutError& error) {
      EXPECT_EQ(error.what(), message);
    }
  }
  // The entry is copied, since the vector it comes from is gone after this statement. Parsing
  // accepts tag=x; the fault is raised only when the value is read as a number.
  const LayoutEntry entry = ParseFormLayout("TLabel l tag=x left=+7 top=-3").at(0);
  EXPECT_EQ(entry.Int("left"), 7);
  EXPECT_EQ(entry.Int("top"), -3);
  // A setting that is not in the line gives the default passed in.
  EXPECT_EQ(entry.Int("width", 42), 42);
  EXPECT_THROW(entry.Int("tag"), LayoutError);
}

using test::ReadFile;

// Every tagged control of the program's layouts has its German and its
// English row, so that a window of any toolkit that builds from the layouts
// shows a text in both languages.
TEST(FormLayout, EveryTagOfTheLayoutsHasItsRows) {
  const StringTable table = StringTable::Parse(ReadFile(QUARNEL_RES "/strings/strings.txt"));
  ASSERT_FALSE(table.Empty());
  for (const char* form : {"/forms/frmConverter.form", "/forms/frmInfo.form"}) {
    const std::vector<LayoutEntry> entries =
        ParseFormLayout(ReadFile(QUARNEL_RES + std::string(form)));
    // With no entries the loop below would pass without having checked anything.
    ASSERT_GT(entries.size(), 3u) << form;
    for (const LayoutEntry& entry : entries) {
      const int tag = entry.Int("tag");
      if (tag == 0) continue;
      EXPECT_FALSE(table.Row(tag).empty()) << form << " " << entry.name << " tag " << tag;
      // The English row lies 1000 above the German one: tag 820 needs rows 820 and 1820.
      EXPECT_FALSE(table.Row(tag + 1000).empty()) << form << " " << entry.name << " tag " << tag;
    }
  }
}

}  // namespace
}  // namespace quarnel
