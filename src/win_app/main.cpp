// quarnel.exe [FILE]: the converter window for Windows; with a file, the
// window opens it as Open does (so that Explorer's "Open with" works).
// --help, --version and wrong usage are answered without the window.
#include <windows.h>
// The declarations below need the system's base types first.
#include <Scintilla.h>
#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include <exception>
#include <string>
#include <vector>

#include "win_app/command_line.h"
#include "win_app/quarnel_unit.h"
#include "win_platform/wide_text.h"

namespace {

std::vector<std::wstring> Arguments() {
  std::vector<std::wstring> arguments;
  int count = 0;
  wchar_t** given = CommandLineToArgvW(GetCommandLineW(), &count);
  if (given == nullptr) return arguments;
  for (int i = 1; i < count; ++i) arguments.emplace_back(given[i]);
  LocalFree(given);
  return arguments;
}

// The answer goes to the output the program was given (a console's, a
// file's, a pipe's); a program started without one, as a window program
// is from Explorer or cmd.exe, shows it in a box instead.
void Tell(const quarnel::CommandLineAnswer& answer) {
  const HANDLE output = GetStdHandle(answer.failed ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  DWORD written = 0;
  if (output != nullptr && output != INVALID_HANDLE_VALUE &&
      WriteFile(output, answer.text.data(), static_cast<DWORD>(answer.text.size()), &written,
                nullptr) &&
      written == answer.text.size())
    return;
  MessageBoxW(nullptr, quarnel::Wide(answer.text).c_str(), L"Quarnel",
              static_cast<UINT>(MB_OK | (answer.failed ? MB_ICONERROR : MB_ICONINFORMATION)));
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  const quarnel::CommandLine commandLine = quarnel::ReadCommandLine(Arguments());
  if (commandLine.answer) {
    Tell(*commandLine.answer);
    return commandLine.answer->status;
  }
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  INITCOMMONCONTROLSEX controls{
      sizeof(controls), ICC_BAR_CLASSES | ICC_COOL_CLASSES | ICC_TAB_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  Scintilla_RegisterClasses(instance);

  quarnel::TfrmConverter window;
  try {
    window.Create(show);
  } catch (const std::exception& failure) {
    MessageBoxW(nullptr, quarnel::Wide(failure.what()).c_str(), L"Quarnel", MB_OK | MB_ICONERROR);
    return 1;
  }
  if (!commandLine.file.empty()) window.OpenFromCommandLine(commandLine.file);

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    // The program's own dialogs take their keys themselves.
    const HWND active = GetActiveWindow();
    if (active != window.Handle() && active != nullptr && IsDialogMessageW(active, &message))
      continue;
    if (active == window.Handle() && window.TakeKey(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  CoUninitialize();
  return static_cast<int>(message.wParam);
}
