#include "convert/quarnel_funct_unit.h"

#include <algorithm>
#include <array>
#include <bit>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "convert/hex_digits.h"
#include "convert/quarnel_funct_detail.h"
#include "text/simd.h"

namespace quarnel {
namespace {

using hex::ByteAt;
using hex::Digit;
using hex::IsHex;

constexpr char kHexDigits[] = "0123456789ABCDEF";

inline char* PutByte(char* out, unsigned value) {
  out[0] = kHexDigits[(value >> 4) & 0xF];
  out[1] = kHexDigits[value & 0xF];
  return out + 2;
}

}  // namespace

int HexDigitValue(char c) { return static_cast<int>(Digit(c)); }

std::uint8_t HexByteValue(std::string_view twoChars) {
  const unsigned high = twoChars.size() > 0 ? Digit(twoChars[0]) : 0;
  const unsigned low = twoChars.size() > 1 ? Digit(twoChars[1]) : 0;
  return static_cast<std::uint8_t>(high * 16 + low);
}

std::string ByteToHex(std::uint8_t value) {
  std::string text(2, '0');
  PutByte(text.data(), value);
  return text;
}

std::string WordToHex(std::uint16_t value) {
  std::string text(4, '0');
  PutByte(PutByte(text.data(), value >> 8), value & 0xFF);
  return text;
}

namespace {

// The byte value of every pair of characters, indexed by the two characters
// as they lie in memory, so that reading a byte costs one load.
struct PairTable {
  std::array<std::uint8_t, 65536> value{};
  PairTable() {
    for (unsigned first = 0; first < 256; ++first) {
      for (unsigned second = 0; second < 256; ++second) {
        const char pair[2] = {static_cast<char>(first), static_cast<char>(second)};
        std::uint16_t key;
        std::memcpy(&key, pair, 2);
        value[key] = static_cast<std::uint8_t>(ByteAt(pair));
      }
    }
  }
  unsigned operator()(const char* p) const {
    std::uint16_t key;
    std::memcpy(&key, p, 2);
    return value[key];
  }
};

const PairTable kPair;

constexpr std::size_t kNotConvertible = static_cast<std::size_t>(-1);

// Each conversion comes in two steps: the first checks the line and tells the
// length of the converted line, the second writes it to memory the caller
// has made room for. The caller can then grow its buffer once per line.

std::size_t IntelOutputSize(std::string_view line) {
  // ":" count(2) address(4) type(2) data(2n) checksum(2). The checksum and
  // whatever follows the data are not read.
  if (line.size() < 9 || line[0] != ':') return kNotConvertible;
  // A record of type 01 ends the listing: it gives the empty line, whatever
  // its other fields say.
  if (kPair(line.data() + 7) == 1) return 0;
  const std::size_t count = kPair(line.data() + 1);
  // A record shorter than its byte count announces cannot be listed without
  // inventing data bytes.
  if (line.size() < 9 + 2 * count) return kNotConvertible;
  return 12 + 3 * count;
}

// Eight digits in, twelve characters out: each pair of digits followed by a
// blank.
inline void SpreadFourBytes(const char* d, char* o) {
  std::uint64_t w;
  std::memcpy(&w, d, 8);
  const std::uint64_t low = (w & 0xFFFF) | ((w & 0xFFFF0000ULL) << 8) |
                            ((w & 0xFFFF00000000ULL) << 16) | 0x0000200000200000ULL;
  const std::uint32_t high = static_cast<std::uint32_t>((w >> 48) << 8) | 0x20000020U;
  std::memcpy(o, &low, 8);
  std::memcpy(o + 8, &high, 4);
}

#if defined(QUARNEL_SSE2)
// The values of the sixteen digits at d, each read as HexDigitValue reads it
// (anything else than a hex digit is 0), and which of them are hex digits.
inline __m128i DigitValues(const char* d, __m128i& valid) {
  const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
  const __m128i digit = _mm_sub_epi8(c, _mm_set1_epi8('0'));
  const __m128i isDigit = _mm_cmpeq_epi8(_mm_min_epu8(digit, _mm_set1_epi8(9)), digit);
  const __m128i letter = _mm_sub_epi8(_mm_or_si128(c, _mm_set1_epi8(0x20)), _mm_set1_epi8('a'));
  const __m128i isLetter = _mm_cmpeq_epi8(_mm_min_epu8(letter, _mm_set1_epi8(5)), letter);
  valid = _mm_or_si128(isDigit, isLetter);
  return _mm_or_si128(_mm_and_si128(isDigit, digit),
                      _mm_and_si128(isLetter, _mm_add_epi8(letter, _mm_set1_epi8(10))));
}

// The sum of the eight bytes whose sixteen digits are given as values.
inline unsigned SumOfDigitPairs(__m128i value) {
  // The first digit of a pair is the high one: each pair becomes one byte.
  const __m128i bytes = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(value, _mm_set1_epi16(0xFF)), 4),
                                     _mm_srli_epi16(value, 8));
  const __m128i sums = _mm_sad_epu8(bytes, _mm_setzero_si128());
  return static_cast<unsigned>(_mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4));
}

