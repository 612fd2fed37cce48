/*
 * Makes the fault values of a strict line check and words the messages that do not depend on the
 * format. The makers fill in the fields their kind uses, and SharedText and TrailingBlanksText
 * read them back, so a field left out by a maker would show up as 0 in a message.
 * LineSplitter::kKeptLength matters on both sides: a line that long may have been cut, so its end
 * and its exact length are not relied on.
 */
#include "convert/line_fault.h"

#include <algorithm>

#include "convert/hex_digits.h"
#include "text/text_lines.h"

namespace quarnel {

// Digits are filled in from the right, so short values get leading zeros and higher digits that do
// not fit are dropped: 100 in two digits reads "00".
std::string HexText(std::uint64_t value, int digits) {
  std::string text(static_cast<std::size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i, value >>= 4)
    text[static_cast<std::size_t>(i)] = "0123456789ABCDEF"[value & 0xF];
  return text;
}

std::string QuotedCharacter(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte < 0x20 || byte >= 0x7F) return "byte " + HexText(byte, 2);
  return std::string("'") + c + "'";
}

namespace fault {

// The index must lie inside the line, as it is not checked here.
LineFault NotHexAt(std::string_view line, std::size_t index) {
  LineFault fault;
  fault.kind = FaultKind::NotHexDigit;
  fault.column = index + 1;
  fault.character = line[index];
  return fault;
}

LineFault FirstNotHex(std::string_view line, std::size_t from) {
  while (from < line.size() && hex::IsHex(line[from])) ++from;
  // If all the rest are hex digits, the scan stops at the line's size, and the minimum steps back
  // to the last character. The line must not be empty, or size() - 1 wraps.
  return NotHexAt(line, std::min(from, line.size() - 1));
}

LineFault Length(FaultKind kind, std::size_t length, std::size_t needed, std::size_t byteCount) {
  LineFault fault;
  fault.kind = kind;
  fault.length = length;
  fault.neededLength = needed;
  fault.byteCount = static_cast<unsigned>(byteCount);
  return fault;
}

LineFault Sum(FaultKind kind, unsigned sum, unsigned needed) {
  LineFault fault;
  fault.kind = kind;
  fault.sum = sum;
  fault.neededSum = needed;
  return fault;
}

LineFault WrongLength(std::string_view line, std::size_t needed, std::size_t byteCount) {
  LineFault fault = Length(FaultKind::WrongLength, line.size(), needed, byteCount);
  // A line cut by the splitter has lost its end, and with it what ends it.
  if (line.size() > needed && line.size() < LineSplitter::kKeptLength) {
    const std::size_t last = line.find_last_not_of(" \t");
    // ":00000001FF" with two blanks after it has 13 characters and its last other one at index 10,
    // which leaves 2. A line of nothing but blanks counts whole.
    fault.trailingBlanks = line.size() - (last == std::string_view::npos ? 0 : last + 1);
  }
  return fault;
}

namespace {

// How many characters a line has, as far as the splitter kept it.
std::string LengthOf(std::size_t length) {
  // One less than the kept length is a bound that holds both for a cut line and for one of exactly
  // that length.
  return length >= LineSplitter::kKeptLength ? "more than " + std::to_string(length - 1)
                                             : std::to_string(length);
}

}  // namespace

std::string SharedText(const LineFault& fault, std::string_view line, std::string_view shortest) {
  const std::string name(line);
  switch (fault.kind) {
    case FaultKind::TooShort:
      if (fault.length == 0) return "the line is empty";
      return name + " is " + std::to_string(fault.length) + " characters long, the shortest " +
             std::string(shortest) + " has " + std::to_string(fault.neededLength);
    case FaultKind::NotHexDigit:
      return QuotedCharacter(fault.character) + " in column " + std::to_string(fault.column) +
             " is not a hex digit";
    case FaultKind::WrongLength:
      return name + " is " + LengthOf(fault.length) + " characters long, its byte count " +
             HexText(fault.byteCount, 2) + " needs " + std::to_string(fault.neededLength);
    default:
      return "the line is not sound";
  }
}

std::string TrailingBlanksText(const LineFault& fault, std::string_view lastField) {
  const std::size_t blanks = fault.trailingBlanks;
  if (fault.kind != FaultKind::WrongLength || blanks == 0) return {};
  const std::string counted = blanks == 1 ? "a blank" : std::to_string(blanks) + " blanks";
  // When the blanks are the whole excess, as in 13 - 2 = 11, they alone explain the fault.
  // Otherwise they are just mentioned, since removing them would not mend the length.
  if (fault.length - blanks == fault.neededLength) {
    return ": " + counted + (blanks == 1 ? " follows its " : " follow its ") +
           std::string(lastField);
  }
  return ", and it ends in " + counted;
}

}  // namespace fault
}  // namespace quarnel
