// Reading and writing the user's files the way trusted command-line tools do.
//
// Plain C++ over the operating system's own calls, without Qt, so that the
// command-line converter, the text panes, the settings store and the
// information dialog share it and nothing else calls the system for a file.
// There is one source file for each system (file_access_posix.cpp,
// file_access_windows.cpp). Paths are UTF-8.
//
// One convention for failures: a call that gives a descriptor or a count
// returns it, or -1, and LastError() then tells why; every other call that
// can fail returns a std::error_code, empty when it succeeded. A code is an
// errno value (the generic category), or from FileWriter on Windows the
// system's own (the system category); ErrorText puts either into words.
// MayWrite, IsFolder, WhatStandsAt and NameStart answer questions and do not
// fail.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

namespace quarnel {

// True when the file or folder exists, the user may write it, and it has a
// write permission bit at all: a read-only file is left alone here even by
// the superuser, who could otherwise write anything.
bool MayWrite(const std::string& path);

// What stands at a path, its symbolic links followed: nothing (also a link
// that leads nowhere, or a path through a file), a regular file, a folder,
// anything else (a device, a named pipe, a socket), or Unknown where the
// system will not tell (a folder that may not be searched, a loop of links,
// a name too long). On POSIX systems the folder is reached one name at a
// time, as FileWriter reaches it, so a path of any length is answered.
enum class Standing { Nothing, File, Folder, Other, Unknown };
Standing WhatStandsAt(const std::string& path);

// Where the last name of a path begins: behind its last separator ("/", on
// Windows also "\\"), or at 0.
std::size_t NameStart(std::string_view path);

// The system's words for an error code of this file layer.
std::string ErrorText(std::error_code error);

// Why the last call of this layer that returned -1 failed: an errno value,
// on every system.
std::error_code LastError();

// Writes all of `data` to the open file `fd`, going on after interruptions
// and partial writes.
std::error_code WriteAll(int fd, std::string_view data);

// Opens a file for reading as a stream of bytes: a file, a pipe, a device.
// Returns the descriptor, or -1.
int OpenForReading(const std::string& path);

// Closes a descriptor this layer gave.
std::error_code CloseFile(int fd);

// True when the open file `fd` is a folder.
bool IsFolder(int fd);

// Opens a file for reading when it is a regular file (also through a
// symbolic link), without ever waiting on a named pipe. Returns the file
// descriptor, or -1; anything that is not a regular file fails with EINVAL,
// a folder with EISDIR.
int OpenRegularFileForReading(const std::string& path);

// Reads up to `size` bytes from `fd`, going on after interruptions. Returns
// how many were read, 0 at the end, or -1.
long long ReadSome(int fd, char* into, std::size_t size);

// Reads up to `size` bytes of the regular file `fd` at `offset`, without
// moving where reading goes on, so that several threads may read one file
// at once. Returns how many were read, 0 at the end, or -1.
long long ReadAt(int fd, char* into, std::size_t size, std::uint64_t offset);

// Whether reading `fd` now would find bytes, or the end, without waiting:
// always for a regular file, for a pipe or a terminal only when something
// has come. A reader that would wait can first finish what it has.
bool ReadsWithoutWaiting(int fd);

// Reads the rest of `fd` into `bytes` (a std::string, a QByteArray),
// replacing what it held, when that is at most `limit` bytes; beyond the
// limit it fails with EFBIG.
template <typename Bytes>
std::error_code ReadRest(int fd, Bytes& bytes, std::size_t limit);

// What an open file looked like at one moment, to tell whether another
// program changed it since.
struct FileStamp {
  bool regular = false;       // a regular file, which has a size
  std::uint64_t size = 0;     // its size in bytes
  std::int64_t modified = 0;  // when it was last written, in the system's units
  std::uint64_t id = 0;       // which file it is (its inode), where the system tells
  std::uint64_t device = 0;   // the device that holds it, where the system tells
  bool operator==(const FileStamp&) const = default;
};

// The stamp of the open file `fd`.
std::error_code StampOf(int fd, FileStamp& stamp);

// Where reading or writing `fd` goes on, in bytes from the file's start: a
// shell may hand on a file of which it has read a part. Returns it, or -1
// (also for a pipe, which has no place).
long long PositionOf(int fd);

// The descriptor that `path` names when it is one of this program's own
// open descriptors: /dev/stdin, /dev/stdout, /dev/stderr, /dev/fd/N, and
// whatever resolves to /proc/PID/fd/N or /proc/PID/task/TID/fd/N of this
// process (/proc/self/fd/N, /proc/thread-self/fd/N, /proc/self/fd/./N,
// symbolic links that lead there), decided from what the name resolves to,
// not from its spelling. Writing there
// must go to the descriptor where it stands, as a shell's redirection set
// it up, not to a new file. Returns the number, or -1 for any other path
// (always on Windows, which has no such names).
int DescriptorNamed(const std::string& path);

template <typename Bytes>
std::error_code ReadRest(int fd, Bytes& bytes, std::size_t limit) {
  const std::error_code tooBig = std::make_error_code(std::errc::file_too_large);
  // A regular file says how much there is: the room is made once, and more
  // only if the file grows meanwhile.
  FileStamp stamp;
  std::size_t room = 1 << 16;
  if (!StampOf(fd, stamp) && stamp.regular) {
    if (stamp.size > limit) return tooBig;
    room = static_cast<std::size_t>(stamp.size) + 1;
  }
  std::size_t filled = 0;
  for (;;) {
    if (filled == room) room *= 2;
    if (room > limit + 1) room = limit + 1;
    bytes.resize(static_cast<decltype(bytes.size())>(room));
    const long long n = ReadSome(fd, bytes.data() + filled, room - filled);
    if (n < 0) return LastError();
    filled += static_cast<std::size_t>(n);
    if (filled > limit) return tooBig;
    if (n == 0) {
      bytes.resize(static_cast<decltype(bytes.size())>(filled));
      return {};
    }
  }
}

// Removes the temporary file of a writer that has not committed when the
// program is ended by SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE, SIGALRM,
// SIGUSR1, SIGUSR2 or SIGXFSZ (Ctrl+C, Ctrl+Break, a closed console, a log
// off or a shut down on Windows), and then ends as the signal would. A
// signal the program was told to ignore stays ignored. On POSIX systems the
// same happens when the program ends through exit() while a writer is
// open, as a toolkit ends it that has lost its display in the middle of a
// save.
void RemoveTemporaryFilesOnSignals();

// Writes one file so that nothing is lost and nothing beside it changes:
//
// - A regular file, or no file yet: the text goes to a temporary file in the
//   same folder (".NAME.quarnel-XXXXXX", on Windows "NAME.quarnel-XXXX.tmp"),
//   which is synced and renamed over the old name; the folder is synced
//   too. A new file gets what any program's new file gets in that folder
//   (the folder's default access control list, or the umask). A replacement
//   takes the old file's permission bits, its owner where the user may set
//   it (the superuser), its group where the user may set it (a group the
//   user belongs to), its access control list or none, and its other extended
//   attributes; one that cannot be kept (Detail() names it) leaves the old
//   file whole, except a security label the system will not let the user
//   set, which the system gives the new file itself. A failure leaves the
//   old file whole. The folder is reached one name at a time, and every
//   decision about the target is made from there, so a path of any length
//   behaves as a short one does.
// - A symbolic link, also a dangling one or a chain of them: the rule above
//   applies to the file it finally names; the link stays a link.
// - A device, a named pipe or a socket: it is opened and written directly;
//   nothing is created, renamed or removed beside it.
// - A folder, or a file or folder that may not be written (see MayWrite):
//   Open fails.
//
// Each open writer's temporary file is known to the signal handler of
// RemoveTemporaryFilesOnSignals on its own, for up to 64 writers at once;
// one more fails to open with EMFILE.
class FileWriter {
 public:
  FileWriter() = default;
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;
  // Discards whatever was not committed.
  ~FileWriter();

