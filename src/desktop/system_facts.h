// Facts about the system the program runs on, read from Linux.
#pragma once

#include <QString>
#include <cstdint>

namespace quarnel {

// The operating system's version as a record: numbers and a detail text.
struct OsVersionRecord {
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  std::uint32_t build = 0;
  std::uint32_t platformId = 0;
  QString detail;  // at most 128 characters
};

// The platform id of the Linux row: the kernel's release as major, minor and
// build (its patch level), the distribution's name as the detail.
inline constexpr std::uint32_t kPlatformLinux = 100;

OsVersionRecord QueryOsVersion();

// Byte counts of the memory: physical in all and available, swap in all and
// free. 64-bit: machines have more than 4 GB.
struct MemoryStatus {
  std::uint64_t totalPhys = 0;
  std::uint64_t availPhys = 0;
  std::uint64_t totalSwap = 0;
  std::uint64_t availSwap = 0;
};

MemoryStatus QueryMemoryStatus();

// The parts read from the system's texts, for the two functions above.
OsVersionRecord ParseOsVersion(const QString& kernelRelease, const QString& osRelease);
MemoryStatus ParseMemInfo(const QString& meminfo);

}  // namespace quarnel
