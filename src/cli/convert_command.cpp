#include "cli/convert_command.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/piece_pass.h"
#include "convert/quarnel_funct_unit.h"
#include "files/file_access.h"
#include "quarnel_version.h"

namespace quarnel {
namespace {

// The first read, which tells the direction and finds a byte-order mark.
constexpr std::size_t kChunkSize = 1 << 16;

constexpr std::string_view kUsage =
    "Usage: quarnel-convert [--to verovev|--to intel] [--lenient] [-o FILE] [FILE|-]\n";

constexpr std::string_view kHelp =
    "Converts Intel HEX records into VEROVEV hex listing lines, or back.\n"
    "\n"
    "  --to verovev   read Intel HEX, write a VEROVEV listing\n"
    "  --to intel     read a VEROVEV listing, write Intel HEX\n"
    "                 (without --to, a first line starting with ':' means Intel HEX in)\n"
    "  --lenient      convert what can be read, unchecked, byte for byte as the\n"
    "                 window does (address records become data lines)\n"
    "  -o FILE        write to FILE instead of standard output; FILE is replaced\n"
    "                 only when the whole input converted\n"
    "  --help         show this help and exit\n"
    "  --version      show the version and exit\n"
    "\n"
    "FILE - or no FILE reads standard input. Every line written ends in CR LF.\n"
    "Every line is checked first: hex digits, length, checksum or data sum, and\n"
    "the record type. A listing has 16-bit addresses and no record types:\n"
    "address records (02, 04) set the base, data is listed where the base puts\n"
    "it, which must be below 64 KiB, and a start address (03, 05, or in the\n"
    "end record's address field) is left out with a note. The first bad line\n"
    "stops the run as FILE:LINE: message.\n"
    "\n"
    "Exit status: 0 converted, 1 the input is not of its format,\n"
    "2 wrong usage, 3 a file could not be read or written.\n" QUARNEL_HELP_TRAILER;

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

void Escape(std::string& shown, unsigned char byte) {
  shown += '\\';
  shown += static_cast<char>('0' + (byte >> 6));
  shown += static_cast<char>('0' + ((byte >> 3) & 7));
  shown += static_cast<char>('0' + (byte & 7));
}

// How many continuation bytes follow the lead byte at `at` in a well-formed
// UTF-8 sequence; 0 when there is none.
std::size_t Utf8Continuations(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const std::size_t count = lead >= 0xF0 && lead <= 0xF4   ? 3
                            : lead >= 0xE0 && lead <= 0xEF ? 2
                            : lead >= 0xC2 && lead <= 0xDF ? 1
                                                           : 0;
  if (count == 0 || at + count >= text.size()) return 0;
  // The second byte's range leaves out overlong forms and surrogates.
  const auto second = static_cast<unsigned char>(text[at + 1]);
  const unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
  const unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
  if (second < low || second > high) return 0;
  for (std::size_t k = 2; k <= count; ++k) {
    if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80) return 0;
  }
  return count;
}

// A name as it can be shown on one line: control characters, C0 and C1,
// bytes that are no part of well-formed UTF-8, and the backslash are
// escaped as ls -b escapes them.
std::string Shown(std::string_view name) {
  std::string shown;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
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
        if (byte < 0x20 || byte == 0x7F || (byte >= 0x80 && byte <= 0x9F)) {
          // A lone byte 0x80-0x9F is a C1 control character to a terminal
          // that reads 8-bit codes (0x9B starts a control sequence).
          Escape(shown, byte);
        } else if (byte == 0xC2 && i + 1 < name.size() &&
                   static_cast<unsigned char>(name[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(name[i + 1]) <= 0x9F) {
          // The same characters written in UTF-8, U+0080-U+009F.
          Escape(shown, byte);
          Escape(shown, static_cast<unsigned char>(name[++i]));
        } else if (byte >= 0x80 && Utf8Continuations(name, i) == 0) {
          // A byte that begins no well-formed UTF-8 sequence would reach the
          // terminal as whatever it makes of it.
          Escape(shown, byte);
        } else {
          shown += c;
          // The rest of a well-formed UTF-8 sequence is passed on whole, so
          // that its continuation bytes are not taken for C1 characters.
          for (std::size_t rest = Utf8Continuations(name, i); rest > 0; --rest) shown += name[++i];
        }
    }
  }
  return shown;
}

std::string Hex(std::size_t value, int digits) { return HexText(value, digits); }

std::string FaultText(const LineFault& fault, bool intel) {
  return intel ? IntelFaultText(fault) : ListingFaultText(fault);
}

// How the run's pass ended.
struct RunOutcome {
  PassOutcome pass;
  bool intel = false;    // Intel HEX in
  bool guessed = false;  // the direction came from the first line, not from --to
  bool marked = false;   // the input starts with a UTF-8 byte-order mark
  // A fault of the whole input rather than of a line, and the line it names
  // (0 for none).
  std::string inputFault;
  std::uint64_t inputFaultLine = 0;
};

// What follows the end-of-file record in a line that holds more, or the
// line itself: the reason a lenient pass did not take it for the end.
std::string LooseEndText(const LooseEnd& loose) {
  const std::string_view line = loose.text;
  std::string text = "; line " + std::to_string(loose.line) + " is ";
  if (line.starts_with(kEndOfFileRecord)) {
    const std::string_view rest = line.substr(kEndOfFileRecord.size());
    const bool blanks =
        rest.find_first_not_of(" \t") == std::string_view::npos && line.size() < LooseEnd::kKept;
    text += "that record followed by " +
            (blanks ? std::to_string(rest.size()) + (rest.size() > 1 ? " blanks" : " blank")
                    : "'" + Shown(rest) + (line.size() < LooseEnd::kKept ? "'" : "...'"));
  } else {
    text += "'" + Shown(line) + (line.size() < LooseEnd::kKept ? "'" : "...'") +
            ", a record of type 01";
  }
  return text +
         ", which --lenient, as the window, does not take for the end: that is the line "
         ":00000001FF exactly";
}

std::string StopText(const RunOutcome& outcome) {
  std::string text;
  switch (outcome.pass.reason) {
    case StopReason::NotIntelRecord:
      text =
          "not an Intel HEX record (it must start with ':' and hold the data bytes its "
          "byte count announces)";
      // --lenient reads the mark as the window does: as part of the line.
      if (outcome.marked && outcome.pass.lineIndex == 0) {
        text +=
            "; the line starts with the byte-order mark EF BB BF, which --lenient reads as "
            "part of it, as the window does; without --lenient it is skipped";
      }
      break;
    case StopReason::MissingEndRecord:
      text = "the input ends without the end-of-file record :00000001FF";
      if (outcome.pass.looseEnd.line != 0) text += LooseEndText(outcome.pass.looseEnd);
      break;
    case StopReason::NotVerovevLine:
      text =
          "not a VEROVEV listing line (it is empty, starts with ':', or is shorter than its "
          "byte count announces)";
      break;
    case StopReason::FailedCheck:
      text = FaultText(outcome.pass.fault, outcome.intel);
      break;
    case StopReason::None:
      text = "stopped";
      break;
  }
  // A first line that is not a listing line either is most often a file of
  // another kind, or Intel HEX behind something else: say what was assumed.
  if (outcome.guessed && !outcome.intel && outcome.pass.lineIndex == 0) {
    text +=
        " (read as a VEROVEV listing, since the first line does not start with ':'; "
        "--to verovev reads Intel HEX, --to intel a listing)";
  }
  // The other way round: a first line without ':' read as a record, as
  // --to verovev asked, is most often a listing given the wrong direction.
  const bool noStartMark = outcome.pass.reason == StopReason::NotIntelRecord ||
                           (outcome.pass.reason == StopReason::FailedCheck &&
                            outcome.pass.fault.kind == FaultKind::NoStartMark);
  if (!outcome.guessed && outcome.intel && outcome.pass.lineIndex == 0 && noStartMark &&
      !outcome.marked && outcome.pass.fault.leadingBlanks == 0) {
    text += " (read as Intel HEX, as --to verovev asks; --to intel reads a VEROVEV listing)";
  }
  return text;
}

// The note for a start address, which the run went past.
std::string StartText(const StartAddress& start) {
  std::string address = start.type == kStartSegmentRecord
                            ? Hex(start.value >> 16, 4) + ":" + Hex(start.value & 0xFFFF, 4)
                        : start.type == kEndRecord ? Hex(start.value, 4)
                                                   : Hex(start.value, 8);
  std::string text = "note: " + RecordTypeText(start.type) + ": the start address " + address +
                     (start.type == kEndRecord ? " in its address field" : "") +
                     " is not carried by the listing, which has no place for it";
  if (start.others > 0) {
    text += "; " + std::to_string(start.others) + " more start address record" +
            (start.others > 1 ? "s" : "") + " after it";
  }
  return text;
}

// The note for the empty lines the run went past.
std::string EmptyText(const SkippedLines& empty) {
  if (empty.count == 1) {
    return "note: an empty line was skipped, as other tools that read Intel HEX skip it";
  }
  return "note: " + std::to_string(empty.count) +
         " empty lines were skipped, the first here and the last at line " +
         std::to_string(empty.last) + ", as other tools that read Intel HEX skip them";
}

// The run's input and output, and the first failure to read or write them.
class Streams {
 public:
  Streams(int inFd, int outFd, int errFd) : in_(inFd), out_(outFd), given_{inFd, outFd, errFd} {}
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
    if (IsFolder(in_))
      return Shown(name) + ": " + ErrorText(std::make_error_code(std::errc::is_a_directory));
    if (StampOf(in_, stamp_)) stamp_.regular = false;
    // Standard input may be a file the shell has already read a part of;
    // what is left is what this run reads.
    if (stamp_.regular) {
      const long long position = PositionOf(in_);
      if (position > 0) startedAt_ = static_cast<std::uint64_t>(position);
    }
    return std::nullopt;
  }

