#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "convert/quarnel_funct_detail.h"
#include "quarnel_version.h"
#include "test_files.h"

namespace fs = std::filesystem;

namespace {

const fs::path kData = QUARNEL_CLI_DATA;

using quarnel::test::ReadFile;
using quarnel::test::WriteFile;

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// A fresh folder for each test, removed afterwards.
class CommandTest : public ::testing::Test {
 protected:
  // Runs quarnel-convert as a user would, with `input` as standard input.
  // A positive fileSizeLimit makes writes beyond it fail as on a full disk.
  Outcome Run(const std::vector<std::string>& args, const std::string& input = "",
              long fileSizeLimit = 0) {
    const fs::path in = dir_ / ".stdin", out = dir_ / ".stdout", err = dir_ / ".stderr";
    WriteFile(in, input);
    int pipeEnds[2] = {-1, -1};
    if (pipeStdout_ && ::pipe(pipeEnds) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
      ::dup2(::open(in.c_str(), O_RDONLY), 0);
      if (pipeStdout_) {
        ::dup2(pipeEnds[1], 1);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
      } else {
        ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
      }
      ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
      if (::chdir(dir_.c_str()) != 0) ::_exit(126);
      if (fileSizeLimit > 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
        ::setrlimit(RLIMIT_FSIZE, &limit);
      }
      std::vector<char*> argv{const_cast<char*>(QUARNEL_CONVERT_PATH)};
      for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      ::execv(QUARNEL_CONVERT_PATH, argv.data());
      ::_exit(127);
    }
    std::string piped;
    if (pipeStdout_) {
      ::close(pipeEnds[1]);
      char buffer[4096];
      for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        piped.append(buffer, static_cast<std::size_t>(n));
      ::close(pipeEnds[0]);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    Outcome outcome;
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    outcome.out = pipeStdout_ ? piped : ReadFile(out);
    outcome.err = ReadFile(err);
    fs::remove(in);
    fs::remove(out);
    fs::remove(err);
    return outcome;
  }

  std::vector<std::string> Names() const { return scratch_.Names(); }

  quarnel::test::ScratchFolder scratch_{"quarnel-cli"};
  fs::path dir_ = scratch_.Path();
  bool pipeStdout_ = false;  // standard output a pipe instead of a file
};

struct ConversionCase {
  const char* name;
  std::vector<std::string> args;  // "@data/" is replaced by the data folder
  const char* stdinFile;          // from the data folder, or nullptr
  const char* expectedFile;
};

// Names the case in test names and messages, the same on every run.
void PrintTo(const ConversionCase& c, std::ostream* os) { *os << c.name; }

class ConvertsTest : public CommandTest, public ::testing::WithParamInterface<ConversionCase> {};

TEST_P(ConvertsTest, WritesExactlyTheExpectedBytes) {
  const ConversionCase& c = GetParam();
  std::vector<std::string> args;
  for (std::string arg : c.args) {
    if (arg.starts_with("@data/")) arg = (kData / arg.substr(6)).string();
    args.push_back(arg);
  }
  const Outcome outcome = Run(args, c.stdinFile ? ReadFile(kData / c.stdinFile) : "");
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.out, ReadFile(kData / c.expectedFile));
}

INSTANTIATE_TEST_SUITE_P(
    Directions, ConvertsTest,
    ::testing::Values(
        ConversionCase{"IntelFileFoundByFirstLine", {"@data/sound.hex"}, nullptr, "sound.verovev"},
        ConversionCase{"IntelFromStandardInput", {}, "sound.hex", "sound.verovev"},
        ConversionCase{"IntelFromDash", {"-"}, "sound.hex", "sound.verovev"},
        ConversionCase{
            "IntelNamed", {"--to", "verovev", "@data/sound.hex"}, nullptr, "sound.verovev"},
        ConversionCase{"IntelNamedWithEquals",
                       {"--to=verovev", "-o", "-", "@data/sound.hex"},
                       nullptr,
                       "sound.verovev"},
        ConversionCase{"ListingFoundByFirstLine", {"@data/test.verovev"}, nullptr, "test.back.hex"},
        ConversionCase{"ListingNamed", {"--to", "intel"}, "test.verovev", "test.back.hex"},
        ConversionCase{"ListingOfSoundRecords", {}, "sound.verovev", "sound.back.hex"},
        // A byte-order mark is skipped when the direction is found and never copied.
        ConversionCase{"IntelAfterByteOrderMark", {"@data/bom.hex"}, nullptr, "sound.verovev"},
        ConversionCase{"IntelAfterByteOrderMarkOnStdin", {}, "bom.hex", "sound.verovev"},
        ConversionCase{
            "ListingAfterByteOrderMark", {"@data/bom.verovev"}, nullptr, "sound.back.hex"},
        // --lenient writes what the window saves: address records become
        // data lines at their address field.
        ConversionCase{
            "LenientListsAddressRecords", {"--lenient", "@data/test.hex"}, nullptr, "test.verovev"},
        ConversionCase{"LenientOnSoundRecords", {"--lenient"}, "sound.hex", "sound.verovev"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

struct FailureCase {
  const char* name;
  std::vector<std::string> args;
  std::string input;
  int status;
  std::string errorStart;  // the standard error output begins with this
  std::string out;         // what standard output holds
};

// Names the case in test names and messages, the same on every run.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class FailsTest : public CommandTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailsTest, ReportsAndExits) {
  const FailureCase& c = GetParam();
  const Outcome outcome = Run(c.args, c.input);
  EXPECT_EQ(outcome.status, c.status);
  EXPECT_TRUE(outcome.err.starts_with(c.errorStart)) << outcome.err;
  EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), c.status == 2 ? 2 : 1)
      << outcome.err;
  EXPECT_EQ(outcome.out, c.out);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, FailsTest,
    ::testing::Values(
        FailureCase{"NoEndRecord",
                    {"--lenient", "-"},
                    ReadFile(kData / "noend.hex"),
                    1,
                    "-:3: the input ends without the end-of-file record :00000001FF",
                    ReadFile(kData / "test.verovev").substr(0, 20 + 2 * 62)},
        FailureCase{"NoEndRecordOnStdin",
                    {},
                    ":0000000000\r\n",
                    1,
                    "-:1: the input ends without",
                    "00 0000:0000\r\n"},
        FailureCase{"IntelRecordInListing",
                    {"--lenient"},
                    ReadFile(kData / "bad.verovev"),
                    1,
                    "-:3: not a VEROVEV listing line",
                    ReadFile(kData / "test.back.hex").substr(0, 17 + 45)},
        FailureCase{"ListingReadAsIntel",
                    {"--lenient", "--to", "verovev"},
                    "03 0030:02 33 7A 00AF\n",
                    1,
                    "-:1: not an Intel HEX record (it must start with ':' and hold the data "
                    "bytes its byte count announces) (read as Intel HEX, as --to verovev asks; "
                    "--to intel reads a VEROVEV listing)\n",
                    ""},
        FailureCase{"ListingCheckedAsIntel",
                    {"--to", "verovev"},
                    "03 0030:02 33 7A 00AF\n",
                    1,
                    "-:1: the record starts with '0', not ':' (read as Intel HEX, as --to verovev "
                    "asks; --to intel reads a VEROVEV listing)\n",
                    ""},
        // An end record that --lenient, as the window, does not take for the
        // end is named where the input then ends without one.
        FailureCase{"LenientEndRecordWithBlanks",
                    {"--lenient"},
                    ":0300300002337A1E\n:00000001FF  \n",
                    1,
                    "-:2: the input ends without the end-of-file record :00000001FF; line 2 is "
                    "that record followed by 2 blanks, which --lenient, as the window, does not "
                    "take for the end: that is the line :00000001FF exactly\n",
                    "03 0030:02 33 7A 00AF\r\n\r\n"},
        FailureCase{"LenientLowerCaseEndRecord",
                    {"--lenient"},
                    ":00000001ff\n",
                    1,
                    "-:1: the input ends without the end-of-file record :00000001FF; line 1 is "
                    "':00000001ff', a record of type 01, which --lenient, as the window, does not "
                    "take for the end: that is the line :00000001FF exactly\n",
                    "\r\n"},
        FailureCase{"BinaryReadAsIntel",
                    {"--lenient", "--to", "verovev"},
                    std::string("\x7F"
                                "ELF\0\0\x01",
                                7),
                    1,
                    "-:1: not an Intel HEX record",
                    ""},
        FailureCase{"Utf16WithByteOrderMark",
                    {"--lenient"},
                    std::string("\xFF\xFE:\0"
                                "0\0"
                                "0\0\r\0\n\0",
                                12),
                    1,
                    "-:2: not a VEROVEV listing line",
                    std::string(":\xFF\xFE\0"
                                "0\0"
                                "0"
                                "00"
                                "00"
                                "\r\n",
                                13)},
        FailureCase{"OneLineOf10MB",
                    {"--lenient"},
                    ":" + std::string(10 << 20, 'A'),
                    1,
                    "-:1: the input ends without",
                    "AA AAAA:" +
                        [] {
                          std::string s;
                          for (int i = 0; i < 170; ++i) s += "AA ";
                          return s;
                        }() +
                        "70E4\r\n"},
        // The checked reading: what a listing cannot carry, and input that
        // is not text of either format at all.
        FailureCase{"DataAbove64KiB",
                    {},
                    ReadFile(kData / "test.hex"),
                    1,
                    "-:2: the base address 00010000 puts the record's 16 data bytes at 00010000, "
                    "above FFFF, which a listing cannot carry: it has 16-bit addresses only\n",
                    ""},
        // A record whose first bytes lie below 64 KiB and its last above
        // is named by where it ends.
        FailureCase{"DataRunsAbove64KiB",
                    {},
                    ":020000020001FB\r\n:10FFE800000102030405060708090A0B0C0D0E0F91\r\n"
                    ":00000001FF\r\n",
                    1,
                    "-:2: the base address 00000010 puts the record's 16 data bytes at 0000FFF8 "
                    "to 00010007; the last 8 of them lie above FFFF, which a listing cannot "
                    "carry: it has 16-bit addresses only\n",
                    ""},
        FailureCase{"DataEndsOneByteAbove64KiB",
                    {},
                    ":020000020FFFEE\r\n:02000F00AABB8A\r\n:00000001FF\r\n",
                    1,
                    "-:2: the base address 0000FFF0 puts the record's 2 data bytes at 0000FFFF "
                    "to 00010000; the last of them lies above FFFF, which a listing cannot "
                    "carry: it has 16-bit addresses only\n",
                    ""},
        FailureCase{"Utf16LittleEndFirst",
                    {},
                    std::string("\xFF\xFE:\0"
                                "0\0",
                                6),
                    1,
                    "-:1: the input is UTF-16 text (it starts with the byte-order mark FF FE); "
                    "save it as ASCII or UTF-8 and convert that\n",
                    ""},
        FailureCase{"Utf16BigEndFirst",
                    {"--to", "intel"},
                    std::string("\xFE\xFF\0"
                                "0",
                                4),
                    1,
                    "-:1: the input is UTF-16 text (it starts with the byte-order mark FE FF)",
                    ""},
        // The UTF-32 mark, little end first, begins with the UTF-16 one.
        FailureCase{"Utf32LittleEndFirst",
                    {},
                    std::string("\xFF\xFE\0\0:\0\0\0"
                                "0\0\0\0",
                                12),
                    1,
                    "-:1: the input is UTF-32 text (it starts with the byte-order mark FF FE 00 "
                    "00); save it as ASCII or UTF-8 and convert that\n",
                    ""},
        FailureCase{"Utf32BigEndFirst",
                    {"--to", "verovev"},
                    std::string("\0\0\xFE\xFF\0\0\0:", 8),
                    1,
                    "-:1: the input is UTF-32 text (it starts with the byte-order mark 00 00 FE "
                    "FF)",
                    ""},
        // A record put behind a blank is Intel HEX all the same, with or
        // without --to: the message names the blank, not the direction.
        FailureCase{"LeadingBlankAsked",
                    {"--to", "verovev"},
                    " :0300300002337A1E\n:00000001FF\n",
                    1,
                    "-:1: the record starts with a blank before its ':'; an Intel HEX record "
                    "starts with ':' in column 1\n",
                    ""},
        FailureCase{"LeadingBlankGuessed",
                    {},
                    "  :0300300002337A1E\n:00000001FF\n",
                    1,
                    "-:1: the record starts with 2 blanks before its ':'; an Intel HEX record "
                    "starts with ':' in column 1\n",
                    ""},
        // Empty lines that the checked reading skips still count: a later
        // line keeps its number, and no note comes with the fault.
        FailureCase{"FaultAfterEmptyLines",
                    {},
                    ":0300300002337A1E\r\n\r\n\r\n:0300300002337A00\r\n:00000001FF\r\n",
                    1,
                    "-:4: checksum is 00, the record's bytes need 1E\n",
                    "03 0030:02 33 7A 00AF\r\n"},
        FailureCase{"NoEndRecordAfterEmptyLines",
                    {},
                    ":0300300002337A1E\n\n\n",
                    1,
                    "-:3: the input ends without the end-of-file record :00000001FF\n",
                    "03 0030:02 33 7A 00AF\r\n"},
        // --lenient stops at an empty line, as the window does.
        FailureCase{"LenientStopsAtAnEmptyLine",
                    {"--lenient"},
                    ":0300300002337A1E\r\n\r\n:0300300002337A1E\r\n:00000001FF\r\n",
                    1,
                    "-:2: not an Intel HEX record",
                    "03 0030:02 33 7A 00AF\r\n"},
        FailureCase{"EmptyWithoutDirection",
                    {},
                    "",
                    1,
                    "-: the input is empty, so nothing tells whether it is Intel HEX or a listing",
                    ""},
        FailureCase{"OnlyAByteOrderMarkWithoutDirection",
                    {"--lenient"},
                    "\xEF\xBB\xBF",
                    1,
                    "-: the input is empty",
                    ""},
        FailureCase{"FirstLineTakenForAListing",
                    {},
                    ";0300300002337A1E\n:00000001FF\n",
                    1,
                    "-:1: ';' in column 1 is not a hex digit (read as a VEROVEV listing, since "
                    "the first line does not start with ':'; --to verovev reads Intel HEX, --to "
                    "intel a listing)\n",
                    ""},
        // --lenient reads a byte-order mark as the window does: as part of
        // the first line, which then is no record.
        FailureCase{"LenientReadsTheByteOrderMark",
                    {"--lenient"},
                    ReadFile(kData / "bom.hex"),
                    1,
                    "-:1: not an Intel HEX record (it must start with ':' and hold the data "
                    "bytes its byte count announces); the line starts with the byte-order mark "
                    "EF BB BF, which --lenient reads as part of it, as the window does; without "
                    "--lenient it is skipped\n",
                    ""},
        FailureCase{"MissingFile",
                    {"no-such.hex"},
                    "",
                    3,
                    "quarnel-convert: no-such.hex: No such file or directory",
                    ""},
        FailureCase{"Folder", {"."}, "", 3, "quarnel-convert: .: Is a directory", ""},
        FailureCase{"OutputFolderMissing",
                    {"-o", "nowhere/out.hex"},
                    "",
                    3,
                    "quarnel-convert: nowhere/out.hex: No such file or directory",
                    ""},
        FailureCase{"UnknownDirection", {"--to", "srec"}, "", 2, "quarnel-convert: --to takes", ""},
        FailureCase{"DirectionMissing", {"--to"}, "", 2, "quarnel-convert: --to needs", ""},
        FailureCase{"OutputNameMissing", {"-o"}, "", 2, "quarnel-convert: -o needs", ""},
        FailureCase{"UnknownOption", {"-x"}, "", 2, "quarnel-convert: unknown option '-x'", ""},
        FailureCase{"TwoInputs", {"a", "b"}, "", 2, "quarnel-convert: only one input", ""}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// One bad line after a sound one, for every check in both directions: the
// default stops at it with its line and what is wrong, having written the
// sound line; --lenient gives exactly what the window's pass makes of the
// same lines.
struct BadLineCase {
  std::string name;
  std::string to;
  std::string line;
  std::string message;  // all the standard error output, without the line end
};

// The shared table of checks, one row a line: name|--to|line|message.
std::vector<BadLineCase> LoadChecks() {
  std::vector<BadLineCase> cases;
  std::ifstream table(QUARNEL_CLI_CHECKS);
  for (std::string row; std::getline(table, row);) {
    if (row.empty() || row[0] == '#') continue;
    BadLineCase c;
    std::istringstream fields(row);
    std::getline(fields, c.name, '|');
    std::getline(fields, c.to, '|');
    std::getline(fields, c.line, '|');
    std::getline(fields, c.message);
    cases.push_back(c);
  }
  // Bytes that a text table does not hold well.
  cases.push_back({"IntelBinary", "verovev",
                   "\x7F"
                   "ELF",
                   "the record starts with byte 7F, not ':'"});
  return cases;
}

void PrintTo(const BadLineCase& c, std::ostream* os) { *os << c.name; }

class BadLineTest : public CommandTest, public ::testing::WithParamInterface<BadLineCase> {};

TEST_P(BadLineTest, StopsWithFileAndLine) {
  const BadLineCase& c = GetParam();
  const bool intel = c.to == "verovev";
  const std::vector<std::string> lines =
      intel ? std::vector<std::string>{":0300300002337A1E", c.line, ":00000001FF"}
            : std::vector<std::string>{"03 0030:02 33 7A 00AF", c.line};
  std::string input;
  for (const std::string& line : lines) input += line + "\r\n";
  WriteFile(dir_ / "in.txt", input);

  const Outcome checked = Run({"--to", c.to, "in.txt"});
  EXPECT_EQ(checked.status, 1);
  EXPECT_EQ(checked.err, "in.txt:2: " + c.message + "\n");
  EXPECT_EQ(checked.out, intel ? "03 0030:02 33 7A 00AF\r\n" : ":0300300002337A1E\r\n");

  const quarnel::ConvertResult window = quarnel::ConvertText(
      lines, intel ? quarnel::Direction::IntelToVerovev : quarnel::Direction::VerovevToIntel,
      "in.txt");
  std::string saved;
  for (const std::string& line : window.lines) saved += line + "\r\n";
  const Outcome lenient = Run({"--lenient", "--to", c.to, "in.txt"});
  EXPECT_EQ(lenient.status, window.outcome.completed ? 0 : 1) << lenient.err;
  EXPECT_EQ(lenient.out, saved);
}

INSTANTIATE_TEST_SUITE_P(Checks, BadLineTest, ::testing::ValuesIn(LoadChecks()),
                         [](const auto& testCase) { return testCase.param.name; });

// Records that toolchains write around their data: address records with a
// base of 0 give no line, and a start address is left out with one note.
struct LayoutCase {
  const char* name;
  std::string input;
  std::string out;
  std::string err;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class LayoutTest : public CommandTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutTest, ConvertsWhatAListingCarries) {
  const LayoutCase& c = GetParam();
  WriteFile(dir_ / "in.hex", c.input);
  const Outcome outcome = Run({"in.hex"});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out, c.out);
  EXPECT_EQ(outcome.err, c.err);
}

const std::string kRecord = ":0300300002337A1E\n";
const std::string kLine = "03 0030:02 33 7A 00AF\r\n";

INSTANTIATE_TEST_SUITE_P(
    Layouts, LayoutTest,
    ::testing::Values(
        LayoutCase{"LinearBaseZero", ":020000040000FA\n" + kRecord + ":00000001FF\n", kLine, ""},
        LayoutCase{"SegmentBaseZero", kRecord + ":020000020000FC\n" + kRecord + ":00000001FF\n",
                   kLine + kLine, ""},
        LayoutCase{"StartLinear", kRecord + ":0400000500000100F6\n:00000001FF\n", kLine,
                   "in.hex:2: note: record type 05 (start linear address): the start address "
                   "00000100 is not carried by the listing, which has no place for it\n"},
        LayoutCase{"StartSegment", ":0400000300003800C1\n" + kRecord + ":00000001FF\n", kLine,
                   "in.hex:1: note: record type 03 (start segment address): the start address "
                   "0000:3800 is not carried by the listing, which has no place for it\n"},
        LayoutCase{"TwoStartRecords",
                   ":0400000512345678E3\n:0400000500000100F6\n" + kRecord + ":00000001FF\n", kLine,
                   "in.hex:1: note: record type 05 (start linear address): the start address "
                   "12345678 is not carried by the listing, which has no place for it; 1 more "
                   "start address record after it\n"},
        LayoutCase{"LowerCaseEndRecord", ":0300300002337a1e\n:00000001ff\n",
                   "03 0030:02 33 7a 00AF\r\n", ""},
        // Empty lines are skipped, as srec_cat, objcopy and python's intelhex
        // skip them, with one note that counts them.
        LayoutCase{"EmptyLineBetweenRecords", kRecord + "\n" + kRecord + ":00000001FF\n",
                   kLine + kLine,
                   "in.hex:2: note: an empty line was skipped, as other tools that read Intel HEX "
                   "skip it\n"},
        LayoutCase{"EmptyLinesOfEveryEnd",
                   "\r\n:0300300002337A1E\r\r\r\n\n:0300300002337A1E\r\n:00000001FF\r\n\r\n",
                   kLine + kLine,
                   "in.hex:1: note: 4 empty lines were skipped, the first here and the last at "
                   "line 5, as other tools that read Intel HEX skip them\n"},
        LayoutCase{"EmptyLinesAroundAStartAddress",
                   kRecord + "\n:0400000500000100F6\n\n:00000001FF\n", kLine,
                   "in.hex:2: note: 2 empty lines were skipped, the first here and the last at "
                   "line 4, as other tools that read Intel HEX skip them\n"
                   "in.hex:3: note: record type 05 (start linear address): the start address "
                   "00000100 is not carried by the listing, which has no place for it\n"},
        LayoutCase{"StartAddressBeforeAnEmptyLine",
                   ":0400000500000100F6\n" + kRecord + "\n:00000001FF\n", kLine,
                   "in.hex:1: note: record type 05 (start linear address): the start address "
                   "00000100 is not carried by the listing, which has no place for it\n"
                   "in.hex:3: note: an empty line was skipped, as other tools that read Intel HEX "
                   "skip it\n"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// An empty listing named as such gives the end-of-file record alone, as the
// window does.
TEST_F(CommandTest, EmptyListingGivesTheEndRecord) {
  const Outcome outcome = Run({"--to", "intel"});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out, ":00000001FF\r\n");
}

// Runs a shell command line in the test folder; returns its exit status.
int Shell(const fs::path& dir, const std::string& command) {
  const std::string line = "cd '" + dir.string() + "' && " + command;
  const int status = std::system(("bash -c \"" + line + "\"").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A name for one of the command's own descriptors writes to that
// descriptor where the shell left it: appending stays appending.
class OwnDescriptorTest : public CommandTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(OwnDescriptorTest, WritesWhereTheShellRedirected) {
  WriteFile(dir_ / "in.hex", kRecord + ":00000001FF\n");
  WriteFile(dir_ / "log.txt", "first\n");
  ASSERT_EQ(::symlink("/dev/stdout", (dir_ / "link-to-stdout").c_str()), 0);
  const std::string name = GetParam();
  const std::string redirect = name == "/dev/fd/5" ? "5>> log.txt" : ">> log.txt";
  EXPECT_EQ(Shell(dir_, std::string(QUARNEL_CONVERT_PATH) + " -o " + name + " in.hex " + redirect),
            0);
  EXPECT_EQ(ReadFile(dir_ / "log.txt"), "first\n" + kLine);
  EXPECT_EQ(Names(), (std::vector<std::string>{"in.hex", "link-to-stdout", "log.txt"}));
}

INSTANTIATE_TEST_SUITE_P(Names, OwnDescriptorTest,
                         ::testing::Values("/dev/stdout", "/dev/fd/1", "/proc/self/fd/1",
                                           "link-to-stdout", "/dev/fd/5", "/proc/thread-self/fd/1",
                                           "/proc/self/fd//1", "/proc/self/fd/./1",
                                           "/proc/self/../self/fd/1"),
                         [](const auto& testCase) {
                           std::string name;
                           for (const char c : std::string_view(testCase.param))
                             name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

// Output appended to the input file itself grows it while it is read: the
// run says so, and that the whole listing was written behind the records,
// which are read as they were.
TEST_F(CommandTest, OutputAppendedToItsOwnInput) {
  const std::string records = kRecord + kRecord + ":00000001FF\n";
  WriteFile(dir_ / "f.hex", records);
  EXPECT_EQ(Shell(dir_, std::string(QUARNEL_CONVERT_PATH) + " f.hex >> f.hex 2> err.txt"), 3);
  EXPECT_EQ(ReadFile(dir_ / "err.txt"),
            "quarnel-convert: f.hex: the output went into the input file itself, which grew by "
            "it while it was read; the whole output was written, behind the input's own text\n");
  EXPECT_EQ(ReadFile(dir_ / "f.hex"), records + kLine + kLine);
}

// A byte-order mark that arrives alone on a pipe is no empty input: a
// short read is not the end, and the records after it are converted.
TEST_F(CommandTest, AByteOrderMarkAloneOnAPipeWaitsForTheRest) {
  int in[2];
  ASSERT_EQ(::pipe(in), 0);
  const fs::path out = dir_ / "out.lst";
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(in[0], 0);
    ::close(in[0]);
    ::close(in[1]);
    ::execl(QUARNEL_CONVERT_PATH, QUARNEL_CONVERT_PATH, "-o", out.c_str(), nullptr);
    ::_exit(127);
  }
  ASSERT_EQ(::write(in[1], "\xEF\xBB\xBF", 3), 3);
  // The command has taken the mark when the pipe holds nothing more: only
  // then comes the rest.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (int waiting = 1; waiting > 0;) {
    ASSERT_EQ(::ioctl(in[0], FIONREAD, &waiting), 0);
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the command never read the mark";
    if (waiting > 0) ::sched_yield();
  }
  const std::string records = kRecord + ":00000001FF\n";
  ASSERT_EQ(::write(in[1], records.data(), records.size()), static_cast<ssize_t>(records.size()));
  ::close(in[1]);
  ::close(in[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadFile(out), kLine);
}

// Standard input that the shell has read a line of is converted from there
// on, and its size is counted from there when the command checks that the
// file did not change.
TEST_F(CommandTest, StandardInputReadInPartByTheShell) {
  WriteFile(dir_ / "in.hex", "# made by a tool\n" + kRecord + ":00000001FF\n");
  EXPECT_EQ(Shell(dir_, "{ read -r header; " + std::string(QUARNEL_CONVERT_PATH) +
                            " > out.lst 2> err.txt; } < in.hex"),
            0)
      << ReadFile(dir_ / "err.txt");
  EXPECT_EQ(ReadFile(dir_ / "out.lst"), kLine);
}

// A name with control characters in it is shown escaped, so that the
// message stays one line.
TEST_F(CommandTest, ControlCharactersInNamesAreEscaped) {
  WriteFile(dir_ / "a\nb\\c\x1b.hex", ":0300300002337A00\n");
  const Outcome outcome = Run({"a\nb\\c\x1b.hex"});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "a\\nb\\\\c\\033.hex:1: checksum is 00, the record's bytes need 1E\n");
  const Outcome missing = Run({"-o", "x\ty/out.lst", "a\nb\\c\x1b.hex"});
  EXPECT_EQ(missing.err, "quarnel-convert: x\\ty/out.lst: No such file or directory\n");
  // C1 control characters, alone or in UTF-8, are escaped too; a letter
  // whose UTF-8 form holds a byte of that range is not.
  const Outcome c1 = Run({"\xC3\x84-\x9B[31m-\xC2\x85.hex"});
  EXPECT_EQ(c1.err,
            "quarnel-convert: \xC3\x84-\\233[31m-\\302\\205.hex: No such file or directory\n");
  // Bytes that begin no well-formed UTF-8 sequence are escaped as well: a
  // lone 0xFF, a lead byte cut short, an overlong form.
  const Outcome broken = Run({"a\xFF-\xC3-\xC0\xAF.hex"});
  EXPECT_EQ(broken.err,
            "quarnel-convert: a\\377-\\303-\\300\\257.hex: No such file or directory\n");
}

// A file cut short by another program while the command reads it ends the
// run with a read failure, not a signal, and -o keeps the old file.
class ChangingInputTest : public CommandTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ChangingInputTest, EndsWithAReadFailure) {
  const bool toFile = GetParam();
  const std::string record = ":1000000082B70EEE7F1A5039BEF07EC2347F066E84\n";
  {
    std::ofstream in(dir_ / "in.hex", std::ios::binary);
    for (int i = 0; i < (2 << 20); ++i) in << record;  // 90 MB
    in << ":00000001FF\n";
  }
  WriteFile(dir_ / "out.lst", "old");
  int out[2], err[2];
  ASSERT_EQ(::pipe(out), 0);
  ASSERT_EQ(::pipe(err), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    for (int fd : {out[0], out[1], err[0], err[1]}) ::close(fd);
    if (::chdir(dir_.c_str()) != 0) ::_exit(126);
    if (toFile) {
      ::execl(QUARNEL_CONVERT_PATH, QUARNEL_CONVERT_PATH, "-o", "out.lst", "in.hex", nullptr);
    } else {
      ::execl(QUARNEL_CONVERT_PATH, QUARNEL_CONVERT_PATH, "in.hex", nullptr);
    }
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  if (toFile) {
    // Stopped once its temporary file has grown: it is in the middle.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool started = false;
    while (!started && std::chrono::steady_clock::now() < deadline) {
      for (const auto& entry : fs::directory_iterator(dir_)) {
        std::error_code error;
        if (entry.path().filename().string().starts_with(".out.lst.") &&
            entry.file_size(error) > 0 && !error) {
          started = true;
        }
      }
    }
    ASSERT_TRUE(started);
    ::kill(child, SIGSTOP);
  } else {
    // Its output is not read: it waits with a full pipe after its first
    // block, having read only the start of the file.
    char first;
    ASSERT_EQ(::read(out[0], &first, 1), 1);
  }
  fs::resize_file(dir_ / "in.hex", 1 << 20);
  if (toFile) ::kill(child, SIGCONT);
  char buffer[65536];
  while (::read(out[0], buffer, sizeof buffer) > 0) {
  }
  std::string errors;
  for (ssize_t n; (n = ::read(err[0], buffer, sizeof buffer)) > 0;)
    errors.append(buffer, static_cast<std::size_t>(n));
  ::close(out[0]);
  ::close(err[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 3);
  EXPECT_EQ(errors, toFile ? "quarnel-convert: in.hex: the file changed while it was read; "
                             "nothing was written\n"
                           : "quarnel-convert: in.hex: the file changed while it was read; "
                             "the output is incomplete\n");
  EXPECT_EQ(ReadFile(dir_ / "out.lst"), "old");
  EXPECT_EQ(Names(), (std::vector<std::string>{"in.hex", "out.lst"}));
}

INSTANTIATE_TEST_SUITE_P(Outputs, ChangingInputTest, ::testing::Bool(),
                         [](const auto& testCase) { return testCase.param ? "ToFile" : "ToPipe"; });

// The temporary file goes when the command is ended by a signal while it
// waits for more input, and the command ends as that signal ends it.
class SignalTest : public CommandTest, public ::testing::WithParamInterface<int> {};

TEST_P(SignalTest, RemovesTheTemporaryFile) {
  const int signal = GetParam();
  WriteFile(dir_ / "out.lst", "old");
  int in[2];
  ASSERT_EQ(::pipe(in), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(in[0], 0);
    ::close(in[0]);
    ::close(in[1]);
    if (::chdir(dir_.c_str()) != 0) ::_exit(126);
    // SIGQUIT would leave a core file in the folder.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    ::execl(QUARNEL_CONVERT_PATH, QUARNEL_CONVERT_PATH, "-o", "out.lst", nullptr);
    ::_exit(127);
  }
  ::close(in[0]);
  const std::string line = ":0300300002337A1E\n";
  ASSERT_EQ(::write(in[1], line.data(), line.size()), static_cast<ssize_t>(line.size()));
  // Its temporary file, named as the command's own, shows that it runs.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  bool seen = false;
  while (!seen && std::chrono::steady_clock::now() < deadline) {
    for (const auto& entry : fs::directory_iterator(dir_))
      seen |= entry.path().filename().string().starts_with(".out.lst.quarnel-");
  }
  ASSERT_TRUE(seen) << "no temporary file .out.lst.quarnel-XXXXXX";
  ::kill(child, signal);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(in[1]);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), signal);
  EXPECT_EQ(ReadFile(dir_ / "out.lst"), "old");
  EXPECT_EQ(Names(), (std::vector<std::string>{"out.lst"}));
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalTest,
                         ::testing::Values(SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE, SIGALRM,
                                           SIGUSR1, SIGUSR2, SIGXFSZ),
                         [](const auto& testCase) {
                           return std::string(::sigabbrev_np(testCase.param));
                         });

// A folder deeper than the system's longest path below `dir`; gives its path
// and leaves it open in `folder`.
std::string MakeDeepFolder(const fs::path& dir, int& folder) {
  std::string deep = dir.string();
  const std::string part(200, 'd');
  folder = ::open(dir.c_str(), O_PATH | O_DIRECTORY);
  while (deep.size() <= 5000) {
    ::mkdirat(folder, part.c_str(), 0700);
    const int next = ::openat(folder, part.c_str(), O_PATH | O_DIRECTORY);
    ::close(folder);
    folder = next;
    deep += "/" + part;
  }
  return deep;
}

// A target deeper than the system's longest path is still replaced whole:
// a failed run leaves it as it was, a good one replaces it.
TEST_F(CommandTest, PathsLongerThanTheSystemTakes) {
  int folder = -1;
  const std::string deep = MakeDeepFolder(dir_, folder);
  ASSERT_GE(folder, 0);
  const std::string part(200, 'd');
  const int old = ::openat(folder, "out.lst", O_WRONLY | O_CREAT, 0600);
  ASSERT_EQ(::write(old, "old", 3), 3);
  ::close(old);
  const std::string target = deep + "/out.lst";
  std::string records;
  for (int i = 0; i < 10; ++i) records += ":0300300002337A1E\n";
  const Outcome failed = Run({"-o", target}, records + ":0300300002337A00\n:00000001FF\n");
  EXPECT_EQ(failed.status, 1) << failed.err;
  auto readDeep = [&] {
    std::string text;
    const int fd = ::openat(folder, "out.lst", O_RDONLY);
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
      text.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return text;
  };
  EXPECT_EQ(readDeep(), "old");
  const Outcome good = Run({"-o", target}, records + ":00000001FF\n");
  EXPECT_EQ(good.status, 0) << good.err;
  EXPECT_EQ(readDeep().size(), 10u * 23u);
  ::close(folder);
  // rm walks a tree of any depth, which the test's own clean-up cannot.
  EXPECT_EQ(std::system(("rm -rf '" + (dir_ / part).string() + "'").c_str()), 0);
}

// The replacement keeps the old file's access control list and extended
// attributes.
TEST_F(CommandTest, ReplacementKeepsAccessListAndAttributes) {
  WriteFile(dir_ / "out.lst", "old");
  fs::permissions(dir_ / "out.lst", fs::perms::owner_read | fs::perms::owner_write);
  const std::string file = (dir_ / "out.lst").string();
  auto shell = [](const std::string& command) { return std::system(command.c_str()) == 0; };
  if (!shell("setfacl -m u:1000:rw '" + file + "' 2>/dev/null") ||
      !shell("setfattr -n user.origin -v build-42 '" + file + "' 2>/dev/null")) {
    GTEST_SKIP() << "no access control lists or user attributes on this file system";
  }
  const std::string before = dir_ / "acl.before";
  ASSERT_TRUE(shell("getfacl -cn '" + file + "' > '" + before + "' 2>/dev/null"));
  const Outcome outcome = Run({"-o", "out.lst", (kData / "sound.hex").string()});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(ReadFile(dir_ / "out.lst"), ReadFile(kData / "sound.verovev"));
  const std::string after = dir_ / "acl.after";
  ASSERT_TRUE(shell("getfacl -cn '" + file + "' > '" + after + "' 2>/dev/null"));
  EXPECT_EQ(ReadFile(after), ReadFile(before));
  EXPECT_NE(ReadFile(after).find("user:1000:rw-"), std::string::npos) << ReadFile(after);
  EXPECT_TRUE(shell("getfattr --only-values -n user.origin '" + file +
                    "' 2>/dev/null | grep -qx build-42"));
}

// A new file gets what a file made by the shell in that folder gets, the
// folder's default access list included, and a replaced one keeps its own
// list: none here, though the folder's default list names a user.
TEST_F(CommandTest, FilesGetWhatTheFolderGives) {
  const std::string folder = (dir_ / "private").string();
  fs::create_directory(folder);
  WriteFile(dir_ / "private" / "old.lst", "old");
  auto shell = [](const std::string& command) { return std::system(command.c_str()) == 0; };
  if (!shell("setfacl -d -m u::rw,u:nobody:rw,g::---,o::---,m::rw '" + folder + "' 2>/dev/null")) {
    GTEST_SKIP() << "no access control lists on this file system";
  }
  auto list = [&](const std::string& name) {
    const std::string listed = (dir_ / "acl.txt").string();
    shell("getfacl -c -n '" + folder + "/" + name + "' > '" + listed + "' 2>/dev/null");
    return ReadFile(listed);
  };
  const std::string oldList = list("old.lst");
  ASSERT_TRUE(shell("echo x > '" + folder + "/by-shell.lst'"));
  const std::string input = (kData / "sound.hex").string();
  EXPECT_EQ(Run({"-o", "private/new.lst", input}).status, 0);
  EXPECT_EQ(Run({"-o", "private/old.lst", input}).status, 0);
  EXPECT_EQ(list("new.lst"), list("by-shell.lst"));
  EXPECT_NE(list("new.lst").find("user:65534:rw-"), std::string::npos) << list("new.lst");
  EXPECT_EQ(list("old.lst"), oldList);
  EXPECT_EQ(oldList.find("user:65534"), std::string::npos) << oldList;
}

TEST_F(CommandTest, NulBytesPassThroughLeniently) {
  const Outcome outcome = Run(
      {"--lenient"}, std::string(":0300300002337A1E\0junk\n:02000000\0\0FE\n:00000001FF\n", 49));
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out, std::string("03 0030:02 33 7A 00AF\r\n02 0000:\0\0 FE 00FE\r\n", 43));
}

TEST_F(CommandTest, HelpAndVersionGoToStandardOutput) {
  const Outcome help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: quarnel-convert")) << help.out;
  // The GNU form: every option, where to report bugs and the home page.
  for (const char* part : {"--to verovev", "--to intel", "--lenient", "-o FILE", "--help",
                           "--version", "\nReport bugs to: <" QUARNEL_BUG_URL ">\n",
                           "\nQuarnel home page: <" QUARNEL_HOMEPAGE ">\n"})
    EXPECT_NE(help.out.find(part), std::string::npos) << part;
  EXPECT_EQ(help.err, "");
  const Outcome version = Run({"--version"});
  EXPECT_EQ(version.status, 0);
  // The GNU form: name and version, copyright, licence, no warranty.
  EXPECT_TRUE(version.out.starts_with("quarnel-convert " QUARNEL_VERSION "\nCopyright (C) "))
      << version.out;
  EXPECT_NE(version.out.find("\nLicense GPLv3+: "), std::string::npos) << version.out;
  EXPECT_NE(version.out.find("NO WARRANTY"), std::string::npos) << version.out;
}

TEST_F(CommandTest, OutputFileIsWrittenQuietly) {
  const Outcome outcome = Run({"-o", "out.hex", (kData / "sound.hex").string()});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out + outcome.err, "");
  EXPECT_EQ(ReadFile(dir_ / "out.hex"), ReadFile(kData / "sound.verovev"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"out.hex"}));
}

TEST_F(CommandTest, ReplacedOutputKeepsItsPermissions) {
  WriteFile(dir_ / "out.hex", "old");
  fs::permissions(dir_ / "out.hex",
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_EQ(Run({"-o", "out.hex", (kData / "sound.hex").string()}).status, 0);
  EXPECT_EQ(fs::status(dir_ / "out.hex").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(CommandTest, FailedConversionLeavesOutputFileUntouched) {
  WriteFile(dir_ / "out.hex", "precious");
  const Outcome outcome = Run({"-o", "out.hex", (kData / "noend.hex").string()});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(ReadFile(dir_ / "out.hex"), "precious");
  EXPECT_EQ(Names(), (std::vector<std::string>{"out.hex"}));
}

TEST_F(CommandTest, FullDiskLeavesOutputFileUntouched) {
  WriteFile(dir_ / "out.hex", "precious");
  const Outcome outcome = Run({"-o", "out.hex", (kData / "sound.hex").string()}, "", 100);
  EXPECT_EQ(outcome.status, 3);
  EXPECT_TRUE(outcome.err.starts_with("quarnel-convert: out.hex: File too large")) << outcome.err;
  EXPECT_EQ(ReadFile(dir_ / "out.hex"), "precious");
  EXPECT_EQ(Names(), (std::vector<std::string>{"out.hex"}));
}

TEST_F(CommandTest, UnreadableFileIsAnInputError) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  WriteFile(dir_ / "secret.hex", ":00000001FF\n");
  fs::permissions(dir_ / "secret.hex", fs::perms::none);
  const Outcome outcome = Run({"secret.hex"});
  EXPECT_EQ(outcome.status, 3);
  EXPECT_EQ(outcome.err, "quarnel-convert: secret.hex: Permission denied\n");
}

// What `-o` does to every kind of thing that may stand at its name: a regular
// file is replaced whole, links stay links and lead to the file that is
// written, devices and pipes are written where they are, and nothing is left
// beside them.
struct TargetCase {
  const char* name;
  // Makes what stands in the folder before the run and returns the -o
  // argument; an empty text skips the case (with the reason in `skip`).
  std::function<std::string(const fs::path& dir, std::string& skip)> prepare;
  int status;
  std::string errorStart;
  // Names in the folder and the kind each must be afterwards.
  std::vector<std::pair<std::string, fs::file_type>> kinds;
  // Where the converted text must arrive: a name in the folder, "<pipe>" for
  // the pipe's reader, "<stdout>" for standard output, or "" for nowhere.
  std::string arrives;
  // A file that must still hold "old".
  std::string untouched;
};

// Names the case in test names and messages, the same on every run.
void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.name; }

std::future<std::string> gPipeReader;

std::string MakePipeWithReader(const fs::path& dir, std::string& skip) {
  if (::mkfifo((dir / "fifo").c_str(), 0600) != 0) {
    skip = "cannot make a named pipe here";
    return "";
  }
  gPipeReader = std::async(std::launch::async, [path = dir / "fifo"] {
    const int fd = ::open(path.c_str(), O_RDONLY);
    std::string got;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
      got.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return got;
  });
  return "fifo";
}

std::string MakeDeepPipeWithReader(const fs::path& dir, std::string& skip) {
  int folder = -1;
  const std::string deep = MakeDeepFolder(dir, folder);
  if (::mkfifoat(folder, "fifo", 0600) != 0) {
    skip = "cannot make a named pipe here";
    return "";
  }
  gPipeReader = std::async(std::launch::async, [folder] {
    const int fd = ::openat(folder, "fifo", O_RDONLY);
    std::string got;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
      got.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    ::close(folder);
    return got;
  });
  return deep + "/fifo";
}

std::string MakeDeepLinkToDevice(const fs::path& dir, std::string& skip) {
  if (::mknod((dir / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
    skip = "mknod needs root";
    return "";
  }
  int folder = -1;
  const std::string deep = MakeDeepFolder(dir, folder);
  const bool linked = ::symlinkat((dir / "null").c_str(), folder, "null-link") == 0;
  ::close(folder);
  if (!linked) {
    skip = "cannot make a link there";
    return "";
  }
  return deep + "/null-link";
}

std::string MakeDevice(const fs::path& dir, std::string& skip) {
  // A null device of our own: the system's own /dev stays out of the tests.
  if (::mknod((dir / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
    skip = "mknod needs root";
    return "";
  }
  return "null";
}

class OutputTargetTest : public CommandTest, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(OutputTargetTest, KeepsWhatStandsThere) {
  const TargetCase& c = GetParam();
  std::string skip;
  const std::string target = c.prepare(dir_, skip);
  if (target.empty()) {
    GTEST_SKIP() << skip;
  }
  pipeStdout_ = c.arrives == "<stdout>";
  const Outcome outcome = Run({"-o", target, (kData / "sound.hex").string()});
  EXPECT_EQ(outcome.status, c.status) << outcome.err;
  EXPECT_TRUE(outcome.err.starts_with(c.errorStart)) << outcome.err;

  const std::string converted = ReadFile(kData / "sound.verovev");
  if (c.arrives == "<pipe>") {
    EXPECT_EQ(gPipeReader.get(), converted);
  } else if (c.arrives == "<stdout>") {
    EXPECT_EQ(outcome.out, converted);
  } else if (!c.arrives.empty()) {
    EXPECT_EQ(ReadFile(dir_ / c.arrives), converted);
  }
  if (!c.untouched.empty()) {
    EXPECT_EQ(ReadFile(dir_ / c.untouched), "old");
  }
  std::vector<std::string> names;
  for (const auto& [name, kind] : c.kinds) {
    EXPECT_EQ(fs::symlink_status(dir_ / name).type(), kind) << name;
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(Names(), names) << "nothing more, no temporary file";
}

const auto kFile = fs::file_type::regular;
const auto kLink = fs::file_type::symlink;
const auto kFolder = fs::file_type::directory;

INSTANTIATE_TEST_SUITE_P(
    Kinds, OutputTargetTest,
    ::testing::Values(
        TargetCase{"NothingThere",
                   [](const fs::path&, std::string&) { return "out.lst"; },
                   0,
                   "",
                   {{"out.lst", kFile}},
                   "out.lst",
                   ""},
        TargetCase{"RegularFile",
                   [](const fs::path& dir, std::string&) {
                     WriteFile(dir / "out.lst", "old");
                     return "out.lst";
                   },
                   0,
                   "",
                   {{"out.lst", kFile}},
                   "out.lst",
                   ""},
        TargetCase{"Link",
                   [](const fs::path& dir, std::string&) {
                     WriteFile(dir / "real.lst", "old");
                     fs::create_symlink("real.lst", dir / "link.lst");
                     return "link.lst";
                   },
                   0,
                   "",
                   {{"link.lst", kLink}, {"real.lst", kFile}},
                   "real.lst",
                   ""},
        TargetCase{"DanglingLink",
                   [](const fs::path& dir, std::string&) {
                     fs::create_symlink("made.lst", dir / "link.lst");
                     return "link.lst";
                   },
                   0,
                   "",
                   {{"link.lst", kLink}, {"made.lst", kFile}},
                   "made.lst",
                   ""},
        TargetCase{"ChainOfLinksIntoAFolder",
                   [](const fs::path& dir, std::string&) {
                     fs::create_directory(dir / "sub");
                     WriteFile(dir / "sub" / "real.lst", "old");
                     fs::create_symlink("real.lst", dir / "sub" / "second");
                     fs::create_symlink("sub/second", dir / "first");
                     return "first";
                   },
                   0,
                   "",
                   {{"first", kLink}, {"sub", kFolder}},
                   "sub/real.lst",
                   ""},
        TargetCase{"NamedPipeWithReader",
                   MakePipeWithReader,
                   0,
                   "",
                   {{"fifo", fs::file_type::fifo}},
                   "<pipe>",
                   ""},
        TargetCase{"Device", MakeDevice, 0, "", {{"null", fs::file_type::character}}, "", ""},
        // Deeper than the system's longest path, the same as a short path.
        TargetCase{"DeepNamedPipe",
                   MakeDeepPipeWithReader,
                   0,
                   "",
                   {{std::string(200, 'd'), kFolder}},
                   "<pipe>",
                   ""},
        TargetCase{"DeepLinkToDevice",
                   MakeDeepLinkToDevice,
                   0,
                   "",
                   {{"null", fs::file_type::character}, {std::string(200, 'd'), kFolder}},
                   "",
                   ""},
        TargetCase{"LinkToStandardOutput",
                   [](const fs::path& dir, std::string&) {
                     fs::create_symlink("/proc/self/fd/1", dir / "stdout");
                     return "stdout";
                   },
                   0,
                   "",
                   {{"stdout", kLink}},
                   "<stdout>",
                   ""},
        TargetCase{"Folder",
                   [](const fs::path& dir, std::string&) {
                     fs::create_directory(dir / "sub");
                     return "sub";
                   },
                   3,
                   "quarnel-convert: sub: Is a directory",
                   {{"sub", kFolder}},
                   "",
                   ""},
        TargetCase{"ReadOnlyFile",
                   [](const fs::path& dir, std::string&) {
                     WriteFile(dir / "out.lst", "old");
                     fs::permissions(dir / "out.lst", fs::perms::owner_read);
                     return "out.lst";
                   },
                   3,
                   "quarnel-convert: out.lst: Permission denied",
                   {{"out.lst", kFile}},
                   "",
                   "out.lst"},
        TargetCase{"ReadOnlyFolder",
                   [](const fs::path& dir, std::string&) {
                     fs::create_directory(dir / "sub");
                     WriteFile(dir / "sub" / "out.lst", "old");
                     fs::permissions(dir / "sub", fs::perms::owner_read | fs::perms::owner_exec);
                     return "sub/out.lst";
                   },
                   3,
                   "quarnel-convert: sub/out.lst: Permission denied",
                   {{"sub", kFolder}},
                   "",
                   "sub/out.lst"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Lines of any length, an endless one included, cost the same little memory.
// The input comes through a pipe from a writer that stops when the command
// stops reading.
struct StreamCase {
  const char* name;
  std::vector<std::string> args;
  std::string before;     // what the line begins with
  char fill;              // the line's character
  std::size_t fillBytes;  // how many of them, or 0 for no end
  std::string after;      // what follows the long line
  int status;
  std::string out;
  std::string errorStart;
};

// Names the case in test names and messages, the same on every run.
void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.name; }

struct StreamOutcome {
  Outcome outcome;
  long peakKilobytes = 0;
};

StreamOutcome RunOnStream(const std::vector<std::string>& args, const std::string& before,
                          char fill, std::size_t fillBytes, const std::string& after) {
  const std::string peakFile =
      (fs::temp_directory_path() / ("quarnel-peak-" + std::to_string(::getpid()))).string();
  int in[2], out[2], err[2];
  if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) ::close(fd);
    // GNU time measures the command alone: the peak of a child of ours
    // would count the copy of this test that fork made.
    std::vector<const char*> argv{"/usr/bin/time",     "-f", "%M", "-o", peakFile.c_str(),
                                  QUARNEL_CONVERT_PATH};
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    argv.push_back(nullptr);
    ::execv(argv[0], const_cast<char* const*>(argv.data()));
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  auto writer = std::async(std::launch::async, [&] {
    ::signal(SIGPIPE, SIG_IGN);
    const std::string block(1 << 20, fill);
    bool open = ::write(in[1], before.data(), before.size()) == static_cast<ssize_t>(before.size());
    for (std::size_t sent = 0; open && (fillBytes == 0 || sent < fillBytes); sent += block.size()) {
      const std::size_t size =
          fillBytes == 0 ? block.size() : std::min(block.size(), fillBytes - sent);
      open = ::write(in[1], block.data(), size) == static_cast<ssize_t>(size);
    }
    if (open && ::write(in[1], after.data(), after.size()) < 0) open = false;
    ::close(in[1]);
  });
  auto drain = [](int fd) {
    std::string text;
    char buffer[65536];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
      text.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return text;
  };
  auto errors = std::async(std::launch::async, drain, err[0]);
  StreamOutcome result;
  result.outcome.out = drain(out[0]);
  result.outcome.err = errors.get();
  int status = 0;
  ::waitpid(child, &status, 0);
  writer.get();
  result.outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  // The last line holds the figure, after a note on a failed command's status.
  std::istringstream lines(ReadFile(peakFile));
  for (std::string line; std::getline(lines, line);) result.peakKilobytes = std::atol(line.c_str());
  fs::remove(peakFile);
  return result;
}

class LongLineTest : public ::testing::TestWithParam<StreamCase> {};

TEST_P(LongLineTest, ConvertsInLittleMemory) {
  const StreamCase& c = GetParam();
  const StreamOutcome result = RunOnStream(c.args, c.before, c.fill, c.fillBytes, c.after);
  EXPECT_EQ(result.outcome.status, c.status) << result.outcome.err;
  EXPECT_TRUE(result.outcome.err.starts_with(c.errorStart)) << result.outcome.err;
  EXPECT_EQ(result.outcome.out, c.out);
  // Far below the length of the line, even under the sanitizers; the
  // benchmark measures the real figure.
  EXPECT_LT(result.peakKilobytes, 100 * 1024);
}

std::string Repeat(const std::string& text, int times) {
  std::string result;
  for (int i = 0; i < times; ++i) result += text;
  return result;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LongLineTest,
    ::testing::Values(StreamCase{"IntelRecordOf200MB",
                                 {"--lenient", "--to", "verovev"},
                                 ":",
                                 'A',
                                 200 << 20,
                                 "\n:00000001FF\n",
                                 0,
                                 "AA AAAA:" + Repeat("AA ", 170) + "70E4\r\n",
                                 ""},
                      StreamCase{"ListingLineOf200MB",
                                 {"--lenient", "--to", "intel"},
                                 "",
                                 'A',
                                 200 << 20,
                                 "\n",
                                 0,
                                 ":AAAAAA00" + Repeat("AA", 170) + "1E\r\n:00000001FF\r\n",
                                 ""},
                      StreamCase{"ZerosOf300MBAsListing",
                                 {"--lenient"},
                                 "",
                                 '\0',
                                 300 << 20,
                                 "\r\n",
                                 0,
                                 std::string(":\0\0\0\0\0\0"
                                             "0000\r\n:00000001FF\r\n",
                                             26),
                                 ""},
                      // An endless line that cannot be a record stops the run at once.
                      StreamCase{"EndlessZerosAsIntel",
                                 {"--lenient", "--to", "verovev"},
                                 "",
                                 '\0',
                                 0,
                                 "",
                                 1,
                                 "",
                                 "-:1: not an Intel HEX record"},
                      // Checked, a line too long for its format stops the run
                      // as soon as its start is seen.
                      StreamCase{"EndlessRecordChecked",
                                 {"--to", "verovev"},
                                 ":",
                                 'A',
                                 0,
                                 "",
                                 1,
                                 "",
                                 "-:1: the record is more than 1023 characters long, its byte "
                                 "count AA needs 351\n"},
                      StreamCase{"EndlessListingLineChecked",
                                 {"--to", "intel"},
                                 "",
                                 '0',
                                 0,
                                 "",
                                 1,
                                 "",
                                 "-:1: the line is more than 1023 characters long, its byte "
                                 "count 00 needs 12\n"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Input that stays open after what it holds, as a terminal, a device or a
// pipe whose writer waits does: the command ends at the end record or at
// the first bad line, as reading line by line does, without waiting for
// more. The writer keeps the pipe open until the command has ended.
struct OpenInputCase {
  const char* name;
  std::vector<std::string> args;
  // Written one after the other in pieces of 4 KB, each once the command
  // has read all before it.
  std::vector<std::string> parts;
  int status;
  std::string out;
  std::string errorStart;
  int runs = 1;  // a fault between the threads shows in some runs only
};

void PrintTo(const OpenInputCase& c, std::ostream* os) { *os << c.name; }

class OpenInputTest : public CommandTest, public ::testing::WithParamInterface<OpenInputCase> {};

TEST_P(OpenInputTest, EndsWithoutWaitingForMore) {
  const OpenInputCase& c = GetParam();
  const fs::path out = dir_ / "out.txt", err = dir_ / "err.txt";
  for (int run = 0; run < c.runs; ++run) {
    int in[2];
    ASSERT_EQ(::pipe(in), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      ::dup2(in[0], 0);
      ::close(in[0]);
      ::close(in[1]);
      ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
      ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
      std::vector<char*> argv{const_cast<char*>(QUARNEL_CONVERT_PATH)};
      for (const std::string& arg : c.args) argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      ::execv(QUARNEL_CONVERT_PATH, argv.data());
      ::_exit(127);
    }
    // The write end tells how much the pipe holds; a write after the
    // command has ended fails instead of waiting.
    ::close(in[0]);
    auto ended = std::async(std::launch::async, [child] {
      int status = 0;
      ::waitpid(child, &status, 0);
      return status;
    });
    // Only a guard: the command ends at once, or waits for ever.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    ::signal(SIGPIPE, SIG_IGN);
    for (const std::string& part : c.parts) {
      for (int waiting = 1; waiting > 0 && std::chrono::steady_clock::now() < deadline;) {
        ASSERT_EQ(::ioctl(in[1], FIONREAD, &waiting), 0);
        if (waiting > 0) ::sched_yield();
      }
      for (std::size_t at = 0; at < part.size(); at += 4096) {
        const std::size_t size = std::min<std::size_t>(4096, part.size() - at);
        if (::write(in[1], part.data() + at, size) != static_cast<ssize_t>(size)) break;
      }
    }
    const bool endedInTime = ended.wait_until(deadline) == std::future_status::ready;
    if (!endedInTime) ::kill(child, SIGKILL);
    const int status = ended.get();
    ::close(in[1]);
    ASSERT_TRUE(endedInTime) << "the command waited for more input, run " << run;
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.status) << ReadFile(err);
    EXPECT_EQ(ReadFile(out), c.out);
    EXPECT_TRUE(ReadFile(err).starts_with(c.errorStart)) << ReadFile(err);
  }
}

std::vector<OpenInputCase> OpenInputCases() {
  const std::string sound = ReadFile(kData / "sound.hex");
  // About 180 KB, the writer waiting inside the end record.
  const std::string records = Repeat(kRecord, 9500);
  return {
      {"EndRecordThenOpen", {}, {sound}, 0, ReadFile(kData / "sound.verovev"), ""},
      {"BadLineThenOpen",
       {"--to", "verovev"},
       {"garbage\r\n"},
       1,
       "",
       "-:1: the record starts with 'g', not ':'"},
      {"PauseInsideTheEndRecord",
       {"--to", "verovev"},
       {records + ":00000001", "FF\r\n"},
       0,
       Repeat(kLine, 9500),
       ""},
      {"TooLongARecordThenOpen",
       {"--to", "verovev"},
       {":" + std::string(3000, 'A')},
       1,
       "",
       "-:1: the record is more than 1023 characters long"},
      // A device that never ends, read on every thread: the rest of its first
      // line is not read once that line has stopped the run.
      {"EndlessZeros",
       {"--to", "verovev", "/dev/zero"},
       {},
       1,
       "",
       "/dev/zero:1: the record starts with byte 00, not ':'",
       10},
  };
}

INSTANTIATE_TEST_SUITE_P(Inputs, OpenInputTest, ::testing::ValuesIn(OpenInputCases()),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
