#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "convert/quarnel_funct_detail.h"

namespace quarnel {
namespace {

struct CheckCase {
  const char* name;
  Direction direction;
  std::string line;
  FaultKind kind;
  // The column for faults that name one, otherwise 0.
  std::size_t column = 0;
  // The values a fault compares: lengths, byte counts or sums; a base and 0.
  std::size_t found = 0;
  // In each case found comes before needed, and both stay 0 for kinds that compare nothing.
  std::size_t needed = 0;
  // The record type for faults that name one, otherwise 0.
  unsigned type = 0;
};

// Names the case in gtest's messages instead of its bytes.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

constexpr Direction kIntel = Direction::IntelToVerovev;
constexpr Direction kListing = Direction::VerovevToIntel;

std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// The two values a fault compares, from the fields that hold them for its
// kind; every other field of those is 0.
std::pair<std::size_t, std::size_t> Compared(const LineFault& f) {
  switch (f.kind) {
    case FaultKind::TooShort:
    case FaultKind::WrongLength:
      return {f.length, f.neededLength};
    case FaultKind::WrongChecksum:
    case FaultKind::WrongDataSum:
      return {f.sum, f.neededSum};
    case FaultKind::RecordCount:
      return {f.byteCount, f.neededByteCount};
    case FaultKind::DataAboveListing:
      return {f.address, f.base};
    default:
      return {0, 0};
  }
}

class LineCheckTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(LineCheckTest, FindsTheFirstFault) {
  const CheckCase& c = GetParam();
  const LineFault fault =
      c.direction == kIntel ? CheckIntelRecord(c.line) : CheckVerovevLine(c.line);
  EXPECT_EQ(fault.kind, c.kind);
  // Columns count from 1, which leaves 0 free to mean that no column is tested. It also keeps the
  // index below from running under the start of the line: the case with an empty line has no
  // character to compare, so its column is left at 0.
  if (c.column != 0) {
    EXPECT_EQ(fault.column, c.column);
    EXPECT_EQ(fault.character, c.line[c.column - 1]);
  }
  EXPECT_EQ(Compared(fault), std::make_pair(c.found, c.needed));
  // A type of 0 skips this test, so a case whose fault should carry type 0 would not have it
  // checked.
  if (c.type != 0) {
    EXPECT_EQ(fault.type, c.type);
  }
}

// Address and start address records are sound but give no listing line.
bool Listed(const CheckCase& c) {
  // The type follows the colon, two count digits and four address digits, so it stands at index 7:
  // ":020000020000FC" gives 2 and is not listed. The direction is tested first because a listing
  // line has no type there. An Intel line must have at least 7 characters, or substr throws; the
  // strict test calls this for sound lines, which are long enough.
  return c.direction != kIntel || HexByteValue(std::string_view(c.line).substr(7, 2)) < 2;
}

// The same line in a piece of text takes the path of well-formed lines, the
// wide one too where more than it reads at once follows the line, and that
// path takes what the plain way takes: the same text, the same fault of the
// same line.
void ExpectPiecesAgree(const CheckCase& c) {
  // A sound line of sixteen bytes after it, and for records the end.
  std::vector<std::string> lines = {c.line};
  if (c.direction == kIntel) {
    lines.push_back(":10000000" + Repeat("FF", 16) + "00");
    lines.push_back(":00000001FF");
  } else {
    lines.push_back("10 0000:" + Repeat("FF ", 16) + "0FF0");
  }
  for (const std::string lineEnd : {"\r\n", "\n", "\r"}) {
    OutputBuffer byLine;
    ConversionPass plain(c.direction, 0, Checking::Strict);
    std::string text;
    for (const std::string& line : lines) {
      if (plain.Running()) plain.FeedLine(line, byLine);
      text += line + lineEnd;
    }
    plain.Finish(byLine);

    OutputBuffer inPiece;
    ConversionPass pieces(c.direction, 0, Checking::Strict);
    pieces.FeedPiece(text, true, inPiece);
    pieces.Finish(inPiece);

    const std::string where = lineEnd == "\n" ? "LF" : lineEnd == "\r" ? "CR" : "CR LF";
    EXPECT_EQ(inPiece.View(), byLine.View()) << where;
    EXPECT_EQ(pieces.Completed(), plain.Completed()) << where;
    EXPECT_EQ(pieces.Reason(), plain.Reason()) << where;
    EXPECT_EQ(pieces.Fault().kind, plain.Fault().kind) << where;
    EXPECT_EQ(pieces.Fault().column, plain.Fault().column) << where;
    EXPECT_EQ(pieces.LineIndex(), plain.LineIndex()) << where;
  }
}

// The pass checks while it writes; whatever it refuses, it refuses for the
// fault the check names, and what it takes it writes as the lenient pass,
// line by line and in a piece.
TEST_P(LineCheckTest, StrictPassAgrees) {
  const CheckCase& c = GetParam();
  OutputBuffer strict;
  ConversionPass pass(c.direction, 0, Checking::Strict);
  pass.FeedLine(c.line, strict);
  if (c.direction == kIntel && c.line.empty()) {
    // The check refuses an empty line as a record; the pass goes past it.
    EXPECT_TRUE(pass.Running());
    EXPECT_EQ(strict.Size(), 0u);
  } else if (c.kind == FaultKind::None) {
    EXPECT_FALSE(pass.Stopped());
    OutputBuffer lenient;
    ConversionPass plain(c.direction);
    plain.FeedLine(c.line, lenient);
    if (!pass.Completed()) {
      EXPECT_EQ(strict.View(), Listed(c) ? lenient.View() : "");
    }
  } else {
    EXPECT_EQ(pass.Reason(), StopReason::FailedCheck);
    EXPECT_EQ(pass.Fault().kind, c.kind);
    EXPECT_EQ(strict.Size(), 0u);
  }
  ExpectPiecesAgree(c);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LineCheckTest,
    ::testing::Values(
        CheckCase{"IntelDataRecord", kIntel, ":0300300002337A1E", FaultKind::None},
        CheckCase{"IntelLowerCase", kIntel, ":03003000023a7a17", FaultKind::None},
        CheckCase{"IntelSixteenBytes", kIntel, ":10000000" + Repeat("FF", 16) + "00",
                  FaultKind::None},
        CheckCase{"IntelEndRecord", kIntel, ":00000001FF", FaultKind::None},
        CheckCase{"IntelEmptyDataRecord", kIntel, ":0000000000", FaultKind::None},
        CheckCase{"IntelNoStartMark", kIntel, "0300300002337A1E", FaultKind::NoStartMark, 1},
        CheckCase{"IntelEmptyLine", kIntel, "", FaultKind::NoStartMark},
        CheckCase{"IntelTooShort", kIntel, ":0000000", FaultKind::TooShort, 0, 8, 11},
        CheckCase{"IntelCountNotHex", kIntel, ":z300300002337A1E", FaultKind::NotHexDigit, 2},
        CheckCase{"IntelShortByOneByte", kIntel, ":0300300002331E", FaultKind::WrongLength, 0, 15,
                  17},
        CheckCase{"IntelTrailingBlank", kIntel, ":0300300002337A1E ", FaultKind::WrongLength, 0, 18,
                  17},
        CheckCase{"IntelAddressNotHex", kIntel, ":03003x0002337A1E", FaultKind::NotHexDigit, 7},
        CheckCase{"IntelDataNotHex", kIntel, ":0300300002337G1E", FaultKind::NotHexDigit, 15},
        CheckCase{"IntelLongDataNotHex", kIntel,
                  ":10000000" + Repeat("FF", 7) + "F." + Repeat("FF", 8) + "00",
                  FaultKind::NotHexDigit, 25},
        CheckCase{"IntelSixteenBytesWrongChecksum", kIntel, ":10000000" + Repeat("FF", 16) + "01",
                  FaultKind::WrongChecksum, 0, 0x01, 0x00},
        CheckCase{"IntelSixteenBytesOfAnAddressType", kIntel, ":10000002" + Repeat("FF", 16) + "FE",
                  FaultKind::RecordCount, 0, 16, 2, 2},
        CheckCase{"IntelChecksumNotHex", kIntel, ":0300300002337A1-", FaultKind::NotHexDigit, 17},
        CheckCase{"IntelWrongChecksum", kIntel, ":0300300002337A00", FaultKind::WrongChecksum, 0,
                  0x00, 0x1E},
        CheckCase{"IntelSegmentBaseZero", kIntel, ":020000020000FC", FaultKind::None},
        CheckCase{"IntelLinearBaseZero", kIntel, ":020000040000FA", FaultKind::None},
        CheckCase{"IntelStartSegment", kIntel, ":0400000300003800C1", FaultKind::None},
        CheckCase{"IntelStartLinear", kIntel, ":0400000500000100F6", FaultKind::None},
        // Where data lands is for the pass to tell, which knows the base.
        CheckCase{"IntelSegmentBaseAbove64KiB", kIntel, ":020000021000EC", FaultKind::None},
        CheckCase{"IntelLinearBase", kIntel, ":020000040001F9", FaultKind::None},
        CheckCase{"IntelEndRecordWithData", kIntel, ":01000001AA54", FaultKind::RecordCount, 0, 1,
                  0, 1},
        CheckCase{"IntelLinearBaseOfThreeBytes", kIntel, ":03000004000000F9",
                  FaultKind::RecordCount, 0, 3, 2, 4},
        CheckCase{"IntelStartLinearOfTwoBytes", kIntel, ":020000050000F9", FaultKind::RecordCount,
                  0, 2, 4, 5},
        CheckCase{"IntelUnknownType", kIntel, ":00000007F9", FaultKind::RecordType, 0, 0, 0, 7},
        CheckCase{"ListingLine", kListing, "03 0030:02 33 7A 00AF", FaultKind::None},
        CheckCase{"ListingLowerCase", kListing, "03 a030:02 33 7a 00af", FaultKind::None},
        CheckCase{"ListingNoData", kListing, "00 0000:0000", FaultKind::None},
        CheckCase{"ListingStartsWithColon", kListing, ":0300300002337A1E",
                  FaultKind::StartsWithColon, 1},
        CheckCase{"ListingEmpty", kListing, "", FaultKind::TooShort, 0, 0, 12},
        CheckCase{"ListingTooShort", kListing, "03 0030:", FaultKind::TooShort, 0, 8, 12},
        CheckCase{"ListingCountNotHex", kListing, "0x 0030:02 33 7A 00AF", FaultKind::NotHexDigit,
                  2},
        CheckCase{"ListingShortByOneByte", kListing, "03 0030:02 33 00AF", FaultKind::WrongLength,
                  0, 18, 21},
        CheckCase{"ListingNoBlankAfterCount", kListing, "03-0030:02 33 7A 00AF",
                  FaultKind::BadSeparator, 3},
        CheckCase{"ListingNoColon", kListing, "03 0030 02 33 7A 00AF", FaultKind::BadSeparator, 8},
        CheckCase{"ListingNoBlankAfterByte", kListing, "03 0030:02,33 7A 00AF",
                  FaultKind::BadSeparator, 11},
        CheckCase{"ListingAddressNotHex", kListing, "03 00g0:02 33 7A 00AF", FaultKind::NotHexDigit,
                  6},
        CheckCase{"ListingDataNotHex", kListing, "03 0030:02 3Z 7A 00AF", FaultKind::NotHexDigit,
                  13},
        CheckCase{"ListingSumNotHex", kListing, "03 0030:02 33 7A 00A?", FaultKind::NotHexDigit,
                  21},
        CheckCase{"ListingLeftmostFaultFirst", kListing, "03 0030:0Z,33 7A 00AF",
                  FaultKind::NotHexDigit, 10},
        CheckCase{"ListingWrongSum", kListing, "03 0030:02 33 7A 00AE", FaultKind::WrongDataSum, 0,
                  0xAE, 0xAF},
        CheckCase{"ListingSumOfSixteenFF", kListing, "10 0000:" + Repeat("FF ", 16) + "0FF0",
                  FaultKind::None},
        CheckCase{"ListingSixteenBytesNoBlank", kListing,
                  "10 0000:" + Repeat("FF ", 7) + "FF," + Repeat("FF ", 8) + "0FF0",
                  FaultKind::BadSeparator, 32}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// A strict pass writes for sound lines what the lenient pass writes, stops
// at the first fault with its index, and ends at any sound type 01 record.
TEST(StrictPass, StopsAtTheFirstFault) {
  OutputBuffer out;
  ConversionPass pass(kIntel, 0, Checking::Strict);
  EXPECT_TRUE(pass.FeedLine(":0300300002337A1E", out));
  // The data sums to E2 with count and address, so 1E is needed and 00 fails.
  EXPECT_FALSE(pass.FeedLine(":0300300002337A00", out));
  EXPECT_TRUE(pass.Stopped());
  EXPECT_EQ(pass.Reason(), StopReason::FailedCheck);
  EXPECT_EQ(pass.Fault().kind, FaultKind::WrongChecksum);
  // The index counts from 0, so the second line is 1. The line written before the fault stays in
  // the output.
  EXPECT_EQ(pass.LineIndex(), 1u);
  EXPECT_EQ(out.View(), "03 0030:02 33 7A 00AF\r\n");
}

// Empty lines among records are gone past and counted, as other tools that
// read Intel HEX go past them; the lines after them keep their numbers. A
// listing has no such leave, and the lenient pass stops as the window does.
TEST(StrictPass, GoesPastEmptyLinesAmongRecords) {
  OutputBuffer out;
  ConversionPass pass(kIntel, 0, Checking::Strict);
  for (const char* line : {"", ":0300300002337A1E", "", "", ":0300300002337A1E", ""}) {
    EXPECT_TRUE(pass.FeedLine(line, out)) << line;
  }
  EXPECT_FALSE(pass.FeedLine(":0300300002337A00", out));
  EXPECT_EQ(pass.Fault().kind, FaultKind::WrongChecksum);
  EXPECT_EQ(pass.LineIndex(), 6u);
  EXPECT_EQ(out.View(), "03 0030:02 33 7A 00AF\r\n03 0030:02 33 7A 00AF\r\n");
  EXPECT_EQ(pass.EmptyLines().count, 4u);
  EXPECT_EQ(pass.EmptyLines().first, 1u);
  EXPECT_EQ(pass.EmptyLines().last, 6u);

  ConversionPass listing(kListing, 0, Checking::Strict);
  EXPECT_FALSE(listing.FeedLine("", out));
  EXPECT_EQ(listing.Fault().kind, FaultKind::TooShort);
  ConversionPass lenient(kIntel);
  EXPECT_FALSE(lenient.FeedLine("", out));
  EXPECT_EQ(lenient.Reason(), StopReason::NotIntelRecord);
}

TEST(StrictPass, EndsAtALowerCaseEndRecord) {
  OutputBuffer out;
  ConversionPass pass(kIntel, 0, Checking::Strict);
  EXPECT_TRUE(pass.FeedLine(":0300300002337a1e", out));
  // FeedLine returns false at the end record as well as at a fault, so a caller has to ask
  // Completed or Stopped to tell them apart.
  EXPECT_FALSE(pass.FeedLine(":00000001ff", out));
  EXPECT_TRUE(pass.Completed());
  // Data digits are copied as they came, hence "7a", while the sum is worked out anew and written
  // in upper case. The end record adds no line.
  EXPECT_EQ(out.View(), "03 0030:02 33 7a 00AF\r\n");
}

// A listing keeps 16-bit addresses: address records of base 0 and start
// address records are gone past without a line, and the first start address
// is kept for the caller.
TEST(StrictPass, GoesPastAddressAndStartRecords) {
  OutputBuffer out;
  ConversionPass pass(kIntel, 0, Checking::Strict);
  for (const char* line : {":020000040000FA", ":0300300002337A1E", ":020000020000FC",
                           ":0400000512345678E3", ":0400000500000100F6"}) {
    EXPECT_TRUE(pass.FeedLine(line, out)) << line;
  }
  EXPECT_FALSE(pass.FeedLine(":00000001FF", out));
  EXPECT_TRUE(pass.Completed());
  EXPECT_EQ(out.View(), "03 0030:02 33 7A 00AF\r\n");
  EXPECT_EQ(pass.Start().type, kStartLinearRecord);
  EXPECT_EQ(pass.Start().value, 0x12345678u);
  // This line number counts from 1, unlike LineIndex: the first start address stands in the fourth
  // record. The fifth record holds another one, which is counted in others and does not replace
  // the value.
  EXPECT_EQ(pass.Start().line, 4u);
  EXPECT_EQ(pass.Start().others, 1u);
}

// A base moves the data records after it: a listing names where they land
// while that is below 64 KiB, and the pass stops at the first that lands
// above. An end-of-file record with an address names a start address.
struct BaseCase {
  const char* name;
  std::vector<std::string> lines;
  std::string listing;        // what the pass writes
  FaultKind kind;             // the fault it stops at, or None when it completes
  std::uint64_t line = 0;     // the line it stops at, counted from 1
  std::uint32_t address = 0;  // where a refused record's data lands
  unsigned startType = 0;     // the start address it notes
  std::uint32_t start = 0;
};

void PrintTo(const BaseCase& c, std::ostream* os) { *os << c.name; }

class StrictBaseTest : public ::testing::TestWithParam<BaseCase> {};

TEST_P(StrictBaseTest, ListsWhereTheDataLands) {
  const BaseCase& c = GetParam();
  OutputBuffer out;
  ConversionPass pass(kIntel, 0, Checking::Strict);
  for (const std::string& line : c.lines) {
    if (!pass.FeedLine(line, out)) break;
  }
  pass.Finish(out);
  EXPECT_EQ(out.View(), c.listing);
  if (c.kind == FaultKind::None) {
    EXPECT_TRUE(pass.Completed());
  } else {
    EXPECT_EQ(pass.Fault().kind, c.kind);
    EXPECT_EQ(pass.LineIndex() + 1, c.line);
    EXPECT_EQ(pass.Fault().address, c.address);
  }
  EXPECT_EQ(pass.Start().type, c.startType);
  EXPECT_EQ(pass.Start().value, c.start);
}

INSTANTIATE_TEST_SUITE_P(
    Bases, StrictBaseTest,
    ::testing::Values(
        BaseCase{"SegmentBaseBelow64KiB",
                 {":020000020100FB", ":0300000002337A4E", ":00000001FF"},
                 "03 1000:02 33 7A 00AF\r\n",
                 FaultKind::None},
        BaseCase{"SegmentBaseToTheLastByte",
                 {":020000020FFFEE", ":01000F00AA46", ":00000001FF"},
                 "01 FFFF:AA 00AA\r\n",
                 FaultKind::None},
        BaseCase{"SegmentBaseOneByteTooFar",
                 {":020000020FFFEE", ":02000F00AABB8A", ":00000001FF"},
                 "",
                 FaultKind::DataAboveListing,
                 2,
                 0xFFFF},
        BaseCase{"LinearBaseWithoutData",
                 {":020000040001F9", ":020000040000FA", ":0300300002337A1E", ":00000001FF"},
                 "03 0030:02 33 7A 00AF\r\n",
                 FaultKind::None},
        BaseCase{"LinearBaseWithData",
                 {":0300300002337A1E", ":020000040001F9", ":0300300002337A1E", ":00000001FF"},
                 "03 0030:02 33 7A 00AF\r\n",
                 FaultKind::DataAboveListing,
                 3,
                 0x10030},
        BaseCase{"LowerCaseAddressMovedInCapitals",
                 {":020000020010EC", ":01000a00aa4b", ":00000001ff"},
                 "01 010A:aa 00AA\r\n",
                 FaultKind::None},
        BaseCase{"StartAddressInTheEndRecord",
                 {":0300300002337A1E", ":00010001FE"},
                 "03 0030:02 33 7A 00AF\r\n",
                 FaultKind::None,
                 0,
                 0,
                 kEndRecord,
                 0x0100}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(StrictPass, AddsTheEndRecordToAListing) {
  OutputBuffer out;
  ConversionPass pass(kListing, 0, Checking::Strict);
  EXPECT_TRUE(pass.FeedLine("03 0030:02 33 7A 00AF", out));
  // The listing holds no end record of its own, so the pass is completed by Finish, which has to
  // come after the last line.
  pass.Finish(out);
  EXPECT_TRUE(pass.Completed());
  EXPECT_EQ(out.View(), ":0300300002337A1E\r\n:00000001FF\r\n");
}

}  // namespace
}  // namespace quarnel
