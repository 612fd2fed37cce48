#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "file_access.h"

namespace quarnel {
namespace {

// As many links as the kernel follows before it gives up with ELOOP.
constexpr int kMaxLinks = 40;

// Room left in a file name for the temporary file's dot and suffix.
constexpr std::size_t kNameRoom = NAME_MAX - 8;

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file that a chain of symbolic links finally names, whether or not it
// exists. Relative links count from the folder of the link.
std::optional<std::string> FollowLinks(std::string path, int& error) {
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
      if (errno == ENOENT) return path;
      error = errno;
      return std::nullopt;
    }
    if (!S_ISLNK(info.st_mode)) return path;
    std::vector<char> target(static_cast<std::size_t>(PATH_MAX) + 1);
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size() - 1);
    if (length < 0) {
      error = errno;
      return std::nullopt;
    }
    std::string next(target.data(), static_cast<std::size_t>(length));
    if (next.empty()) {
      error = ENOENT;
      return std::nullopt;
    }
    path = next[0] == '/' ? next : FolderOf(path) + "/" + next;
  }
  error = ELOOP;
  return std::nullopt;
}

mode_t NewFileMode() {
  // The umask can only be read by setting it; nothing else here runs at the
  // same time.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  // Not every file system can sync a folder; the rename has happened anyway.
  ::fsync(fd);
  ::close(fd);
}

int Descriptor(std::intptr_t file) { return static_cast<int>(file); }

}  // namespace

std::string ErrorText(int error) { return std::strerror(error); }

int LastError() { return errno; }

int OpenForReading(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); }

bool IsFolder(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
}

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

bool StampOf(int fd, FileStamp& stamp) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return false;
  stamp.regular = S_ISREG(info.st_mode);
  stamp.size = static_cast<std::uint64_t>(info.st_size);
  stamp.modified = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 +
                   static_cast<std::int64_t>(info.st_mtim.tv_nsec);
  return true;
}

FileWriter::~FileWriter() { Discard(); }

int FileWriter::Fail(int error) {
  Discard();
  return error;
}

int FileWriter::Open(const std::string& path, bool waitForReader) {
  Discard();
  inPlace_ = false;
  if (path.empty()) return ENOENT;

  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return EISDIR;
    if (!S_ISREG(info.st_mode)) {
      // Devices, pipes and sockets, also /dev/stdout: written where they are.
      int flags = O_WRONLY | O_CLOEXEC | O_NOCTTY;
      if (!waitForReader) flags |= O_NONBLOCK;
      file_ = ::open(path.c_str(), flags);
      if (file_ < 0) return errno;
      if (!waitForReader) {
        const int current = ::fcntl(Descriptor(file_), F_GETFL);
        if (current < 0 || ::fcntl(Descriptor(file_), F_SETFL, current & ~O_NONBLOCK) != 0)
          return Fail(errno);
      }
      inPlace_ = true;
      target_ = path;
      return 0;
    }
    if (!MayWrite(path)) return EACCES;
    // The regular file a link finally names; a name that the system cannot
    // spell out (a file reached through a descriptor of a process that has
    // since removed it) is written in place.
    std::unique_ptr<char, decltype(&::free)> real(::realpath(path.c_str(), nullptr), &::free);
    if (!real) {
      file_ = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
      if (file_ < 0) return errno;
      inPlace_ = true;
      target_ = path;
      return 0;
    }
    target_ = real.get();
  } else if (errno == ENOENT) {
    // No file yet, or a dangling link: the file is made where the links end.
    int error = 0;
    std::optional<std::string> final = FollowLinks(path, error);
    if (!final) return error;
    target_ = *final;
  } else {
    return errno;
  }

  folder_ = FolderOf(target_);
  const std::string& folder = folder_;
  if (!MayWrite(folder)) {
    struct stat folderInfo {};
    return ::stat(folder.c_str(), &folderInfo) == 0 ? EACCES : errno;
  }
  std::string pattern = folder + "/." + NameOf(target_).substr(0, kNameRoom) + ".XXXXXX";
  file_ = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (file_ < 0) return errno;
  temporary_ = pattern;

  struct stat old {};
  if (::stat(target_.c_str(), &old) == 0) {
    // Owner and group first: changing them may clear the set-id bits, which
    // the mode then restores where the user may keep them.
    if (::fchown(Descriptor(file_), old.st_uid, old.st_gid) != 0) {
      // Only the superuser may give a file away; the user's own file stays
      // the user's.
    }
    if (::fchmod(Descriptor(file_), old.st_mode & 07777) != 0) return Fail(errno);
  } else if (::fchmod(Descriptor(file_), NewFileMode()) != 0) {
    return Fail(errno);
  }
  return 0;
}

int FileWriter::Write(std::string_view data) {
  if (file_ < 0) return EBADF;
  if (!WriteAll(Descriptor(file_), data)) return Fail(errno);
  return 0;
}

int FileWriter::Commit() {
  if (file_ < 0) return EBADF;
  if (inPlace_) {
    const int result = ::close(Descriptor(file_));
    file_ = -1;
    return result == 0 ? 0 : errno;
  }
  if (::fsync(Descriptor(file_)) != 0) return Fail(errno);
  const int closed = ::close(Descriptor(file_));
  file_ = -1;
  if (closed != 0) return Fail(errno);
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) return Fail(errno);
  temporary_.clear();
  // Nothing here may fail once the file is in place: the folder's name was
  // made when the writer opened.
  SyncFolder(folder_);
  return 0;
}

void FileWriter::Discard() {
  if (file_ >= 0) ::close(Descriptor(file_));
  file_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

}  // namespace quarnel
