// The loop over well-formed lines built for processors with AVX2. Internal
// to the conversion library; the pass chooses it at run time.
#pragma once

#include <cstdint>

namespace quarnel::wide {

// ConvertWellFormed<intel, strict> (line_writers.h), sixteen data bytes at
// a time.
const char* ConvertWellFormedAvx2(bool intel, bool strict, const char* p, const char* end, char*& o,
                                  std::uint64_t& lines, bool moved);

}  // namespace quarnel::wide
