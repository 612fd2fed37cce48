// quarnel-convert on Windows: the arguments come in UTF-16 and go on in
// UTF-8, so that file names in any script work and messages name them as
// typed; standard input and output carry the bytes as they are, without the
// C library's CR LF translation.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <string>
#include <vector>

#include "cli/convert_command.h"
#include "files/file_access.h"

namespace {

std::string Utf8(const wchar_t* text) {
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
  if (size > 1) ::WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), size, nullptr, nullptr);
  return narrow;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  for (int fd : {0, 1, 2}) ::_setmode(fd, _O_BINARY);
  quarnel::RemoveTemporaryFilesOnSignals();
  // Messages are UTF-8; the console shows them so.
  ::SetConsoleOutputCP(CP_UTF8);
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) arguments.push_back(Utf8(argv[i]));
  std::vector<const char*> pointers;
  for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
  return quarnel::RunConvertCommand(argc, pointers.data());
}
