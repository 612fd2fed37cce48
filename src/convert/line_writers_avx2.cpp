// The line writers of line_writers.h, built once more for processors with
// AVX2. Everything included before the target is switched keeps the
// processor's common instructions; only what follows, all of it of this
// file alone, may use AVX2, and it runs only where the processor has it.
#include "convert/line_writers_avx2.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "convert/hex_digits.h"
#include "convert/intel_record.h"
#include "convert/listing_line.h"
#include "text/simd.h"

#if defined(QUARNEL_WIDE_PATHS)
#include <immintrin.h>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,bmi,bmi2,popcnt"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,bmi,bmi2,popcnt")
#endif

#define QUARNEL_AVX2_PATH 1
#include "convert/line_writers.h"

namespace quarnel::wide {

const char* ConvertWellFormedAvx2(bool intel, bool strict, const char* p, const char* end, char*& o,
                                  std::uint64_t& lines, bool moved) {
  if (intel) {
    return strict ? ConvertWellFormed<true, true>(p, end, o, lines, moved)
                  : ConvertWellFormed<true, false>(p, end, o, lines, moved);
  }
  return strict ? ConvertWellFormed<false, true>(p, end, o, lines, moved)
                : ConvertWellFormed<false, false>(p, end, o, lines, moved);
}

}  // namespace quarnel::wide

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif
