/*
 * Checks path splitting with a table of paths, and the descriptor calls against real files, a pipe
 * and descriptors that are not open. The file tests work in a scratch folder and fill their files
 * through the layer's own write and close, so a fault there shows up in them too. Errors come back
 * as codes that are false on success, while the opening calls give -1 and leave the reason to be
 * asked for afterwards.
 */
#include "files/file_access.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>

#include "test_files.h"

namespace quarnel {
namespace {

namespace fs = std::filesystem;

// The start is the index just past the last slash, so "a//b" gives 3, and "/a/b/" gives 5, its own
// length, as no name follows.
struct NameCase {
  const char* path;
  std::size_t start;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << '"' << c.path << '"'; }

class NameStartTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(NameStartTest, FindsWhereTheLastNameBegins) {
  EXPECT_EQ(NameStart(GetParam().path), GetParam().start);
}

INSTANTIATE_TEST_SUITE_P(Paths, NameStartTest,
                         ::testing::Values(NameCase{"out.lst", 0}, NameCase{"a/out.lst", 2},
                                           NameCase{"/out.lst", 1}, NameCase{"/a/b/", 5},
                                           NameCase{"", 0}, NameCase{"a//b", 3}));

class FileLayerTest : public ::testing::Test {
 protected:
  std::string Make(const std::string& name, const std::string& text) {
    const std::string path = (dir_ / name).string();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // EXPECT and not ASSERT, which cannot be used in a function that returns a value.
    EXPECT_FALSE(WriteAll(fd, text));
    EXPECT_FALSE(CloseFile(fd));
    return path;
  }

  test::ScratchFolder scratch_{"quarnel-files"};
  // Must stay below the scratch folder, as members are initialised in the order they are declared.
  fs::path dir_ = scratch_.Path();
};

// The rest of a file up to a limit, a file exactly at it, one past it, and
// a pipe, which tells no size.
TEST_F(FileLayerTest, ReadsTheRestUpToALimit) {
  const std::string path = Make("text", std::string(100000, 'x'));
  for (const auto& [limit, error] :
       {std::pair<std::size_t, int>{200000, 0}, {100000, 0}, {99999, EFBIG}}) {
    const int fd = OpenRegularFileForReading(path);
    ASSERT_GE(fd, 0);
    // The old text must be gone after a successful read: the rest replaces it and is not appended.
    std::string text = "old";
    EXPECT_EQ(ReadRest(fd, text, limit).value(), error) << limit;
    if (error == 0) {
      EXPECT_EQ(text, std::string(100000, 'x'));
    }
    CloseFile(fd);
  }
  // Less than a pipe holds, so that the write does not wait for the read.
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ASSERT_FALSE(WriteAll(ends[1], std::string(60000, 'y')));
  // With a writing end still open, the read would never find the end of the pipe.
  CloseFile(ends[1]);
  std::string piped;
  EXPECT_FALSE(ReadRest(ends[0], piped, 1 << 20));
  EXPECT_EQ(piped, std::string(60000, 'y'));
  CloseFile(ends[0]);
}

TEST_F(FileLayerTest, StampChangesWithTheFile) {
  const std::string path = Make("text", "first");
  const int fd = OpenForReading(path);
  FileStamp before;
  ASSERT_FALSE(StampOf(fd, before));
  EXPECT_TRUE(before.regular);
  EXPECT_EQ(before.size, 5u);
  FileStamp again;
  ASSERT_FALSE(StampOf(fd, again));
  EXPECT_EQ(before, again);
  // Cutting 5 bytes to 2 changes the size, so the stamps differ even if the clock is too coarse to
  // tell.
  ASSERT_EQ(::truncate(path.c_str(), 2), 0);
  FileStamp after;
  ASSERT_FALSE(StampOf(fd, after));
  EXPECT_FALSE(before == after);
  CloseFile(fd);
}

TEST_F(FileLayerTest, FailuresComeAsCodes) {
  EXPECT_EQ(OpenForReading((dir_ / "missing").string()), -1);
  EXPECT_EQ(LastError(), std::errc::no_such_file_or_directory);
  EXPECT_EQ(OpenRegularFileForReading(dir_.string()), -1);
  EXPECT_EQ(LastError(), std::errc::is_a_directory);
  EXPECT_EQ(WriteAll(-1, "x"), std::errc::bad_file_descriptor);
  EXPECT_EQ(CloseFile(-1), std::errc::bad_file_descriptor);
  FileStamp stamp;
  EXPECT_EQ(StampOf(-1, stamp), std::errc::bad_file_descriptor);
  // Relies on the error the failed stamp just above left behind, so no other system call may come
  // between.
  EXPECT_EQ(ErrorText(LastError()), std::strerror(EBADF));
  EXPECT_EQ(ErrorText(std::make_error_code(std::errc::no_such_file_or_directory)),
            std::strerror(ENOENT));
}

}  // namespace
}  // namespace quarnel
