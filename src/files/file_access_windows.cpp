// The file layer on Windows: paths go to the system in UTF-16, a file is
// replaced through a temporary file beside it that is flushed and moved over
// it with write-through, and devices such as NUL and CON are written in
// place. The system's own error codes are kept as negative numbers, so that
// ErrorText gives the system's own words for them.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <string>

#include "files/file_access.h"

namespace quarnel {
namespace {

std::error_code Errno(int error) { return std::error_code(error, std::generic_category()); }

// The system's own code of the last call that failed.
std::error_code LastWindowsError() {
  return std::error_code(static_cast<int>(::GetLastError()), std::system_category());
}

std::wstring Wide(const std::string& text) {
  if (text.empty()) return {};
  const int size =
      ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

std::string Narrow(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), size,
                        nullptr, nullptr);
  return narrow;
}

// NUL, CON, PRN, AUX, COM1-9 and LPT1-9 (with any extension) and paths that
// begin with two backslashes, a dot and a backslash name devices, which are
// written where they are.
bool IsDevice(const std::string& path) {
  if (path.rfind("\\\\.\\", 0) == 0) return true;
  std::string name = path.substr(NameStart(path));
  name = name.substr(0, name.find('.'));
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  if (name == "NUL" || name == "CON" || name == "PRN" || name == "AUX") return true;
  return name.size() == 4 && (name.rfind("COM", 0) == 0 || name.rfind("LPT", 0) == 0) &&
         name[3] >= '1' && name[3] <= '9';
}

HANDLE Handle(std::intptr_t file) { return reinterpret_cast<HANDLE>(file); }

}  // namespace

std::size_t NameStart(std::string_view path) {
  const std::size_t separator = path.find_last_of("\\/");
  return separator == std::string_view::npos ? 0 : separator + 1;
}

std::string ErrorText(std::error_code error) {
  if (error.category() != std::system_category()) return std::strerror(error.value());
  wchar_t* text = nullptr;
  const DWORD size = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(error.value()), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring words =
      size > 0 && text ? std::wstring(text, size) : L"error " + std::to_wstring(error.value());
  if (text) ::LocalFree(text);
  // The system ends its words with a full stop and a line end.
  while (!words.empty() &&
         (words.back() == L'\n' || words.back() == L'\r' || words.back() == L'.')) {
    words.pop_back();
  }
  return Narrow(words);
}

std::error_code LastError() { return Errno(errno); }

std::error_code WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const unsigned piece = static_cast<unsigned>(std::min<std::size_t>(data.size(), 1u << 30));
    const int n = ::_write(fd, data.data(), piece);
    if (n < 0) return Errno(errno);
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

std::error_code CloseFile(int fd) { return ::_close(fd) == 0 ? std::error_code() : Errno(errno); }

int OpenForReading(const std::string& path) {
  return ::_wopen(Wide(path).c_str(), _O_RDONLY | _O_BINARY);
}

bool IsFolder(int fd) {
  struct _stat64 info {};
  return ::_fstat64(fd, &info) == 0 && (info.st_mode & _S_IFDIR) != 0;
}

Standing WhatStandsAt(const std::string& path) {
  if (path.empty()) return Standing::Nothing;
  const DWORD attributes = ::GetFileAttributesW(Wide(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Standing::Nothing
                                                                          : Standing::Unknown;
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return Standing::Folder;
  return IsDevice(path) ? Standing::Other : Standing::File;
}

bool MayWrite(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(Wide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_READONLY);
}

int OpenRegularFileForReading(const std::string& path) {
  const int fd = OpenForReading(path);
  if (fd < 0) return -1;
  struct _stat64 info {};
  if (::_fstat64(fd, &info) != 0 || !(info.st_mode & _S_IFREG)) {
    const bool folder = (info.st_mode & _S_IFDIR) != 0;
    ::_close(fd);
    errno = folder ? EISDIR : EINVAL;
    return -1;
  }
  return fd;
}

long long ReadSome(int fd, char* into, std::size_t size) {
  return ::_read(fd, into, static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30)));
}

