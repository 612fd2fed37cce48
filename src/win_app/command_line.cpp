#include "win_app/command_line.h"

#include "logic/window_usage.h"
#include "quarnel_version.h"
#include "win_platform/wide_text.h"

namespace quarnel {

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
        read.answer = CommandLineAnswer{
            0, false, std::string(kWindowUsage) + std::string(kWindowHelp) + QUARNEL_HELP_TRAILER};
      } else if (argument == L"--version") {
        read.answer =
            CommandLineAnswer{0, false, "quarnel " QUARNEL_VERSION "\n" QUARNEL_VERSION_NOTICE};
      } else {
        read.answer = CommandLineAnswer{
            2, true,
            "quarnel: unknown option '" + Narrow(argument) + "'\n" + std::string(kWindowUsage)};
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
