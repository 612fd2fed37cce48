// What FileWriter does to what stands at its target, at any depth, and what
// the files it makes are allowed: as much as the system gives a file made in
// that folder, and for a replacement exactly what the old file had.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iostream>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_access.h"
#include "test_files.h"

// Attributes whose name holds "quarnel-refused" cannot be set, as on a file
// system or under a security policy that refuses them; every other call
// goes to the system. The writer's calls in this program come here.
extern "C" int fsetxattr(int fd, const char* name, const void* value, std::size_t size, int flags) {
  if (std::strstr(name, "quarnel-refused") != nullptr) {
    errno = EPERM;
    return -1;
  }
  return static_cast<int>(::syscall(SYS_fsetxattr, fd, name, value, size, flags));
}

namespace quarnel {
namespace {

namespace fs = std::filesystem;

std::string ReadAt(int folder, const char* name) {
  std::string text;
  const int fd = ::openat(folder, name, O_RDONLY);
  if (fd < 0) return "<missing>";
  char buffer[4096];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(n));
  ::close(fd);
  return text;
}

bool Shell(const std::string& command) { return std::system(command.c_str()) == 0; }

std::string Output(const std::string& command) {
  std::string text;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
      text.append(buffer, n);
    ::pclose(pipe);
  }
  return text;
}

class FileWriterTest : public ::testing::Test {
 protected:
  // A folder deeper than the system's longest path below the test folder;
  // gives its path and leaves it open in `folder`.
  std::string Deep(int& folder) {
    std::string deep = dir_.string();
    const std::string part(200, 'd');
    folder = ::open(dir_.c_str(), O_PATH | O_DIRECTORY);
    while (deep.size() <= 5000) {
      EXPECT_EQ(::mkdirat(folder, part.c_str(), 0700), 0);
      const int next = ::openat(folder, part.c_str(), O_PATH | O_DIRECTORY);
      ::close(folder);
      folder = next;
      deep += "/" + part;
    }
    return deep;
  }

  std::vector<std::string> Names() const { return scratch_.Names(); }

  test::ScratchFolder scratch_{"quarnel-writer"};
  fs::path dir_ = scratch_.Path();
};

// The errno value the writer failed with, or 0.
int Write(const std::string& path, const std::string& text, std::string* detail = nullptr) {
  FileWriter writer;
  std::error_code error = writer.Open(path);
  if (!error) error = writer.Write(text);
  if (!error) error = writer.Commit();
  if (detail) *detail = writer.Detail();
  return error.value();
}

