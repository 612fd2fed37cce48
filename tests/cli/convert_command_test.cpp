#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "quarnel_version.h"

namespace fs = std::filesystem;

namespace {

const fs::path kData = QUARNEL_CLI_DATA;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// A fresh folder for each test, removed afterwards.
class CommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "quarnel-cli-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs quarnel-convert as a user would, with `input` as standard input.
  // A positive fileSizeLimit makes writes beyond it fail as on a full disk.
  Outcome Run(const std::vector<std::string>& args, const std::string& input = "",
              long fileSizeLimit = 0) {
    const fs::path in = dir_ / ".stdin", out = dir_ / ".stdout", err = dir_ / ".stderr";
    WriteFile(in, input);
    const pid_t child = ::fork();
    if (child == 0) {
      ::dup2(::open(in.c_str(), O_RDONLY), 0);
      ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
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
    int status = 0;
    ::waitpid(child, &status, 0);
    Outcome outcome;
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    outcome.out = ReadFile(out);
    outcome.err = ReadFile(err);
    fs::remove(in);
    fs::remove(out);
    fs::remove(err);
    return outcome;
  }

  // The names in the test folder, so that left-over temporary files show.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
};

struct ConversionCase {
  const char* name;
  std::vector<std::string> args;  // "@data/" is replaced by the data folder
  const char* stdinFile;          // from the data folder, or nullptr
  const char* expectedFile;
};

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
        ConversionCase{"IntelFileFoundByFirstLine", {"@data/test.hex"}, nullptr, "test.verovev"},
        ConversionCase{"IntelFromStandardInput", {}, "test.hex", "test.verovev"},
        ConversionCase{"IntelFromDash", {"-"}, "test.hex", "test.verovev"},
        ConversionCase{"IntelNamed", {"--to", "verovev", "@data/test.hex"}, nullptr, "test.verovev"},
        ConversionCase{"IntelNamedWithEquals", {"--to=verovev", "-o", "-", "@data/test.hex"},
                       nullptr, "test.verovev"},
        ConversionCase{"ListingFoundByFirstLine", {"@data/test.verovev"}, nullptr, "test.back.hex"},
        ConversionCase{"ListingNamed", {"--to", "intel"}, "test.verovev", "test.back.hex"}),
    [](const auto& info) { return std::string(info.param.name); });

struct FailureCase {
  const char* name;
  std::vector<std::string> args;
  std::string input;
  int status;
  std::string errorStart;  // the standard error output begins with this
  std::string out;         // what standard output holds
};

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
        FailureCase{"NoEndRecord", {"-"}, ReadFile(kData / "noend.hex"), 1,
                    "-:3: the input ends without the end-of-file record :00000001FF",
                    ReadFile(kData / "test.verovev").substr(0, 20 + 2 * 62)},
        FailureCase{"NoEndRecordOnStdin", {}, ":0000000000\r\n", 1, "-:1: the input ends without",
                    "00 0000:0000\r\n"},
        FailureCase{"IntelRecordInListing", {}, ReadFile(kData / "bad.verovev"), 1,
                    "-:3: not a VEROVEV listing line", ReadFile(kData / "test.back.hex").substr(0, 17 + 45)},
        FailureCase{"ListingReadAsIntel", {"--to", "verovev"}, "03 0030:02 33 7A 00AF\n", 1,
                    "-:1: not an Intel HEX record", ""},
        FailureCase{"BinaryReadAsIntel", {"--to", "verovev"}, std::string("\x7F" "ELF\0\0\x01", 7),
                    1, "-:1: not an Intel HEX record", ""},
        FailureCase{"Utf16WithByteOrderMark", {}, std::string("\xFF\xFE:\0" "0\0" "0\0\r\0\n\0", 12), 1,
                    "-:2: not a VEROVEV listing line",
                    std::string(":\xFF\xFE\0" "0\0" "0" "00" "00" "\r\n", 13)},
        FailureCase{"OneLineOf10MB", {}, ":" + std::string(10 << 20, 'A'), 1,
                    "-:1: the input ends without",
                    "AA AAAA:" + [] { std::string s; for (int i = 0; i < 170; ++i) s += "AA "; return s; }() + "70E4\r\n"},
        FailureCase{"MissingFile", {"no-such.hex"}, "", 3,
                    "quarnel-convert: no-such.hex: No such file or directory", ""},
        FailureCase{"Folder", {"."}, "", 3, "quarnel-convert: .: Is a directory", ""},
        FailureCase{"OutputFolderMissing", {"-o", "nowhere/out.hex"}, "", 3,
                    "quarnel-convert: nowhere/out.hex: No such file or directory", ""},
        FailureCase{"UnknownDirection", {"--to", "srec"}, "", 2, "quarnel-convert: --to takes", ""},
        FailureCase{"DirectionMissing", {"--to"}, "", 2, "quarnel-convert: --to needs", ""},
        FailureCase{"OutputNameMissing", {"-o"}, "", 2, "quarnel-convert: -o needs", ""},
        FailureCase{"UnknownOption", {"-x"}, "", 2, "quarnel-convert: unknown option '-x'", ""},
        FailureCase{"TwoInputs", {"a", "b"}, "", 2, "quarnel-convert: only one input", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandTest, NulBytesPassThrough) {
  const Outcome outcome = Run({}, std::string(":0300300002337A1E\0junk\n:02000000\0\0FE\n:00000001FF\n", 49));
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out, std::string("03 0030:02 33 7A 00AF\r\n02 0000:\0\0 FE 00FE\r\n", 43));
}

TEST_F(CommandTest, EmptyInputIsAnEmptyListing) {
  const Outcome outcome = Run({});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, ":00000001FF\r\n");
}

TEST_F(CommandTest, HelpAndVersionGoToStandardOutput) {
  const Outcome help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("usage: quarnel-convert")) << help.out;
  EXPECT_EQ(help.err, "");
  const Outcome version = Run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "quarnel-convert " QUARNEL_VERSION "\n");
}

TEST_F(CommandTest, OutputFileIsWrittenQuietly) {
  const Outcome outcome = Run({"-o", "out.hex", (kData / "test.hex").string()});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out + outcome.err, "");
  EXPECT_EQ(ReadFile(dir_ / "out.hex"), ReadFile(kData / "test.verovev"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"out.hex"}));
}

TEST_F(CommandTest, ReplacedOutputKeepsItsPermissions) {
  WriteFile(dir_ / "out.hex", "old");
  fs::permissions(dir_ / "out.hex", fs::perms::owner_read | fs::perms::owner_write |
                                        fs::perms::group_read);
  ASSERT_EQ(Run({"-o", "out.hex", (kData / "test.hex").string()}).status, 0);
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
  const Outcome outcome = Run({"-o", "out.hex", (kData / "test.hex").string()}, "", 100);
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

}  // namespace
