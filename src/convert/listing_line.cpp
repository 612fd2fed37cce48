/*
 * Checks one listing line strictly and puts its fault into words. The check goes from count to
 * length to layout to data sum, each step relying on the ones before it, and stops at the first
 * fault. The resulting LineFault carries what ListingFaultText needs, so the text is made without
 * the line.
 */
#include "convert/listing_line.h"

#include "convert/hex_digits.h"

namespace quarnel {

using namespace listing_line;

namespace {

// What a listing line of `count` data bytes holds at `index`: a blank, a
// colon, or a hex digit (0).
char SeparatorAt(std::size_t index, std::size_t count) {
  if (index == kBlankAt) return ' ';
  if (index == kColonAt) return ':';
  // With two data bytes the blanks fall at 10 and 13; from 14 on come the sum's digits, which the
  // upper bound keeps out.
  if (index >= kDataAt && index < kDataAt + kByteWidth * count &&
      (index - kDataAt) % kByteWidth == 2)
    return ' ';
  return 0;
}

// The leftmost character of a listing line that is not what its place needs.
LineFault FirstFault(std::string_view line, std::size_t count) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char separator = SeparatorAt(i, count);
    if (separator == 0) {
      if (!hex::IsHex(line[i])) return fault::NotHexAt(line, i);
    } else if (line[i] != separator) {
      LineFault fault;
      fault.kind = FaultKind::BadSeparator;
      // Columns count from 1: a wrong colon place, index 7, is column 8.
      fault.column = i + 1;
      fault.character = line[i];
      fault.expected = separator;
      return fault;
    }
  }
  return {};
}

}  // namespace

LineFault CheckVerovevLine(std::string_view line) {
  // Tested before the length, so that even a short record is told as a record.
  if (!line.empty() && line[0] == ':') {
    LineFault fault = fault::NotHexAt(line, 0);
    fault.kind = FaultKind::StartsWithColon;
    return fault;
  }
  if (line.size() < kShortest) return fault::Length(FaultKind::TooShort, line.size(), kShortest);
  if (!hex::IsHex(line[kCountAt]) || !hex::IsHex(line[kCountAt + 1]))
    return fault::FirstNotHex(line, kCountAt);
  const std::size_t count = hex::ByteAt(line.data() + kCountAt);
  // Count 02 needs 12 + 3 * 2 = 18 characters; the exact match keeps the reads below inside the
  // line.
  if (line.size() != ListingLength(count))
    return fault::WrongLength(line, ListingLength(count), count);
  if (const LineFault fault = FirstFault(line, count); fault.kind != FaultKind::None) return fault;
  const char* d = line.data() + kDataAt;
  unsigned sum = 0;
  for (std::size_t i = 0; i < count; ++i, d += kByteWidth) sum += hex::ByteAt(d);
  // The loop left `d` on the sum's first digit; the high byte comes first, so "0066" gives 0x66.
  const unsigned found = (hex::ByteAt(d) << 8) | hex::ByteAt(d + 2);
  if (found != (sum & 0xFFFF)) return fault::Sum(FaultKind::WrongDataSum, found, sum & 0xFFFF);
  return {};
}

std::string ListingFaultText(const LineFault& fault) {
  switch (fault.kind) {
    case FaultKind::StartsWithColon:
      return "the line starts with ':' as an Intel HEX record does; a listing line starts "
             "with its byte count (--to verovev reads records)";
    case FaultKind::BadSeparator:
      return QuotedCharacter(fault.character) + " in column " + std::to_string(fault.column) +
             " where a listing line has " + QuotedCharacter(fault.expected);
    case FaultKind::WrongDataSum:
      return "data sum is " + HexText(fault.sum, 4) + ", the data bytes add up to " +
             HexText(fault.neededSum, 4);
    case FaultKind::WrongLength:
      return fault::SharedText(fault, "the line", "listing line") +
             fault::TrailingBlanksText(fault, "data sum");
    default:
      return fault::SharedText(fault, "the line", "listing line");
  }
}

}  // namespace quarnel
