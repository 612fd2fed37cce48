// The writers of converted lines and the loop over well-formed lines, once
// for each way the processor can run them: quarnel_funct_unit.cpp builds
// them for what every x86-64 processor has (SSE2) or for none (the portable
// build, the reference), and line_writers_avx2.cpp builds them once more
// for processors with AVX2, chosen at run time. Everything here has internal
// linkage, so that each build of it stays in its own file. Internal to the
// conversion library.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "convert/hex_digits.h"
#include "convert/intel_record.h"
#include "convert/listing_line.h"
#include "text/simd.h"

#if defined(QUARNEL_AVX2_PATH)
#include <immintrin.h>
#endif

// The loop over lines is one function with everything it calls built in,
// so that constants are made once per piece and not once per line.
#if defined(__GNUC__)
#define QUARNEL_ALWAYS_INLINE __attribute__((always_inline)) inline
#else
#define QUARNEL_ALWAYS_INLINE inline
#endif

namespace quarnel {
namespace {

using hex::ByteAt;
using hex::IsHex;

inline constexpr char kUpperDigits[] = "0123456789ABCDEF";

QUARNEL_ALWAYS_INLINE char* PutHexByte(char* out, unsigned value) {
  out[0] = kUpperDigits[(value >> 4) & 0xF];
  out[1] = kUpperDigits[value & 0xF];
  return out + 2;
}

// Four upper-case digits of a 16-bit value, made together: each nibble in
// a byte of its own, then '0' added to each and 7 more to those of 10 and
// up, which no carry can cross.
QUARNEL_ALWAYS_INLINE char* PutHexWord(char* out, unsigned value) {
  if constexpr (std::endian::native == std::endian::little) {
    const std::uint32_t nibbles = ((value >> 12) & 0xF) | (((value >> 8) & 0xF) << 8) |
                                  (((value >> 4) & 0xF) << 16) | ((value & 0xF) << 24);
    const std::uint32_t letters = ((nibbles + 0x06060606U) >> 4) & 0x01010101U;
    const std::uint32_t digits = nibbles + 0x30303030U + letters * 7;
    std::memcpy(out, &digits, 4);
    return out + 4;
  } else {
    return PutHexByte(PutHexByte(out, (value >> 8) & 0xFF), value & 0xFF);
  }
}

// The same as 1 or 0, and whether a character is the one wanted, for checks
// that combine many characters without a branch for each.
QUARNEL_ALWAYS_INLINE unsigned Hex(char c) { return IsHex(c) ? 1u : 0u; }
QUARNEL_ALWAYS_INLINE unsigned Is(char c, char wanted) { return c == wanted ? 1u : 0u; }

// Eight digits in, twelve characters out: each pair of digits followed by a
// blank.
QUARNEL_ALWAYS_INLINE void SpreadFourBytes(const char* d, char* o) {
  std::uint64_t w;
  std::memcpy(&w, d, 8);
  const std::uint64_t low = (w & 0xFFFF) | ((w & 0xFFFF0000ULL) << 8) |
                            ((w & 0xFFFF00000000ULL) << 16) | 0x0000200000200000ULL;
  const std::uint32_t high = static_cast<std::uint32_t>((w >> 48) << 8) | 0x20000020U;
  std::memcpy(o, &low, 8);
  std::memcpy(o + 8, &high, 4);
}

#if defined(QUARNEL_SSE2)
// The values of sixteen characters, each read as HexDigitValue reads it
// (anything else than a hex digit is 0), and which of them are hex digits.
QUARNEL_ALWAYS_INLINE __m128i DigitValues(__m128i c, __m128i& valid) {
  const __m128i digit = _mm_sub_epi8(c, _mm_set1_epi8('0'));
  const __m128i isDigit = _mm_cmpeq_epi8(_mm_min_epu8(digit, _mm_set1_epi8(9)), digit);
  const __m128i letter = _mm_sub_epi8(_mm_or_si128(c, _mm_set1_epi8(0x20)), _mm_set1_epi8('a'));
  const __m128i isLetter = _mm_cmpeq_epi8(_mm_min_epu8(letter, _mm_set1_epi8(5)), letter);
  valid = _mm_or_si128(isDigit, isLetter);
  return _mm_or_si128(_mm_and_si128(isDigit, digit),
                      _mm_and_si128(isLetter, _mm_add_epi8(letter, _mm_set1_epi8(10))));
}

QUARNEL_ALWAYS_INLINE __m128i DigitValues(const char* d, __m128i& valid) {
  return DigitValues(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d)), valid);
}

