// touch_memory [MIB]: writes to every page of MIB MiB of fresh memory (1024
// unless told) and gives it back, so that a program started right after finds
// the kernel's free pages at hand: the "warm" state of compare_tools.sh.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc > 2) {
    std::fprintf(stderr, "usage: touch_memory [MIB]\n");
    return 2;
  }
  const std::size_t size = (argc == 2 ? std::strtoull(argv[1], nullptr, 10) : 1024) << 20;
  // Mapped by hand, so that no allocator keeps the memory or advises about it.
  void* block = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) {
    std::perror("touch_memory");
    return 1;
  }
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  auto* bytes = static_cast<volatile unsigned char*>(block);
  for (std::size_t at = 0; at < size; at += page) bytes[at] = 1;
  munmap(block, size);
  return 0;
}