// A named pipe deeper than the system's longest path is written where it
// is, as one at a short path is, and so is a device behind a deep link; a
// deep regular file is replaced.
TEST_F(FileWriterTest, DeepTargetsBehaveAsShortOnes) {
  int folder = -1;
  const std::string deep = Deep(folder);

  ASSERT_EQ(::mkfifoat(folder, "fifo", 0600), 0);
  std::future<std::string> reader = std::async(std::launch::async, [folder] {
    const int fd = ::openat(folder, "fifo", O_RDONLY);
    std::string got;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
      got.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return got;
  });
  EXPECT_EQ(Write(deep + "/fifo", "through the pipe"), 0);
  EXPECT_EQ(reader.get(), "through the pipe");
  struct stat info {};
  ASSERT_EQ(::fstatat(folder, "fifo", &info, AT_SYMLINK_NOFOLLOW), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));

  if (::mknod((dir_ / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
    ASSERT_EQ(::symlinkat((dir_ / "null").c_str(), folder, "null-link"), 0);
    EXPECT_EQ(Write(deep + "/null-link", "into the device"), 0);
    ASSERT_EQ(::stat((dir_ / "null").c_str(), &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode)) << "the device was replaced by a file";
    ASSERT_EQ(::fstatat(folder, "null-link", &info, AT_SYMLINK_NOFOLLOW), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
  } else {
    std::cout << "[ NOTE ] no device of our own without root: the deep link to one is not tried\n";
  }

  EXPECT_EQ(Write(deep + "/out.lst", "first"), 0);
  EXPECT_EQ(Write(deep + "/out.lst", "second"), 0);
  EXPECT_EQ(ReadAt(folder, "out.lst"), "second");
  ::close(folder);
}

// A new file gets what a file made in the same folder by any program gets:
// the folder's default access list where it has one, otherwise the umask.
struct NewFileCase {
  const char* name;
  const char* defaultList;  // for setfacl -d -m, or nullptr for none
  mode_t umask;
};

void PrintTo(const NewFileCase& c, std::ostream* os) { *os << c.name; }

class NewFileTest : public FileWriterTest, public ::testing::WithParamInterface<NewFileCase> {};

TEST_P(NewFileTest, GetsWhatTheFolderGives) {
  const NewFileCase& c = GetParam();
  const fs::path folder = dir_ / "folder";
  fs::create_directory(folder);
  if (c.defaultList && !Shell("setfacl -d -m '" + std::string(c.defaultList) + "' '" +
                              folder.string() + "' 2>/dev/null")) {
    GTEST_SKIP() << "no access control lists on this file system";
  }
  const mode_t before = ::umask(c.umask);
  const int fd = ::open((folder / "by-open").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
  ::close(fd);
  const int error = Write((folder / "by-writer").string(), "text");
  ::umask(before);
  ASSERT_EQ(error, 0);
  struct stat byOpen {
  }, byWriter{};
  ASSERT_EQ(::stat((folder / "by-open").c_str(), &byOpen), 0);
  ASSERT_EQ(::stat((folder / "by-writer").c_str(), &byWriter), 0);
  EXPECT_EQ(byWriter.st_mode & 07777, byOpen.st_mode & 07777);
  auto list = [&](const char* name) {
    return Output("getfacl -c -n '" + (folder / name).string() + "' 2>/dev/null");
  };
  EXPECT_EQ(list("by-writer"), list("by-open"));
}

INSTANTIATE_TEST_SUITE_P(
    Folders, NewFileTest,
    ::testing::Values(NewFileCase{"Umask022", nullptr, 022}, NewFileCase{"Umask077", nullptr, 077},
                      NewFileCase{"DefaultListPrivate", "u::rw,g::---,o::---,m::rw", 022},
                      NewFileCase{"DefaultListWithAUser", "u::rw,u:nobody:rw,g::r,o::---,m::rw",
                                  077}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// A replaced file keeps its own access list, or none: the folder's default
// list does not reach it.
TEST_F(FileWriterTest, ReplacedFileKeepsItsOwnAccessList) {
  const fs::path folder = dir_ / "folder";
  fs::create_directory(folder);
  const std::string plain = (folder / "plain").string();
  const std::string listed = (folder / "listed").string();
  for (const std::string& path : {plain, listed}) {
    std::ofstream(path) << "old";
    ::chmod(path.c_str(), 0640);
  }
  if (!Shell("setfacl -m u:nobody:r '" + listed + "' 2>/dev/null") ||
      !Shell("setfacl -d -m u:nobody:rw '" + folder.string() + "' 2>/dev/null")) {
    GTEST_SKIP() << "no access control lists on this file system";
  }
  const std::string plainBefore = Output("getfacl -c -n '" + plain + "'");
  const std::string listedBefore = Output("getfacl -c -n '" + listed + "'");
  EXPECT_EQ(Write(plain, "new"), 0);
  EXPECT_EQ(Write(listed, "new"), 0);
  EXPECT_EQ(Output("getfacl -c -n '" + plain + "'"), plainBefore);
  EXPECT_EQ(Output("getfacl -c -n '" + listed + "'"), listedBefore);
  EXPECT_EQ(plainBefore.find("user:65534"), std::string::npos) << plainBefore;
  EXPECT_NE(listedBefore.find("user:65534:r--"), std::string::npos) << listedBefore;
}

// An attribute that cannot be kept fails the save with its name, and leaves
// the old file; a security label the system will not let us set is left to
// the system.
struct AttributeCase {
  const char* name;
  const char* attribute;
  int error;
  const char* detail;
};

void PrintTo(const AttributeCase& c, std::ostream* os) { *os << c.name; }

class AttributeTest : public FileWriterTest, public ::testing::WithParamInterface<AttributeCase> {};

TEST_P(AttributeTest, IsKeptOrNamed) {
  const AttributeCase& c = GetParam();
  const std::string path = (dir_ / "out.lst").string();
  std::ofstream(path) << "old";
  if (::setxattr(path.c_str(), c.attribute, "1", 1, 0) != 0) {
    GTEST_SKIP() << c.attribute << " cannot be set here: " << std::strerror(errno);
  }
  std::string detail;
  EXPECT_EQ(Write(path, "new", &detail), c.error);
  EXPECT_EQ(detail, c.detail);
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), c.error == 0 ? "new" : "old");
  EXPECT_EQ(Names(), std::vector<std::string>{"out.lst"});
}

INSTANTIATE_TEST_SUITE_P(
    Attributes, AttributeTest,
    ::testing::Values(AttributeCase{"UserAttributeKept", "user.origin", 0, ""},
                      AttributeCase{"UserAttributeRefused", "user.quarnel-refused", EPERM,
                                    "the extended attribute user.quarnel-refused cannot be kept: "
                                    "Operation not permitted"},
                      AttributeCase{"SecurityLabelLeftToTheSystem", "security.quarnel-refused", 0,
                                    ""}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Every open writer's temporary file goes when a signal ends the program,
// whichever writers were opened or discarded before.
class SignalTest : public FileWriterTest, public ::testing::WithParamInterface<int> {};

TEST_P(SignalTest, RemovesEveryWritersTemporaryFile) {
  const int signal = GetParam();
  const pid_t child = ::fork();
  if (child == 0) {
    // SIGQUIT would leave a core file in the folder.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    RemoveTemporaryFilesOnSignals();
    FileWriter first, second, third;
    if (first.Open((dir_ / "a").string()) || second.Open((dir_ / "b").string()) ||
        third.Open((dir_ / "c").string())) {
      ::_exit(2);
    }
    // The first writer's discard leaves the others' records alone.
    first.Discard();
    std::size_t temporaries = 0;
    for (const auto& entry : fs::directory_iterator(dir_))
      temporaries += entry.path().filename().string().find(".quarnel-") != std::string::npos;
    if (temporaries != 2) ::_exit(3);
    ::raise(signal);
    ::_exit(4);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), signal);
  EXPECT_EQ(Names(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalTest,
                         ::testing::Values(SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE, SIGALRM,
                                           SIGUSR1, SIGUSR2, SIGXFSZ),
                         [](const auto& testCase) {
                           return std::string(::sigabbrev_np(testCase.param));
                         });

// Runs `body` in a child process as an unprivileged user (nobody) who also
// belongs to `group`; gives its exit status. Needs the superuser.
int AsUser(gid_t group, const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child == 0) {
    const gid_t groups[] = {group};
    if (::setgroups(1, groups) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(90);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A user who may set the old file's group, being one of its members, keeps
// it on the replacement, as writing into the file would: the group keeps
// its right to write, and no other group gains it. The owner, which only
// the superuser may give, becomes the user's.
TEST_F(FileWriterTest, ReplacementKeepsTheGroupTheUserMaySet) {
  if (::geteuid() != 0) GTEST_SKIP() << "changing to another user needs the superuser";
  constexpr gid_t kUsers = 100;
  ASSERT_EQ(::chown(dir_.c_str(), 65534, 65534), 0);
  const fs::path team = dir_ / "team.lst";
  std::ofstream(team) << "old";
  ASSERT_EQ(::chown(team.c_str(), 0, kUsers), 0);
  ASSERT_EQ(::chmod(team.c_str(), 0664), 0);
  EXPECT_EQ(AsUser(kUsers, [&] { return Write(team.string(), "new"); }), 0);
  struct stat info {};
  ASSERT_EQ(::stat(team.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 65534u);
  EXPECT_EQ(info.st_gid, kUsers);
  EXPECT_EQ(info.st_mode & 07777, 0664u);
  EXPECT_EQ(ReadAt(AT_FDCWD, team.c_str()), "new");
}

// A file system mounted read-only is named as the system names it, not as
// a permission the user lacks.
TEST_F(FileWriterTest, ReadOnlyFileSystemIsNamed) {
  const fs::path mounted = dir_ / "ro";
  fs::create_directory(mounted);
  const pid_t child = ::fork();
  if (child == 0) {
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("quarnel", mounted.c_str(), "tmpfs", MS_RDONLY, nullptr) != 0)
      ::_exit(77);
    ::_exit(Write((mounted / "out.lst").string(), "x"));
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "no mount of our own here";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), EROFS) << std::strerror(WEXITSTATUS(status));
}

}  // namespace
}  // namespace quarnel
