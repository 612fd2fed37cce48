// The Windows window's counterpart of window_bench: drives the real window
// through Open, Convert and Save of a big Intel HEX file, then a second
// Convert, and prints each step's wall time and the process's CPU time in
// window_bench's table of one run, then the texts held and the peak memory.
// Under Wine:
//   cmake/wine-run.sh build-windows/bench/window_bench_windows.exe [--cold|--warm] FILE.hex
// --cold opens after 8 s of idling, --warm right after 1 GiB was touched and
// freed; without either, Open comes as soon as the window shows.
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
#include <thread>

#include "win_app/quarnel_unit.h"
#include "win_app/test_seams.h"
#include "win_platform/wide_text.h"

namespace {

constexpr int kIdleSeconds = 8;
constexpr SIZE_T kTouchedBytes = SIZE_T{1} << 30;

// Wall time and the process's CPU time, all threads.
struct Cost {
  double wall = 0;
  double user = 0;
  double system = 0;
};

double SecondsOf(const FILETIME& time) {
  return static_cast<double>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) |
                             time.dwLowDateTime) /
         1e7;
}

class Stopwatch {
 public:
  Stopwatch() { Restart(); }
  void Restart() {
    start_ = std::chrono::steady_clock::now();
    Times(user_, system_);
  }
  Cost Elapsed() const {
    double user = 0;
    double system = 0;
    Times(user, system);
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count(),
            user - user_, system - system_};
  }

 private:
  static void Times(double& user, double& system) {
    FILETIME created{};
    FILETIME ended{};
    FILETIME kernel{};
    FILETIME own{};
    GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &own);
    user = SecondsOf(own);
    system = SecondsOf(kernel);
  }

  std::chrono::steady_clock::time_point start_;
  double user_ = 0;
  double system_ = 0;
};

Cost operator+(const Cost& a, const Cost& b) {
  return {a.wall + b.wall, a.user + b.user, a.system + b.system};
}

void PrintRow(const std::string& name, const Cost& cost) {
  std::printf("| %s | %.2f | %.2f | %.2f |\n", name.c_str(), cost.wall, cost.user, cost.system);
}

double FileMb(const std::wstring& name) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &data)) return -1;
  return static_cast<double>((static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) |
                             data.nFileSizeLow) /
         1e6;
}

// Touches every page of a fresh block and frees it, as a program that ran
// just before would have: the system then has freed pages at hand.
int TouchMemory(SIZE_T bytes) {
  auto* block = static_cast<volatile unsigned char*>(
      VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  if (block == nullptr) return 1;
  for (SIZE_T at = 0; at < bytes; at += 4096) block[at] = 1;
  VirtualFree(const_cast<unsigned char*>(block), 0, MEM_RELEASE);
  return 0;
}

// The touch runs in a process of its own, this program with --touch, so
// that the window's peak memory holds the window alone.
bool TouchMemoryElsewhere() {
  wchar_t self[32768];
  const DWORD length = GetModuleFileNameW(nullptr, self, 32768);
  if (length == 0 || length >= 32768) return false;
  std::wstring command = L"\"" + std::wstring(self, length) + L"\" --touch";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION child{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &child))
    return false;
  WaitForSingleObject(child.hProcess, INFINITE);
  DWORD status = 1;
  GetExitCodeProcess(child.hProcess, &status);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  return status == 0;
}

