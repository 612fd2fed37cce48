// Memory that runs out at any allocation of a run ends the command with its
// status for a failed read or write and a message, never with an abort, and
// an existing output file stays whole.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <string>

#include "cli/convert_command.h"
#include "test_files.h"

namespace {

// The number of allocations still allowed, or -1 for no limit.
std::atomic<long> gAllocationsLeft{-1};

}  // namespace

// The replacements pair malloc with free, which the compiler cannot see.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  if (gAllocationsLeft.load() >= 0 && gAllocationsLeft.fetch_sub(1) == 0) throw std::bad_alloc();
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

namespace fs = std::filesystem;
using namespace quarnel;

using test::ReadFile;

TEST(AllocationFailure, EndsWithAMessageAtEveryAllocation) {
  const test::ScratchFolder scratch("quarnel-alloc");
  const fs::path& dir = scratch.Path();
  const fs::path input = fs::path(QUARNEL_CLI_DATA) / "sound.hex";
  const fs::path output = dir / "out.lst";
  const fs::path errors = dir / "errors";
  const std::string args[] = {"quarnel-convert", "-o", output.string(), input.string()};
  const char* argv[] = {args[0].c_str(), args[1].c_str(), args[2].c_str(), args[3].c_str()};

  int status = kExitIo;
  long failingAt = 0;
  for (; status != kExitOk; ++failingAt) {
    ASSERT_LT(failingAt, 1000) << "a run takes fewer allocations than this";
    std::ofstream(output, std::ios::binary) << "old";
    const int errorFd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(errorFd, 0);
    gAllocationsLeft = failingAt;
    status = RunConvertCommand(4, argv, -1, -1, errorFd);
    gAllocationsLeft = -1;
    ::close(errorFd);
    if (status != kExitOk) {
      EXPECT_EQ(status, kExitIo) << "allocation " << failingAt;
      EXPECT_EQ(ReadFile(errors), "quarnel-convert: Cannot allocate memory\n")
          << "allocation " << failingAt;
      EXPECT_EQ(ReadFile(output), "old") << "allocation " << failingAt;
    }
  }
  EXPECT_GT(failingAt, 1) << "the run allocates";
  EXPECT_EQ(ReadFile(output), ReadFile(fs::path(QUARNEL_CLI_DATA) / "sound.verovev"));
}

}  // namespace