  // A regular file that has changed since it was opened counts as a read
  // failure, since what was converted may be half old and half new.
  // `completed` tells whether the pass converted all it was to convert.
  bool CheckUnchanged(bool readToTheEnd, bool completed) {
    if (error_ || !stamp_.regular) return !error_;
    FileStamp now;
    if (StampOf(in_, now) || !(now == stamp_) ||
        (readToTheEnd && startedAt_ + bytesRead_ != stamp_.size)) {
      if (GrownByOwnOutput(now)) {
        // As in "quarnel-convert f.hex >> f.hex": what was read is the
        // file as it was, and the output stands behind it.
        error_ = Shown(inputName_) +
                 ": the output went into the input file itself, which grew by it while it was "
                 "read" +
                 (completed ? "; the whole output was written, behind the input's own text" : "");
      } else {
        error_ = Shown(inputName_) + ": the file changed while it was read" +
                 (file_ ? "; nothing was written" : "; the output is incomplete");
      }
    }
    return !error_;
  }

  std::optional<std::string> OpenOutput(const std::optional<std::string>& name) {
    if (!name) return std::nullopt;
    outputName_ = Shown(*name);
    // A name for one of the descriptors the run was given, as in
    // "-o /dev/stdout >> log", writes where that descriptor stands: a new
    // file in its place would lose what the shell meant to keep.
    if (const int fd = DescriptorNamed(*name); fd >= 0) {
      out_ = fd <= 2 ? given_[fd] : fd;
      return std::nullopt;
    }
    file_ = std::make_unique<FileWriter>();
    if (const std::error_code error = file_->Open(*name)) {
      return outputName_ + ": " + (file_->Detail().empty() ? ErrorText(error) : file_->Detail());
    }
    return std::nullopt;
  }

