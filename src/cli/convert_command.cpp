#include "convert_command.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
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

void Say(int fd, const std::string& text) { WriteAll(fd, text); }

struct Options {
  std::optional<Direction> direction;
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
        options.direction = Direction::IntelToVerovev;
      } else if (*value == "intel") {
        options.direction = Direction::VerovevToIntel;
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

std::string StopText(StopReason reason) {
  switch (reason) {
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

// The run's input and output, and the first failure to read or write them.
class Streams {
 public:
  Streams(int inFd, int outFd) : in_(inFd), out_(outFd) {}
  ~Streams() {
    if (ownInput_) ::close(in_);
  }

  // Returns the error text, or nothing.
  std::optional<std::string> OpenInput(const std::string& name) {
    inputName_ = name;
    if (name != "-") {
      in_ = OpenForReading(name);
      if (in_ < 0) return name + ": " + ErrorText(LastError());
      ownInput_ = true;
    }
    if (IsFolder(in_)) return name + ": " + ErrorText(EISDIR);
    return std::nullopt;
  }

  std::optional<std::string> OpenOutput(const std::optional<std::string>& name) {
    if (!name) return std::nullopt;
    outputName_ = *name;
    file_ = std::make_unique<FileWriter>();
    if (const int error = file_->Open(outputName_)) return outputName_ + ": " + ErrorText(error);
    return std::nullopt;
  }

  int InputFd() const { return in_; }
  const std::string& InputName() const { return inputName_; }

  // False once reading or writing has failed.
  bool Write(std::string_view data) {
    if (error_) return false;
    if (file_) {
      if (const int error = file_->Write(data)) error_ = outputName_ + ": " + ErrorText(error);
    } else if (!WriteAll(out_, data)) {
      error_ = outputName_ + ": " + ErrorText(LastError());
    }
    return !error_;
  }

  // Reads up to `size` bytes; -1 after a failure.
  ssize_t Read(char* into, std::size_t size) {
    for (;;) {
      const ssize_t n = ::read(in_, into, size);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) error_ = inputName_ + ": " + ErrorText(LastError());
      return n;
    }
  }

  const std::optional<std::string>& Error() const { return error_; }

  // Puts the output file in place, if there is one.
  bool Commit() {
    if (error_ || !file_) return !error_;
    if (const int error = file_->Commit()) error_ = outputName_ + ": " + ErrorText(error);
    return !error_;
  }

 private:
  int in_;
  int out_;
  bool ownInput_ = false;
  std::string inputName_ = "-";
  std::string outputName_ = "standard output";
  std::unique_ptr<FileWriter> file_;
  std::optional<std::string> error_;
};

// A regular file is converted where it lies in memory, on both cores.
// Without --to, a first line starting with ':' means Intel HEX in.
Direction DirectionFor(std::optional<Direction> given, std::string_view start) {
  if (given) return *given;
  return !start.empty() && start[0] == ':' ? Direction::IntelToVerovev : Direction::VerovevToIntel;
}

PassOutcome ConvertMapped(MappedFile& input, std::optional<Direction> given, Streams& streams) {
  const std::string_view text = input.Data();
  const unsigned threads = std::thread::hardware_concurrency() > 1 ? 2 : 1;
  return ConvertInBlocks(
      text, DirectionFor(given, text),
      [&](std::string_view converted, std::size_t done) {
        input.Release(done);
        return streams.Write(converted);
      },
      threads);
}

// Anything else (a pipe, a terminal, a device) is read as a stream.
PassOutcome ConvertStream(std::optional<Direction> given, Streams& streams) {
  std::unique_ptr<char[]> chunk(new char[kChunkSize]);
  OutputBuffer converted;
  converted.Reserve(kFlushSize + (64 << 10));
  auto flush = [&]() {
    streams.Write(converted.View());
    converted.Clear();
  };

  ssize_t n = streams.Read(chunk.get(), kChunkSize);
  if (n < 0) return {};
  ConversionPass pass(DirectionFor(
      given, std::string_view(chunk.get(), static_cast<std::size_t>(std::max<ssize_t>(n, 0)))));
  LineSplitter splitter;
  auto sink = [&](std::string_view line) {
    const bool more = pass.FeedLine(line, converted);
    if (converted.Size() >= kFlushSize) flush();
    return more && !streams.Error();
  };
  bool going = true;
  while (going && n > 0) {
    going = splitter.Feed(std::string_view(chunk.get(), static_cast<std::size_t>(n)), sink);
    if (going) n = streams.Read(chunk.get(), kChunkSize);
  }
  if (going && n == 0) splitter.Finish(sink);
  if (!streams.Error()) pass.Finish(converted);
  flush();
  return {pass.Completed(), pass.Reason(), pass.LineIndex()};
}

// The line a stopped pass names: the bad line, or the last line when the
// input ran out before its end record.
std::uint64_t StopLine(const PassOutcome& outcome) {
  if (outcome.reason == StopReason::MissingEndRecord && outcome.lineIndex > 0) {
    return outcome.lineIndex;
  }
  return outcome.lineIndex + 1;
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

  Streams streams(inFd, outFd);
  std::optional<std::string> error = streams.OpenInput(options.input);
  if (!error) error = streams.OpenOutput(options.output);
  if (error) {
    Say(errFd, "quarnel-convert: " + *error + "\n");
    return kExitIo;
  }

  MappedFile mapped(streams.InputFd());
  const PassOutcome outcome = mapped.Mapped() ? ConvertMapped(mapped, options.direction, streams)
                                              : ConvertStream(options.direction, streams);
  if (streams.Error()) {
    Say(errFd, "quarnel-convert: " + *streams.Error() + "\n");
    return kExitIo;
  }
  if (!outcome.completed) {
    Say(errFd, streams.InputName() + ":" + std::to_string(StopLine(outcome)) + ": " +
                   StopText(outcome.reason) + "\n");
    return kExitStopped;
  }
  if (!streams.Commit()) {
    Say(errFd, "quarnel-convert: " + *streams.Error() + "\n");
    return kExitIo;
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
