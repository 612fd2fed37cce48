// Conversion between Intel HEX records and VEROVEV hex listing lines.
//
// Pure standard C++: no files, no windows, no languages. The six line routines
// work on single lines; ConvertText runs the conversion over a whole list of
// lines; LineSplitter and ConversionPass do the same work over a byte stream
// without an allocation per line, for big files and the command-line tool.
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

namespace quarnel {

// The value a conversion returns for a line that is not of its input format.
inline constexpr std::string_view kError = "ERROR";

// The Intel HEX end-of-file record, compared as a whole line.
inline constexpr std::string_view kEndOfFileRecord = ":00000001FF";

// "0"-"9" give 0-9, "A"-"F" and "a"-"f" give 10-15, every other character 0.
int HexDigitValue(char c);

// Two characters read as one byte; characters beyond the second are ignored
// and missing ones count as 0.
std::uint8_t HexByteValue(std::string_view twoChars);

// Exactly two upper-case hex digits, high digit first.
std::string ByteToHex(std::uint8_t value);

// Exactly four upper-case hex digits, highest digit first.
std::string WordToHex(std::uint16_t value);

// An Intel HEX record to a VEROVEV line, to the empty line for a record of
// type 01, or to "ERROR".
std::string IntelLineToVerovev(std::string_view line);

// A VEROVEV line to an Intel HEX data record (type 00), or to "ERROR".
std::string VerovevLineToIntel(std::string_view line);

// The same conversions, appending the converted line to `out` instead of
// returning it. They return false (and leave `out` as it was) where the
// functions above return "ERROR".
bool AppendIntelLineAsVerovev(std::string_view line, std::string& out);
bool AppendVerovevLineAsIntel(std::string_view line, std::string& out);

struct ConvertResult {
  // The target lines produced, in order.
  std::vector<std::string> lines;
  // True when the pass reached its regular end.
  bool completed = false;
  // Empty when completed; otherwise the message to show the user.
  std::string message;
  // The index of the source line at which the pass stopped: the bad line, or
  // the number of source lines when an Intel source ran out before its
  // end-of-file record. Meaningless when completed.
  std::size_t stopLine = 0;
};

// Converts the source lines in the direction given: Intel HEX into VEROVEV
// when `intelToVerovevMode` is true, VEROVEV into Intel HEX otherwise.
// `sourceFileName` is used only in the message.
ConvertResult ConvertText(const std::vector<std::string>& lines, bool intelToVerovevMode,
                          std::string_view sourceFileName);

// A growing byte buffer for converted text. Unlike std::string it does not
// clear the room it grows by, so the pass writes each line once.
class OutputBuffer {
 public:
  // Makes room for `extra` more bytes at the end and returns where they
  // begin; the caller writes all of them.
  char* Extend(std::size_t extra);
  void Reserve(std::size_t capacity);
  void Clear() { size_ = 0; }
  std::size_t Size() const { return size_; }
  std::string_view View() const { return {data_.get(), size_}; }

 private:
  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// Why a pass stopped early.
enum class StopReason {
  None,              // the pass has not stopped, or it completed
  NotIntelRecord,    // an Intel source line that does not start with ":" (or is short)
  MissingEndRecord,  // an Intel source that ran out before ":00000001FF"
  NotVerovevLine,    // a VEROVEV source line that is empty, starts with ":" or is short
};

// The conversion pass fed one line at a time. Every target line is appended to
// the output followed by CR LF, which is exactly the text that appending the
// lines to an empty pane and saving it gives.
class ConversionPass {
 public:
  // `linesBefore` source lines have been converted already, by others; the
  // line index counts on from there.
  explicit ConversionPass(bool intelToVerovevMode, std::uint64_t linesBefore = 0);

  // Converts one source line into `out`. Returns false once the pass has ended
  // (completed or stopped); lines fed after that are ignored.
  bool FeedLine(std::string_view line, OutputBuffer& out);

  // Tells the pass that the source has no more lines.
  void Finish(OutputBuffer& out);

  bool Running() const { return state_ == State::Running; }
  bool Completed() const { return state_ == State::Completed; }
  bool Stopped() const { return state_ == State::Stopped; }
  StopReason Reason() const { return reason_; }
  // Lines fed so far, or the index of the line at which the pass ended.
  std::uint64_t LineIndex() const { return lineIndex_; }

  // The user's German message for a stopped pass, naming the source file.
  std::string Message(std::string_view sourceFileName) const;

