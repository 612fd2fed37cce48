/*
 * Pins down the hex reading and writing helpers by comparing their results with fixed tables, then
 * ties the two directions together with a round trip over the whole byte range. The readers are
 * lenient: a bad character counts as 0 instead of being reported, so a result of 0 doesn't prove
 * the input was valid. The writers give capitals padded with zeros to a fixed width.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "convert/quarnel_funct_detail.h"

namespace quarnel {
namespace {

struct DigitCase {
  char c;
  int value;
};

// Names the case in test names and messages, the same on every run.
void PrintTo(const DigitCase& c, std::ostream* os) {
  *os << "character " << static_cast<int>(static_cast<unsigned char>(c.c));
}

class HexDigitValueTest : public ::testing::TestWithParam<DigitCase> {};

TEST_P(HexDigitValueTest, ReadsOneCharacter) {
  EXPECT_EQ(HexDigitValue(GetParam().c), GetParam().value);
}

// Lower-case letters read as their values (real files use them); anything
// that is no hex digit at all reads as 0.
INSTANTIATE_TEST_SUITE_P(Digits, HexDigitValueTest,
                         ::testing::Values(DigitCase{'0', 0}, DigitCase{'9', 9}, DigitCase{'A', 10},
                                           DigitCase{'F', 15}, DigitCase{'a', 10},
                                           DigitCase{'f', 15}, DigitCase{'G', 0}, DigitCase{'g', 0},
                                           DigitCase{' ', 0}, DigitCase{':', 0}, DigitCase{'/', 0},
                                           DigitCase{'@', 0}, DigitCase{'\0', 0},
                                           DigitCase{'\xFF', 0}));

struct ByteCase {
  const char* text;
  int value;
};

// Names the case in test names and messages, the same on every run.
void PrintTo(const ByteCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class HexByteValueTest : public ::testing::TestWithParam<ByteCase> {};

TEST_P(HexByteValueTest, ReadsTwoCharacters) {
  EXPECT_EQ(HexByteValue(GetParam().text), GetParam().value);
}

// A bad or absent character counts as 0 in its own place: "G1" is 0 * 16 + 1 = 1, and "F" is 15 *
// 16 + 0 = 240. Characters past the second are ignored, so "123" reads as 0x12 = 18.
INSTANTIATE_TEST_SUITE_P(Bytes, HexByteValueTest,
                         ::testing::Values(ByteCase{"00", 0}, ByteCase{"0A", 10},
                                           ByteCase{"FF", 255}, ByteCase{"7a", 122},
                                           ByteCase{"G1", 1}, ByteCase{"1G", 16},
                                           ByteCase{"F", 240}, ByteCase{"", 0},
                                           ByteCase{"123", 18}));

TEST(HexWriters, WriteUpperCaseDigitsOfFixedWidth) {
  const std::pair<int, const char*> bytes[] = {{0, "00"}, {10, "0A"}, {175, "AF"}, {255, "FF"}};
  for (auto [value, text] : bytes) EXPECT_EQ(ByteToHex(static_cast<std::uint8_t>(value)), text);
  // 0x0FF0 has a zero at both ends, so dropping either one would show.
  const std::pair<int, const char*> words[] = {
      {0, "0000"}, {175, "00AF"}, {0x0FF0, "0FF0"}, {0xABCD, "ABCD"}, {65535, "FFFF"}};
  for (auto [value, text] : words) EXPECT_EQ(WordToHex(static_cast<std::uint16_t>(value)), text);
}

TEST(HexWriters, EveryByteReadsBackAsItself) {
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would never
  // end.
  for (int value = 0; value < 256; ++value) {
    EXPECT_EQ(HexByteValue(ByteToHex(static_cast<std::uint8_t>(value))), value);
  }
}

}  // namespace
}  // namespace quarnel
