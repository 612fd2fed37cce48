#include <gtest/gtest.h>

#include <ostream>

#include "convert/quarnel_funct_unit.h"

namespace quarnel {
namespace {

using Lines = std::vector<std::string>;

Lines SplitInChunks(std::string_view text, std::size_t chunkSize,
                    std::size_t kept = LineSplitter::kWholeLines) {
  LineSplitter splitter(kept);
  Lines lines;
  auto sink = [&](std::string_view line) {
    lines.emplace_back(line);
    return true;
  };
  for (std::size_t at = 0; at < text.size(); at += chunkSize) {
    splitter.Feed(text.substr(at, chunkSize), sink);
  }
  splitter.Finish(sink);
  return lines;
}

struct SplitCase {
  const char* name;
  std::string text;
  Lines lines;
};

// Names the case in test names and messages, the same on every run.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class LineSplitterTest : public ::testing::TestWithParam<SplitCase> {};

// Every chunk size, down to one byte, must give the same lines: chunks may end
// between a CR and its LF.
TEST_P(LineSplitterTest, SplitsAtEveryKindOfLineEnd) {
  const SplitCase& c = GetParam();
  for (std::size_t chunk = 1; chunk <= c.text.size() + 1; ++chunk) {
    EXPECT_EQ(SplitInChunks(c.text, chunk), c.lines) << "chunk size " << chunk;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LineSplitterTest,
    ::testing::Values(
        SplitCase{"Empty", "", {}}, SplitCase{"OneLineNoEnd", "A", {"A"}},
        SplitCase{"OneLineCrLf", "A\r\n", {"A"}}, SplitCase{"TwoLines", "A\r\nB", {"A", "B"}},
        SplitCase{"EmptyLineCounted", "A\r\n\r\n", {"A", ""}},
        SplitCase{"LoneCr", "A\rB\r", {"A", "B"}}, SplitCase{"LoneLf", "A\nB\n", {"A", "B"}},
        SplitCase{"LfCrIsTwoEnds", "A\n\rB", {"A", "", "B"}},
        SplitCase{"CrCrLf", "A\r\r\nB", {"A", "", "B"}},
        SplitCase{"Mixed", "one\r\ntwo\rthree\nfour", {"one", "two", "three", "four"}},
        SplitCase{"OnlyEnds", "\n\n", {"", ""}},
        SplitCase{"NulBytesKept", std::string("a\0b\nc", 5), {std::string("a\0b", 3), "c"}},
        SplitCase{"LongLine",
                  std::string(100, 'x') + "\r\n" + std::string(37, 'y'),
                  {std::string(100, 'x'), std::string(37, 'y')}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// A splitter that keeps fewer characters gives the same lines, each cut to
// what it keeps, wherever the chunks end.
TEST_P(LineSplitterTest, KeepsTheStartOfLongLines) {
  const SplitCase& c = GetParam();
  for (std::size_t kept : std::initializer_list<std::size_t>{1, 2, 3, 5, 36, 100}) {
    Lines cut;
    for (const std::string& line : c.lines) cut.push_back(line.substr(0, kept));
    for (std::size_t chunk = 1; chunk <= c.text.size() + 1; ++chunk) {
      EXPECT_EQ(SplitInChunks(c.text, chunk, kept), cut) << "kept " << kept << ", chunk " << chunk;
    }
  }
}

// The normaliser writes the same lines, each ended by CR LF, whatever the
// chunks.
TEST_P(LineSplitterTest, NormaliserEndsTheSameLinesWithCrLf) {
  const SplitCase& c = GetParam();
  std::string expected;
  for (const std::string& line : c.lines) expected += line + "\r\n";
  // An unterminated last line stays unterminated.
  if (!c.text.empty() && c.text.back() != '\r' && c.text.back() != '\n') {
    expected.resize(expected.size() - 2);
  }
  for (std::size_t chunk = 1; chunk <= c.text.size() + 1; ++chunk) {
    CrLfNormalizer normaliser;
    OutputBuffer out;
    for (std::size_t at = 0; at < c.text.size(); at += chunk) {
      normaliser.Feed(std::string_view(c.text).substr(at, chunk), out);
    }
    EXPECT_EQ(out.View(), expected) << "chunk size " << chunk;
  }
}

TEST(LineSplitter, StopsWhenTheSinkSaysSo) {
  LineSplitter splitter;
  Lines lines;
  const bool more = splitter.Feed("a\nb\nc\n", [&](std::string_view line) {
    lines.emplace_back(line);
    return line != "b";
  });
  EXPECT_FALSE(more);
  EXPECT_EQ(lines, (Lines{"a", "b"}));
}

// A line longer than is kept goes on as soon as it is known to be longer,
// so that a sink that stops there stops the reading of an endless line.
TEST(LineSplitter, HandsOnALongLineBeforeItsEnd) {
  LineSplitter splitter(4);
  Lines lines;
  auto sink = [&](std::string_view line) {
    lines.emplace_back(line);
    return true;
  };
  EXPECT_TRUE(splitter.Feed("abcd", sink));
  EXPECT_EQ(lines, Lines{});
  EXPECT_TRUE(splitter.Feed("e", sink));
  EXPECT_EQ(lines, Lines{"abcd"});
  EXPECT_TRUE(splitter.Feed(std::string(1000, 'f') + "\r", sink));
  EXPECT_TRUE(splitter.Feed("\nxy", sink));
  EXPECT_TRUE(splitter.Finish(sink));
  EXPECT_EQ(lines, (Lines{"abcd", "xy"}));
  EXPECT_FALSE(LineSplitter(4).Feed("123456", [](std::string_view) { return false; }));
}

TEST(FindLineEnd, FindsTheFirstEndAtAnyOffset) {
  for (std::size_t at = 0; at < 40; ++at) {
    for (char end : {'\r', '\n'}) {
      std::string text(40, 'q');
      text[at] = end;
      EXPECT_EQ(FindLineEnd(text.data(), text.data() + text.size()) - text.data(),
                static_cast<std::ptrdiff_t>(at));
    }
  }
  const std::string none(33, '\x8D');
  EXPECT_EQ(FindLineEnd(none.data(), none.data() + none.size()), none.data() + none.size());
}

}  // namespace
}  // namespace quarnel
