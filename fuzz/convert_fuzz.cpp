// Feeds arbitrary bytes to the line conversions and to the streaming pass,
// and checks that the stream, cut into chunks anywhere and read by a splitter
// that keeps only the start of long lines, gives exactly what ConvertText
// gives for the whole lines; and that a splitter keeping even less gives the
// same lines, cut. Whatever Intel records the checked pass lists come back
// from their listing as the same records, letter case aside (address
// records and start address records give no line, and a base moves the
// data records after it). And the
// checked pass, which checks a line while it writes it, finds in every line
// exactly the fault the plain check finds, or none where it finds none
// (an empty line among records, which it goes past, aside). And the text cut
// into pieces however small, read as a file, a stream, a stream that pauses
// and then stays open or goes on for ever (where no read may wait, nor go on,
// once the pass has ended) or a text in memory, converted on one thread or
// two, on either processor path, gives what one pass gives, strictly and
// leniently.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "convert/piece_pass.h"
#include "convert/quarnel_funct_detail.h"
#include "convert/vector_path.h"

namespace {

// The oracle: the plain line functions one line after the other, with the
// pass's rules for where it ends. Returns the text and whether it completed.
std::pair<std::string, bool> WithLineFunctions(const std::vector<std::string>& lines,
                                               quarnel::Direction direction) {
  const bool intel = direction == quarnel::Direction::IntelToVerovev;
  std::string text;
  for (const std::string& line : lines) {
    if (intel && line == quarnel::kEndOfFileRecord) return {text, true};
    const std::string converted =
        intel ? quarnel::IntelLineToVerovev(line) : quarnel::VerovevLineToIntel(line);
    if (converted == quarnel::kError) return {text, false};
    text += converted + "\r\n";
  }
  if (intel) return {text, false};
  return {text + ":00000001FF\r\n", true};
}

bool SameFault(const quarnel::LineFault& a, const quarnel::LineFault& b) {
  return a.kind == b.kind && a.column == b.column && a.character == b.character &&
         a.expected == b.expected && a.length == b.length && a.neededLength == b.neededLength &&
         a.type == b.type && a.byteCount == b.byteCount && a.neededByteCount == b.neededByteCount &&
         a.sum == b.sum && a.neededSum == b.neededSum && a.base == b.base &&
         a.address == b.address && a.leadingBlanks == b.leadingBlanks &&
         a.trailingBlanks == b.trailingBlanks;
}

// A data record as it comes back from its listing when `base` moved it:
// at the address where it landed, with the checksum that address needs.
std::string MovedRecord(const std::string& record, std::uint32_t base) {
  if (base == 0) return record;
  const std::uint32_t address = base +
                                (std::uint32_t{quarnel::HexByteValue(record.substr(3, 2))} << 8) +
                                quarnel::HexByteValue(record.substr(5, 2));
  std::string moved = record.substr(0, 3) +
                      quarnel::WordToHex(static_cast<std::uint16_t>(address)) +
                      record.substr(7, record.size() - 9);
  unsigned sum = 0;
  for (std::size_t at = 1; at + 1 < moved.size(); at += 2) {
    sum += quarnel::HexByteValue(moved.substr(at, 2));
  }
  return moved + quarnel::ByteToHex(static_cast<std::uint8_t>(256 - sum % 256));
}

// One line through a fresh checked pass, against the plain check of it.
void CheckedPassAgreesWithPlainCheck(std::string_view line, quarnel::Direction direction) {
  const quarnel::LineFault plain = direction == quarnel::Direction::IntelToVerovev
                                       ? quarnel::CheckIntelRecord(line)
                                       : quarnel::CheckVerovevLine(line);
  quarnel::ConversionPass pass(direction, 0, quarnel::Checking::Strict);
  quarnel::OutputBuffer out;
  pass.FeedLine(line, out);
  const bool failed = pass.Stopped() && pass.Reason() == quarnel::StopReason::FailedCheck;
  if (line.empty() && direction == quarnel::Direction::IntelToVerovev) {
    // An empty line is no record, but a checked pass goes past it.
    if (!pass.Running() || out.Size() != 0 || pass.EmptyLines().count != 1) std::abort();
  } else if (plain.kind == quarnel::FaultKind::None) {
    if (failed) std::abort();
  } else if (!failed || !SameFault(pass.Fault(), plain) || out.Size() != 0) {
    std::abort();
  }
}

// A stream whose writer pauses at chosen bytes: no read goes across a
// pause, and at a pause the stream is not ready. The first read takes what
// comes before the first pause, as the command's does. After the last byte
// the stream stays open for ever, or, as /dev/zero does, goes on with NUL
// bytes for ever. A read that waits at a pause where one pass fed the lines
// before it has ended would wait as long as the writer pauses, for ever at
// the end: that is a finding, as is reading on through the NUL bytes much
// further than all the pieces under way hold once that pass has ended in
// them. A read that waits at the end otherwise finds the end.
class PausingStream {
 public:
  PausingStream(std::string_view text, quarnel::Direction direction, quarnel::Checking checking,
                std::uint8_t choice, unsigned threads, std::size_t pieceSize)
      : text_(text), endless_(choice & 64) {
    // After every line end, or none, and every `stride` bytes.
    const bool afterLineEnds = choice & 8;
    const std::size_t stride = 1 + (choice >> 4) * 37;
    for (std::size_t at = 1; at < text.size(); ++at) {
      const char before = text[at - 1];
      if ((afterLineEnds && (before == '\r' || before == '\n')) || at % stride == 0) {
        pauses_.push_back(at);
      }
    }
    pauses_.push_back(endless_ ? kNever : text.size());
    quarnel::ConversionPass pass(direction, 0, checking);
    quarnel::OutputBuffer out;
    quarnel::LineSplitter splitter;
    auto sink = [&](std::string_view line) { return pass.FeedLine(line, out); };
    std::size_t fed = 0;
    for (; endedAt_ < pauses_.size(); ++endedAt_) {
      const std::size_t to = std::min(pauses_[endedAt_], text.size());
      splitter.Feed(text.substr(fed, to - fed), sink);
      fed = to;
      if (!pass.Running()) break;
    }
    if (endless_) {
      const std::string zeros(kZeros, '\0');
      if (pass.Running()) splitter.Feed(zeros, sink);
      if (pass.Running()) {
        // The pass would read the NUL bytes for ever: the stream stays open instead.
        endless_ = false;
        pauses_.back() = text.size();
      } else {
        const std::size_t piece = std::max(pieceSize, quarnel::LineSplitter::kKeptLength + 1);
        readLimit_ = text.size() + zeros.size() + (2 * threads + 2) * piece;
      }
    }
    at_ = pauses_.front() == kNever ? 0 : pauses_.front();
  }