  std::string InputName() const { return Shown(inputName_); }

  // False once writing has failed. Writing and reading may go on in two
  // threads at once: each keeps its own failure until the run is done.
  bool Write(std::string_view data) {
    if (writeError_) return false;
    if (file_) {
      if (const std::error_code error = file_->Write(data))
        writeError_ = outputName_ + ": " + ErrorText(error);
    } else if (const std::error_code error = WriteAll(out_, data)) {
      writeError_ = outputName_ + ": " + ErrorText(error);
    } else {
      bytesWritten_ += data.size();
    }
    return !writeError_;
  }

  // Reads up to `size` bytes; -1 after a failure.
  long long Read(char* into, std::size_t size) {
    const long long n = ReadSome(in_, into, size);
    if (n < 0) NoteReadError(LastError());
    if (n > 0) bytesRead_ += static_cast<std::uint64_t>(n);
    return n;
  }

  // Reads up to `size` bytes of a regular input at `offset`, which several
  // threads may do at once; -1 after a failure.
  long long ReadAt(char* into, std::size_t size, std::uint64_t offset) {
    const long long n = quarnel::ReadAt(in_, into, size, offset);
    if (n < 0) NoteReadError(LastError());
    return n;
  }

  // A regular input: where reading it began, and its size.
  bool Regular() const { return stamp_.regular; }
  std::uint64_t Start() const { return startedAt_; }
  std::uint64_t Size() const { return stamp_.size; }

