// quarnel.exe [FILE]: the converter window for Windows; with a file, the
// window opens it as Open does (so that Explorer's "Open with" works).
#include <windows.h>
// The declarations below need the system's base types first.
#include <Scintilla.h>
#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include <exception>

#include "win_app/quarnel_unit.h"
#include "win_platform/wide_text.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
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
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments != nullptr && count > 1) window.OpenFromCommandLine(arguments[1]);
  LocalFree(arguments);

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