// Lets the window paint what the step left to be painted, as the system's
// message loop would right after it.
void Settle() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 2 && std::wstring(argv[1]) == L"--touch") return TouchMemory(kTouchedBytes);
  const std::wstring mode = argc == 3 ? argv[1] : L"";
  if (!(argc == 2 || (argc == 3 && (mode == L"--cold" || mode == L"--warm")))) {
    std::fprintf(stderr, "usage: window_bench_windows [--cold|--warm] FILE.hex\n");
    return 2;
  }
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  INITCOMMONCONTROLSEX controls{
      sizeof(controls), ICC_BAR_CLASSES | ICC_COOL_CLASSES | ICC_TAB_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  Scintilla_RegisterClasses(GetModuleHandleW(nullptr));
  wchar_t full[32768];
  GetFullPathNameW(argv[argc - 1], 32768, full, nullptr);
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring folder = std::wstring(temp) + L"quarnel-window-bench";
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring target = folder + L"\\VEROVEV.HEX";
  DeleteFileW(target.c_str());

  quarnel::TfrmConverter window;
  window.Create(SW_SHOWNOACTIVATE);
  Settle();
  // Save As writes the target into the bench's folder, its dialog answered
  // at once.
  quarnel::CurrentWindowSeams().fileDialog = [&](OPENFILENAMEW& request, bool) {
    wcsncpy(request.lpstrFile, target.c_str(), request.nMaxFile - 1);
    return true;
  };
  const auto run = [&](int id) {
    SendMessageW(window.Handle(), WM_COMMAND, static_cast<WPARAM>(id), 0);
    Settle();
  };
  if (mode == L"--cold") {
    std::this_thread::sleep_for(std::chrono::seconds(kIdleSeconds));
  } else if (mode == L"--warm" && !TouchMemoryElsewhere()) {
    std::fprintf(stderr, "window_bench_windows: no memory to touch\n");
    return 1;
  }

  Stopwatch watch;
  window.OpenFromCommandLine(full);
  Settle();
  const Cost open = watch.Elapsed();
  watch.Restart();
  run(window.Menus().Id("mnuConvert"));
  const Cost convert = watch.Elapsed();
  watch.Restart();
  run(window.Tools().Id("tbnSaveAs"));
  const Cost save = watch.Elapsed();
  const double savedMb = FileMb(target);
  // A second Convert appends the result again, now with the target page in
  // view and the first result in the pane; it must cost what the first did.
  watch.Restart();
  run(window.Menus().Id("mnuConvert"));
  const Cost convertAgain = watch.Elapsed();

  const auto ask = [&](quarnel::Page page, unsigned message) {
    return static_cast<double>(SendMessageW(window.PaneWindow(page), message, 0, 0));
  };
  const std::string sourceLines =
      std::to_string(static_cast<long long>(ask(quarnel::Page::Source, SCI_GETLINECOUNT)) - 1);
  PROCESS_MEMORY_COUNTERS memory{};
  GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof(memory));
  const double peakMb = static_cast<double>(memory.PeakWorkingSetSize) / 1e6;
  const double sourceMb = ask(quarnel::Page::Source, SCI_GETLENGTH) / 1e6;
  const double targetMb = ask(quarnel::Page::Target, SCI_GETLENGTH) / 1e6;

  if (mode == L"--cold") {
    std::printf("cold run: Open after %d s of idling\n", kIdleSeconds);
  } else if (mode == L"--warm") {
    std::printf("warm run: Open right after 1 GiB was touched and freed\n");
  } else {
    std::printf("run: Open as soon as the window showed\n");
  }
  std::printf("| step | seconds | user CPU s | system CPU s |\n|---|---|---|---|\n");
  PrintRow("open (" + sourceLines + " lines)", open);
  PrintRow("convert", convert);
  PrintRow("save", save);
  PrintRow("convert again, target page in view", convertAgain);
  PrintRow("open + convert + save", open + convert + save);
  std::printf("\ntexts held: %.0f MB + %.0f MB; peak memory %.0f MB (%.2f times the texts)\n",
              sourceMb, targetMb, peakMb, peakMb / (sourceMb + targetMb));
  std::printf("saved VEROVEV.HEX, %.0f MB\n", savedMb);
  std::fflush(stdout);
  const bool saved = savedMb > 0;
  DeleteFileW(target.c_str());
  RemoveDirectoryW(folder.c_str());
  // The window is left without its close, which would store its settings.
  ExitProcess(saved ? 0 : 1);
}
