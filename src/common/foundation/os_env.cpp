#include "foundation/os_env.h"

#include <atomic>
#include <mutex>

#include "foundation/context_records.h"
#include "foundation/paths.h"
#include "foundation/wide_text.h"

namespace {
// 0 not yet asked, 1 yes, 2 no. The first answer stored is the one every caller gets.
constinit std::atomic<LONG> gNt5State{0};
constinit std::atomic<LONG> gVersionTerminalState{0};

struct TerminalEntry {
  WCHAR driverDirectory[MAX_PATH + 1];
  LONG state;
};
constexpr int kTerminalEntries = 8;
// The entries hold text, so unlike the state words they are written under a lock.
std::mutex gTerminalLock;
TerminalEntry gTerminalEntries[kTerminalEntries] = {};
int gTerminalNext = 0;
// The last printer asked about without driver information, and its driver directory: the
// question comes with every path lookup, so a repeat is answered without the spooler.
HANDLE gLastPrinter = nullptr;
WCHAR gLastDirectory[MAX_PATH + 1] = {};

const WCHAR kTerminalHelper[] = u"QV71N886.dll";

// The stored answer (1 yes, 2 no), asking once when there is none; concurrent first
// callers all get the answer that was stored first.
template <class Ask>
int KeepFirstAnswer(std::atomic<LONG>& state, Ask ask) {
  LONG stored = state.load();
  if (stored == 0) {
    LONG answer = ask() ? 1 : 2;
    if (state.compare_exchange_strong(stored, answer)) stored = answer;
  }
  return stored == 1 ? 1 : 0;
}

bool GetOsVersionEx(OSVERSIONINFOEXW* info) {
  *info = OSVERSIONINFOEXW{};
  info->dwOSVersionInfoSize = sizeof(OSVERSIONINFOEXW);
  return GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(info)) != 0;
}

int VersionSaysTerminalServices() {
  OSVERSIONINFOEXW info = {};
  info.dwOSVersionInfoSize = sizeof(OSVERSIONINFOEXW);
  info.wSuiteMask = VER_SUITE_TERMINAL;
  ULONGLONG mask = VerSetConditionMask(0, VER_SUITENAME, VER_AND);
  return VerifyVersionInfoW(&info, VER_SUITENAME, mask) ? 1 : 0;
}

// The helper DLL in the given driver directory answers; a missing DLL or export is "no".
int HelperSaysTerminalServices(const WCHAR* driverDirectory) {
  WCHAR path[MAX_PATH];
  if (!WideCopy(path, MAX_PATH, driverDirectory) || !WideAppend(path, MAX_PATH, kTerminalHelper)) return 0;
  HMODULE helper = LoadLibraryW(path);
  if (!helper) return 0;
  auto ask = winsub::ProcAs<int (*)()>(GetProcAddress(helper, "_IsTSE_WMICOM_KOLT_Printer_Driver"));
  int answer = (ask && ask() == 1) ? 1 : 0;
  FreeLibrary(helper);
  return answer;
}

// The kept answer for a driver directory, or -1; called under the lock.
int StoredAnswer(const WCHAR* directory) {
  for (const TerminalEntry& entry : gTerminalEntries)
    if (entry.state != 0 && WideEqualNoCase(entry.driverDirectory, directory))
      return entry.state == 1 ? 1 : 0;
  return -1;
}

int CachedHelperAnswer(HANDLE printer, const DRIVER_INFO_3W* driverInfo) {
  {
    std::lock_guard<std::mutex> hold(gTerminalLock);
    int known = (!driverInfo && printer == gLastPrinter) ? StoredAnswer(gLastDirectory) : -1;
    if (known >= 0) return known;
  }
  WCHAR directory[MAX_PATH];
  DriverDirectoryByHandleEx(printer, directory, MAX_PATH, driverInfo);
  {
    std::lock_guard<std::mutex> hold(gTerminalLock);
    if (!driverInfo) {
      gLastPrinter = printer;
      WideCopyCut(gLastDirectory, MAX_PATH + 1, directory);
    }
    int known = StoredAnswer(directory);
    if (known >= 0) return known;
  }
  // The helper DLL is loaded outside the lock.
  int answer = HelperSaysTerminalServices(directory);
  std::lock_guard<std::mutex> hold(gTerminalLock);
  TerminalEntry& slot = gTerminalEntries[gTerminalNext];
  gTerminalNext = (gTerminalNext + 1) % kTerminalEntries;
  WideCopyCut(slot.driverDirectory, MAX_PATH + 1, directory);
  slot.state = answer ? 1 : 2;
  return answer;
}

bool UsesHelper(HANDLE printer) { return printer && IsNt52ServerOrLater() == 1; }

int TerminalServices(HANDLE printer, const DRIVER_INFO_3W* driverInfo, bool cached) {
  if (!UsesHelper(printer)) {
    if (!cached) return VersionSaysTerminalServices();
    return KeepFirstAnswer(gVersionTerminalState, [] { return VersionSaysTerminalServices() != 0; });
  }
  if (!cached) {
    WCHAR directory[MAX_PATH];
    DriverDirectoryByHandleEx(printer, directory, MAX_PATH, driverInfo);
    return HelperSaysTerminalServices(directory);
  }
  return CachedHelperAnswer(printer, driverInfo);
}
}  // namespace

BOOL GetOsVersion(OSVERSIONINFOW* info) {
  if (!info) return FALSE;
  *info = OSVERSIONINFOW{};
  info->dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
  return GetVersionExW(info);
}

int IsNt5OrLater() {
  return KeepFirstAnswer(gNt5State, [] {
    OSVERSIONINFOW info;
    return GetOsVersion(&info) && info.dwMajorVersion >= 5;
  });
}

int IsVistaOrLater() {
  OSVERSIONINFOW info;
  return (GetOsVersion(&info) && info.dwMajorVersion > 5) ? 1 : 0;
}

int IsNt52ServerOrLater() {
  OSVERSIONINFOEXW info;
  if (!GetOsVersionEx(&info)) return 0;
  if (info.dwMajorVersion >= 6) return 1;
  return (info.dwMajorVersion == 5 && info.dwMinorVersion >= 2 && info.wProductType != VER_NT_WORKSTATION)
             ? 1
             : 0;
}

int IsWin9x() {
  OSVERSIONINFOW info;
  return (GetOsVersion(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) ? 1 : 0;
}

int IsWin98OrMe() {
  OSVERSIONINFOW info;
  return (GetOsVersion(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS && info.dwMinorVersion != 0)
             ? 1
             : 0;
}

int IsTerminalServices(HANDLE printer) { return TerminalServices(printer, nullptr, false); }
int IsTerminalServicesEx(HANDLE printer, const DRIVER_INFO_3W* driverInfo) {
  return TerminalServices(printer, driverInfo, false);
}
int IsTerminalServicesCached(HANDLE printer) { return TerminalServices(printer, nullptr, true); }
int IsTerminalServicesCachedEx(HANDLE printer, const DRIVER_INFO_3W* driverInfo) {
  return TerminalServices(printer, driverInfo, true);
}

void ResetEnvironmentCaches() {
  gNt5State.store(0);
  gVersionTerminalState.store(0);
  std::lock_guard<std::mutex> hold(gTerminalLock);
  for (TerminalEntry& entry : gTerminalEntries) entry = TerminalEntry{};
  gTerminalNext = 0;
  gLastPrinter = nullptr;
  gLastDirectory[0] = 0;
}
