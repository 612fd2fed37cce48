#include "convert_command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "file_access.h"
#include "quarnel_funct_unit.h"
#include "quarnel_version.h"

namespace quarnel {
namespace {

constexpr std::size_t kChunkSize = 1 << 20;
constexpr std::size_t kFlushSize = 1 << 20;

constexpr std::string_view kUsage =
    "usage: quarnel-convert [--to verovev|--to intel] [-o FILE] [FILE|-]\n";

constexpr std::string_view kHelp =
    "Converts Intel HEX records into VEROVEV hex listing lines, or back.\n"
    "\n"
    "  --to verovev   read Intel HEX, write a VEROVEV listing\n"
    "  --to intel     read a VEROVEV listing, write Intel HEX\n"
    "                 (without --to, a first line starting with ':' means Intel HEX in)\n"
    "  -o FILE        write to FILE instead of standard output; FILE is replaced\n"
    "                 only when the whole input converted\n"
    "  --help         show this help\n"
    "  --version      show the version\n"
    "\n"
    "FILE - or no FILE reads standard input. Every line written ends in CR LF.\n"
    "Exit status: 0 converted, 1 the input is not of its format,\n"
    "2 wrong usage, 3 a file could not be read or written.\n";

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

void Say(int fd, const std::string& text) { WriteAll(fd, text); }

struct Options {
  std::optional<bool> intelToVerovev;
  std::string input = "-";
  std::optional<std::string> output;
  bool help = false;
  bool version = false;
};

// Returns an error text for wrong usage, or nothing.
std::optional<std::string> ParseArguments(int argc, const char* const* argv, Options& options) {
  bool inputSeen = false;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    auto takeValue = [&]() -> std::optional<std::string_view> {
      if (i + 1 >= argc) return std::nullopt;
      return std::string_view(argv[++i]);
    };
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && (arg == "--help" || arg == "-h")) {
      options.help = true;
    } else if (!optionsEnded && arg == "--version") {
      options.version = true;
    } else if (!optionsEnded && (arg == "--to" || arg.starts_with("--to="))) {
      std::optional<std::string_view> value =
          arg == "--to" ? takeValue() : std::optional(arg.substr(5));
      if (!value) return "--to needs verovev or intel";
      if (*value == "verovev") {
        options.intelToVerovev = true;
      } else if (*value == "intel") {
        options.intelToVerovev = false;
      } else {
        return "--to takes verovev or intel, not '" + std::string(*value) + "'";
      }
    } else if (!optionsEnded && (arg == "-o" || arg == "--output")) {
      std::optional<std::string_view> value = takeValue();
      if (!value || value->empty()) return "-o needs a file name";
      options.output = std::string(*value);
    } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      return "unknown option '" + std::string(arg) + "'";
    } else {
      if (inputSeen) return "only one input file may be given";
      if (arg.empty()) return "the input file name is empty";
      options.input = std::string(arg);
      inputSeen = true;
    }
  }
  if (options.output && *options.output == "-") options.output.reset();
  return std::nullopt;
}

std::string Reason(int error) { return std::strerror(error); }

std::string StopText(const ConversionPass& pass) {
  switch (pass.Reason()) {
    case StopReason::NotIntelRecord:
      return "not an Intel HEX record (it must start with ':' and hold the data bytes its "
             "byte count announces)";
    case StopReason::MissingEndRecord:
      return "the input ends without the end-of-file record :00000001FF";
    case StopReason::NotVerovevLine:
      return "not a VEROVEV listing line (it is empty, starts with ':', or is shorter than its "
             "byte count announces)";
    case StopReason::None:
      break;
  }
  return "stopped";
}

