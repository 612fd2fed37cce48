#include "web_page/web_pane.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quarnel {
namespace {

struct PaneCase {
  const char* name;
  std::vector<std::string> appended;  // in the pieces they come in
  std::vector<std::string> lines;     // what Count and Line give
  std::size_t widest;
};

void PrintTo(const PaneCase& c, std::ostream* out) { *out << c.name; }

class PaneLines : public testing::TestWithParam<PaneCase> {};

// The page's panes count and read lines as the desktop panes do: an empty
// last line is not counted, a line past the last reads as empty.
TEST_P(PaneLines, AsTheDesktopPanesCountThem) {
  const PaneCase& c = GetParam();
  WebPane pane;
  for (const std::string& piece : c.appended) pane.Append(piece);
  ASSERT_EQ(pane.Count(), c.lines.size());
  for (std::size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(pane.Line(i), c.lines[i]) << i;
  EXPECT_EQ(pane.Line(c.lines.size() + 1), "");
  EXPECT_EQ(pane.Widest(), c.widest);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PaneLines,
    testing::Values(PaneCase{"empty", {}, {}, 0}, PaneCase{"one_line_without_end", {"A"}, {"A"}, 1},
                    PaneCase{"one_line", {"A\r\n"}, {"A"}, 1},
                    PaneCase{"empty_line_counted", {"A\r\n\r\n"}, {"A", ""}, 1},
                    PaneCase{"pieces_split_anywhere", {"AB", "C\r", "\nDE\r\n"}, {"ABC", "DE"}, 3},
                    PaneCase{"appended_lines",
                             {"03 0030:02 33 7A 00AF\r\n", "00 0000:0000\r\n"},
                             {"03 0030:02 33 7A 00AF", "00 0000:0000"},
                             21}),
    [](const testing::TestParamInfo<PaneCase>& row) { return std::string(row.param.name); });

TEST(WebPane, ClearEmptiesEverything) {
  WebPane pane;
  pane.Append("long line\r\nB\r\n");
  pane.Clear();
  EXPECT_EQ(pane.Count(), 0u);
  EXPECT_EQ(pane.Text(), "");
  EXPECT_EQ(pane.Widest(), 0u);
  pane.Append("C");
  EXPECT_EQ(pane.Line(0), "C");
}

}  // namespace
}  // namespace quarnel
