/*
 * Finds CR and LF bytes quickly and rewrites text so that its lines end in CR LF. The normalizer
 * gets its lines from WalkLines and appends them to an OutputBuffer, which hands out raw space to
 * be filled in place. The two searches use SSE2 blocks where built and finish byte by byte, so
 * they do not read past `end`.
 */
#include "text/text_lines.h"

#include <cstring>

#include "text/simd.h"

namespace quarnel {

// The returned bytes are uninitialized but already counted in size_, so the caller must fill them
// all. A later call may move the block, which makes the pointer stale.
char* OutputBuffer::Extend(std::size_t extra) {
  if (capacity_ - size_ < extra) {
    // Doubling keeps repeated small appends cheap: 4000 bytes used of 4096 and 200 more asked for
    // gives 8192.
    const std::size_t capacity = std::max({capacity_ * 2, size_ + extra, std::size_t{4096}});
    std::unique_ptr<char[]> grown(new char[capacity]);
    if (size_ > 0) std::memcpy(grown.get(), data_.get(), size_);
    data_ = std::move(grown);
    capacity_ = capacity;
  }
  char* at = data_.get() + size_;
  size_ += extra;
  return at;
}

void OutputBuffer::Reserve(std::size_t capacity) {
  if (capacity > capacity_) {
    const std::size_t size = size_;
    // Extend is borrowed for its growth, then the size is put back. The result may exceed the
    // request, since Extend may double.
    Extend(capacity - size_);
    size_ = size;
  }
}

void CrLfNormalizer::Feed(std::string_view chunk, OutputBuffer& out) {
  WalkLines(chunk, skipLineFeed_, [&](const char* p, const char* eol, bool ended) {
    const auto length = static_cast<std::size_t>(eol - p);
    // One call covers the text and its line end: "abc" takes 5 bytes, or 3 if the chunk stops
    // before the line does.
    char* o = out.Extend(length + (ended ? 2 : 0));
    std::memcpy(o, p, length);
    if (ended) {
      o[length] = '\r';
      o[length + 1] = '\n';
    }
    return true;
  });
}

// Bit i stands for at[i], so "ab\r\n" gives 0b1100. With fewer than 64 bytes left, the upper bits
// stay zero.
std::uint64_t LineEndMask(const char* at, const char* end) {
  std::uint64_t mask = 0;
  int i = 0;
#if defined(QUARNEL_SSE2)
  if (end - at >= 64) {
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; i < 64; i += 16) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + i));
      const auto bits = static_cast<std::uint32_t>(
          _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(block, lf))));
      mask |= std::uint64_t{bits} << i;
    }
    return mask;
  }
#endif
  const std::ptrdiff_t count = std::min<std::ptrdiff_t>(64, end - at);
  for (; i < count; ++i) {
    if (at[i] == '\r' || at[i] == '\n') mask |= std::uint64_t{1} << i;
  }
  return mask;
}

const char* FindLineEnd(const char* begin, const char* end) {
  const char* p = begin;
#if defined(QUARNEL_SSE2)
  // Sixteen bytes at a time; every x86-64 processor has SSE2.
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  while (end - p >= 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const int mask =
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(block, lf)));
    // The lowest set bit is the earliest byte: mask 0b101000 gives p + 3.
    if (mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask));
    p += 16;
  }
#else
  // Eight bytes at a time: a byte is CR or LF exactly when XOR-ing it with
  // the pattern leaves a zero byte, which the classic has-zero test finds.
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
  while (end - p >= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    const std::uint64_t cr = word ^ (kOnes * '\r');
    const std::uint64_t lf = word ^ (kOnes * '\n');
    const std::uint64_t hit = ((cr - kOnes) & ~cr & kHighs) | ((lf - kOnes) & ~lf & kHighs);
    // The word tells only that a line end is among these eight bytes; the loop below finds which,
    // so byte order does not matter.
    if (hit != 0) break;
    p += 8;
  }
#endif
  for (; p != end; ++p) {
    if (*p == '\r' || *p == '\n') return p;
  }
  return end;
}

}  // namespace quarnel
