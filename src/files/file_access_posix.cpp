#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <pthread.h>
#include <stdlib.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_access.h"

namespace quarnel {
namespace {

// As many links as the kernel follows before it gives up with ELOOP.
constexpr int kMaxLinks = 40;

// Room left in a file name for the temporary file's dot and suffix.
constexpr std::size_t kNameRoom = NAME_MAX - 16;

void SyncFolder(int folder) {
  const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  // Not every file system can sync a folder; the rename has happened anyway.
  ::fsync(fd);
  ::close(fd);
}

int Descriptor(std::intptr_t file) { return static_cast<int>(file); }

std::error_code Errno(int error) { return std::error_code(error, std::generic_category()); }

}  // namespace

std::size_t NameStart(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? 0 : slash + 1;
}

std::string ErrorText(std::error_code error) {
  return error.category() == std::generic_category() ? std::strerror(error.value())
                                                     : error.message();
}

std::error_code LastError() { return Errno(errno); }

int OpenForReading(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); }

bool IsFolder(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
}

std::error_code WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return Errno(errno);
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

std::error_code CloseFile(int fd) { return ::close(fd) == 0 ? std::error_code() : Errno(errno); }

bool MayWrite(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return false;
  return ::access(path.c_str(), W_OK) == 0 && (info.st_mode & 0222) != 0;
}

int OpenRegularFileForReading(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat info {};
  int error = 0;
  if (::fstat(fd, &info) != 0) {
    error = errno;
  } else if (S_ISDIR(info.st_mode)) {
    error = EISDIR;
  } else if (!S_ISREG(info.st_mode)) {
    error = EINVAL;
  } else {
    // Reads of a regular file block as usual from here on.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) error = errno;
  }
  if (error != 0) {
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

long long ReadSome(int fd, char* into, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd, into, size);
    if (n >= 0 || errno != EINTR) return n;
  }
}

long long ReadAt(int fd, char* into, std::size_t size, std::uint64_t offset) {
  for (;;) {
    const ssize_t n = ::pread(fd, into, size, static_cast<off_t>(offset));
    if (n >= 0 || errno != EINTR) return n;
  }
}

bool ReadsWithoutWaiting(int fd) {
  pollfd wanted{fd, POLLIN, 0};
  // An error or a hang-up is news too: the read then tells it.
  return ::poll(&wanted, 1, 0) != 0;
}

std::error_code StampOf(int fd, FileStamp& stamp) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return Errno(errno);
  stamp.regular = S_ISREG(info.st_mode);
  stamp.size = static_cast<std::uint64_t>(info.st_size);
  stamp.id = static_cast<std::uint64_t>(info.st_ino);
  stamp.device = static_cast<std::uint64_t>(info.st_dev);
  stamp.modified = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 +
                   static_cast<std::int64_t>(info.st_mtim.tv_nsec);
  return {};
}

long long PositionOf(int fd) { return ::lseek(fd, 0, SEEK_CUR); }

namespace {

// The number N that ends `path` as PREFIX/N, or -1.
int NumberAfter(std::string_view path, std::string_view prefix) {
  if (!path.starts_with(prefix) || path.size() == prefix.size()) return -1;
  long long number = 0;
  for (const char c : path.substr(prefix.size())) {
    if (c < '0' || c > '9' || number > INT_MAX / 10) return -1;
    number = number * 10 + (c - '0');
  }
  return number <= INT_MAX ? static_cast<int>(number) : -1;
}

int DescriptorOfName(std::string_view path) {
  if (path == "/dev/stdin") return 0;
  if (path == "/dev/stdout") return 1;
  if (path == "/dev/stderr") return 2;
  for (const std::string& prefix : {std::string("/dev/fd/"), std::string("/proc/self/fd/"),
                                    "/proc/" + std::to_string(::getpid()) + "/fd/"}) {
    if (const int fd = NumberAfter(path, prefix); fd >= 0) return fd;
  }
  return -1;
}

}  // namespace