 private:
  enum class State { Running, Completed, Stopped };
  bool intelToVerovev_;
  State state_ = State::Running;
  StopReason reason_ = StopReason::None;
  std::uint64_t lineIndex_ = 0;
};

// The user's German message for a pass in that direction that stopped early,
// naming the source file.
std::string StopMessage(bool intelToVerovevMode, std::string_view sourceFileName);

// How a whole pass ended, as the pass's own accessors tell it.
struct PassOutcome {
  bool completed = false;
  StopReason reason = StopReason::None;
  std::uint64_t lineIndex = 0;
};

// Converts a text held whole in memory exactly as a ConversionPass fed its
// lines one by one and then finished does, in blocks of whole lines of about
// `blockSize` bytes. With `threads` above 1 a second thread converts every
// other block while the first converts and hands on the one before. Each
// block's converted text goes to write(converted, sourceDone) in order, where
// sourceDone is how far into the text the pass has come; write returns
// false to end the pass early, and the outcome is then meaningless.
PassOutcome ConvertInBlocks(
    std::string_view text, bool intelToVerovevMode,
    const std::function<bool(std::string_view converted, std::size_t sourceDone)>& write,
    unsigned threads = 2, std::size_t blockSize = std::size_t{1} << 20);

// Splits a byte stream into lines. CR LF, a lone CR and a lone LF each end a
// line; a last line without an end counts when it is not empty, so a text
// that ends with a line end has no extra empty line. Chunks may end anywhere,
// also between CR and LF.
//
// A line longer than the splitter keeps is handed on cut to its first
// characters as soon as that many have been seen, and the rest of it is
// skipped up to its end, so that memory stays bounded whatever the input,
// an endless line included.
class LineSplitter {
 public:
  // More than any conversion reads of a line: a listing line of 255 bytes
  // is read up to its 772nd character, an Intel record up to its 519th, and
  // a cut line is too long to be the end-of-file record.
  static constexpr std::size_t kKeptLength = 1024;
  static constexpr std::size_t kWholeLines = static_cast<std::size_t>(-1);

  explicit LineSplitter(std::size_t keptLength = kKeptLength) : kept_(keptLength) {}

  // Calls sink(std::string_view line) for each complete line in `chunk`. The
  // sink returns false to stop early; Feed then returns false too.
  template <typename Sink>
  bool Feed(std::string_view chunk, Sink&& sink);

  // Delivers the unterminated last line, if any.
  template <typename Sink>
  bool Finish(Sink&& sink);

 private:
  std::string carry_;
  std::size_t kept_;
  bool skipping_ = false;  // the line under way has been handed on cut
  bool skipLineFeed_ = false;
};

// Turns every line end of a byte stream into CR LF: CR LF stays, a lone CR
// and a lone LF each become CR LF. Chunks may end anywhere.
class CrLfNormalizer {
 public:
  void Feed(std::string_view chunk, OutputBuffer& out);

 private:
  bool skipLineFeed_ = false;
};

// Position of the first CR or LF in [begin, end), or end.
const char* FindLineEnd(const char* begin, const char* end);

// One bit for each CR or LF among the 64 bytes from `at` (fewer where the
// text ends first), lowest bit first.
std::uint64_t LineEndMask(const char* at, const char* end);

// Finds the line ends of one piece of text from front to back, 64 bytes at a
// time, so that short lines cost a few bit operations each.
class LineEndFinder {
 public:
  LineEndFinder(const char* begin, const char* end)
      : window_(begin), end_(end), mask_(LineEndMask(begin, end)) {}

  // The first CR or LF at or after `p`, or the end; p never goes back.
  const char* Next(const char* p) {
    for (;;) {
      if (p - window_ >= 64) {
        window_ = p;
        mask_ = LineEndMask(window_, end_);
      }
      const std::uint64_t ahead = p > window_ ? mask_ & (~std::uint64_t{0} << (p - window_)) : mask_;
      if (ahead != 0) return window_ + std::countr_zero(ahead);
      if (end_ - window_ <= 64) return end_;
      window_ += 64;
      mask_ = LineEndMask(window_, end_);
    }
  }

 private:
  const char* window_;
  const char* end_;
  std::uint64_t mask_;
};

// The position behind the line end at `eol` (before `end`): CR LF counts as
// one. A CR that ends the chunk sets `skipLineFeed`, so that an LF opening
// the next chunk is taken as part of it.
inline const char* PastLineEnd(const char* eol, const char* end, bool& skipLineFeed) {
  const char* next = eol + 1;
  if (*eol == '\r') {
    if (next == end) {
      skipLineFeed = true;
    } else if (*next == '\n') {
      ++next;
    }
  }
  return next;
}

template <typename Sink>
bool LineSplitter::Feed(std::string_view chunk, Sink&& sink) {
  const char* p = chunk.data();
  const char* const end = p + chunk.size();
  if (p != end && skipLineFeed_ && *p == '\n') ++p;
  skipLineFeed_ = false;
  LineEndFinder lineEnds(p, end);
  while (p != end) {
    const char* eol = lineEnds.Next(p);
    const auto length = static_cast<std::size_t>(eol - p);
    bool more = true;
    if (skipping_) {
      if (eol == end) return true;
      skipping_ = false;
    } else if (carry_.empty() && eol != end) {
      more = sink(std::string_view(p, std::min(length, kept_)));
    } else {
      // The line goes on from an earlier chunk or into a later one.
      const std::size_t room = kept_ - carry_.size();
      carry_.append(p, std::min(length, room));
      if (eol == end) {
        if (length <= room) return true;
        // More than is kept: the line is handed on now and its rest skipped.
        skipping_ = true;
        more = sink(std::string_view(carry_));
        carry_.clear();
        return more;
      }
      more = sink(std::string_view(carry_));
      carry_.clear();
    }
    p = PastLineEnd(eol, end, skipLineFeed_);
    if (!more) return false;
  }
  return true;
}

template <typename Sink>
bool LineSplitter::Finish(Sink&& sink) {
  skipLineFeed_ = false;
  skipping_ = false;
  if (carry_.empty()) return true;
  bool more = sink(std::string_view(carry_));
  carry_.clear();
  return more;
}

}  // namespace quarnel
