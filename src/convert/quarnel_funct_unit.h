// Conversion between Intel HEX records and VEROVEV hex listing lines.
//
// Pure standard C++: no files, no windows, no languages. ConversionPass does
// the work over a byte stream without an allocation per line, for big files,
// the window and the command-line tool. quarnel_funct_detail.h holds the
// forms only the tests and fuzz targets use, the line routines among them.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "convert/intel_record.h"
#include "convert/line_fault.h"
#include "convert/listing_line.h"
#include "text/text_lines.h"

namespace quarnel {

// Which way a pass converts.
enum class Direction {
  IntelToVerovev,  // Intel HEX records in, a VEROVEV listing out
  VerovevToIntel,  // a VEROVEV listing in, Intel HEX data records out
};

// "0"-"9" give 0-9, "A"-"F" and "a"-"f" give 10-15, every other character 0.
int HexDigitValue(char c);

// Exactly two upper-case hex digits, high digit first.
std::string ByteToHex(std::uint8_t value);

// Exactly four upper-case hex digits, highest digit first.
std::string WordToHex(std::uint16_t value);

// Room for the converted text of `sourceSize` bytes of well-formed lines
// (exactly as long as their byte count says, sound digits, a line end behind
// each but the last), the end record a pass of a listing adds included: a
// listing line and its CR LF are at most one and a half times its record
// and line end, and a record and its CR LF at most as long as its listing
// line and line end. The few bytes over cover what halving leaves, the end
// record and a last line without its line end. Lines that are not
// well-formed may give more (a lenient pass makes a whole record of
// "00 0000"), which a caller that only reserves room need not mind.
inline std::size_t ConvertedSizeBound(Direction direction, std::size_t sourceSize) {
  constexpr std::size_t kOver = 32;
  return (direction == Direction::IntelToVerovev ? sourceSize / 2 * 3 : sourceSize) + kOver;
}

// How closely a pass looks at its source lines.
enum class Checking {
  Lenient,  // converts whatever it can read, as the window does
  Strict,   // verifies each line against its format before converting it
};

// A start address that a strict pass met: the listing has no place for it,
// so the pass goes on without it and the caller may say so. It comes in a
// start address record, or in the address field of the end-of-file record,
// where some tools put a program's entry point.
struct StartAddress {
  // kStartSegmentRecord, kStartLinearRecord or kEndRecord; 0 when none was met.
  unsigned type = 0;
  std::uint32_t value = 0;   // CS in the upper and IP in the lower 16 bits, or the address
  std::uint64_t line = 0;    // the record's line, counted from 1
  std::uint64_t others = 0;  // how many more start addresses followed
};

// A record of type 01 that a lenient pass took for a data line and not for
// the end, since the end is the line ":00000001FF" exactly, as the window
// has it: one in lower case, or with blanks after it.
struct LooseEnd {
  static constexpr std::size_t kKept = 40;  // characters of the line kept
  std::uint64_t line = 0;                   // counted from 1; 0 when none was met
  std::string text;                         // the line, cut to kKept characters
};

// The empty lines a strict pass of Intel HEX went past, as other tools that
// read records do: an editor may leave one between two records.
struct SkippedLines {
  std::uint64_t count = 0;
  std::uint64_t first = 0;  // counted from 1; 0 when none was met
  std::uint64_t last = 0;
};

// Why a pass stopped early.
enum class StopReason {
  None,              // the pass has not stopped, or it completed
  NotIntelRecord,    // an Intel source line that does not start with ":" (or is short)
  MissingEndRecord,  // an Intel source that ran out before ":00000001FF"
  NotVerovevLine,    // a VEROVEV source line that is empty, starts with ":" or is short
  FailedCheck,       // a strict pass found a fault in a line
};

// How a pass ended: the one record of it, which the pass gives, and with it
// the pass in blocks and the conversion of a list of lines.
struct PassOutcome {
  bool completed = false;
  StopReason reason = StopReason::None;
  // Lines fed, or the index of the line at which the pass ended.
  std::uint64_t lineIndex = 0;
  // What was wrong with the line, when the reason is FailedCheck.
  LineFault fault;
  // The first start address a strict pass went past, if any.
  StartAddress start;
  // The last record of type 01 a lenient pass did not take for the end.
  LooseEnd looseEnd;
  // The empty lines a strict pass of Intel HEX went past.
  SkippedLines emptyLines;
};

// The conversion pass fed one line at a time. Every target line is appended to
// the output followed by CR LF, which is exactly the text that appending the
// lines to an empty pane and saving it gives.
class ConversionPass {
 public:
  // `linesBefore` source lines have been converted already, by others; the
  // line index counts on from there, and `base` is the base address the
  // address records among them left in force. A strict pass converts only
  // lines without a fault, and any record of type 01 ends it as
  // ":00000001FF" does; address records set the base and start address
  // records are noted, neither gives a line, and an empty line between
  // Intel records is counted and gone past. A lenient pass stops at an
  // empty line, as the window does. Data records under a base are
  // listed at the address it puts them at, which must lie below 64 KiB;
  // without one its output is the lenient pass's.
  explicit ConversionPass(Direction direction, std::uint64_t linesBefore = 0,
                          Checking checking = Checking::Lenient, std::uint32_t base = 0);