// The sum of the eight bytes whose sixteen digits begin at d.
inline unsigned SumOfEightBytes(const char* d) {
  __m128i valid;
  return SumOfDigitPairs(DigitValues(d, valid));
}
#endif

// The same as 1 or 0, and whether a character is the one wanted, for checks
// that combine many characters without a branch for each.
inline unsigned Hex(char c) { return IsHex(c) ? 1u : 0u; }
inline unsigned Is(char c, char wanted) { return c == wanted ? 1u : 0u; }

// What a checking writer found: whether every character it read as a
// digit is one (and every blank it passed over a blank), and the sum of the
// data bytes.
struct WriteCheck {
  unsigned valid = 1;
  unsigned dataSum = 0;
};

// The writers below come in a plain and a checking form; the checking one
// looks at each character it reads anyway, so that checking costs no second
// pass over the line.
template <bool kChecked>
char* WriteIntelAsVerovev(const char* in, std::size_t size, char* o, WriteCheck* check) {
  if (size == 0) return o;
  const unsigned count = kPair(in + 1);
  o[0] = in[1];
  o[1] = in[2];
  o[2] = ' ';
  std::memcpy(o + 3, in + 3, 4);
  o[7] = ':';
  o += 8;
  unsigned sum = 0;
  const char* d = in + 9;
  unsigned i = 0;
  if constexpr (std::endian::native == std::endian::little) {
#if defined(QUARNEL_SSE2)
    // Eight data bytes at a time: their sum in one go, their digits as below.
    for (; i + 8 <= count; i += 8, d += 16, o += 24) {
      if constexpr (kChecked) {
        __m128i digits;
        sum += SumOfDigitPairs(DigitValues(d, digits));
        check->valid &= static_cast<unsigned>(_mm_movemask_epi8(digits) == 0xFFFF);
      } else {
        sum += SumOfEightBytes(d);
      }
      SpreadFourBytes(d, o);
      SpreadFourBytes(d + 8, o + 12);
    }
#endif
    for (; i + 4 <= count; i += 4, d += 8, o += 12) {
      SpreadFourBytes(d, o);
      sum += ByteAt(d) + ByteAt(d + 2) + ByteAt(d + 4) + ByteAt(d + 6);
      if constexpr (kChecked) {
        check->valid &= Hex(d[0]) & Hex(d[1]) & Hex(d[2]) & Hex(d[3]) & Hex(d[4]) & Hex(d[5]) &
                        Hex(d[6]) & Hex(d[7]);
      }
    }
  }
  for (; i < count; ++i, d += 2, o += 3) {
    o[0] = d[0];
    o[1] = d[1];
    o[2] = ' ';
    sum += ByteAt(d);
    if constexpr (kChecked) check->valid &= Hex(d[0]) & Hex(d[1]);
  }
  if constexpr (kChecked) check->dataSum = sum;
  return PutByte(PutByte(o, (sum >> 8) & 0xFF), sum & 0xFF);
}

