#include "convert/vector_path.h"

#include <atomic>

#include "text/simd.h"

namespace quarnel {
namespace {

VectorPath Detect() {
#if defined(QUARNEL_WIDE_PATHS)
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") ? VectorPath::Avx2 : VectorPath::Sse2;
#elif defined(QUARNEL_SSE2)
  return VectorPath::Sse2;
#else
  return VectorPath::Plain;
#endif
}

// The path chosen, once it is known; -1 before.
std::atomic<int> gActive{-1};

}  // namespace

VectorPath WidestVectorPath() {
  static const VectorPath widest = Detect();
  return widest;
}

VectorPath ActiveVectorPath() {
  const int active = gActive.load(std::memory_order_relaxed);
  if (active >= 0) return static_cast<VectorPath>(active);
  const VectorPath widest = WidestVectorPath();
  gActive.store(static_cast<int>(widest), std::memory_order_relaxed);
  return widest;
}

bool UseVectorPath(VectorPath path) {
  const VectorPath widest = WidestVectorPath();
  // The narrower paths are there whenever a wider one is, except the plain
  // one, which only the portable build has.
  const bool built = path == widest || (path == VectorPath::Sse2 && widest == VectorPath::Avx2);
  if (!built) return false;
  gActive.store(static_cast<int>(path), std::memory_order_relaxed);
  return true;
}

const char* VectorPathName(VectorPath path) {
  switch (path) {
    case VectorPath::Plain:
      return "plain";
    case VectorPath::Sse2:
      return "sse2";
    case VectorPath::Avx2:
      return "avx2";
  }
  return "plain";
}

}  // namespace quarnel
