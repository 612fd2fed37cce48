#include "convert/quarnel_funct_unit.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <utility>

#include "convert/hex_digits.h"
#include "convert/line_writers.h"
#include "convert/line_writers_avx2.h"
#include "convert/quarnel_funct_detail.h"
#include "convert/vector_path.h"
#include "text/simd.h"

namespace quarnel {

using hex::Digit;

int HexDigitValue(char c) { return static_cast<int>(Digit(c)); }

std::uint8_t HexByteValue(std::string_view twoChars) {
  const unsigned high = twoChars.size() > 0 ? Digit(twoChars[0]) : 0;
  const unsigned low = twoChars.size() > 1 ? Digit(twoChars[1]) : 0;
  return static_cast<std::uint8_t>(high * 16 + low);
}

std::string ByteToHex(std::uint8_t value) {
  std::string text(2, '0');
  PutHexByte(text.data(), value);
  return text;
}

std::string WordToHex(std::uint16_t value) {
  std::string text(4, '0');
  PutHexByte(PutHexByte(text.data(), value >> 8), value & 0xFF);
  return text;
}

namespace {

constexpr std::size_t kNotConvertible = static_cast<std::size_t>(-1);

// Each conversion comes in two steps: the first checks the line and tells the
// length of the converted line, the second writes it to memory the caller
// has made room for. The caller can then grow its buffer once per line.

std::size_t IntelOutputSize(std::string_view line) {
  using namespace intel_record;
  // The checksum and whatever follows the data are not read.
  if (line.size() < kDataAt || line[0] != kStartMark) return kNotConvertible;
  // A record of type 01 ends the listing: it gives the empty line, whatever
  // its other fields say.
  if (ByteAt(line.data() + kTypeAt) == kEndRecord) return 0;
  const std::size_t count = ByteAt(line.data() + kCountAt);
  // A record shorter than its byte count announces cannot be listed without
  // inventing data bytes.
  if (line.size() < kDataAt + kDigitsPerByte * count) return kNotConvertible;
  return ListingLength(count);
}

std::size_t VerovevOutputSize(std::string_view line) {
  using namespace listing_line;
  // The separators and the data sum are not read.
  if (line.empty() || line[0] == intel_record::kStartMark || line.size() < kColonAt)
    return kNotConvertible;
  const std::size_t count = ByteAt(line.data() + kCountAt);
  if (line.size() < kColonAt + kByteWidth * count) return kNotConvertible;
  return IntelLength(count);
}

}  // namespace

namespace hex {

// Adds the bytes whose digits fill [d, d + 2 * pairs) to `sum`; false when a
// character there is not a hex digit.
bool AddCheckedBytes(const char* d, std::size_t pairs, unsigned& sum) {
  unsigned valid = 1;
  std::size_t i = 0;
#if defined(QUARNEL_SSE2)
  for (; i + 8 <= pairs; i += 8, d += 16) {
    __m128i digits;
    sum += SumOfDigitPairs(DigitValues(d, digits));
    valid &= static_cast<unsigned>(_mm_movemask_epi8(digits) == 0xFFFF);
  }
#endif
  for (; i < pairs; ++i, d += 2) {
    valid &= Hex(d[0]) & Hex(d[1]);
    sum += ByteAt(d);
  }
  return valid != 0;
}

}  // namespace hex

bool AppendIntelLineAsVerovev(std::string_view line, std::string& out) {
  const std::size_t size = IntelOutputSize(line);
  if (size == kNotConvertible) return false;
  const std::size_t old = out.size();
  out.resize(old + size);
  if (size > 0) WriteIntelAsVerovev<false>(line.data(), out.data() + old, nullptr);
  return true;
}

bool AppendVerovevLineAsIntel(std::string_view line, std::string& out) {
  const std::size_t size = VerovevOutputSize(line);
  if (size == kNotConvertible) return false;
  const std::size_t old = out.size();
  out.resize(old + size);
  WriteVerovevAsIntel<false>(line.data(), out.data() + old, nullptr);
  return true;
}

// The two line conversions in their plainest form: the statement of the
// formats, written apart from the fast writers above so that each checks
// the other.

std::string IntelLineToVerovev(std::string_view line) {
  // ":" count(2) address(4) type(2) data(2n) checksum(2); the checksum and
  // whatever follows the data are not read.
  if (line.size() < 9 || line[0] != ':') return std::string(kError);
  // A record of type 01 ends the listing, whatever its other fields say.
  if (HexByteValue(line.substr(7, 2)) == 1) return std::string();
  const std::size_t count = HexByteValue(line.substr(1, 2));
  if (line.size() < 9 + 2 * count) return std::string(kError);
  // count(2) blank address(4) ":" then each data byte and a blank, then the
  // sum of the data bytes in four digits.
  std::string listing = std::string(line.substr(1, 2)) + " " + std::string(line.substr(3, 4)) + ":";
  unsigned sum = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string_view digits = line.substr(9 + 2 * i, 2);
    listing += std::string(digits) + " ";
    sum += HexByteValue(digits);
  }
  return listing + WordToHex(static_cast<std::uint16_t>(sum));
}

