#include "win_platform/system_facts.h"

#include <windows.h>

#include "win_platform/wide_text.h"

namespace quarnel {

OsVersionRecord QueryOsVersion() {
  OsVersionRecord record;
  RTL_OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  using RtlGetVersionFunction = LONG(WINAPI*)(RTL_OSVERSIONINFOW*);
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  const auto getVersion = ntdll ? reinterpret_cast<RtlGetVersionFunction>(reinterpret_cast<void*>(
                                      GetProcAddress(ntdll, "RtlGetVersion")))
                                : nullptr;
  if (getVersion && getVersion(&info) == 0) {
    record.major = info.dwMajorVersion;
    record.minor = info.dwMinorVersion;
    record.build = info.dwBuildNumber;
    record.platformId = info.dwPlatformId;
    record.detail = Narrow(info.szCSDVersion);
  }
  return record;
}

MemoryStatus QueryMemoryStatus() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  MemoryStatus memory;
  if (GlobalMemoryStatusEx(&status)) {
    memory.totalPhys = status.ullTotalPhys;
    memory.availPhys = status.ullAvailPhys;
    memory.totalSwap = status.ullTotalPageFile;
    memory.availSwap = status.ullAvailPageFile;
  }
  return memory;
}

}  // namespace quarnel