  // Converts one source line into `out`. Returns false once the pass has ended
  // (completed or stopped); lines fed after that are ignored.
  bool FeedLine(std::string_view line, OutputBuffer& out);

  // Converts the lines of `text` into `out` as a LineSplitter feeding
  // FeedLine does: CR LF, a lone CR and a lone LF each end a line, and a
  // line is read as far as the splitter keeps it. Only when `last` is the
  // line after the last line end fed, if it is not empty; otherwise the text
  // must end with a line end, or with the start of a line longer than the
  // splitter keeps, which is fed as far as it keeps. Well-formed lines take
  // a path of their own without a call per line. Returns false once the
  // pass has ended.
  bool FeedPiece(std::string_view text, bool last, OutputBuffer& out);

  // Tells the pass that the source has no more lines.
  void Finish(OutputBuffer& out);

  bool Running() const { return state_ == State::Running; }
  bool Completed() const { return state_ == State::Completed; }
  bool Stopped() const { return state_ == State::Stopped; }
  StopReason Reason() const { return reason_; }
  // What was wrong with the line, when the reason is FailedCheck.
  const LineFault& Fault() const { return fault_; }
  // The first start address a strict pass went past, if any.
  const StartAddress& Start() const { return start_; }
  // The last record of type 01 a lenient pass did not take for the end.
  const LooseEnd& LastLooseEnd() const { return looseEnd_; }
  // The empty lines a strict pass of Intel HEX went past.
  const SkippedLines& EmptyLines() const { return emptyLines_; }
  // The base address in force for the next line.
  std::uint32_t Base() const { return base_; }
  // Lines fed so far, or the index of the line at which the pass ended.
  std::uint64_t LineIndex() const { return lineIndex_; }
  // How the pass ended, once it has.
  PassOutcome Outcome() const {
    return {Completed(), reason_, lineIndex_, fault_, start_, looseEnd_, emptyLines_};
  }

  // The user's German message for a stopped pass, naming the source file.
  std::string Message(std::string_view sourceFileName) const;

 private:
  enum class State { Running, Completed, Stopped };
  Direction PassDirection() const {
    return intelToVerovev_ ? Direction::IntelToVerovev : Direction::VerovevToIntel;
  }
  bool FeedCheckedLine(std::string_view line, OutputBuffer& out);
  // Lists a data record at the address the base puts it at, whose listing
  // line is written at `listed`; false, and the pass stops, where the base
  // puts it above what a listing can carry.
  bool ListAtBase(std::string_view record, char* listed);
  // Takes a sound record of a type other than data at p.
  bool FeedOtherRecord(unsigned type, const char* p);
  void NoteStart(unsigned type, std::uint32_t value);
  void Stop(StopReason reason, const LineFault& fault);
  template <bool kIntel, bool kStrict>
  const char* FeedWellFormed(const char* p, const char* end, char*& o);

  bool intelToVerovev_;
  bool strict_;
  State state_ = State::Running;
  StopReason reason_ = StopReason::None;

  LineFault fault_;
  StartAddress start_;
  LooseEnd looseEnd_;
  SkippedLines emptyLines_;
  std::uint64_t lineIndex_ = 0;
  std::uint32_t base_ = 0;
};

// The user's German message for a pass in that direction that stopped early,
// naming the source file.
std::string StopMessage(Direction direction, std::string_view sourceFileName);

}  // namespace quarnel
