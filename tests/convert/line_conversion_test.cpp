/*
 * Checks the lenient conversion of single lines between Intel records and listing lines, in both
 * directions. Two tables of cases fix which flaws are passed over, which give "ERROR" and how sums
 * are worked out anew. A round trip with generated records then ties the two directions together,
 * and a last test covers the forms that append to a string the caller already holds.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <random>

#include "convert/quarnel_funct_detail.h"

namespace quarnel {
namespace {

struct LineCase {
  const char* name;
  std::string input;
  std::string expected;
};

// Names the case in test names and messages, the same on every run.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

class IntelLineToVerovevTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(IntelLineToVerovevTest, Converts) {
  EXPECT_EQ(IntelLineToVerovev(GetParam().input), GetParam().expected);
}

// The data must be complete but the checksum may be missing, so 9 + 2 * count characters are
// enough: with a count of 03, 15 characters pass and 14 give "ERROR". Type 01 is recognised before
// that length test, which is why ":FF123401" gives an empty line although its 255 bytes are
// absent. Fields are copied as text but counted by value: "0G" stays "0G" and counts as 0 bytes.
INSTANTIATE_TEST_SUITE_P(
    Lines, IntelLineToVerovevTest,
    ::testing::Values(
        LineCase{"DataRecord", ":0300300002337A1E", "03 0030:02 33 7A 00AF"},
        LineCase{"EmptyDataRecord", ":0000000000", "00 0000:0000"},
        LineCase{"ExtendedAddressIsListedLikeData", ":020000040001F9", "02 0000:00 01 0001"},
        LineCase{"EndOfFileGivesEmptyLine", ":00000001FF", ""},
        LineCase{"AnyType01GivesEmptyLine", ":1012340100", ""},
        LineCase{"ShortType01GivesEmptyLine", ":FF123401", ""},
        LineCase{"SixteenBytesOfFF", ":10000000" + Repeat("FF", 16) + "00",
                 "10 0000:" + Repeat("FF ", 16) + "0FF0"},
        LineCase{"SixteenZeroBytes", ":10000000" + Repeat("00", 16) + "F0",
                 "10 0000:" + Repeat("00 ", 16) + "0000"},
        LineCase{"WrongChecksumPasses", ":0300300002337A00", "03 0030:02 33 7A 00AF"},
        LineCase{"MissingChecksumPasses", ":0300300002337A", "03 0030:02 33 7A 00AF"},
        LineCase{"TrailingTextIgnored", ":0300300002337A1E  junk", "03 0030:02 33 7A 00AF"},
        LineCase{"CopiedFieldsKeepLowerCase", ":03a0b00002337a1E", "03 a0b0:02 33 7a 00AF"},
        LineCase{"NonDigitsReadAsZero", ":0G0000000", "0G 0000:0000"},
        LineCase{"EmptyLine", "", "ERROR"}, LineCase{"LeadingBlank", " :0300300002337A1E", "ERROR"},
        LineCase{"LeadingLetter", "A0300300002337A1E", "ERROR"},
        LineCase{"LeadingDigit", "0300300002337A1E", "ERROR"},
        LineCase{"VerovevLine", "03 0030:02 33 7A 00AF", "ERROR"},
        LineCase{"ShorterThanFixedFields", ":0000000", "ERROR"},
        LineCase{"FewerBytesThanAnnounced", ":0A00000001020304", "ERROR"},
        LineCase{"OneDigitMissing", ":0300300002337", "ERROR"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

class VerovevLineToIntelTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(VerovevLineToIntelTest, Converts) {
  EXPECT_EQ(VerovevLineToIntel(GetParam().input), GetParam().expected);
}

// A line needs 7 + 3 * count characters, up to the last data digit: 16 for a count of 03. A
// leading colon is refused, but other separators are not looked at. The listing has no type field,
// so each record is written as type 00, and the checksum is computed afresh: 02 + 00 + 01 = 03
// gives FD.
INSTANTIATE_TEST_SUITE_P(
    Lines, VerovevLineToIntelTest,
    ::testing::Values(LineCase{"DataLine", "03 0030:02 33 7A 00AF", ":0300300002337A1E"},
                      LineCase{"EmptyDataLine", "00 0000:0000", ":0000000000"},
                      LineCase{"TypeBecomesData", "02 0000:00 01 0001", ":020000000001FD"},
                      LineCase{"WrongDataSumPasses", "03 0030:02 33 7A FFFF", ":0300300002337A1E"},
                      LineCase{"MissingDataSumPasses", "03 0030:02 33 7A", ":0300300002337A1E"},
                      LineCase{"SeparatorsNotTested", "03x0030-02 33 7A 00AF", ":0300300002337A1E"},
                      LineCase{"CopiedFieldsKeepLowerCase", "01 a0b0:ab 00AB", ":01a0b000ab04"},
                      LineCase{"JustTheFixedFields", "00 0000", ":0000000000"},
                      LineCase{"SixteenBytesOfFF", "10 0000:" + Repeat("FF ", 16) + "0FF0",
                               ":10000000" + Repeat("FF", 16) + "00"},
                      LineCase{"EmptyLine", "", "ERROR"},
                      LineCase{"IntelRecord", ":0300300002337A1E", "ERROR"},
                      LineCase{"EndOfFileRecord", ":00000001FF", "ERROR"},
                      LineCase{"ShorterThanFixedFields", "00 000", "ERROR"},
                      LineCase{"FewerBytesThanAnnounced", "03 0030:02 33", "ERROR"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// A well-formed data record survives the way there and back unchanged.
TEST(LineRoundTrip, DataRecordsComeBackUnchanged) {
  // The fixed seed makes each run test the same records, so a failure can be repeated.
  std::mt19937 random(20261215);
  for (int round = 0; round < 2000; ++round) {
    const int count = static_cast<int>(random() % 256);
    // Count, two address bytes and the type, in record order. The type has to be 00: the listing
    // does not keep it, and type 01 would give an empty line.
    std::vector<std::uint8_t> bytes = {static_cast<std::uint8_t>(count),
                                       static_cast<std::uint8_t>(random()),
                                       static_cast<std::uint8_t>(random()), 0};
    for (int i = 0; i < count; ++i) bytes.push_back(static_cast<std::uint8_t>(random()));
    unsigned sum = 0;
    std::string record = ":";
    for (std::uint8_t b : bytes) {
      record += ByteToHex(b);
      sum += b;
    }
    // Negating the unsigned sum and keeping the low byte gives the checksum: a sum of E2 becomes
    // 1E. The sum covers count, address, type and data, not the colon.
    record += ByteToHex(static_cast<std::uint8_t>(-sum));
    const std::string listing = IntelLineToVerovev(record);
    // The 12 fixed characters are two for the count, a blank, four for the address, a colon and
    // four for the sum; each data byte adds two digits and a blank. The largest count, 255, gives
    // 777.
    ASSERT_EQ(listing.size(), 12u + 3u * static_cast<unsigned>(count)) << record;
    EXPECT_EQ(VerovevLineToIntel(listing), record);
  }
}

TEST(AppendForms, LeaveTheOutputAloneOnError) {
  // Text already in the string shows both that a refused line changes nothing and that a converted
  // one is added behind it, with no line end. Each function is first given a line in the other's
  // format, which it must refuse.
  std::string out = "kept";
  EXPECT_FALSE(AppendIntelLineAsVerovev("03 0030:02 33 7A 00AF", out));
  EXPECT_FALSE(AppendVerovevLineAsIntel(":00000001FF", out));
  EXPECT_EQ(out, "kept");
  EXPECT_TRUE(AppendIntelLineAsVerovev(":0000000000", out));
  EXPECT_EQ(out, "kept00 0000:0000");
}

}  // namespace
}  // namespace quarnel
