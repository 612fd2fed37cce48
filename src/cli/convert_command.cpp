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
#include <vector>

#include "file_access.h"
#include "quarnel_funct_unit.h"
#include "quarnel_version.h"

namespace quarnel {
namespace {

constexpr std::size_t kChunkSize = 1 << 20;
constexpr std::size_t kFlushSize = 1 << 20;

constexpr std::string_view kUsage =
    "usage: quarnel-convert [--to verovev|--to intel] [--lenient] [-o FILE] [FILE|-]\n";

constexpr std::string_view kHelp =
    "Converts Intel HEX records into VEROVEV hex listing lines, or back.\n"
    "\n"
    "  --to verovev   read Intel HEX, write a VEROVEV listing\n"
    "  --to intel     read a VEROVEV listing, write Intel HEX\n"
    "                 (without --to, a first line starting with ':' means Intel HEX in)\n"
    "  --lenient      convert what can be read, unchecked, as the window does\n"
    "  -o FILE        write to FILE instead of standard output; FILE is replaced\n"
    "                 only when the whole input converted\n"
    "  --help         show this help\n"
    "  --version      show the version\n"
    "\n"
    "FILE - or no FILE reads standard input. Every line written ends in CR LF.\n"
    "Every line is checked first: hex digits, length, checksum or data sum, and\n"
    "record types 00 and 01 only, since a listing has 16-bit addresses and no\n"
    "record types. The first bad line stops the run as FILE:LINE: message.\n"
    "Exit status: 0 converted, 1 the input is not of its format,\n"
    "2 wrong usage, 3 a file could not be read or written.\n";

void Say(int fd, const std::string& text) { WriteAll(fd, text); }

struct Options {
  std::optional<Direction> direction;
  std::string input = "-";
  std::optional<std::string> output;
  bool lenient = false;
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
    } else if (!optionsEnded && arg == "--lenient") {
      options.lenient = true;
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

// A name as it can be shown on one line: control characters and the
// backslash are escaped as ls -b escapes them.
std::string Shown(std::string_view name) {
  std::string shown;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '\a':
        shown += "\\a";
        break;
      case '\b':
        shown += "\\b";
        break;
      case '\t':
        shown += "\\t";
        break;
      case '\n':
        shown += "\\n";
        break;
      case '\v':
        shown += "\\v";
        break;
      case '\f':
        shown += "\\f";
        break;
      case '\r':
        shown += "\\r";
        break;
#if !defined(_WIN32)
      // Windows separates folders with it.
      case '\\':
        shown += "\\\\";
        break;
#endif
      default:
        if (byte < 0x20 || byte == 0x7F) {
          shown += '\\';
          shown += static_cast<char>('0' + (byte >> 6));
          shown += static_cast<char>('0' + ((byte >> 3) & 7));
          shown += static_cast<char>('0' + (byte & 7));
        } else {
          shown += c;
        }
    }
  }
  return shown;
}

std::string Hex(std::size_t value, int digits) {
  std::string text(static_cast<std::size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i, value >>= 4)
    text[static_cast<std::size_t>(i)] = "0123456789ABCDEF"[value & 0xF];
  return text;
}

// A character of the input as a message quotes it.
std::string Quoted(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte < 0x20 || byte >= 0x7F) return "byte " + Hex(byte, 2);
  return std::string("'") + c + "'";
}

// How many characters a line has, as far as the splitter kept it.
std::string LengthOf(std::size_t length) {
  return length >= LineSplitter::kKeptLength ? "more than " + std::to_string(length - 1)
                                             : std::to_string(length);
}

const char* TypeName(std::size_t type) {
  switch (type) {
    case 2:
      return "extended segment address";
    case 3:
      return "start segment address";
    case 4:
      return "extended linear address";
    case 5:
      return "start linear address";
    default:
      return nullptr;
  }
}