// The sum of the eight bytes whose sixteen digits are given as values.
QUARNEL_ALWAYS_INLINE unsigned SumOfDigitPairs(__m128i value) {
  // The first digit of a pair is the high one: each pair becomes one byte.
  const __m128i bytes = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(value, _mm_set1_epi16(0xFF)), 4),
                                     _mm_srli_epi16(value, 8));
  const __m128i sums = _mm_sad_epu8(bytes, _mm_setzero_si128());
  return static_cast<unsigned>(_mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4));
}
#endif

#if defined(QUARNEL_AVX2_PATH)
// The same for thirty-two characters.
QUARNEL_ALWAYS_INLINE __m256i DigitValues32(__m256i c, __m256i& valid) {
  const __m256i digit = _mm256_sub_epi8(c, _mm256_set1_epi8('0'));
  const __m256i isDigit = _mm256_cmpeq_epi8(_mm256_min_epu8(digit, _mm256_set1_epi8(9)), digit);
  const __m256i letter =
      _mm256_sub_epi8(_mm256_or_si256(c, _mm256_set1_epi8(0x20)), _mm256_set1_epi8('a'));
  const __m256i isLetter = _mm256_cmpeq_epi8(_mm256_min_epu8(letter, _mm256_set1_epi8(5)), letter);
  valid = _mm256_or_si256(isDigit, isLetter);
  return _mm256_or_si256(_mm256_and_si256(isDigit, digit),
                         _mm256_and_si256(isLetter, _mm256_add_epi8(letter, _mm256_set1_epi8(10))));
}

// The sum of the sixteen bytes whose thirty-two digits are given as values.
QUARNEL_ALWAYS_INLINE unsigned SumOfDigitPairs32(__m256i value) {
  // Each pair, high digit first, times 16 and 1: one byte in each word.
  const __m256i bytes = _mm256_maddubs_epi16(value, _mm256_set1_epi16(0x0110));
  const __m256i sums = _mm256_sad_epu8(bytes, _mm256_setzero_si256());
  const __m128i half =
      _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
  return static_cast<unsigned>(_mm_cvtsi128_si32(half) + _mm_extract_epi16(half, 4));
}

// Thirty-two digits in, forty-eight characters out: each pair followed by a
// blank. Each half of the register makes twenty-four characters: sixteen
// from one shuffle and eight from another, the blanks put in after.
QUARNEL_ALWAYS_INLINE void SpreadSixteenBytes(__m256i c, char* o) {
  const __m256i first = _mm256_setr_epi8(0, 1, -1, 2, 3, -1, 4, 5, -1, 6, 7, -1, 8, 9, -1, 10,  //
                                         0, 1, -1, 2, 3, -1, 4, 5, -1, 6, 7, -1, 8, 9, -1, 10);
  const __m256i firstBlanks =
      _mm256_setr_epi8(0, 0, ' ', 0, 0, ' ', 0, 0, ' ', 0, 0, ' ', 0, 0, ' ', 0,  //
                       0, 0, ' ', 0, 0, ' ', 0, 0, ' ', 0, 0, ' ', 0, 0, ' ', 0);
  const __m256i second =
      _mm256_setr_epi8(11, -1, 12, 13, -1, 14, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1,  //
                       11, -1, 12, 13, -1, 14, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m256i secondBlanks =
      _mm256_setr_epi8(0, ' ', 0, 0, ' ', 0, 0, ' ', 0, 0, 0, 0, 0, 0, 0, 0,  //
                       0, ' ', 0, 0, ' ', 0, 0, ' ', 0, 0, 0, 0, 0, 0, 0, 0);
  const __m256i a = _mm256_or_si256(_mm256_shuffle_epi8(c, first), firstBlanks);
  const __m256i b = _mm256_or_si256(_mm256_shuffle_epi8(c, second), secondBlanks);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm256_castsi256_si128(a));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(o + 16), _mm256_castsi256_si128(b));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 24), _mm256_extracti128_si256(a, 1));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(o + 40), _mm256_extracti128_si256(b, 1));
}

