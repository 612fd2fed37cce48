#include <gtest/gtest.h>

#include <ostream>
#include <random>

#include "convert/piece_pass.h"
#include "convert/quarnel_funct_detail.h"

namespace quarnel {
namespace {

using Lines = std::vector<std::string>;

const std::string kIntelMessage =
    "TEST.HEX ist kein INTEL-Hexfile!\r\n Das Startzeichen [:] fehlt!";
const std::string kVerovevMessage = "TEST.HEX ist kein VEROVEV-Hexfile!";

constexpr Direction kIntel = Direction::IntelToVerovev;
constexpr Direction kListing = Direction::VerovevToIntel;

// The lines the splitter finds in a text, whole.
Lines WholeLines(std::string_view text) {
  Lines lines;
  LineSplitter splitter(LineSplitter::kWholeLines);
  auto collect = [&](std::string_view line) {
    lines.emplace_back(line);
    return true;
  };
  splitter.Feed(text, collect);
  splitter.Finish(collect);
  return lines;
}

struct PassCase {
  const char* name;
  Direction direction;
  Lines source;
  Lines expected;
  bool completed;
  std::size_t stopLine;  // checked only when the pass stopped
};

// Names the case in test names and messages, the same on every run.
void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }

class ConvertTextTest : public ::testing::TestWithParam<PassCase> {};

TEST_P(ConvertTextTest, Converts) {
  const PassCase& c = GetParam();
  const ConvertResult result = ConvertText(c.source, c.direction, "TEST.HEX");
  EXPECT_EQ(result.lines, c.expected);
  EXPECT_EQ(result.outcome.completed, c.completed);
  if (c.completed) {
    EXPECT_EQ(result.message, "");
  } else {
    EXPECT_EQ(result.message, c.direction == kIntel ? kIntelMessage : kVerovevMessage);
    EXPECT_EQ(result.outcome.lineIndex, c.stopLine);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Passes, ConvertTextTest,
    ::testing::Values(
        PassCase{"IntelWithEndRecord",
                 kIntel,
                 {":0300300002337A1E", ":00000001FF"},
                 {"03 0030:02 33 7A 00AF"},
                 true,
                 0},
        PassCase{"IntelLinesAfterEndIgnored",
                 kIntel,
                 {":0000000000", ":00000001FF", "not a record", ""},
                 {"00 0000:0000"},
                 true,
                 0},
        PassCase{"IntelWithoutEndRecord",
                 kIntel,
                 {":0300300002337A1E", ":0000000000"},
                 {"03 0030:02 33 7A 00AF", "00 0000:0000"},
                 false,
                 2},
        PassCase{
            "IntelLowerCaseEndRecordRunsOn", kIntel, {":00000001ff", ":00000001FF"}, {""}, true, 0},
        PassCase{"IntelEndRecordWithBlankAtEnd",
                 kIntel,
                 {":0000000000", ":00000001FF "},
                 {"00 0000:0000", ""},
                 false,
                 2},
        PassCase{"IntelEmptyFirstLine", kIntel, {"", ":00000001FF"}, {}, false, 0},
        PassCase{"IntelBadFirstLine", kIntel, {"hello", ":00000001FF"}, {}, false, 0},
        PassCase{"IntelBadLineKeepsEarlierLines",
                 kIntel,
                 {":0000000000", "03 0030:02 33 7A 00AF", ":00000001FF"},
                 {"00 0000:0000"},
                 false,
                 1},
        PassCase{"IntelEmptySource", kIntel, {}, {}, false, 0},
        PassCase{"LineEndCharactersInsideALine",
                 kIntel,
                 {":01000000\r\nFE", ":00000001FF"},
                 {"01 0000:\r\n 0000"},
                 true,
                 0},
        PassCase{"VerovevTwoLines",
                 kListing,
                 {"03 0030:02 33 7A 00AF", "00 0000:0000"},
                 {":0300300002337A1E", ":0000000000", ":00000001FF"},
                 true,
                 0},
        PassCase{"VerovevEmptySource", kListing, {}, {":00000001FF"}, true, 0},
        PassCase{"VerovevStopsAtEndRecord",
                 kListing,
                 {"00 0000:0000", ":00000001FF"},
                 {":0000000000"},
                 false,
                 1},
        PassCase{"VerovevStopsAtEmptyLine",
                 kListing,
                 {"00 0000:0000", "", "00 0000:0000"},
                 {":0000000000"},
                 false,
                 1}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Data characters are copied as they stand, line ends too: such a target line
// stays one line instead of being split at its CR LF.
TEST(ConvertText, KeepsLineEndsInsideALine) {
  const ConvertResult result = ConvertText({"01 0000:\r\n 00"}, kListing, "A");
  EXPECT_TRUE(result.outcome.completed);
  EXPECT_EQ(result.lines, (Lines{":01000000\r\nFF", ":00000001FF"}));
}

// The text converted in blocks, on one thread or two and whatever the size
// of the blocks, gives what the lines converted one by one give: the same
// text, the same end, the same line.
TEST_P(ConvertTextTest, BlocksGiveTheSame) {
  const PassCase& c = GetParam();
  for (const char* end : {"\r\n", "\n", "\r"}) {
    std::string text;
    for (const std::string& line : c.source) text += line + end;
    const ConvertResult expected = ConvertText(WholeLines(text), c.direction, "F");
    std::string joined;
    for (const std::string& line : expected.lines) joined += line + "\r\n";
    for (unsigned threads : {1u, 2u}) {
      for (std::size_t block :
           {std::size_t{1}, std::size_t{3}, std::size_t{16}, std::size_t{1} << 20}) {
        std::string converted;
        std::size_t lastDone = 0;
        const PassOutcome outcome = ConvertInBlocks(
            text, c.direction,
            [&](std::string_view piece, std::size_t done) {
              EXPECT_GE(done, lastDone);
              lastDone = done;
              converted += piece;
              return true;
            },
            threads, block);
        EXPECT_EQ(converted, joined) << threads << " threads, blocks of " << block;
        EXPECT_EQ(outcome.completed, expected.outcome.completed);
        if (!expected.outcome.completed) {
          EXPECT_EQ(outcome.lineIndex, expected.outcome.lineIndex);
        }
      }
    }
  }
}

// The streaming pass writes exactly the lines ConvertText gives, each ended
// with CR LF, for any mix of good and bad lines.
TEST(ConversionPass, StreamMatchesConvertText) {
  std::mt19937 random(7);
  const std::vector<std::string> pieces = {
      ":0300300002337A1E", ":00000001FF",  "03 0030:02 33 7A 00AF", "",
      ":0000000000",       "00 0000:0000", ":00000001ff",           "x"};
  for (int round = 0; round < 500; ++round) {
    Lines source;
    const int count = static_cast<int>(random() % 6);
    for (int i = 0; i < count; ++i) source.push_back(pieces[random() % pieces.size()]);
    for (Direction direction : {kIntel, kListing}) {
      const ConvertResult expected = ConvertText(source, direction, "F");
      ConversionPass pass(direction);
      OutputBuffer out;
      for (const std::string& line : source) {
        if (!pass.FeedLine(line, out)) break;
      }
      pass.Finish(out);
      std::string joined;
      for (const std::string& line : expected.lines) joined += line + "\r\n";
      EXPECT_EQ(out.View(), joined);
      EXPECT_EQ(pass.Completed(), expected.outcome.completed);
      EXPECT_EQ(pass.Message("F"), expected.message);
    }
  }
}

TEST(ConversionPass, TellsWhyItStopped) {
  OutputBuffer out;
  ConversionPass missingEnd(kIntel);
  missingEnd.FeedLine(":0000000000", out);
  missingEnd.Finish(out);
  EXPECT_EQ(missingEnd.Reason(), StopReason::MissingEndRecord);
  EXPECT_EQ(missingEnd.LineIndex(), 1u);

  ConversionPass badRecord(kIntel);
  badRecord.FeedLine("x", out);
  EXPECT_EQ(badRecord.Reason(), StopReason::NotIntelRecord);
  EXPECT_FALSE(badRecord.FeedLine(":0000000000", out)) << "lines after the stop are ignored";

  out.Clear();
  ConversionPass badListing(kListing);
  badListing.FeedLine(":0000000000", out);
  EXPECT_EQ(badListing.Reason(), StopReason::NotVerovevLine);
  EXPECT_EQ(badListing.LineIndex(), 0u);
  EXPECT_EQ(out.View(), "");
}

// An oracle for the pass, as plain as can be: the line functions applied one
// line after the other with the pass's own rules for where it ends.
struct OracleResult {
  std::string text;
  bool completed = false;
  std::size_t stopLine = 0;
};

OracleResult ConvertWithLineFunctions(const Lines& lines, Direction direction) {
  OracleResult result;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (direction == kIntel && lines[i] == ":00000001FF") {
      result.completed = true;
      return result;
    }
    const std::string converted =
        direction == kIntel ? IntelLineToVerovev(lines[i]) : VerovevLineToIntel(lines[i]);
    if (converted == kError) {
      result.stopLine = i;
      return result;
    }
    result.text += converted + "\r\n";
  }
  // An Intel source must end with its end record; a listing gets one.
  if (direction == kIntel) {
    result.stopLine = lines.size();
    return result;
  }
  result.text += ":00000001FF\r\n";
  result.completed = true;
  return result;
}

// The production pass, in blocks on two threads, against the oracle, over
// lines of every kind: records of every length and type, short ones, long
// ones, listing lines, lower-case digits, characters that are no digits.
TEST(ConversionPass, AgreesWithTheLineFunctions) {
  std::mt19937 random(11);
  auto hexDigits = [&](std::size_t count) {
    static const char digits[] = "0123456789ABCDEFabcdefXz ";
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += digits[random() % (sizeof digits - 1)];
    return text;
  };
  auto anyLine = [&]() -> std::string {
    switch (random() % 6) {
      case 0:
        return ":" + hexDigits(8 + random() % 60);
      case 1:
        return ":" + ByteToHex(static_cast<std::uint8_t>(random() % 40)) + hexDigits(4) +
               (random() % 4 == 0 ? "01" : "00") + hexDigits(random() % 90);
      case 2:
        return ByteToHex(static_cast<std::uint8_t>(random() % 30)) + " " + hexDigits(4) + ":" +
               hexDigits(random() % 100);
      case 3:
        return random() % 3 == 0 ? ":00000001FF" : "";
      case 4:
        return hexDigits(random() % 12);
      default:
        return ":FF000000" + hexDigits(random() % 600);
    }
  };
  for (int round = 0; round < 2000; ++round) {
    Lines lines;
    const std::size_t count = random() % 12;
    for (std::size_t i = 0; i < count; ++i) lines.push_back(anyLine());
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    // The oracle reads the lines as the splitter finds them in the text.
    const Lines split = WholeLines(text);
    for (Direction direction : {kIntel, kListing}) {
      const OracleResult expected = ConvertWithLineFunctions(split, direction);
      std::string converted;
      const PassOutcome outcome = ConvertInBlocks(
          text, direction,
          [&](std::string_view piece, std::size_t) {
            converted += piece;
            return true;
          },
          2, 1 + random() % 200);
      ASSERT_EQ(converted, expected.text) << "round " << round;
      ASSERT_EQ(outcome.completed, expected.completed) << "round " << round;
      if (!expected.completed) {
        ASSERT_EQ(outcome.lineIndex, expected.stopLine) << "round " << round;
      }
    }
  }
}

}  // namespace
}  // namespace quarnel
