// The conversion in forms that only the tests and the fuzz targets use: a
// whole list of lines at once, and the line conversions, returning the
// converted line or appending it to a string. They state what the streaming
// pass must give, which the pass is checked against; the programs use the
// pass.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "convert/quarnel_funct_unit.h"

namespace quarnel {

// The value a line conversion returns for a line that is not of its input
// format.
inline constexpr std::string_view kError = "ERROR";

// Two characters read as one byte; characters beyond the second are ignored
// and missing ones count as 0.
std::uint8_t HexByteValue(std::string_view twoChars);

// An Intel HEX record to a VEROVEV line, to the empty line for a record of
// type 01, or to "ERROR".
std::string IntelLineToVerovev(std::string_view line);

// A VEROVEV line to an Intel HEX data record (type 00), or to "ERROR".
std::string VerovevLineToIntel(std::string_view line);

// The line conversions IntelLineToVerovev and VerovevLineToIntel, appending
// the converted line to `out` instead of returning it. They return false
// (and leave `out` as it was) where those return "ERROR".
bool AppendIntelLineAsVerovev(std::string_view line, std::string& out);
bool AppendVerovevLineAsIntel(std::string_view line, std::string& out);

struct ConvertResult {
  // The target lines produced, in order.
  std::vector<std::string> lines;
  // How the pass ended. The line index is that of the source line at which
  // it stopped: the bad line, or the number of source lines when an Intel
  // source ran out before its end-of-file record.
  PassOutcome outcome;
  // Empty when completed; otherwise the message to show the user.
  std::string message;
};

// Converts the source lines in the direction given. `sourceFileName` is used
// only in the message.
ConvertResult ConvertText(const std::vector<std::string>& lines, Direction direction,
                          std::string_view sourceFileName);

}  // namespace quarnel