std::size_t VerovevOutputSize(std::string_view line) {
  // count(2) blank address(4) ":" then per byte two digits and a blank, then
  // the data sum, which is not read.
  if (line.empty() || line[0] == ':' || line.size() < 7) return kNotConvertible;
  const std::size_t count = kPair(line.data());
  if (line.size() < 7 + 3 * count) return kNotConvertible;
  return 11 + 2 * count;
}

template <bool kChecked>
char* WriteVerovevAsIntel(const char* in, char* o, WriteCheck* check) {
  // The plain form does not test characters 3 and 8, the separators.
  const unsigned count = kPair(in);
  o[0] = ':';
  o[1] = in[0];
  o[2] = in[1];
  std::memcpy(o + 3, in + 3, 4);
  o[7] = '0';
  o[8] = '0';
  o += 9;
  unsigned sum = count + ByteAt(in + 3) + ByteAt(in + 5);
  const char* d = in + 8;
  unsigned valid = 1;
  for (unsigned i = 0; i < count; ++i, d += 3, o += 2) {
    o[0] = d[0];
    o[1] = d[1];
    sum += ByteAt(d);
    if constexpr (kChecked) valid &= Hex(d[0]) & Hex(d[1]) & Is(d[2], ' ');
  }
  if constexpr (kChecked) {
    check->valid = valid;
    check->dataSum = sum - count - ByteAt(in + 3) - ByteAt(in + 5);
  }
  return PutByte(o, (256 - (sum & 0xFF)) & 0xFF);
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
  WriteIntelAsVerovev<false>(line.data(), size, out.data() + old, nullptr);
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
      char* o = WriteIntelAsVerovev<false>(line.data(), size, out.Extend(size + 2), nullptr);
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
  state_ = State::Stopped;
  reason_ = intelToVerovev_ ? StopReason::NotIntelRecord : StopReason::NotVerovevLine;
  return false;
}

namespace {

// The fixed fields of a line of the right length: count, address and type
// of a record, or count and address of a listing line with its separators,
// and the record's checksum or the listing's data sum. False when one of
// them is not sound; the data bytes are the writer's to check.
bool IntelFieldsSound(std::string_view line, unsigned& type, unsigned& fieldSum) {
  const char* p = line.data();
  const char* checksum = p + line.size() - 2;
  const unsigned valid = Hex(p[3]) & Hex(p[4]) & Hex(p[5]) & Hex(p[6]) & Hex(p[7]) & Hex(p[8]) &
                         Hex(checksum[0]) & Hex(checksum[1]);
  type = ByteAt(p + 7);
  fieldSum = ByteAt(p + 1) + ByteAt(p + 3) + ByteAt(p + 5) + type + ByteAt(checksum);
  return valid != 0;
}

bool ListingFieldsSound(std::string_view line, unsigned& dataSum) {
  const char* p = line.data();
  const char* sum = p + line.size() - 4;
  const unsigned valid = Is(p[2], ' ') & Is(p[7], ':') & Hex(p[3]) & Hex(p[4]) & Hex(p[5]) &
                         Hex(p[6]) & Hex(sum[0]) & Hex(sum[1]) & Hex(sum[2]) & Hex(sum[3]);
  dataSum = (ByteAt(sum) << 8) | ByteAt(sum + 2);
  return valid != 0;
}

}  // namespace

void ConversionPass::NoteStart(unsigned type, std::uint32_t value) {
  if (start_.type == 0) {
    start_ = {type, value, lineIndex_ + 1, 0};
  } else {
    ++start_.others;
  }
}