std::string FaultText(const LineFault& fault, bool intel) {
  const std::string line = intel ? "the record" : "the line";
  switch (fault.kind) {
    case FaultKind::NoStartMark:
      if (fault.column == 0) return "the line is empty; an Intel HEX record starts with ':'";
      return "the record starts with " + Quoted(fault.character) + ", not ':'";
    case FaultKind::StartsWithColon:
      return "the line starts with ':' as an Intel HEX record does; a listing line starts "
             "with its byte count (--to verovev reads records)";
    case FaultKind::TooShort:
      if (fault.found == 0) return "the line is empty";
      return line + " is " + std::to_string(fault.found) + " characters long, the shortest " +
             (intel ? "record" : "listing line") + " has " + std::to_string(fault.needed);
    case FaultKind::NotHexDigit:
      return Quoted(fault.character) + " in column " + std::to_string(fault.column) +
             " is not a hex digit";
    case FaultKind::WrongLength:
      return line + " is " + LengthOf(fault.found) + " characters long, its byte count " +
             Hex(fault.count, 2) + " needs " + std::to_string(fault.needed);
    case FaultKind::WrongChecksum:
      return "checksum is " + Hex(fault.found, 2) + ", the record's bytes need " +
             Hex(fault.needed, 2);
    case FaultKind::RecordType:
      if (const char* name = TypeName(fault.found)) {
        return "record type " + Hex(fault.found, 2) + " (" + name +
               ") cannot be carried by a listing, which has 16-bit addresses and no record "
               "types; --lenient lists its bytes as data at its address field";
      }
      return "record type " + Hex(fault.found, 2) + " is not an Intel HEX record type";
    case FaultKind::BadSeparator:
      return Quoted(fault.character) + " in column " + std::to_string(fault.column) +
             " where a listing line has " + Quoted(fault.expected);
    case FaultKind::WrongDataSum:
      return "data sum is " + Hex(fault.found, 4) + ", the data bytes add up to " +
             Hex(fault.needed, 4);
    case FaultKind::None:
      break;
  }
  return "the line is not sound";
}

// How the run's pass ended.
struct RunOutcome {
  bool completed = false;
  StopReason reason = StopReason::None;
  std::uint64_t lineIndex = 0;
  LineFault fault;
  bool intel = false;  // Intel HEX in
};