std::string VerovevLineToIntel(std::string_view line) {
  // count(2) blank address(4) ":" then each data byte's two digits and a
  // blank, then the data sum, which is not read. The separators are not
  // tested.
  if (line.empty() || line[0] == ':' || line.size() < 7) return std::string(kError);
  const std::size_t count = HexByteValue(line.substr(0, 2));
  if (line.size() < 7 + 3 * count) return std::string(kError);
  // ":" count(2) address(4) type 00, the data, and the checksum that makes
  // all the record's bytes add up to 0.
  std::string record = ":" + std::string(line.substr(0, 2)) + std::string(line.substr(3, 4)) + "00";
  unsigned sum = static_cast<unsigned>(count) + HexByteValue(line.substr(3, 2)) +
                 HexByteValue(line.substr(5, 2));
  for (std::size_t i = 0; i < count; ++i) {
    const std::string_view digits = line.substr(8 + 3 * i, 2);
    record += std::string(digits);
    sum += HexByteValue(digits);
  }
  return record + ByteToHex(static_cast<std::uint8_t>(256 - sum % 256));
}

ConversionPass::ConversionPass(Direction direction, std::uint64_t linesBefore, Checking checking,
                               std::uint32_t base)
    : intelToVerovev_(direction == Direction::IntelToVerovev),
      strict_(checking == Checking::Strict),
      lineIndex_(linesBefore),
      base_(base) {}

bool ConversionPass::FeedLine(std::string_view line, OutputBuffer& out) {
  if (state_ != State::Running) return false;
  if (strict_) return FeedCheckedLine(line, out);
  if (intelToVerovev_) {
    if (line == kEndOfFileRecord) {
      state_ = State::Completed;
      return false;
    }
    const std::size_t size = IntelOutputSize(line);
    if (size != kNotConvertible) {
      // Only a record of type 01 gives the empty line: one that is not the
      // end, which the user may well have meant as it.
      if (size == 0) looseEnd_ = {lineIndex_ + 1, std::string(line.substr(0, LooseEnd::kKept))};
      char* o = out.Extend(size + 2);
      if (size > 0) o = WriteIntelAsVerovev<false>(line.data(), o, nullptr);
      o[0] = '\r';
      o[1] = '\n';
      ++lineIndex_;
      return true;
    }
  } else {
    const std::size_t size = VerovevOutputSize(line);
    if (size != kNotConvertible) {
      char* o = WriteVerovevAsIntel<false>(line.data(), out.Extend(size + 2), nullptr);
      o[0] = '\r';
      o[1] = '\n';
      ++lineIndex_;
      return true;
    }
  }
  Stop(intelToVerovev_ ? StopReason::NotIntelRecord : StopReason::NotVerovevLine, {});
  return false;
}

void ConversionPass::NoteStart(unsigned type, std::uint32_t value) {
  if (start_.type == 0) {
    start_ = {type, value, lineIndex_ + 1, 0};
  } else {
    ++start_.others;
  }
}

