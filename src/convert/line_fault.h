// What a strict check finds wrong with one line of either format, as a value,
// and the parts of the messages that tell it which both formats share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quarnel {

// What a strict check found wrong with one line, and the fields of
// LineFault that tell more of it.
enum class FaultKind {
  None,
  NoStartMark,       // column, character, leadingBlanks: an Intel record that does not start
                     // with ':'
  StartsWithColon,   // a listing line that starts with ':', as a record does
  TooShort,          // length, neededLength: shorter than the shortest line of its format
  NotHexDigit,       // column, character: a field read as a number holds a non-digit
  WrongLength,       // length, neededLength, byteCount, trailingBlanks: not as long as its
                     // byte count says
  WrongChecksum,     // sum, neededSum: the record's checksum
  RecordType,        // type: a record type that Intel HEX does not have (above 05)
  RecordCount,       // type, byteCount, neededByteCount: a record of that type with the
                     // wrong byte count
  DataAboveListing,  // base, address, byteCount: a data record that the base in force puts
                     // above FFFF
  BadSeparator,      // column, character, expected: a listing's blank or colon
  WrongDataSum,      // sum, neededSum: a listing line's 16-bit data sum
};

// Each field means one thing, whichever fault names it; a field the fault
// does not name is 0.
struct LineFault {
  FaultKind kind = FaultKind::None;
  std::size_t column = 0;        // where, counted from 1; 0 for the line as a whole
  char character = 0;            // the character found in that column
  char expected = 0;             // the character a listing line has there
  std::size_t length = 0;        // the line's length, as far as it was kept
  std::size_t neededLength = 0;  // the length its format or byte count asks for
  unsigned type = 0;             // the record's type
  unsigned byteCount = 0;        // the byte count the line announces
  unsigned neededByteCount = 0;  // the byte count a record of its type holds
  std::uint32_t sum = 0;         // the checksum or data sum the line carries
  std::uint32_t neededSum = 0;   // the one its bytes make
  std::uint32_t base = 0;        // the base address in force
  std::uint32_t address = 0;     // where the base puts a record's first data byte
  // Blanks and tabs before a record's ':', when one follows them.
  std::size_t leadingBlanks = 0;
  // Blanks and tabs that end a line longer than its byte count asks for.
  std::size_t trailingBlanks = 0;
};

// `value` in exactly `digits` upper-case hex digits.
std::string HexText(std::uint64_t value, int digits);

// A character of the input as a message quotes it: 'x', or "byte 0A" for a
// control character or a byte outside ASCII.
std::string QuotedCharacter(char c);

namespace fault {

// The faults both formats have, made and told alike. `line` names the line
// in a message ("the record", "the line"), `shortest` the shortest line of
// the format ("record", "listing line").
LineFault NotHexAt(std::string_view line, std::size_t index);
LineFault FirstNotHex(std::string_view line, std::size_t from);
LineFault Length(FaultKind kind, std::size_t length, std::size_t needed, std::size_t byteCount = 0);
LineFault Sum(FaultKind kind, unsigned sum, unsigned needed);
// The fault of a line of `line.size()` characters where its byte count needs
// `needed`, with the blanks that end a line too long counted.
LineFault WrongLength(std::string_view line, std::size_t needed, std::size_t byteCount);
std::string SharedText(const LineFault& fault, std::string_view line, std::string_view shortest);
// What a line of the wrong length tells besides its length: the blanks at
// its end, which the eye does not see. `lastField` names the field a sound
// line ends with ("checksum", "data sum"). Empty when there are none.
std::string TrailingBlanksText(const LineFault& fault, std::string_view lastField);

}  // namespace fault
}  // namespace quarnel