  // Counts a regular input as read up to `end`, as ReadAt reads it.
  void ReadUpTo(std::uint64_t end) { bytesRead_ = end - startedAt_; }

  bool ReadsWithoutWaiting() const { return quarnel::ReadsWithoutWaiting(in_); }

  // The first failure, once reading and writing are done.
  const std::optional<std::string>& Error() {
    if (!error_) error_ = readError_ ? readError_ : writeError_;
    return error_;
  }

  // Puts the output file in place, if there is one.
  bool Commit() {
    if (error_ || !file_) return !error_;
    if (const std::error_code error = file_->Commit())
      error_ = outputName_ + ": " + ErrorText(error);
    return !error_;
  }

 private:
  int in_;
  int out_;
  int given_[3];  // the run's standard input, output and error
  bool ownInput_ = false;
  std::string inputName_ = "-";
  std::string outputName_ = "standard output";
  std::unique_ptr<FileWriter> file_;
  std::optional<std::string> error_;
  std::optional<std::string> readError_;
  std::optional<std::string> writeError_;
  FileStamp stamp_;
  std::uint64_t bytesRead_ = 0;
  std::uint64_t bytesWritten_ = 0;  // to a descriptor, as the shell set it up
  std::uint64_t startedAt_ = 0;     // where in a regular file reading began
  std::mutex readErrorMutex_;       // threads reading at once may fail at once

  // Whether the input is the very file the output went into, grown by
  // exactly what was written and by nothing else. The file writer's
  // output is a file of its own until it is put in place.
  bool GrownByOwnOutput(const FileStamp& now) const {
    FileStamp out;
    if (file_ || stamp_.id == 0 || StampOf(out_, out) || !out.regular) return false;
    return out.id == stamp_.id && out.device == stamp_.device &&
           now.size == stamp_.size + bytesWritten_;
  }

  void NoteReadError(std::error_code error) {
    std::lock_guard<std::mutex> lock(readErrorMutex_);
    if (!readError_) readError_ = Shown(inputName_) + ": " + ErrorText(error);
  }
};

