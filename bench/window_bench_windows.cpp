// The Windows window's counterpart of window_bench: drives the real window
// through Open, Convert and Save of a big Intel HEX file, then a second
// Convert, and prints the time of each step and the peak memory. Under Wine:
//   cmake/wine-run.sh build-windows/bench/window_bench_windows.exe FILE.hex
#include <windows.h>
// The declarations below need the system's base types first.
#include <Scintilla.h>
#include <commctrl.h>
#include <objbase.h>
#include <psapi.h>
#include <shellapi.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "win_app/quarnel_unit.h"
#include "win_app/test_seams.h"
#include "win_platform/wide_text.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double FileMb(const std::wstring& name) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &data)) return -1;
  return static_cast<double>((static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) |
                             data.nFileSizeLow) /
         1e6;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: window_bench_windows FILE.hex\n");
    return 2;
  }
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  INITCOMMONCONTROLSEX controls{
      sizeof(controls), ICC_BAR_CLASSES | ICC_COOL_CLASSES | ICC_TAB_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  Scintilla_RegisterClasses(GetModuleHandleW(nullptr));
  wchar_t full[32768];
  GetFullPathNameW(argv[1], 32768, full, nullptr);
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring folder = std::wstring(temp) + L"quarnel-window-bench";
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring target = folder + L"\\VEROVEV.HEX";
  DeleteFileW(target.c_str());

  quarnel::TfrmConverter window;
  window.Create(SW_SHOWNOACTIVATE);
  // Save As writes the target into the bench's folder, its dialog answered
  // at once.
  quarnel::CurrentWindowSeams().fileDialog = [&](OPENFILENAMEW& request, bool) {
    wcsncpy(request.lpstrFile, target.c_str(), request.nMaxFile - 1);
    return true;
  };
  const auto run = [&](int id) {
    SendMessageW(window.Handle(), WM_COMMAND, static_cast<WPARAM>(id), 0);
  };

  auto start = std::chrono::steady_clock::now();
  window.OpenFromCommandLine(full);
  const double open = Seconds(start);
  start = std::chrono::steady_clock::now();
  run(window.Menus().Id("mnuConvert"));
  const double convert = Seconds(start);
  start = std::chrono::steady_clock::now();
  run(window.Tools().Id("tbnSaveAs"));
  const double save = Seconds(start);
  // A second Convert appends the result again, with the target page in view.
  start = std::chrono::steady_clock::now();
  run(window.Menus().Id("mnuConvert"));
  const double convertAgain = Seconds(start);

  PROCESS_MEMORY_COUNTERS memory{};
  GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof(memory));
  std::printf("| step | seconds |\n|---|---|\n");
  std::printf("| open | %.2f |\n| convert | %.2f |\n| save | %.2f |\n", open, convert, save);
  std::printf("| convert again, target page in view | %.2f |\n", convertAgain);
  std::printf("| open + convert + save | %.2f |\n\n", open + convert + save);
  std::printf("source %.0f MB, saved %.0f MB; peak memory %.0f MB\n", FileMb(full), FileMb(target),
              static_cast<double>(memory.PeakWorkingSetSize) / 1e6);
  const bool saved = FileMb(target) > 0;
  DeleteFileW(target.c_str());
  RemoveDirectoryW(folder.c_str());
  // The window is left without its close, which would store its settings.
  ExitProcess(saved ? 0 : 1);
}