// The byte count of the record the fast path below converts whole.
inline constexpr unsigned kSixteen = 16;
// The characters of one load of that path.
inline constexpr std::size_t kLoadWidth = 32;

// A record of sixteen data bytes, the one srec_cat and objcopy write most,
// read in two loads and written in one go: the thirty-two characters from
// its count on, and the thirty-two after them (the rest of the data, the
// checksum, and whatever follows, which is not used). Sixty-four characters
// from the count on must be there to read. Writes the listing line without its
// line end and tells the record's type and whether its digits are sound,
// and its checksum right, when `strict`.

template <bool kStrict>
QUARNEL_ALWAYS_INLINE bool WriteSixteenBytes(const char* p, char* o, unsigned& type) {
  using intel_record::kCountAt;
  using listing_line::kByteWidth;
  const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + kCountAt));
  const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + kCountAt + kLoadWidth));
  __m256i validA;
  __m256i validB;
  const __m256i pairs = _mm256_set1_epi16(0x0110);
  // One byte a word: count, address high and low, type, data 0 to 11; and
  // data 12 to 15, the checksum, then what is not the record's.
  const __m256i wordsA = _mm256_maddubs_epi16(DigitValues32(a, validA), pairs);
  const __m256i wordsB = _mm256_maddubs_epi16(DigitValues32(b, validB), pairs);
  // Of b only the first ten characters are the record's: the last eight
  // data digits and the checksum.
  constexpr int kRecordInB = (1 << 10) - 1;
  if (_mm256_movemask_epi8(validA) != -1 ||
      (_mm256_movemask_epi8(validB) & kRecordInB) != kRecordInB) {
    return false;
  }
  constexpr int kTypeWord = 3;
  constexpr int kChecksumWord = 4;
  type = static_cast<unsigned>(_mm256_extract_epi16(wordsA, kTypeWord));
  const __m256i sumsA = _mm256_sad_epu8(wordsA, _mm256_setzero_si256());
  const __m256i sumsB = _mm256_sad_epu8(_mm256_and_si256(wordsB, _mm256_setr_epi64x(-1, 0, 0, 0)),
                                        _mm256_setzero_si256());
  const auto head = static_cast<unsigned>(_mm256_extract_epi64(sumsA, 0));
  const auto data =
      static_cast<unsigned>(_mm256_extract_epi64(sumsA, 1) + _mm256_extract_epi64(sumsA, 2) +
                            _mm256_extract_epi64(sumsA, 3) + _mm256_extract_epi64(sumsB, 0));
  if constexpr (kStrict) {
    const auto checksum = static_cast<unsigned>(_mm256_extract_epi16(wordsB, kChecksumWord));
    if (((head + data + checksum) & 0xFF) != 0) return false;
  }
  // "CC AAAA:" from the count and the address.
  std::uint64_t w;
  std::memcpy(&w, p + kCountAt, 8);
  const std::uint64_t listed = (w & 0xFFFF) | (std::uint64_t{' '} << 16) |
                               ((w & 0xFFFFFFFF0000ULL) << 8) | (std::uint64_t{':'} << 56);
  std::memcpy(o, &listed, 8);
  // The data: bytes 0 to 3 from the first half of a, 4 to 11 from its
  // second half, 12 to 15 from the first half of b.
  const __m128i blanksOfFour =
      _mm_setr_epi8(0, 0, ' ', 0, 0, ' ', 0, 0, ' ', 0, 0, ' ', 0, 0, 0, 0);
  const __m128i firstFour =
      _mm_setr_epi8(8, 9, -1, 10, 11, -1, 12, 13, -1, 14, 15, -1, -1, -1, -1, -1);
  const __m128i lastFour = _mm_setr_epi8(0, 1, -1, 2, 3, -1, 4, 5, -1, 6, 7, -1, -1, -1, -1, -1);
  const __m128i middleFirst = _mm_setr_epi8(0, 1, -1, 2, 3, -1, 4, 5, -1, 6, 7, -1, 8, 9, -1, 10);
  const __m128i middleFirstBlanks =
      _mm_setr_epi8(0, 0, ' ', 0, 0, ' ', 0, 0, ' ', 0, 0, ' ', 0, 0, ' ', 0);
  const __m128i middleSecond =
      _mm_setr_epi8(11, -1, 12, 13, -1, 14, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m128i middleSecondBlanks =
      _mm_setr_epi8(0, ' ', 0, 0, ' ', 0, 0, ' ', 0, 0, 0, 0, 0, 0, 0, 0);
  const __m128i lowA = _mm256_castsi256_si128(a);
  const __m128i highA = _mm256_extracti128_si256(a, 1);
  const __m128i lowB = _mm256_castsi256_si128(b);
  char* d = o + listing_line::kDataAt;
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d),
                   _mm_or_si128(_mm_shuffle_epi8(lowA, firstFour), blanksOfFour));
  // Each store's place: the listing of data byte 4, the sixteen characters
  // of that store after it, data byte 12, and the sum after the data.
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * kByteWidth),
                   _mm_or_si128(_mm_shuffle_epi8(highA, middleFirst), middleFirstBlanks));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(d + 4 * kByteWidth + 16),
                   _mm_or_si128(_mm_shuffle_epi8(highA, middleSecond), middleSecondBlanks));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 12 * kByteWidth),
                   _mm_or_si128(_mm_shuffle_epi8(lowB, lastFour), blanksOfFour));
  PutHexWord(d + kSixteen * kByteWidth, data & 0xFFFF);
  return true;
}