// Editors on Windows put it before UTF-8 text; it is no part of the data.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The width of the characters of text whose byte-order mark begins
// `start`: 32 or 16 bits, little or big end first, or 0 for neither. The
// UTF-32 mark, little end first, begins with the UTF-16 one.
int WideTextBits(std::string_view start) {
  using namespace std::string_view_literals;
  if (start.starts_with("\xFF\xFE\0\0"sv) || start.starts_with("\0\0\xFE\xFF"sv)) return 32;
  if (start.starts_with("\xFF\xFE"sv) || start.starts_with("\xFE\xFF"sv)) return 16;
  return 0;
}

// Without --to the first line that holds anything tells the direction: one
// that starts with ':', even behind blanks, is taken for Intel HEX, and the
// checked reading then says what is wrong with it.
bool LooksLikeIntel(std::string_view start) {
  const std::size_t first = start.find_first_not_of(" \t\r\n");
  return first != std::string_view::npos && start[first] == ':';
}

// The input is read in large pieces, a file as well as a pipe, and
// converted on the processor's cores: memory stays flat, and a file cut
// short by another program ends the read instead of the program.
RunOutcome ConvertStream(const Options& options, Streams& streams, bool& readToTheEnd) {
  // The first block holds the mark's length and the byte after it, unless
  // the input is shorter, so that the mark and what follows it are found
  // however a pipe hands the bytes on: a short read is not the end.
  std::unique_ptr<char[]> chunk(new char[kChunkSize]);
  std::size_t filled = 0;
  long long n = 0;
  do {
    n = streams.Read(chunk.get() + filled, kChunkSize - filled);
    if (n > 0) filled += static_cast<std::size_t>(n);
  } while (n > 0 && filled <= kByteOrderMark.size());
  if (n < 0) return {};
  std::string_view first(chunk.get(), filled);
  // The direction is found behind a UTF-8 mark. The checked reading skips
  // the mark; --lenient reads every byte as the window does.
  const std::string_view afterMark =
      first.starts_with(kByteOrderMark) ? first.substr(kByteOrderMark.size()) : first;
  if (!options.lenient) first = afterMark;

  RunOutcome outcome;
  if (!options.direction && afterMark.empty()) {
    outcome.inputFault =
        "the input is empty, so nothing tells whether it is Intel HEX or a listing; with "
        "--to intel an empty listing gives the end-of-file record";
    return outcome;
  }
  if (const int bits = options.lenient ? 0 : WideTextBits(first); bits != 0) {
    std::string mark;
    for (std::size_t i = 0; i < static_cast<std::size_t>(bits / 8); ++i) {
      mark += (i > 0 ? " " : "") + Hex(static_cast<unsigned char>(first[i]), 2);
    }
    outcome.inputFault = "the input is UTF-" + std::to_string(bits) +
                         " text (it starts with the byte-order mark " + mark +
                         "); save it as ASCII or UTF-8 and convert that";
    outcome.inputFaultLine = 1;
    return outcome;
  }
  const Direction direction = options.direction.value_or(
      LooksLikeIntel(afterMark) ? Direction::IntelToVerovev : Direction::VerovevToIntel);
  outcome.marked = first.starts_with(kByteOrderMark);
  const Checking checking = options.lenient ? Checking::Lenient : Checking::Strict;
  const auto write = [&](std::string_view converted, std::size_t) {
    return streams.Write(converted);
  };
  if (streams.Regular() && streams.Start() + filled <= streams.Size()) {
    // A regular file is read by every thread at once, each its own piece;
    // the first read only told what it holds.
    const std::uint64_t start =
        streams.Start() + static_cast<std::uint64_t>(first.data() - chunk.get());
    chunk.reset();
    FilePieces pieces(
        start, streams.Size(),
        [&](char* into, std::size_t size, std::uint64_t offset) {
          return streams.ReadAt(into, size, offset);
        },
        PieceSize());
    outcome.pass = ConvertPieces(pieces, direction, checking, write, PieceThreads(), false);
    readToTheEnd = pieces.AtEnd();
    if (readToTheEnd) streams.ReadUpTo(streams.Size());
  } else {
    // What the first read took goes into the pieces, and if it met the end
    // already, the stream is not asked again (a terminal would wait).
    StreamPieces pieces(
        first, [&](char* into, std::size_t size) { return streams.Read(into, size); },
        [&] { return streams.ReadsWithoutWaiting(); }, PieceSize(), n == 0);
    chunk.reset();
    outcome.pass = ConvertPieces(pieces, direction, checking, write, PieceThreads(), false);
    readToTheEnd = pieces.AtEnd();
  }
  outcome.intel = direction == Direction::IntelToVerovev;
  outcome.guessed = !options.direction;
  return outcome;
}