std::string StopText(const RunOutcome& outcome) {
  switch (outcome.reason) {
    case StopReason::NotIntelRecord:
      return "not an Intel HEX record (it must start with ':' and hold the data bytes its "
             "byte count announces)";
    case StopReason::MissingEndRecord:
      return "the input ends without the end-of-file record :00000001FF";
    case StopReason::NotVerovevLine:
      return "not a VEROVEV listing line (it is empty, starts with ':', or is shorter than its "
             "byte count announces)";
    case StopReason::FailedCheck:
      return FaultText(outcome.fault, outcome.intel);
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
    if (ownInput_) CloseFile(in_);
  }

  // Returns the error text, or nothing.
  std::optional<std::string> OpenInput(const std::string& name) {
    inputName_ = name;
    if (name != "-") {
      in_ = OpenForReading(name);
      if (in_ < 0) return Shown(name) + ": " + ErrorText(LastError());
      ownInput_ = true;
    }
    if (IsFolder(in_)) return Shown(name) + ": " + ErrorText(EISDIR);
    if (StampOf(in_, stamp_) != 0) stamp_.regular = false;
    return std::nullopt;
  }

  // A regular file that has changed since it was opened counts as a read
  // failure, since what was converted may be half old and half new.
  bool CheckUnchanged(bool readToTheEnd) {
    if (error_ || !stamp_.regular) return !error_;
    FileStamp now;
    if (StampOf(in_, now) != 0 || !(now == stamp_) || (readToTheEnd && bytesRead_ != stamp_.size)) {
      error_ = Shown(inputName_) + ": the file changed while it was read" +
               (file_ ? "; nothing was written" : "; the output is incomplete");
    }
    return !error_;
  }

  std::optional<std::string> OpenOutput(const std::optional<std::string>& name) {
    if (!name) return std::nullopt;
    outputName_ = Shown(*name);
    file_ = std::make_unique<FileWriter>();
    if (const int error = file_->Open(*name)) return outputName_ + ": " + ErrorText(error);
    return std::nullopt;
  }

  std::string InputName() const { return Shown(inputName_); }

  // False once reading or writing has failed.
  bool Write(std::string_view data) {
    if (error_) return false;
    if (file_) {
      if (const int error = file_->Write(data)) error_ = outputName_ + ": " + ErrorText(error);
    } else if (const int error = WriteAll(out_, data)) {
      error_ = outputName_ + ": " + ErrorText(error);
    }
    return !error_;
  }

  // Reads up to `size` bytes; -1 after a failure.
  long long Read(char* into, std::size_t size) {
    const long long n = ReadSome(in_, into, size);
    if (n < 0) error_ = Shown(inputName_) + ": " + ErrorText(LastError());
    if (n > 0) bytesRead_ += static_cast<std::uint64_t>(n);
    return n;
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
  FileStamp stamp_;
  std::uint64_t bytesRead_ = 0;
};

// Without --to, a first line starting with ':' means Intel HEX in.
Direction DirectionFor(std::optional<Direction> given, std::string_view start) {
  if (given) return *given;
  return !start.empty() && start[0] == ':' ? Direction::IntelToVerovev : Direction::VerovevToIntel;
}

// Editors on Windows put it before UTF-8 text; it is no part of the data.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The input is read in large blocks, a file as well as a pipe: memory stays
// flat, and a file cut short by another program ends the read instead of
// the program.
RunOutcome ConvertStream(const Options& options, Streams& streams, bool& readToTheEnd) {
  std::unique_ptr<char[]> chunk(new char[kChunkSize]);
  OutputBuffer converted;
  converted.Reserve(kFlushSize + (64 << 10));
  auto flush = [&]() {
    streams.Write(converted.View());
    converted.Clear();
  };

  // The first block holds at least the mark's length, unless the input is
  // shorter, so that the mark is found however a pipe hands the bytes on.
  std::size_t filled = 0;
  long long n = 0;
  do {
    n = streams.Read(chunk.get() + filled, kChunkSize - filled);
    if (n > 0) filled += static_cast<std::size_t>(n);
  } while (n > 0 && filled < kByteOrderMark.size());
  if (n < 0) return {};
  std::string_view first(chunk.get(), filled);
  if (first.starts_with(kByteOrderMark)) first.remove_prefix(kByteOrderMark.size());

  const Direction direction = DirectionFor(options.direction, first);
  RunOutcome outcome;
  ConversionPass pass(direction, 0, options.lenient ? Checking::Lenient : Checking::Strict);
  LineSplitter splitter;
  auto sink = [&](std::string_view line) {
    const bool more = pass.FeedLine(line, converted);
    if (converted.Size() >= kFlushSize) flush();
    return more && !streams.Error();
  };
  bool going = splitter.Feed(first, sink);
  n = going && filled > 0 ? streams.Read(chunk.get(), kChunkSize) : 0;
  while (going && n > 0) {
    going = splitter.Feed(std::string_view(chunk.get(), static_cast<std::size_t>(n)), sink);
    if (going) n = streams.Read(chunk.get(), kChunkSize);
  }
  readToTheEnd = going && n == 0;
  if (readToTheEnd) splitter.Finish(sink);
  if (!streams.Error()) pass.Finish(converted);
  flush();
  outcome.completed = pass.Completed();
  outcome.reason = pass.Reason();
  outcome.lineIndex = pass.LineIndex();
  outcome.fault = pass.Fault();
  outcome.intel = direction == Direction::IntelToVerovev;
  return outcome;
}

// The line a stopped pass names: the bad line, or the last line when the
// input ran out before its end record.
std::uint64_t StopLine(const RunOutcome& outcome) {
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
    return WriteAll(outFd, std::string(kUsage) + std::string(kHelp)) == 0 ? kExitOk : kExitIo;
  }
  if (options.version) {
    return WriteAll(outFd, "quarnel-convert " QUARNEL_VERSION "\n") == 0 ? kExitOk : kExitIo;
  }

  Streams streams(inFd, outFd);
  std::optional<std::string> error = streams.OpenInput(options.input);
  if (!error) error = streams.OpenOutput(options.output);
  if (error) {
    Say(errFd, "quarnel-convert: " + *error + "\n");
    return kExitIo;
  }

  bool readToTheEnd = false;
  const RunOutcome outcome = ConvertStream(options, streams, readToTheEnd);
  if (!streams.Error()) streams.CheckUnchanged(readToTheEnd);
  if (streams.Error()) {
    Say(errFd, "quarnel-convert: " + *streams.Error() + "\n");
    return kExitIo;
  }
  if (!outcome.completed) {
    Say(errFd, streams.InputName() + ":" + std::to_string(StopLine(outcome)) + ": " +
                   StopText(outcome) + "\n");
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