// Twenty-four characters of a listing in, eight bytes of two digits each,
// then a blank: the sixteen digits out, which of them are digits, and
// whether every third character is a blank.
QUARNEL_ALWAYS_INLINE __m128i GatherEightBytes(const char* d, bool& blanks) {
  const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 8));
  const __m128i fromA = _mm_setr_epi8(0, 1, 3, 4, 6, 7, 9, 10, 12, 13, -1, -1, -1, -1, -1, -1);
  const __m128i fromB = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 7, 8, 10, 11, 13, 14);
  const __m128i blank = _mm_set1_epi8(' ');
  const auto blanksA = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, blank)));
  const auto blanksB = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(b, blank)));
  // Characters 2, 5, 8, 11, 14 of the first load, and 17, 20, 23 (9, 12,
  // 15 of the second).
  blanks = (blanksA & 0x4924u) == 0x4924u && (blanksB & 0x9200u) == 0x9200u;
  return _mm_or_si128(_mm_shuffle_epi8(a, fromA), _mm_shuffle_epi8(b, fromB));
}
#endif

// What a checking writer found: whether every character it read as a
// digit is one (and every blank it passed over a blank), and the sum of the
// data bytes.
struct WriteCheck {
  unsigned valid = 1;
  unsigned dataSum = 0;
};

// The writers come in a plain and a checking form; the checking one looks
// at each character it reads anyway, so that checking costs no second pass
// over the line. Each writes its line without the line end; the record
// or line given must be as long as its byte count needs.
template <bool kChecked>
QUARNEL_ALWAYS_INLINE char* WriteIntelAsVerovev(const char* in, char* o, WriteCheck* check) {
  using namespace listing_line;
  const unsigned count = ByteAt(in + intel_record::kCountAt);
  o[kCountAt] = in[intel_record::kCountAt];
  o[kCountAt + 1] = in[intel_record::kCountAt + 1];
  o[kBlankAt] = ' ';
  std::memcpy(o + kAddressAt, in + intel_record::kAddressAt, 4);
  o[kColonAt] = ':';
  o += kDataAt;
  unsigned sum = 0;
  const char* d = in + intel_record::kDataAt;
  unsigned i = 0;
  if constexpr (std::endian::native == std::endian::little) {
#if defined(QUARNEL_AVX2_PATH)
    // Sixteen data bytes at a time.
    for (; i + 16 <= count; i += 16, d += 32, o += 48) {
      const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d));
      __m256i digits;
      sum += SumOfDigitPairs32(DigitValues32(c, digits));
      if constexpr (kChecked) {
        check->valid &= static_cast<unsigned>(_mm256_movemask_epi8(digits) == -1);
      }
      SpreadSixteenBytes(c, o);
    }