bool ConversionPass::FeedCheckedLine(std::string_view line, OutputBuffer& out) {
  // Data records and listing lines are checked while they are written;
  // anything that fails is taken back and looked at again by the plain
  // check, which names the first fault. Records of other types are rare and
  // go through the plain check alone.
  bool sound = false;
  unsigned type = kDataRecord;
  if (intelToVerovev_) {
    unsigned fieldSum = 0;
    if (line.size() >= 11 && line[0] == ':' && IsHex(line[1]) && IsHex(line[2]) &&
        line.size() == 11 + 2 * ByteAt(line.data() + 1) && IntelFieldsSound(line, type, fieldSum)) {
      if (type != kDataRecord) {
        sound = CheckIntelRecord(line).kind == FaultKind::None;
      } else {
        const std::size_t count = ByteAt(line.data() + 1);
        const std::size_t size = 12 + 3 * count;
        WriteCheck check;
        char* const listed = out.Extend(size + 2);
        char* o = WriteIntelAsVerovev<true>(line.data(), size, listed, &check);
        o[0] = '\r';
        o[1] = '\n';
        sound = check.valid != 0 && ((fieldSum + check.dataSum) & 0xFF) == 0;
        if (sound && base_ != 0) {
          // The base moves the data; the listing names where it lands.
          const std::uint32_t offset = (ByteAt(line.data() + 3) << 8) | ByteAt(line.data() + 5);
          const LineFault place = CheckDataPlace(base_, offset, count);
          if (place.kind != FaultKind::None) {
            out.Drop(size + 2);
            state_ = State::Stopped;
            reason_ = StopReason::FailedCheck;
            fault_ = place;
            return false;
          }
          PutByte(PutByte(listed + 3, ((base_ + offset) >> 8) & 0xFF), (base_ + offset) & 0xFF);
        }
        if (!sound) out.Drop(size + 2);
      }
    }
  } else {
    unsigned dataSum = 0;
    if (line.size() >= 12 && IsHex(line[0]) && IsHex(line[1]) &&
        line.size() == 12 + 3 * ByteAt(line.data()) && ListingFieldsSound(line, dataSum)) {
      const std::size_t size = 11 + 2 * ByteAt(line.data());
      WriteCheck check;
      char* o = WriteVerovevAsIntel<true>(line.data(), out.Extend(size + 2), &check);
      o[0] = '\r';
      o[1] = '\n';
      sound = check.valid != 0 && (check.dataSum & 0xFFFF) == dataSum;
      if (!sound) out.Drop(size + 2);
    }
  }
  if (!sound) {
    state_ = State::Stopped;
    reason_ = StopReason::FailedCheck;
    fault_ = intelToVerovev_ ? CheckIntelRecord(line) : CheckVerovevLine(line);
    return false;
  }
  const char* p = line.data();
  if (type == kEndRecord) {
    // Any sound end-of-file record ends the records, whatever the case of
    // its digits. An address in it is a start address.
    const std::uint32_t address = (ByteAt(p + 3) << 8) | ByteAt(p + 5);
    if (address != 0) NoteStart(kEndRecord, address);
    state_ = State::Completed;
    return false;
  }
  if (type == kStartSegmentRecord || type == kStartLinearRecord) {
    NoteStart(type, static_cast<std::uint32_t>((ByteAt(p + 9) << 24) | (ByteAt(p + 11) << 16) |
                                               (ByteAt(p + 13) << 8) | ByteAt(p + 15)));
  }
  if (type == kSegmentBaseRecord || type == kLinearBaseRecord) {
    base_ = RecordBase(type, (ByteAt(p + 9) << 8) | ByteAt(p + 11));
  }
  ++lineIndex_;
  return true;
}

