// What quarnel.exe makes of its command line: --help, --version and wrong
// usage are answered without a window, as the Linux window answers them;
// anything else names the file the window opens, "--" ending the options.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quarnel {

struct CommandLineAnswer {
  int status = 0;       // the program's exit status
  bool failed = false;  // said on the error output, or in an error box
  std::string text;     // what the program says, each line ended by "\n"
};

struct CommandLine {
  // Set when the program answers and ends without opening the window.
  std::optional<CommandLineAnswer> answer;
  // The file the window opens; empty for none.
  std::wstring file;
};

// Reads the arguments after the program's own name.
CommandLine ReadCommandLine(const std::vector<std::wstring>& arguments);

}  // namespace quarnel