#endif
#if defined(QUARNEL_SSE2)
    // Eight data bytes at a time: their sum in one go, their digits as below.
    for (; i + 8 <= count; i += 8, d += 16, o += 24) {
      __m128i digits;
      sum += SumOfDigitPairs(DigitValues(d, digits));
      if constexpr (kChecked) {
        check->valid &= static_cast<unsigned>(_mm_movemask_epi8(digits) == 0xFFFF);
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
  for (; i < count; ++i, d += intel_record::kDigitsPerByte, o += kByteWidth) {
    o[0] = d[0];
    o[1] = d[1];
    o[2] = ' ';
    sum += ByteAt(d);
    if constexpr (kChecked) check->valid &= Hex(d[0]) & Hex(d[1]);
  }
  if constexpr (kChecked) check->dataSum = sum;
  return PutHexWord(o, sum & 0xFFFF);
}

template <bool kChecked>
QUARNEL_ALWAYS_INLINE char* WriteVerovevAsIntel(const char* in, char* o, WriteCheck* check) {
  using namespace intel_record;
  // The plain form does not test the separators.
  const unsigned count = ByteAt(in + listing_line::kCountAt);
  o[0] = kStartMark;
  o[kCountAt] = in[listing_line::kCountAt];
  o[kCountAt + 1] = in[listing_line::kCountAt + 1];
  std::memcpy(o + kAddressAt, in + listing_line::kAddressAt, 4);
  o[kTypeAt] = '0';
  o[kTypeAt + 1] = '0';
  o += kDataAt;
  const unsigned fieldSum =
      count + ByteAt(in + listing_line::kAddressAt) + ByteAt(in + listing_line::kAddressAt + 2);
  unsigned sum = 0;
  const char* d = in + listing_line::kDataAt;
  unsigned valid = 1;
  unsigned i = 0;
#if defined(QUARNEL_AVX2_PATH)
  // Eight data bytes at a time: their digits gathered in one register.
  for (; i + 8 <= count; i += 8, d += 24, o += 16) {
    bool blanks = false;
    const __m128i digits = GatherEightBytes(d, blanks);
    __m128i hexDigits;
    sum += SumOfDigitPairs(DigitValues(digits, hexDigits));
    if constexpr (kChecked) {
      valid &= static_cast<unsigned>(blanks && _mm_movemask_epi8(hexDigits) == 0xFFFF);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), digits);
  }
#endif
  for (; i < count; ++i, d += listing_line::kByteWidth, o += kDigitsPerByte) {
    o[0] = d[0];
    o[1] = d[1];
    sum += ByteAt(d);
    if constexpr (kChecked) valid &= Hex(d[0]) & Hex(d[1]) & Is(d[2], ' ');
  }
  if constexpr (kChecked) {
    check->valid = valid;
    check->dataSum = sum;
  }
  return PutHexByte(o, (256 - ((fieldSum + sum) & 0xFF)) & 0xFF);
}

// The head of an Intel record: whether its count, address and type are hex
// digits, and their values. kHeadRead characters from `digits` on must be
// there to read when wide paths read them at once.
inline constexpr std::size_t kHeadRead = 16;

struct RecordHead {
  bool sound = false;
  unsigned count = 0;
  unsigned type = 0;
  unsigned sum = 0;  // count, the address's two bytes and the type
};

