// The window programs' own operator new: blocks of 4 MiB and more come
// with huge pages. The panes' texts live in the editing component, which
// takes its room with new and clears it at once, before the pane could give
// any advice about it; each of those pages would fault on its own. Linked
// into the window programs only, as an object of their own, so that the
// component's allocations find it. Under AddressSanitizer, which has its
// own, the standard one stays.
#include <cstdlib>
#include <new>

#include "pane/huge_pages.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUARNEL_OWN_NEW 0
#endif
#endif
#if !defined(QUARNEL_OWN_NEW)
#if defined(__SANITIZE_ADDRESS__)
#define QUARNEL_OWN_NEW 0
#else
#define QUARNEL_OWN_NEW 1
#endif
#endif

#if QUARNEL_OWN_NEW
void* operator new(std::size_t size) {
  for (;;) {
    if (void* block = std::malloc(size == 0 ? 1 : size)) {
      quarnel::AdviseHugePages(block, size);
      return block;
    }
    // As the standard one: the handler may free memory, or give up.
    std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
#endif
