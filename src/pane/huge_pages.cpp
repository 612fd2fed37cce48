/*
 * Trims a large block to whole pages and advises huge pages for them; without MADV_HUGEPAGE it
 * does nothing.
 */
#include "pane/huge_pages.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace quarnel {

void AdviseHugePages(const void* block, std::size_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  if (block == nullptr || size < (std::size_t{4} << 20)) return;
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  // Start rounds up, end down, so no neighbouring memory is included: with 4096-byte pages, 5000
  // becomes 8192.
  const auto start = (reinterpret_cast<std::uintptr_t>(block) + page - 1) & ~(page - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(block) + size) & ~(page - 1);
  if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#else
  (void)block;
  (void)size;
#endif
}

}  // namespace quarnel