QUARNEL_ALWAYS_INLINE RecordHead ReadRecordHead(const char* digits, bool wide) {
  RecordHead head;
#if defined(QUARNEL_AVX2_PATH)
  if (wide) {
    __m128i valid;
    const __m128i values = DigitValues(digits, valid);
    // Pairs to bytes, one a word: count, address high and low, type, then
    // data bytes that are not read here.
    const __m128i bytes = _mm_maddubs_epi16(values, _mm_set1_epi16(0x0110));
    const __m128i head4 = _mm_and_si128(bytes, _mm_set_epi64x(0, -1));
    // The head's eight digits are the first eight characters.
    constexpr int kHeadDigits = 0xFF;
    head.sound = (_mm_movemask_epi8(valid) & kHeadDigits) == kHeadDigits;
    head.count = static_cast<unsigned>(_mm_extract_epi16(bytes, 0));
    head.type = static_cast<unsigned>(_mm_extract_epi16(bytes, 3));
    head.sum = static_cast<unsigned>(_mm_cvtsi128_si32(_mm_sad_epu8(head4, _mm_setzero_si128())));
    return head;
  }
#endif
  (void)wide;
  head.sound = (Hex(digits[0]) & Hex(digits[1]) & Hex(digits[2]) & Hex(digits[3]) & Hex(digits[4]) &
                Hex(digits[5]) & Hex(digits[6]) & Hex(digits[7])) != 0;
  head.count = ByteAt(digits);
  head.type = ByteAt(digits + 6);
  head.sum = head.count + ByteAt(digits + 2) + ByteAt(digits + 4) + head.type;
  return head;
}

// The fixed fields of a listing line of the right length besides its count:
// its separators, its address and its data sum, whose value it gives. False
// when one of them is not sound; the data bytes are the writer's to check.
QUARNEL_ALWAYS_INLINE bool ListingFieldsSound(const char* p, std::size_t length,
                                              unsigned& dataSum) {
  using namespace listing_line;
  const char* sum = p + length - kSumDigits;
  const unsigned valid = Is(p[kBlankAt], ' ') & Is(p[kColonAt], ':') & Hex(p[kAddressAt]) &
                         Hex(p[kAddressAt + 1]) & Hex(p[kAddressAt + 2]) & Hex(p[kAddressAt + 3]) &
                         Hex(sum[0]) & Hex(sum[1]) & Hex(sum[2]) & Hex(sum[3]);
  dataSum = (ByteAt(sum) << 8) | ByteAt(sum + 2);
  return valid != 0;
}

// One line as the checks of well-formed lines found it.
struct LineStep {
  std::size_t length = 0;       // the line's, without its line end; 0 when it is not well-formed
  std::size_t written = 0;      // its converted line's, without a line end
  unsigned type = kDataRecord;  // a record's type
};

// Whether a line of `length` characters fits what is there to read of it:
// with a line end behind it, for a line that lies in a text, or exactly.
template <bool kInText>
QUARNEL_ALWAYS_INLINE bool LineFits(const char* p, std::size_t left, std::size_t length) {
  if constexpr (kInText) {
    return left > length && (p[length] == '\r' || p[length] == '\n');
  } else {
    (void)p;
    return left == length;
  }
}

// Checks the line at p, of which `left` characters can be read, and writes
// its converted line from o on without a line end; o must have room for
// the converted line of `left` characters of well-formed lines. A
// well-formed line has exactly the length its byte count gives and sound
// fields and digits, and with kStrict its sums are right. With kInText the
// line lies in a text, as the path of well-formed lines sees it: a line end
// follows it within `left`, so that nothing of it can hide one, and only
// the records that path takes are well-formed (a strict pass's data
// records, a lenient pass's any but type 01); otherwise the line is all of
// `left` and the caller looks at the type. This is the one statement of
// which lines those paths take and the strict pass converts: the plain
// checks of intel_record and listing_line name what is wrong with the
// others. What was written for a line that is not well-formed is no
// converted line.
template <bool kIntel, bool kStrict, bool kInText>
QUARNEL_ALWAYS_INLINE LineStep CheckAndWriteLine(const char* p, std::size_t left, char* o) {
  constexpr std::size_t kLineEnd = kInText ? 1 : 0;
  if constexpr (kIntel) {
    using namespace intel_record;
    if (left < kShortest + kLineEnd || p[0] != kStartMark) return {};
    const RecordHead head = ReadRecordHead(p + kCountAt, left > kCountAt + kHeadRead);
    if (!head.sound) return {};
    const std::size_t length = IntelLength(head.count);
    if (!LineFits<kInText>(p, left, length)) return {};
    const char* checksum = p + length - kChecksumDigits;
    if ((Hex(checksum[0]) & Hex(checksum[1])) == 0) return {};
    if (kInText && (kStrict ? head.type != kDataRecord : head.type == kEndRecord)) return {};
    // Read before the writer stores anything, which the compiler cannot
    // tell from the line's bytes.
    const unsigned fieldSum = head.sum + ByteAt(checksum);
    WriteCheck check;
    WriteIntelAsVerovev<true>(p, o, &check);
    if (check.valid == 0 || (kStrict && ((fieldSum + check.dataSum) & 0xFF) != 0)) return {};
    return {length, ListingLength(head.count), head.type};
  } else {
    using namespace listing_line;
    if (left < kShortest + kLineEnd || !IsHex(p[kCountAt]) || !IsHex(p[kCountAt + 1])) return {};
    const unsigned count = ByteAt(p + kCountAt);
    const std::size_t length = ListingLength(count);
    if (!LineFits<kInText>(p, left, length)) return {};
    unsigned dataSum = 0;
    if (!ListingFieldsSound(p, length, dataSum)) return {};
    WriteCheck check;
    WriteVerovevAsIntel<true>(p, o, &check);
    if (check.valid == 0 || (kStrict && (check.dataSum & 0xFFFF) != dataSum)) return {};
    return {length, IntelLength(count), kDataRecord};
  }
}