namespace {

// The descriptor N when `path`, resolved, is /proc/PID/fd/N or
// /proc/PID/task/TID/fd/N of this process; -1 otherwise.
int ProcessDescriptor(std::string_view path) {
  const std::string own = "/proc/" + std::to_string(::getpid()) + "/";
  if (!path.starts_with(own)) return -1;
  path.remove_prefix(own.size());
  if (path.starts_with("task/")) {
    const std::size_t end = path.find('/', 5);
    if (end == std::string_view::npos || end == 5) return -1;
    for (const char c : path.substr(5, end - 5))
      if (c < '0' || c > '9') return -1;
    path.remove_prefix(end + 1);
  }
  return NumberAfter(path, "fd/");
}

}  // namespace

int DescriptorNamed(const std::string& path) {
  // The plain names, as far as they go without /proc.
  if (const int fd = DescriptorOfName(path); fd >= 0) return fd;
  // The name is resolved one part at a time as the system resolves it
  // (links, "." and "..", doubled slashes), so that every spelling of a
  // descriptor counts, but only as far as it names one of this process's
  // descriptors: /proc/PID/fd/N links to the file behind the descriptor,
  // which is what must not be opened anew.
  std::vector<std::string> pending;  // the parts still to go, the next one last
  const auto push = [&pending](std::string_view parts) {
    std::vector<std::string> split;
    for (std::size_t at = 0; at <= parts.size();) {
      const std::size_t end = std::min(parts.find('/', at), parts.size());
      split.emplace_back(parts.substr(at, end - at));
      at = end + 1;
    }
    pending.insert(pending.end(), split.rbegin(), split.rend());
  };
  std::string resolved;
  if (!path.starts_with('/')) {
    char here[PATH_MAX];
    if (::getcwd(here, sizeof here) == nullptr) return -1;
    resolved = here == std::string_view("/") ? "" : here;
  }
  push(path);
  for (int links = 0; !pending.empty();) {
    const std::string part = std::move(pending.back());
    pending.pop_back();
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      resolved.erase(std::min(resolved.size(), resolved.rfind('/')));
      continue;
    }
    const std::string next = resolved + "/" + part;
    const int fd = ProcessDescriptor(next);
    if (fd >= 0) {
      if (pending.empty() ||
          std::all_of(pending.begin(), pending.end(),
                      [](const std::string& rest) { return rest.empty() || rest == "."; }))
        return fd;
      return -1;
    }
    char target[PATH_MAX];
    const ssize_t n = ::readlink(next.c_str(), target, sizeof target);
    if (n > 0 && static_cast<std::size_t>(n) < sizeof target) {
      if (++links > kMaxLinks) return -1;
      if (target[0] == '/') resolved.clear();
      push(std::string_view(target, static_cast<std::size_t>(n)));
      continue;
    }
    resolved = next;
  }
  return -1;
}

namespace {

// The temporary files and their folders, where a signal handler can find
// them: one slot for each writer that has one. A slot's state is kChanging
// while its writer makes, renames or removes the file, so that a handler
// never acts on a file that exists but is not yet recorded, or one that is
// recorded but already gone. A writer takes a free slot by moving its state
// from kFree to kChanging.
constexpr int kFree = 0;
constexpr int kChanging = 1;
constexpr int kHasTemporary = 2;
struct TemporarySlot {
  std::atomic<int> state{kFree};
  int folder = -1;
  char name[NAME_MAX + 1] = {};
};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads the state");
// More writers than a program keeps open at once; one more fails with EMFILE.
constexpr int kSlots = 64;
TemporarySlot gSlots[kSlots];

// The signals that end a program unless it handles them: the terminal's,
// a kill, a broken pipe, a timer, the user's signals, and a file grown past
// its limit (ulimit -f).
constexpr int kHandledSignals[] = {SIGINT,  SIGQUIT, SIGTERM, SIGHUP, SIGPIPE,
                                   SIGALRM, SIGUSR1, SIGUSR2, SIGXFSZ};

// A change to a writer's temporary file: for its length the handled signals
// are held back from the calling thread, so that its own handler cannot run
// in the middle (another thread's handler waits for the change to end), and
// the slot's state says kChanging; at its end the state is what `Leaves`
// set. The first change of a writer takes its slot.
class TemporaryChange {
 public:
  explicit TemporaryChange(int& slot) {
    sigset_t held;
    sigemptyset(&held);
    for (const int signal : kHandledSignals) sigaddset(&held, signal);
    ::pthread_sigmask(SIG_BLOCK, &held, &before_);
    for (int i = 0; slot < 0 && i < kSlots; ++i) {
      int free = kFree;
      if (gSlots[i].state.compare_exchange_strong(free, kChanging)) slot = i;
    }
    slot_ = slot;
    if (slot_ >= 0) gSlots[slot_].state = kChanging;
  }
  ~TemporaryChange() {
    if (slot_ >= 0) gSlots[slot_].state = after_;
    ::pthread_sigmask(SIG_SETMASK, &before_, nullptr);
  }
  TemporaryChange(const TemporaryChange&) = delete;
  TemporaryChange& operator=(const TemporaryChange&) = delete;

