// The information dialog's computed texts, without a toolkit: the operating
// system's line, the memory figures, why a launch failed, and where its links
// lead. A dialog of any toolkit shows them as they come.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quarnel {

// The operating system's version as a record: numbers and a detail text.
struct OsVersionRecord {
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  std::uint32_t build = 0;
  std::uint32_t platformId = 0;
  std::string detail;  // UTF-8; at most 128 characters are shown
  std::string system;  // the browser row's name of the system
};

// The platform id of the Linux row: the kernel's release as major, minor and
// build (its patch level), the distribution's name as the detail.
inline constexpr std::uint32_t kPlatformLinux = 100;

// The platform id of the row of a page in a browser, which knows what the
// browser tells: the system's name, its version where told (0 where not),
// and the browser's name and version as the detail. A page on Windows takes
// the NT row instead, with the version the browser tells.
inline constexpr std::uint32_t kPlatformBrowser = 101;

// Byte counts of the memory: physical in all and available, swap in all and
// free. 64-bit: machines have more than 4 GB.
struct MemoryStatus {
  std::uint64_t totalPhys = 0;
  std::uint64_t availPhys = 0;
  std::uint64_t totalSwap = 0;
  std::uint64_t availSwap = 0;
};

// The operating-system line for a version record.
std::string OsVersionText(const OsVersionRecord& record);

// A byte count as kilobytes, rounded half up, with the given thousands
// separator (UTF-8) between groups of three digits, and " KB".
std::string MemoryText(std::uint64_t bytes, std::string_view thousandsSeparator);

// The German text of the warning box for a launch that failed with `code`:
// nothing for a result above 32, which is a launch that worked, and the
// empty text for a failure without a text of its own.
std::optional<std::string> LaunchErrorText(int code);

// What the links of the dialog open: a mail to the address shown, and the
// web page whose host a link names.
std::string MailLink(std::string_view address);
std::string WebLink(std::string_view host);

}  // namespace quarnel