#if defined(QUARNEL_AVX2_PATH)
// A record of sixteen data bytes with a line end behind it, the most common
// of all, on its own path: its count's digits, and what the path reads of
// it, the two loads of WriteSixteenBytes from the count on.
inline constexpr char kSixteenCount[] = "10";
inline constexpr std::size_t kSixteenRead = intel_record::kCountAt + 2 * kLoadWidth;

template <bool kStrict>
QUARNEL_ALWAYS_INLINE LineStep CheckAndWriteSixteenBytes(const char* p, std::size_t left, char* o) {
  using namespace intel_record;
  constexpr std::size_t kLength = IntelLength(kSixteen);
  unsigned type = 0;
  if (left >= kSixteenRead && p[0] == kStartMark && p[kCountAt] == kSixteenCount[0] &&
      p[kCountAt + 1] == kSixteenCount[1] && (p[kLength] == '\r' || p[kLength] == '\n') &&
      WriteSixteenBytes<kStrict>(p, o, type) &&
      (kStrict ? type == kDataRecord : type != kEndRecord)) {
    return {kLength, ListingLength(kSixteen), type};
  }
  return {};
}
#endif

// The well-formed lines from p on, written from o on (which has room for
// them), until a line that is anything else; returns where that line
// begins, or `end`, and counts the lines in `lines`. A strict pass takes
// only data records whose sums are right, and none while a base moves them;
// a lenient one every record but type 01, which may end the pass.
#if defined(__GNUC__)
#define QUARNEL_NEVER_INLINE __attribute__((noinline))
#else
#define QUARNEL_NEVER_INLINE
#endif

template <bool kIntel, bool kStrict>
QUARNEL_NEVER_INLINE const char* ConvertWellFormed(const char* p, const char* end, char*& o,
                                                   std::uint64_t& lines, bool moved) {
  // A base moves every data record of the piece: the plain way lists them.
  if (kIntel && kStrict && moved) return p;
  while (p != end) {
    const auto left = static_cast<std::size_t>(end - p);
    LineStep line;
#if defined(QUARNEL_AVX2_PATH)
    if constexpr (kIntel) line = CheckAndWriteSixteenBytes<kStrict>(p, left, o);
#endif
    if (line.length == 0) {
      line = CheckAndWriteLine<kIntel, kStrict, true>(p, left, o);
      if (line.length == 0) return p;
    }
    o[line.written] = '\r';
    o[line.written + 1] = '\n';
    o += line.written + 2;
    ++lines;
    // CR LF counts as one line end; a CR that ends the text had its LF
    // taken away with the piece's cut.
    p += line.length + 1;
    if (p[-1] == '\r' && p != end && *p == '\n') ++p;
  }
  return p;
}

}  // namespace
}  // namespace quarnel