  std::string_view Start() const { return text_.substr(0, at_); }

  // How many NUL bytes after the text one pass reads before it ends, or 0
  // where the stream stays open.
  std::size_t ZerosRead() const { return endless_ ? kZeros : 0; }

  bool Ready() const { return at_ != pauses_[next_]; }

  long long Read(char* into, std::size_t wanted) {
    if (at_ == pauses_[next_]) {
      // The read waits for the writer.
      if (next_ >= endedAt_) std::abort();
      if (at_ == text_.size()) return 0;
      ++next_;
    }
    if (at_ >= text_.size()) {
      if (at_ > readLimit_) std::abort();
      std::fill_n(into, wanted, '\0');
      at_ += wanted;
      return static_cast<long long>(wanted);
    }
    const std::size_t n =
        std::min({wanted, std::min(pauses_[next_], text_.size()) - at_, 1 + at_ % 5});
    std::copy_n(text_.data() + at_, n, into);
    at_ += n;
    return static_cast<long long>(n);
  }

 private:
  static constexpr std::size_t kNever = static_cast<std::size_t>(-1);
  // Enough NUL bytes that the line they end is handed on cut.
  static constexpr std::size_t kZeros = quarnel::LineSplitter::kKeptLength + 2;
  std::string_view text_;
  bool endless_;
  std::vector<std::size_t> pauses_;  // ascending, the stream's end the last
  std::size_t endedAt_ = 0;          // the first pause where the pass has ended
  std::size_t readLimit_ = kNever;   // how far the NUL bytes may be read
  std::size_t next_ = 0;             // the next pause at or after at_
  std::size_t at_ = 0;
};

// The text cut into pieces as a file read in place, a stream read in
// turn and a text in memory are, of `size` bytes, on one or two threads
// and on either path of the processor: each gives what one pass over all
// the lines gives, a bad line at or near a cut included.
void PiecesAgreeWithOnePass(std::string_view text, quarnel::Direction direction,
                            quarnel::Checking checking, std::size_t size, std::uint8_t choice) {
  const auto onePass = [&](std::string_view all, std::string& converted) {
    quarnel::ConversionPass one(direction, 0, checking);
    quarnel::OutputBuffer out;
    quarnel::LineSplitter splitter;
    auto sink = [&](std::string_view line) { return one.FeedLine(line, out); };
    if (splitter.Feed(all, sink)) splitter.Finish(sink);
    one.Finish(out);
    converted = out.View();
    return one.Outcome();
  };
  std::string whole;
  const quarnel::PassOutcome wholeOutcome = onePass(text, whole);

  quarnel::UseVectorPath(choice & 2 ? quarnel::VectorPath::Sse2 : quarnel::WidestVectorPath());
  const unsigned threads = 1 + (choice >> 7);
  std::size_t at = 0;
  quarnel::FilePieces file(
      0, text.size(),
      [&](char* into, std::size_t wanted, std::uint64_t offset) -> long long {
        const std::size_t n = std::min<std::size_t>(wanted, text.size() - offset);
        std::copy_n(text.data() + offset, n, into);
        return static_cast<long long>(n);
      },
      size);
  quarnel::StreamPieces stream(
      {},
      [&](char* into, std::size_t wanted) -> long long {
        const std::size_t n = std::min({wanted, text.size() - at, 1 + at % 7});
        std::copy_n(text.data() + at, n, into);
        at += n;
        return static_cast<long long>(n);
      },
      [] { return true; }, size);
  quarnel::TextPieces memory(text, size);
  PausingStream pausing(text, direction, checking, choice, threads, size);
  quarnel::StreamPieces paused(
      pausing.Start(), [&](char* into, std::size_t wanted) { return pausing.Read(into, wanted); },
      [&] { return pausing.Ready(); }, size);
  // The NUL bytes after the text are part of what the pass reads.
  std::string endless;
  const quarnel::PassOutcome endlessOutcome =
      onePass(std::string(text) + std::string(pausing.ZerosRead(), '\0'), endless);
  for (quarnel::PieceSource* source :
       std::initializer_list<quarnel::PieceSource*>{&file, &stream, &memory, &paused}) {
    const bool withZeros = source == &paused && pausing.ZerosRead() > 0;
    const std::string& want = withZeros ? endless : whole;
    const quarnel::PassOutcome& wanted = withZeros ? endlessOutcome : wholeOutcome;
    std::string converted;
    const quarnel::PassOutcome got = quarnel::ConvertPieces(
        *source, direction, checking,
        [&](std::string_view piece, std::size_t) {
          converted += piece;
          return true;
        },
        threads, choice & 4);
    if (converted != want || got.completed != wanted.completed || got.reason != wanted.reason ||
        got.fault.kind != wanted.fault.kind ||
        (!wanted.completed && got.lineIndex != wanted.lineIndex) ||
        got.start.line != wanted.start.line || got.start.others != wanted.start.others ||
        got.looseEnd.line != wanted.looseEnd.line ||
        got.emptyLines.count != wanted.emptyLines.count ||
        got.emptyLines.first != wanted.emptyLines.first ||
        got.emptyLines.last != wanted.emptyLines.last) {
      std::abort();
    }
  }
  quarnel::UseVectorPath(quarnel::WidestVectorPath());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const quarnel::Direction direction =
      data[0] & 1 ? quarnel::Direction::IntelToVerovev : quarnel::Direction::VerovevToIntel;
  const std::size_t chunk = 1 + (data[0] >> 1);
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

  const std::string asListing = quarnel::IntelLineToVerovev(text);
  const std::string asIntel = quarnel::VerovevLineToIntel(text);
  if (asListing != quarnel::kError && !asListing.empty() && asListing.size() % 3 != 0) std::abort();
  if (asIntel != quarnel::kError && (asIntel[0] != ':' || asIntel.size() % 2 != 1)) std::abort();

  std::vector<std::string> lines;
  quarnel::LineSplitter whole(quarnel::LineSplitter::kWholeLines);
  auto collect = [&](std::string_view line) {
    lines.emplace_back(line);
    return true;
  };
  whole.Feed(text, collect);
  whole.Finish(collect);
  const quarnel::ConvertResult expected = quarnel::ConvertText(lines, direction, "fuzz");
  for (const std::string& line : lines) CheckedPassAgreesWithPlainCheck(line, direction);

  quarnel::ConversionPass pass(direction);
  quarnel::LineSplitter pieces;
  quarnel::OutputBuffer out;
  auto feed = [&](std::string_view line) { return pass.FeedLine(line, out); };
  bool going = true;
  for (std::size_t at = 0; going && at < text.size(); at += chunk)
    going = pieces.Feed(text.substr(at, chunk), feed);
  if (going) pieces.Finish(feed);
  pass.Finish(out);

  const std::size_t kept = 1 + data[0] % 13;
  quarnel::LineSplitter shortLines(kept);
  std::size_t index = 0;
  auto compare = [&](std::string_view line) {
    if (index >= lines.size() || line != std::string_view(lines[index]).substr(0, kept))
      std::abort();
    ++index;
    return true;
  };
  for (std::size_t at = 0; at < text.size(); at += chunk)
    shortLines.Feed(text.substr(at, chunk), compare);
  shortLines.Finish(compare);
  if (index != lines.size()) std::abort();

  std::string inBlocks;
  const quarnel::PassOutcome outcome = quarnel::ConvertInBlocks(
      text, direction,
      [&](std::string_view piece, std::size_t) {
        inBlocks += piece;
        return true;
      },
      1 + (data[0] & 1), chunk);
  for (quarnel::Checking checking : {quarnel::Checking::Lenient, quarnel::Checking::Strict}) {
    PiecesAgreeWithOnePass(text, direction, checking, chunk, data[0]);
  }

  std::string joined;
  for (const std::string& line : expected.lines) joined += line + "\r\n";
  if (out.View() != joined || pass.Completed() != expected.outcome.completed ||
      pass.Message("fuzz") != expected.message) {
    std::abort();
  }
  const auto [oracleText, oracleCompleted] = WithLineFunctions(lines, direction);
  if (oracleText != joined || oracleCompleted != expected.outcome.completed) std::abort();
  if (inBlocks != joined || outcome.completed != expected.outcome.completed ||
      (!expected.outcome.completed && outcome.lineIndex != expected.outcome.lineIndex)) {
    std::abort();
  }
  if (direction == quarnel::Direction::IntelToVerovev) {
    quarnel::ConversionPass strict(direction, 0, quarnel::Checking::Strict);
    quarnel::OutputBuffer listing;
    std::string taken;
    for (const std::string& line : lines) {
      const std::size_t before = listing.Size();
      const std::uint32_t base = strict.Base();
      if (!strict.FeedLine(line, listing)) break;
      // Address records and start address records give no line and do not
      // come back; the data records they moved come back where they landed.
      if (listing.Size() != before) taken += MovedRecord(line, base) + "\r\n";
    }
    strict.Finish(listing);
    if (strict.Completed()) {
      quarnel::ConversionPass back(quarnel::Direction::VerovevToIntel, 0,
                                   quarnel::Checking::Strict);
      quarnel::OutputBuffer records;
      quarnel::LineSplitter backLines;
      auto feedBack = [&](std::string_view line) { return back.FeedLine(line, records); };
      if (backLines.Feed(listing.View(), feedBack)) backLines.Finish(feedBack);
      back.Finish(records);
      auto upper = [](std::string text) {
        for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return text;
      };
      if (!back.Completed() ||
          upper(std::string(records.View())) != upper(taken) + ":00000001FF\r\n") {
        std::abort();
      }
    }
  }
  return 0;
}
