// What the window program says of its command line when asked or misused,
// the same in the Linux and the Windows window.
#pragma once

#include <string_view>

namespace quarnel {

inline constexpr std::string_view kWindowUsage =
    "Usage: quarnel [FILE]\n       quarnel --help | --version\n";

// The help after the usage lines; a window adds what its toolkit takes.
inline constexpr std::string_view kWindowHelp =
    "Opens the window that converts Intel HEX files to VEROVEV hex listings and\n"
    "back, and FILE in it as Open does. -- ends the options.\n"
    "\n"
    "  --help      show this help and exit\n"
    "  --version   show the version and exit\n";

}  // namespace quarnel