bool ConversionPass::FeedCheckedLine(std::string_view line, OutputBuffer& out) {
  if (intelToVerovev_ && line.empty()) {
    // Other tools that read records go past an empty line too; it still
    // counts, so that later lines keep their numbers.
    ++lineIndex_;
    if (emptyLines_.count++ == 0) emptyLines_.first = lineIndex_;
    emptyLines_.last = lineIndex_;
    return true;
  }
  // Data records and listing lines are checked while they are written, as
  // the path of well-formed lines checks them. Anything else is looked at
  // by the plain check, which names the first fault; records of other
  // types are rare and go through the plain check alone.
  const std::size_t room = ConvertedSizeBound(PassDirection(), line.size());
  char* const listed = out.Extend(room);
  const LineStep step =
      intelToVerovev_ ? CheckAndWriteLine<true, true, false>(line.data(), line.size(), listed)
                      : CheckAndWriteLine<false, true, false>(line.data(), line.size(), listed);
  if (step.length != 0 && step.type == kDataRecord) {
    if (intelToVerovev_ && base_ != 0 && !ListAtBase(line, listed)) {
      out.Drop(room);
      return false;
    }
    listed[step.written] = '\r';
    listed[step.written + 1] = '\n';
    out.Drop(room - step.written - 2);
    ++lineIndex_;
    return true;
  }
  out.Drop(room);
  const LineFault fault = intelToVerovev_ ? CheckIntelRecord(line) : CheckVerovevLine(line);
  if (fault.kind == FaultKind::None && intelToVerovev_) {
    const unsigned type = ByteAt(line.data() + intel_record::kTypeAt);
    if (type != kDataRecord) return FeedOtherRecord(type, line.data());
  }
  Stop(StopReason::FailedCheck, fault);
  return false;
}

bool ConversionPass::ListAtBase(std::string_view record, char* listed) {
  using namespace intel_record;
  // The base moves the data; the listing names where it lands.
  const char* p = record.data();
  const std::uint32_t offset = (ByteAt(p + kAddressAt) << 8) | ByteAt(p + kAddressAt + 2);
  const LineFault place = CheckDataPlace(base_, offset, ByteAt(p + kCountAt));
  if (place.kind != FaultKind::None) {
    Stop(StopReason::FailedCheck, place);
    return false;
  }
  const std::uint32_t address = base_ + offset;
  PutHexByte(PutHexByte(listed + listing_line::kAddressAt, (address >> 8) & 0xFF), address & 0xFF);
  return true;
}

bool ConversionPass::FeedOtherRecord(unsigned type, const char* p) {
  using intel_record::kAddressAt;
  using intel_record::kDataAt;
  if (type == kEndRecord) {
    // Any sound end-of-file record ends the records, whatever the case of
    // its digits. An address in it is a start address.
    const std::uint32_t address = (ByteAt(p + kAddressAt) << 8) | ByteAt(p + kAddressAt + 2);
    if (address != 0) NoteStart(kEndRecord, address);
    state_ = State::Completed;
    return false;
  }
  if (type == kStartSegmentRecord || type == kStartLinearRecord) {
    NoteStart(type, static_cast<std::uint32_t>(
                        (ByteAt(p + kDataAt) << 24) | (ByteAt(p + kDataAt + 2) << 16) |
                        (ByteAt(p + kDataAt + 4) << 8) | ByteAt(p + kDataAt + 6)));
  }
  if (type == kSegmentBaseRecord || type == kLinearBaseRecord) {
    base_ = RecordBase(type, (ByteAt(p + kDataAt) << 8) | ByteAt(p + kDataAt + 2));
  }
  ++lineIndex_;
  return true;
}

void ConversionPass::Stop(StopReason reason, const LineFault& fault) {
  state_ = State::Stopped;
  reason_ = reason;
  fault_ = fault;
}