int RunUnguarded(int argc, const char* const* argv, int inFd, int outFd, int errFd) {
  Options options;
  if (std::optional<std::string> error = ParseArguments(argc, argv, options)) {
    Say(errFd, "quarnel-convert: " + *error + "\n" + std::string(kUsage));
    return kExitUsage;
  }
  if (options.help) {
    return WriteAll(outFd, std::string(kUsage) + std::string(kHelp)) ? kExitOk : kExitIo;
  }
  if (options.version) {
    return WriteAll(outFd, "quarnel-convert " QUARNEL_VERSION "\n") ? kExitOk : kExitIo;
  }

  const bool fromStdin = options.input == "-";
  int in = inFd;
  if (!fromStdin) {
    in = ::open(options.input.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
      Say(errFd, "quarnel-convert: " + options.input + ": " + Reason(errno) + "\n");
      return kExitIo;
    }
  }
  struct InputCloser {
    int fd;
    bool own;
    ~InputCloser() {
      if (own) ::close(fd);
    }
  } closer{in, !fromStdin};
  const std::string inputName = fromStdin ? "-" : options.input;

  struct stat inputStat {};
  if (::fstat(in, &inputStat) == 0 && S_ISDIR(inputStat.st_mode)) {
    Say(errFd, "quarnel-convert: " + inputName + ": " + Reason(EISDIR) + "\n");
    return kExitIo;
  }

  std::unique_ptr<FileWriter> file;
  std::string outputName = "standard output";
  if (options.output) {
    file = std::make_unique<FileWriter>();
    outputName = *options.output;
    if (const int error = file->Open(outputName)) {
      Say(errFd, "quarnel-convert: " + outputName + ": " + Reason(error) + "\n");
      return kExitIo;
    }
  }

  std::unique_ptr<char[]> chunk(new char[kChunkSize]);
  OutputBuffer converted;
  converted.Reserve(kFlushSize + (64 << 10));
  std::optional<std::string> ioError;

  auto readChunk = [&]() -> ssize_t {
    for (;;) {
      const ssize_t n = ::read(in, chunk.get(), kChunkSize);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) ioError = inputName + ": " + Reason(errno);
      return n;
    }
  };
  auto flush = [&]() {
    if (!ioError) {
      if (file) {
        if (const int error = file->Write(converted.View())) ioError = outputName + ": " + Reason(error);
      } else if (!WriteAll(outFd, converted.View())) {
        ioError = outputName + ": " + Reason(errno);
      }
    }
    converted.Clear();
  };

  ssize_t n = readChunk();
  if (n < 0) {
    Say(errFd, "quarnel-convert: " + *ioError + "\n");
    return kExitIo;
  }
  const bool intelToVerovev = options.intelToVerovev.value_or(n > 0 && chunk[0] == ':');
  ConversionPass pass(intelToVerovev);
  LineSplitter splitter;
  auto sink = [&](std::string_view line) {
    const bool more = pass.FeedLine(line, converted);
    if (converted.Size() >= kFlushSize) flush();
    return more && !ioError;
  };

  bool going = true;
  while (going && n > 0) {
    going = splitter.Feed(std::string_view(chunk.get(), static_cast<std::size_t>(n)), sink);
    if (going) n = readChunk();
  }
  if (going && n == 0) splitter.Finish(sink);
  if (!ioError) pass.Finish(converted);
  if (!ioError) flush();

  if (ioError) {
    Say(errFd, "quarnel-convert: " + *ioError + "\n");
    return kExitIo;
  }
  if (pass.Stopped()) {
    std::uint64_t line = pass.LineIndex() + 1;
    if (pass.Reason() == StopReason::MissingEndRecord && pass.LineIndex() > 0) line = pass.LineIndex();
    Say(errFd, inputName + ":" + std::to_string(line) + ": " + StopText(pass) + "\n");
    return kExitStopped;
  }
  if (file) {
    if (const int error = file->Commit()) {
      Say(errFd, "quarnel-convert: " + outputName + ": " + Reason(error) + "\n");
      return kExitIo;
    }
  }
  return kExitOk;
}

}  // namespace

int RunConvertCommand(int argc, const char* const* argv, int inFd, int outFd, int errFd) {
  // Memory that cannot be had ends the run like any other resource that
  // fails: with a message and the status for a failed read or write. The
  // output file, if any, has been discarded by then.
  try {
    return RunUnguarded(argc, argv, inFd, outFd, errFd);
  } catch (const std::bad_alloc&) {
    // A literal, since building a text could fail again.
    WriteAll(errFd, "quarnel-convert: Cannot allocate memory\n");
    return kExitIo;
  }
}

}  // namespace quarnel
