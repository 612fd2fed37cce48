#include "win_app/command_line.h"

#include "quarnel_version.h"
#include "win_platform/wide_text.h"

namespace quarnel {
namespace {

constexpr char kUsage[] = "Usage: quarnel [FILE]\n       quarnel --help | --version\n";

constexpr char kHelp[] =
    "Opens the window that converts Intel HEX files to VEROVEV hex listings and\n"
    "back, and FILE in it as Open does. -- ends the options.\n"
    "\n"
    "  --help      show this help and exit\n"
    "  --version   show the version and exit\n" QUARNEL_HELP_TRAILER;

}  // namespace

CommandLine ReadCommandLine(const std::vector<std::wstring>& arguments) {
  CommandLine read;
  bool options = true;
  for (const std::wstring& argument : arguments) {
    if (options && argument == L"--") {
      options = false;
      continue;
    }
    // A lone "-" is a name, as it is to the Linux window.
    if (options && argument.size() >= 2 && argument[0] == L'-') {
      if (argument == L"--help") {
        read.answer = CommandLineAnswer{0, false, std::string(kUsage) + kHelp};
      } else if (argument == L"--version") {
        read.answer =
            CommandLineAnswer{0, false, "quarnel " QUARNEL_VERSION "\n" QUARNEL_VERSION_NOTICE};
      } else {
        read.answer = CommandLineAnswer{
            2, true, "quarnel: unknown option '" + Narrow(argument) + "'\n" + kUsage};
      }
      read.file.clear();
      return read;
    }
    // The first name is the file; those after it are passed over.
    if (read.file.empty()) read.file = argument;
  }
  return read;
}

}  // namespace quarnel