void ConversionPass::Finish(OutputBuffer& out) {
  if (state_ != State::Running) return;
  if (intelToVerovev_) {
    state_ = State::Stopped;
    reason_ = StopReason::MissingEndRecord;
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
  return StopMessage(intelToVerovev_ ? Direction::IntelToVerovev : Direction::VerovevToIntel,
                     sourceFileName);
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

namespace {

// A block of whole lines and what its own pass made of it.
struct Block {
  std::string_view text;
  bool last = false;  // the text's end is the block's end
  OutputBuffer converted;
  std::uint64_t lines = 0;
  bool running = true;
  PassOutcome outcome;
};

void ConvertBlock(Direction direction, Block& block) {
  ConversionPass pass(direction);
  LineSplitter splitter;
  block.converted.Clear();
  auto sink = [&](std::string_view line) { return pass.FeedLine(line, block.converted); };
  if (splitter.Feed(block.text, sink) && block.last) splitter.Finish(sink);
  block.lines = pass.LineIndex();
  block.running = pass.Running();
  block.outcome = pass.Outcome();
}

// Where the block that begins at `begin` ends: behind the first line end
// (CR LF as one) at or after begin + size, or at the text's end.
std::size_t BlockEnd(std::string_view text, std::size_t begin, std::size_t size) {
  if (text.size() - begin <= size) return text.size();
  const char* const end = text.data() + text.size();
  const char* eol = FindLineEnd(text.data() + begin + size, end);
  if (eol == end) return text.size();
  const char* next = eol + 1;
  if (*eol == '\r' && next != end && *next == '\n') ++next;
  return static_cast<std::size_t>(next - text.data());
}

// A second thread that converts one block at a time while the caller goes
// on; a failure there (memory running out) is raised again in the caller.
class BlockWorker {
 public:
  explicit BlockWorker(Direction direction) : direction_(direction), thread_([this] { Run(); }) {}
  ~BlockWorker() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }

  void Start(Block* block) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      job_ = block;
    }
    wake_.notify_one();
  }

  void Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return job_ == nullptr; });
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  }

 private:
  void Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return quit_ || job_ != nullptr; });
      if (quit_) return;
      Block* block = job_;
      lock.unlock();
      std::exception_ptr failure;
      try {
        ConvertBlock(direction_, *block);
      } catch (...) {
        failure = std::current_exception();
      }
      lock.lock();
      failure_ = failure;
      job_ = nullptr;
      done_.notify_one();
    }
  }

  Direction direction_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  Block* job_ = nullptr;
  bool quit_ = false;
  std::exception_ptr failure_;
  std::thread thread_;
};

}  // namespace

PassOutcome ConvertInBlocks(
    std::string_view text, Direction direction,
    const std::function<bool(std::string_view converted, std::size_t sourceDone)>& write,
    unsigned threads, std::size_t blockSize) {
  blockSize = std::max<std::size_t>(blockSize, 1);
  // The worker goes before the blocks it works on: however the pass ends,
  // even by a failure raised in `write`, it finishes its block first.
  Block blocks[2];
  std::unique_ptr<BlockWorker> worker;
  if (threads > 1 && text.size() > blockSize) worker = std::make_unique<BlockWorker>(direction);
  std::uint64_t linesBefore = 0;
  std::size_t at = 0;
  // Hands on one converted block; false once the pass has ended with it or
  // the writer wants no more.
  bool ended = false;
  auto handOn = [&](Block& block, std::size_t blockEnd) {
    if (!write(block.converted.View(), blockEnd)) return false;
    if (block.running) {
      linesBefore += block.lines;
      return true;
    }
    ended = true;
    return false;
  };
  PassOutcome outcome;
  while (at < text.size()) {
    Block& first = blocks[0];
    const std::size_t firstEnd = BlockEnd(text, at, blockSize);
    first.text = text.substr(at, firstEnd - at);
    first.last = firstEnd == text.size();
    at = firstEnd;
    Block& second = blocks[1];
    std::size_t secondEnd = at;
    if (worker && at < text.size()) {
      secondEnd = BlockEnd(text, at, blockSize);
      second.text = text.substr(at, secondEnd - at);
      second.last = secondEnd == text.size();
      worker->Start(&second);
    }
    at = secondEnd;
    ConvertBlock(direction, first);
    bool going = handOn(first, firstEnd);
    if (ended) {
      outcome = first.outcome;
      outcome.lineIndex += linesBefore;
    }
    if (secondEnd != firstEnd) {
      worker->Wait();
      if (going) {
        going = handOn(second, secondEnd);
        if (ended) {
          outcome = second.outcome;
          outcome.lineIndex += linesBefore;
        }
      }
    }
    if (!going) return outcome;
  }
  ConversionPass pass(direction, linesBefore);
  OutputBuffer& end = blocks[0].converted;
  end.Clear();
  pass.Finish(end);
  write(end.View(), text.size());
  return pass.Outcome();
}

}  // namespace quarnel