// The line a stopped pass names: the bad line, or the last line when the
// input ran out before its end record.
std::uint64_t StopLine(const RunOutcome& outcome) {
  if (outcome.pass.reason == StopReason::MissingEndRecord && outcome.pass.lineIndex > 0) {
    return outcome.pass.lineIndex;
  }
  return outcome.pass.lineIndex + 1;
}

int RunUnguarded(int argc, const char* const* argv, int inFd, int outFd, int errFd) {
  Options options;
  if (std::optional<std::string> error = ParseArguments(argc, argv, options)) {
    Say(errFd, "quarnel-convert: " + *error + "\n" + std::string(kUsage));
    return kExitUsage;
  }
  if (options.help) {
    return WriteAll(outFd, std::string(kUsage) + std::string(kHelp)) ? kExitIo : kExitOk;
  }
  if (options.version) {
    return WriteAll(outFd, "quarnel-convert " QUARNEL_VERSION "\n" QUARNEL_VERSION_NOTICE)
               ? kExitIo
               : kExitOk;
  }

  Streams streams(inFd, outFd, errFd);
  std::optional<std::string> error = streams.OpenInput(options.input);
  if (!error) error = streams.OpenOutput(options.output);
  if (error) {
    Say(errFd, "quarnel-convert: " + *error + "\n");
    return kExitIo;
  }

  bool readToTheEnd = false;
  const RunOutcome outcome = ConvertStream(options, streams, readToTheEnd);
  if (!streams.Error()) streams.CheckUnchanged(readToTheEnd, outcome.pass.completed);
  if (streams.Error()) {
    Say(errFd, "quarnel-convert: " + *streams.Error() + "\n");
    return kExitIo;
  }
  if (!outcome.inputFault.empty()) {
    const std::string line =
        outcome.inputFaultLine > 0 ? ":" + std::to_string(outcome.inputFaultLine) : "";
    Say(errFd, streams.InputName() + line + ": " + outcome.inputFault + "\n");
    return kExitStopped;
  }
  if (!outcome.pass.completed) {
    Say(errFd, streams.InputName() + ":" + std::to_string(StopLine(outcome)) + ": " +
                   StopText(outcome) + "\n");
    return kExitStopped;
  }
  if (!streams.Commit()) {
    Say(errFd, "quarnel-convert: " + *streams.Error() + "\n");
    return kExitIo;
  }
  // The notes come in the order of the lines they name.
  const SkippedLines& empty = outcome.pass.emptyLines;
  const bool emptyFirst = outcome.pass.start.type == 0 || empty.first < outcome.pass.start.line;
  if (empty.count != 0 && emptyFirst) {
    Say(errFd,
        streams.InputName() + ":" + std::to_string(empty.first) + ": " + EmptyText(empty) + "\n");
  }
  if (outcome.pass.start.type != 0) {
    Say(errFd, streams.InputName() + ":" + std::to_string(outcome.pass.start.line) + ": " +
                   StartText(outcome.pass.start) + "\n");
  }
  if (empty.count != 0 && !emptyFirst) {
    Say(errFd,
        streams.InputName() + ":" + std::to_string(empty.first) + ": " + EmptyText(empty) + "\n");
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
