// Reading and writing the user's files the way trusted command-line tools do.
//
// Plain C++ over the operating system's own calls, without Qt, so that the
// command-line converter, the text panes and the settings store share it.
// There is one source file for each system (file_access_posix.cpp,
// file_access_windows.cpp). Paths are UTF-8. Errors are reported as error
// codes that ErrorText puts into words: errno values, and on Windows also
// the system's own error codes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quarnel {

// True when the file or folder exists, the user may write it, and it has a
// write permission bit at all: a read-only file is left alone here even by
// the superuser, who could otherwise write anything.
bool MayWrite(const std::string& path);

// Where the last name of a path begins: behind its last separator ("/", on
// Windows also "\\"), or at 0.
std::size_t NameStart(std::string_view path);

// The system's words for an error code of this file layer.
std::string ErrorText(int error);

// The error code of the last failed call of this layer that returned false
// or -1 (errno, on Windows also the system's code).
int LastError();

// Writes all of `data` to the open file `fd`, going on after interruptions
// and partial writes. False (LastError set) when writing fails.
bool WriteAll(int fd, std::string_view data);

// Opens a file for reading as a stream of bytes: a file, a pipe, a device.
// Returns the descriptor, or -1 (LastError set).
int OpenForReading(const std::string& path);

// True when the open file `fd` is a folder.
bool IsFolder(int fd);

// Opens a file for reading when it is a regular file (also through a
// symbolic link), without ever waiting on a named pipe. Returns the file
// descriptor, or -1 with errno set; anything that is not a regular file gives
// EINVAL, a folder EISDIR.
int OpenRegularFileForReading(const std::string& path);

// Reads up to `size` bytes from `fd`, going on after interruptions. Returns
// how many were read, 0 at the end, or -1 (LastError set).
long long ReadSome(int fd, char* into, std::size_t size);

// What an open file looked like at one moment, to tell whether another
// program changed it since.
struct FileStamp {
  bool regular = false;       // a regular file, which has a size
  std::uint64_t size = 0;     // its size in bytes
  std::int64_t modified = 0;  // when it was last written, in the system's units
  std::uint64_t id = 0;       // which file it is (its inode), where the system tells
  bool operator==(const FileStamp&) const = default;
};

// The stamp of the open file `fd`; false (LastError set) when it cannot be
// had.
bool StampOf(int fd, FileStamp& stamp);

// Removes the temporary file of a writer that has not committed when the
// program is ended by SIGINT, SIGTERM, SIGHUP or SIGPIPE (Ctrl+C, Ctrl+Break
// and a closed console on Windows), and then ends as the signal would. A
// signal the program was told to ignore stays ignored.
void RemoveTemporaryFilesOnSignals();

// Writes one file so that nothing is lost and nothing beside it changes:
//
// - A regular file, or no file yet: the text goes to a temporary file in the
//   same folder (".NAME.quarnel-XXXXXX", on Windows "NAME.quarnel-XXXX.tmp"),
//   which is synced, takes the old file's permission bits, access control
//   list and other extended attributes (and owner and group where the user
//   may set them) and is renamed over the old name; the folder is synced
//   too. A failure, or attributes that cannot be kept, leave the old file
//   whole. The folder is reached one name at a time, so a path of any
//   length works.
// - A symbolic link, also a dangling one or a chain of them: the rule above
//   applies to the file it finally names; the link stays a link.
// - A device, a named pipe or a socket: it is opened and written directly;
//   nothing is created, renamed or removed beside it.
// - A folder, or a file or folder that may not be written (see MayWrite):
//   Open fails.
class FileWriter {
 public:
  FileWriter() = default;
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;
  // Discards whatever was not committed.
  ~FileWriter();

  // Prepares the target. With `waitForReader` false, a named pipe that
  // nobody reads fails at once (ENXIO) instead of blocking until a reader
  // comes. Returns 0 or an errno value.
  int Open(const std::string& path, bool waitForReader = true);

  // Returns 0 or an errno value; after a failure the writer only discards.
  int Write(std::string_view data);

  // Makes the written text the file's. Returns 0 or an errno value.
  int Commit();

  // Throws away what was written; the target stays as it was (a device or
  // pipe keeps what already went into it).
  void Discard();

  // True when the target is written in place (device, pipe, socket).
  bool InPlace() const { return inPlace_; }

 private:
  int Fail(int error);
  int OpenInPlace(const std::string& path, bool waitForReader, bool truncate);

  std::string target_;         // on Windows: the path
  std::string name_;           // the name of the file finally written, in its folder
  std::intptr_t folder_ = -1;  // on POSIX systems: the target's folder, held open
  std::string temporary_;      // the temporary file's name, while there is one
  std::intptr_t file_ = -1;    // the open file: a descriptor, or a handle on Windows
  bool inPlace_ = false;
};

}  // namespace quarnel