long long ReadAt(int fd, char* into, std::size_t size, std::uint64_t offset) {
  const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD read = 0;
  if (!::ReadFile(handle, into, static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30)), &read,
                  &at)) {
    if (::GetLastError() == ERROR_HANDLE_EOF) return 0;
    errno = EIO;
    return -1;
  }
  return static_cast<long long>(read);
}

bool ReadsWithoutWaiting(int fd) {
  const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  switch (::GetFileType(handle)) {
    case FILE_TYPE_DISK:
      return true;
    case FILE_TYPE_PIPE: {
      DWORD waiting = 0;
      // A pipe whose writer is gone fails here, and the read finds its end.
      return !::PeekNamedPipe(handle, nullptr, 0, nullptr, &waiting, nullptr) || waiting > 0;
    }
    default:
      // A console or another device: nothing says without waiting.
      return false;
  }
}

std::error_code StampOf(int fd, FileStamp& stamp) {
  struct _stat64 info {};
  if (::_fstat64(fd, &info) != 0) return Errno(errno);
  stamp.regular = (info.st_mode & _S_IFREG) != 0;
  stamp.size = static_cast<std::uint64_t>(info.st_size);
  stamp.modified = static_cast<std::int64_t>(info.st_mtime);
  return {};
}

long long PositionOf(int fd) { return ::_lseeki64(fd, 0, SEEK_CUR); }

int DescriptorNamed(const std::string&) { return -1; }