template <bool kIntel, bool kStrict>
const char* ConversionPass::FeedWellFormed(const char* p, const char* end, char*& o) {
#if defined(QUARNEL_WIDE_PATHS)
  if (ActiveVectorPath() == VectorPath::Avx2) {
    return wide::ConvertWellFormedAvx2(kIntel, kStrict, p, end, o, lineIndex_, base_ != 0);
  }
#endif
  return ConvertWellFormed<kIntel, kStrict>(p, end, o, lineIndex_, base_ != 0);
}

bool ConversionPass::FeedPiece(std::string_view text, bool last, OutputBuffer& out) {
  const char* p = text.data();
  const char* const end = p + text.size();
  while (state_ == State::Running && p != end) {
    // Room for the rest at its largest, as far as it is well-formed; what is
    // not written is given back.
    const std::size_t room = ConvertedSizeBound(PassDirection(), static_cast<std::size_t>(end - p));
    char* const begin = out.Extend(room);
    char* o = begin;
    const char* stop = intelToVerovev_ ? (strict_ ? FeedWellFormed<true, true>(p, end, o)
                                                  : FeedWellFormed<true, false>(p, end, o))
                                       : (strict_ ? FeedWellFormed<false, true>(p, end, o)
                                                  : FeedWellFormed<false, false>(p, end, o));
    out.Drop(room - static_cast<std::size_t>(o - begin));
    p = stop;
    if (p == end) break;
    // Anything else goes the plain way, one line.
    const char* eol = FindLineEnd(p, end);
    const std::size_t kept = LineSplitter::kKeptLength;
    if (eol == end) {
      const auto length = static_cast<std::size_t>(end - p);
      if (last || length > kept) FeedLine(std::string_view(p, std::min(length, kept)), out);
      break;
    }
    FeedLine(std::string_view(p, std::min(static_cast<std::size_t>(eol - p), kept)), out);
    bool skipLineFeed = false;
    p = PastLineEnd(eol, end, skipLineFeed);
  }
  return state_ == State::Running;
}

void ConversionPass::Finish(OutputBuffer& out) {
  if (state_ != State::Running) return;
  if (intelToVerovev_) {
    Stop(StopReason::MissingEndRecord, {});
  } else {
    char* o = out.Extend(kEndOfFileRecord.size() + 2);
    std::memcpy(o, kEndOfFileRecord.data(), kEndOfFileRecord.size());
    o[kEndOfFileRecord.size()] = '\r';
    o[kEndOfFileRecord.size() + 1] = '\n';
    state_ = State::Completed;
  }
}

std::string ConversionPass::Message(std::string_view sourceFileName) const {
  if (state_ != State::Stopped) return {};
  return StopMessage(PassDirection(), sourceFileName);
}

std::string StopMessage(Direction direction, std::string_view sourceFileName) {
  std::string message(sourceFileName);
  if (direction == Direction::IntelToVerovev) {
    message += " ist kein INTEL-Hexfile!\r\n Das Startzeichen [:] fehlt!";
  } else {
    message += " ist kein VEROVEV-Hexfile!";
  }
  return message;
}

ConvertResult ConvertText(const std::vector<std::string>& lines, Direction direction,
                          std::string_view sourceFileName) {
  ConversionPass pass(direction);
  OutputBuffer converted;
  // Where each converted line ends: a source line may hold CR or LF
  // characters of its own, so the text is not split again at its line ends.
  std::vector<std::size_t> ends;
  for (const std::string& line : lines) {
    if (!pass.FeedLine(line, converted)) break;
    ends.push_back(converted.Size());
  }
  pass.Finish(converted);
  if (pass.Completed() && direction == Direction::VerovevToIntel) ends.push_back(converted.Size());
  ConvertResult result;
  result.lines.reserve(ends.size());
  std::size_t begin = 0;
  for (std::size_t end : ends) {
    result.lines.emplace_back(converted.View().substr(begin, end - 2 - begin));
    begin = end;
  }
  result.outcome = pass.Outcome();
  result.message = pass.Message(sourceFileName);
  return result;
}

}  // namespace quarnel
