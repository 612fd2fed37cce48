// The command-line converter:
// quarnel-convert [--to verovev|--to intel] [--lenient] [-o FILE] [FILE|-]
#pragma once

namespace quarnel {

// Exit statuses of the command.
enum ExitStatus : int {
  kExitOk = 0,
  kExitStopped = 1,  // the source is not of its format
  kExitUsage = 2,
  kExitIo = 3,
};

// Runs the command with the given arguments (argv[0] is the program name) on
// the given input, output and error descriptors. Returns the exit status.
int RunConvertCommand(int argc, const char* const* argv, int inFd = 0, int outFd = 1,
                      int errFd = 2);

}  // namespace quarnel