namespace {

// The temporary file, where the console's control handler (which runs in a
// thread of its own) can find it. The state is kChanging while the writer
// makes, moves or deletes the file, and the handler waits for that to end,
// so that it never misses a file that exists but is not yet recorded.
constexpr LONG kNoTemporary = 0;
constexpr LONG kChanging = 1;
constexpr LONG kHasTemporary = 2;
wchar_t gTemporary[32768] = {};
volatile LONG gTemporaryState = kNoTemporary;

void SetTemporaryState(LONG state) { ::InterlockedExchange(&gTemporaryState, state); }

// Ctrl+C, Ctrl+Break, a closed console, a log off and a shut down.
BOOL WINAPI RemoveTemporaryOnControl(DWORD) {
  for (int wait = 0; gTemporaryState == kChanging && wait < 2000; ++wait) ::Sleep(1);
  if (::InterlockedExchange(&gTemporaryState, kNoTemporary) == kHasTemporary)
    ::DeleteFileW(gTemporary);
  // The program ends here, with the status Windows' own handler gives an
  // interrupted program, so that a script never takes an interrupted run for
  // a finished one (Wine's own handler ends it with 0). Nothing is flushed
  // or torn down on the way: the other thread may hold any lock, and what it
  // had not written is lost in any case.
  ::TerminateProcess(::GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
  return TRUE;
}

}  // namespace

void RemoveTemporaryFilesOnSignals() { ::SetConsoleCtrlHandler(RemoveTemporaryOnControl, TRUE); }

FileWriter::~FileWriter() { Discard(); }

std::error_code FileWriter::Fail(std::error_code error) {
  Discard();
  return error;
}

std::error_code FileWriter::Fail(int error) { return Fail(Errno(error)); }

std::error_code FileWriter::Open(const std::string& path, bool) {
  Discard();
  inPlace_ = false;
  if (path.empty()) return Errno(ENOENT);
  target_ = path;
  if (IsDevice(path)) {
    const HANDLE device =
        ::CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (device == INVALID_HANDLE_VALUE) return LastWindowsError();
    file_ = reinterpret_cast<std::intptr_t>(device);
    inPlace_ = true;
    return {};
  }
  const DWORD attributes = ::GetFileAttributesW(Wide(path).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return Errno(EISDIR);
    if (attributes & FILE_ATTRIBUTE_READONLY) return Errno(EACCES);
  }
  // "NAME.quarnel-XXXX.tmp" beside the target, so that one left by a power
  // cut can be told whose it is.
  HANDLE file = INVALID_HANDLE_VALUE;
  SetTemporaryState(kChanging);
  for (unsigned attempt = 0; file == INVALID_HANDLE_VALUE && attempt < 100; ++attempt) {
    const unsigned tag =
        (::GetTickCount() * 2654435761u + ::GetCurrentProcessId() * 40503u + attempt) & 0xFFFF;
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".quarnel-%04X.tmp", tag);
    temporary_ = path + suffix;
    // Shared for deleting: the console's control handler removes it while
    // the writer still has it open.
    file = ::CreateFileW(Wide(temporary_).c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                         CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (file == INVALID_HANDLE_VALUE) {
    const std::error_code error = LastWindowsError();
    SetTemporaryState(kNoTemporary);
    temporary_.clear();
    return error;
  }
  file_ = reinterpret_cast<std::intptr_t>(file);
  const std::wstring wide = Wide(temporary_);
  const bool fits = wide.size() < std::size(gTemporary);
  if (fits) std::wmemcpy(gTemporary, wide.c_str(), wide.size() + 1);
  SetTemporaryState(fits ? kHasTemporary : kNoTemporary);
  return {};
}

std::error_code FileWriter::Write(std::string_view data) {
  if (file_ == -1) return Errno(EBADF);
  while (!data.empty()) {
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(data.size(), 1u << 30));
    DWORD written = 0;
    if (!::WriteFile(Handle(file_), data.data(), piece, &written, nullptr)) {
      return Fail(LastWindowsError());
    }
    data.remove_prefix(written);
  }
  return {};
}

std::error_code FileWriter::Commit() {
  if (file_ == -1) return Errno(EBADF);
  if (inPlace_) {
    const bool closed = ::CloseHandle(Handle(file_));
    file_ = -1;
    return closed ? std::error_code() : LastWindowsError();
  }
  if (!::FlushFileBuffers(Handle(file_))) return Fail(LastWindowsError());
  ::CloseHandle(Handle(file_));
  file_ = -1;
  const LONG before = gTemporaryState;
  SetTemporaryState(kChanging);
  // Full names: the system's replacement takes no others under Wine.
  const auto full = [](const std::string& name) {
    const std::wstring wide = Wide(name);
    std::wstring path(32768, L'\0');
    const DWORD length = ::GetFullPathNameW(wide.c_str(), 32768, path.data(), nullptr);
    if (length == 0 || length >= 32768) return wide;
    path.resize(length);
    return path;
  };
  const std::wstring target = full(target_);
  const std::wstring temporary = full(temporary_);
  // A file that stands there is replaced as the system replaces one: it
  // keeps its attributes (hidden, archive ...) and its security descriptor.
  // The attributes are set again, for systems that keep only the latter.
  const DWORD kept = ::GetFileAttributesW(target.c_str());
  const bool replaced =
      kept != INVALID_FILE_ATTRIBUTES
          ? ::ReplaceFileW(target.c_str(), temporary.c_str(), nullptr,
                           REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0
          : ::MoveFileExW(temporary.c_str(), target.c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  if (!replaced) {
    const std::error_code error = LastWindowsError();
    SetTemporaryState(before);
    return Fail(error);
  }
  if (kept != INVALID_FILE_ATTRIBUTES) {
    constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                      FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    if ((kept & kKeptAttributes) != 0) ::SetFileAttributesW(target.c_str(), kept & kKeptAttributes);
  }
  SetTemporaryState(kNoTemporary);
  temporary_.clear();
  return {};
}

void FileWriter::Discard() {
  if (file_ != -1) ::CloseHandle(Handle(file_));
  file_ = -1;
  if (!temporary_.empty()) {
    SetTemporaryState(kChanging);
    ::DeleteFileW(Wide(temporary_).c_str());
    SetTemporaryState(kNoTemporary);
  }
  temporary_.clear();
}

}  // namespace quarnel