  // False when every slot is taken.
  bool HasSlot() const { return slot_ >= 0; }
  void Record(int folder, const std::string& name) {
    gSlots[slot_].folder = folder;
    std::memcpy(gSlots[slot_].name, name.c_str(),
                std::min(name.size() + 1, sizeof gSlots[slot_].name));
  }
  void Leaves(int state) { after_ = state; }

 private:
  sigset_t before_;
  int slot_ = -1;
  int after_ = kFree;
};

// Removes every temporary file that a writer has not committed or
// discarded. Safe in a signal handler.
void RemoveTemporaries() {
  for (TemporarySlot& slot : gSlots) {
    // A change in another thread takes a system call or two; a file system
    // that hangs does not keep the program from ending.
    for (int wait = 0; slot.state.load() == kChanging && wait < 2000; ++wait) {
      const timespec millisecond{0, 1000000};
      ::nanosleep(&millisecond, nullptr);
    }
    if (slot.state.exchange(kFree) == kHasTemporary) ::unlinkat(slot.folder, slot.name, 0);
  }
}

void RemoveTemporaryAndDie(int signal) {
  RemoveTemporaries();
  // Ends as the signal would have ended the program.
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

// Opens the folder that holds the last name of `path` (looked up from
// `base` when the path is relative) one name at a time, so that the length
// of the whole path does not matter. Returns the descriptor, or -1 with
// errno set; `name` gets the last name.
int OpenFolderOf(int base, const std::string& path, std::string& name) {
  const std::size_t start = NameStart(path);
  const std::size_t slash = start == 0 ? std::string::npos : start - 1;
  name = path.substr(start);
  int fd = path.starts_with('/') ? ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC)
                                 : ::openat(base, ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (slash == std::string::npos) return fd;
  std::size_t at = 0;
  while (fd >= 0 && at < slash) {
    std::size_t end = path.find('/', at);
    if (end == std::string::npos || end > slash) end = slash;
    if (end > at) {
      const std::string part = path.substr(at, end - at);
      const int next = ::openat(fd, part.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
      const int error = errno;
      ::close(fd);
      fd = next;
      errno = error;
    }
    at = end + 1;
  }
  return fd;
}

// Follows the symbolic links at `name` in `folder` to the name that finally
// stands for a file, whether or not that file exists. Relative links count
// from the folder of the link. Returns 0 or an errno value.
int FollowLinksAt(int& folder, std::string& name) {
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    struct stat info {};
    if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
      return errno == ENOENT ? 0 : errno;
    if (!S_ISLNK(info.st_mode)) return 0;
    std::vector<char> target(static_cast<std::size_t>(std::max<off_t>(info.st_size, PATH_MAX)) + 1);
    const ssize_t length = ::readlinkat(folder, name.c_str(), target.data(), target.size() - 1);
    if (length <= 0) return length == 0 ? ENOENT : errno;
    const std::string next(target.data(), static_cast<std::size_t>(length));
    const int nextFolder = OpenFolderOf(folder, next, name);
    if (nextFolder < 0) return errno;
    ::close(folder);
    folder = nextFolder;
  }
  return ELOOP;
}

// 0 when the user may write the name in `folder` ("." for the folder
// itself) and it has a write permission bit at all; otherwise why not, as
// the system says it (EROFS for a file system mounted read-only).
int WhyNotWritable(int folder, const char* name) {
  struct stat info {};
  if (::fstatat(folder, name, &info, 0) != 0) return errno;
  if (::faccessat(folder, name, W_OK, 0) != 0) return errno;
  return (info.st_mode & 0222) != 0 ? 0 : EACCES;
}

// The access control list of a file, as the system keeps it.
constexpr char kAccessList[] = "system.posix_acl_access";

// True for an error that says an attribute cannot be set here at all.
bool NotSettable(int error) {
  return error == EPERM || error == EACCES || error == ENOTSUP || error == EOPNOTSUPP;
}

// Copies the extended attributes of `name` in `folder` to the open file
// `to`, and gives `to` exactly the access control list the old file had, or
// none. A security label the system will not let the user set is left to
// the system, which labels new files itself; any other attribute that
// cannot be kept, the access control list among them, fails the copy with
// `detail` naming it. Returns 0 or an errno value.
int CopyAttributes(int folder, const std::string& name, int to, std::string& detail) {
  int from = ::openat(folder, name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  std::string viaProc;
  if (from < 0) {
    // A file the user may write but not read: its attributes are read
    // through its name.
    viaProc = "/proc/self/fd/" + std::to_string(folder) + "/" + name;
  }
  auto list = [&](char* into, std::size_t size) {
    return from >= 0 ? ::flistxattr(from, into, size) : ::llistxattr(viaProc.c_str(), into, size);
  };
  auto get = [&](const char* key, void* into, std::size_t size) {
    return from >= 0 ? ::fgetxattr(from, key, into, size)
                     : ::lgetxattr(viaProc.c_str(), key, into, size);
  };
  int error = 0;
  bool hadAccessList = false;
  const ssize_t size = list(nullptr, 0);
  if (size < 0) {
    // A file system without extended attributes has none to keep.
    error = errno == ENOTSUP ? 0 : errno;
  } else if (size > 0) {
    std::vector<char> keys(static_cast<std::size_t>(size));
    const ssize_t got = list(keys.data(), keys.size());
    if (got < 0) error = errno;
    for (ssize_t at = 0; error == 0 && at < got;) {
      const char* key = keys.data() + at;
      at += static_cast<ssize_t>(std::strlen(key)) + 1;
      const std::string_view keyName(key);
      hadAccessList |= keyName == kAccessList;
      const ssize_t valueSize = get(key, nullptr, 0);
      std::vector<char> value(static_cast<std::size_t>(std::max<ssize_t>(valueSize, 0)) + 1);
      const ssize_t valueGot = valueSize < 0 ? -1 : get(key, value.data(), value.size());
      if (valueGot < 0) {
        error = errno;
      } else if (::fsetxattr(to, key, value.data(), static_cast<std::size_t>(valueGot), 0) != 0) {
        error = errno;
        if (keyName.starts_with("security.") && NotSettable(error)) error = 0;
      }
      if (error != 0) {
        detail = "the extended attribute " + std::string(keyName) +
                 " cannot be kept: " + std::strerror(error);
      }
    }
  }
  if (from >= 0) ::close(from);
  // A default access list of the folder may have given the new file one
  // that the old file did not have.
  if (error == 0 && !hadAccessList && ::fremovexattr(to, kAccessList) != 0 && errno != ENODATA &&
      !NotSettable(errno)) {
    error = errno;
    detail = std::string("the access control list of the new file cannot be removed: ") +
             std::strerror(error);
  }
  return error;
}

// Makes a new file of a name that says whose it is beside `name`, as
// ".NAME.quarnel-XXXXXX", with the permissions `mode` as the umask or the
// folder's default access list leave them. Returns the descriptor, or -1
// with errno set.
int MakeTemporaryAt(int folder, const std::string& name, mode_t mode, std::string& temporary) {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char random[6] = {};
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return -1;
    temporary = "." + name.substr(0, kNameRoom) + ".quarnel-";
    for (unsigned char r : random) temporary += kLetters[r % (sizeof kLetters - 1)];
    const int fd =
        ::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

Standing WhatStandsAt(const std::string& path) {
  if (path.empty()) return Standing::Nothing;
  std::string name;
  const int folder = OpenFolderOf(AT_FDCWD, path, name);
  if (folder < 0) {
    return errno == ENOENT || errno == ENOTDIR ? Standing::Nothing : Standing::Unknown;
  }
  struct stat info {};
  const int found = ::fstatat(folder, name.empty() ? "." : name.c_str(), &info, 0);
  const int error = errno;
  ::close(folder);
  if (found != 0) return error == ENOENT ? Standing::Nothing : Standing::Unknown;
  return S_ISREG(info.st_mode)   ? Standing::File
         : S_ISDIR(info.st_mode) ? Standing::Folder
                                 : Standing::Other;
}

void RemoveTemporaryFilesOnSignals() {
  // A program may also end through exit() in the middle of a write: Qt does
  // so from its event loop when the X server goes away, deep inside a save
  // that lets the window paint between its pieces. The writer on the stack
  // is never destroyed then; the handlers that exit() runs are.
  static const bool atExit = std::atexit(RemoveTemporaries) == 0;
  (void)atExit;
  for (const int signal : kHandledSignals) {
    struct sigaction action {};
    if (::sigaction(signal, nullptr, &action) != 0 || action.sa_handler == SIG_IGN) continue;
    action = {};
    action.sa_handler = RemoveTemporaryAndDie;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
  }
}

FileWriter::~FileWriter() { Discard(); }

std::error_code FileWriter::Fail(std::error_code error) {
  Discard();
  return error;
}

std::error_code FileWriter::Fail(int error) { return Fail(Errno(error)); }

std::error_code FileWriter::OpenInPlace(int probe, const std::string& path, bool waitForReader,
                                        bool truncate) {
  // Devices, pipes and sockets, also /dev/stdout: written where they are.
  // The file is opened again through the descriptor that found it, so that
  // the path is not looked up twice, whatever its length.
  int flags = O_WRONLY | O_CLOEXEC | O_NOCTTY;
  if (!waitForReader) flags |= O_NONBLOCK;
  if (truncate) flags |= O_TRUNC;
  file_ = ::open(("/proc/self/fd/" + std::to_string(probe)).c_str(), flags);
  // Without /proc, the path itself, as far as the system takes it.
  if (file_ < 0 && errno == ENOENT) file_ = ::open(path.c_str(), flags);
  if (file_ < 0) return Fail(errno);
  if (!waitForReader) {
    const int current = ::fcntl(Descriptor(file_), F_GETFL);
    if (current < 0 || ::fcntl(Descriptor(file_), F_SETFL, current & ~O_NONBLOCK) != 0)
      return Fail(errno);
  }
  inPlace_ = true;
  return {};
}

std::error_code FileWriter::Open(const std::string& path, bool waitForReader) {
  Discard();
  inPlace_ = false;
  detail_.clear();
  if (path.empty()) return Errno(ENOENT);

  // The folder is reached one name at a time, so that the length of the
  // whole path does not matter, and every decision is made from there.
  std::string name;
  int folder = OpenFolderOf(AT_FDCWD, path, name);
  if (folder < 0) return Errno(errno);
  folder_ = folder;
  if (name.empty() || name == "." || name == "..") return Fail(EISDIR);

  // What finally stands at the name, its links followed as the system
  // follows them: also the links in /proc that lead to open descriptors
  // rather than to names.
  const int probe = ::openat(folder, name.c_str(), O_PATH | O_CLOEXEC);
  if (probe < 0 && errno != ENOENT) return Fail(errno);
  struct stat info {};
  const bool known = probe >= 0 && ::fstat(probe, &info) == 0;
  struct ProbeCloser {
    int fd;
    ~ProbeCloser() {
      if (fd >= 0) ::close(fd);
    }
  } closer{probe};
  if (known && S_ISDIR(info.st_mode)) return Fail(EISDIR);
  if (known && !S_ISREG(info.st_mode)) return OpenInPlace(probe, path, waitForReader, false);

  // The regular file, or the name for a new one, that the links finally
  // lead to.
  const int followed = FollowLinksAt(folder, name);
  folder_ = folder;
  if (followed != 0) return Fail(followed);
  struct stat target {};
  const bool exists = ::fstatat(folder, name.c_str(), &target, 0) == 0;
  if (known && !(exists && target.st_dev == info.st_dev && target.st_ino == info.st_ino)) {
    // A file that no name leads to any more (one reached through a
    // descriptor of a process that has since removed it) can only be
    // written where it is; one without a write permission bit is left
    // alone, as below.
    if ((info.st_mode & 0222) == 0) return Fail(EACCES);
    return OpenInPlace(probe, path, true, true);
  }
  if (exists && S_ISDIR(target.st_mode)) return Fail(EISDIR);
  if (exists) {
    if (const int why = WhyNotWritable(folder, name.c_str())) return Fail(why);
  }
  if (const int why = WhyNotWritable(folder, ".")) return Fail(why);
  name_ = name;
  int notMade = 0;
  {
    TemporaryChange change(slot_);
    if (!change.HasSlot()) {
      notMade = EMFILE;
    } else {
      // A new file is made as any program makes one, so that it gets what
      // the umask or the folder's default access list give; a replacement
      // starts private and takes the old file's permissions below.
      file_ = MakeTemporaryAt(folder, name, exists ? 0600 : 0666, temporary_);
      if (file_ >= 0) {
        change.Record(folder, temporary_);
        change.Leaves(kHasTemporary);
      } else {
        notMade = errno;
        temporary_.clear();
      }
    }
  }
  if (notMade != 0) {
    slot_ = -1;
    return Fail(notMade);
  }

  if (exists) {
    // Owner and group first: changing them may clear the set-id bits, which
    // the mode then restores where the user may keep them.
    if (::fchown(Descriptor(file_), target.st_uid, target.st_gid) != 0) {
      // Only the superuser may give a file away: the user's own file stays
      // the user's, but keeps the old file's group where the user may set
      // it (a group the user belongs to), as writing into the file would.
      if (::fchown(Descriptor(file_), static_cast<uid_t>(-1), target.st_gid) != 0) {
        // A group the user does not belong to cannot be given.
      }
    }
    // The access control list and the other extended attributes: a file
    // that cannot keep them is not replaced.
    if (const int error = CopyAttributes(folder, name, Descriptor(file_), detail_))
      return Fail(error);
    if (::fchmod(Descriptor(file_), target.st_mode & 07777) != 0) return Fail(errno);
  }
  return {};
}

std::error_code FileWriter::Write(std::string_view data) {
  if (file_ < 0) return Errno(EBADF);
  if (const std::error_code error = WriteAll(Descriptor(file_), data)) return Fail(error);
  return {};
}

std::error_code FileWriter::Commit() {
  if (file_ < 0) return Errno(EBADF);
  if (inPlace_) {
    const int result = ::close(Descriptor(file_));
    file_ = -1;
    return result == 0 ? std::error_code() : Errno(errno);
  }
  if (::fsync(Descriptor(file_)) != 0) return Fail(errno);
  const int closed = ::close(Descriptor(file_));
  file_ = -1;
  if (closed != 0) return Fail(errno);
  const int folder = Descriptor(folder_);
  int error = 0;
  {
    TemporaryChange change(slot_);
    if (::renameat(folder, temporary_.c_str(), folder, name_.c_str()) != 0) {
      error = errno;
      change.Leaves(kHasTemporary);
    }
  }
  if (error != 0) return Fail(error);
  slot_ = -1;
  temporary_.clear();
  // Nothing here may fail once the file is in place.
  SyncFolder(folder);
  ::close(folder);
  folder_ = -1;
  return {};
}

void FileWriter::Discard() {
  if (file_ >= 0) ::close(Descriptor(file_));
  file_ = -1;
  if (!temporary_.empty()) {
    TemporaryChange change(slot_);
    ::unlinkat(Descriptor(folder_), temporary_.c_str(), 0);
  }
  slot_ = -1;
  temporary_.clear();
  if (folder_ >= 0) ::close(Descriptor(folder_));
  folder_ = -1;
}

}  // namespace quarnel