  // Prepares the target. With `waitForReader` false, a named pipe that
  // nobody reads fails at once (ENXIO) instead of blocking until a reader
  // comes.
  std::error_code Open(const std::string& path, bool waitForReader = true);

  // After a failure the writer only discards.
  std::error_code Write(std::string_view data);

  // Makes the written text the file's.
  std::error_code Commit();

  // Throws away what was written; the target stays as it was (a device or
  // pipe keeps what already went into it).
  void Discard();

  // True when the target is written in place (device, pipe, socket).
  bool InPlace() const { return inPlace_; }

  // What exactly failed, where the error code alone does not say it (an
  // extended attribute that cannot be kept, named); empty otherwise.
  const std::string& Detail() const { return detail_; }

 private:
  // Discards what was written and gives the failure back.
  std::error_code Fail(std::error_code error);
  std::error_code Fail(int error);
  std::error_code OpenInPlace(int probe, const std::string& path, bool waitForReader,
                              bool truncate);

  std::string target_;         // on Windows: the path
  std::string name_;           // the name of the file finally written, in its folder
  std::intptr_t folder_ = -1;  // on POSIX systems: the target's folder, held open
  std::string temporary_;      // the temporary file's name, while there is one
  std::intptr_t file_ = -1;    // the open file: a descriptor, or a handle on Windows
  bool inPlace_ = false;
  int slot_ = -1;  // on POSIX systems: where the signal handler finds the temporary file
  std::string detail_;
};

}  // namespace quarnel
