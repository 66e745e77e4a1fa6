// One value of the job-credential DLL by printer handle, for callers without a context: a
// whole cycle of load, open, fetch, close and unload.
#include <cstring>

#include "foundation/alloc.h"
#include "foundation/paths.h"
#include "foundation/printer_facts.h"
#include "foundation/wide_text.h"
#include "plugins/job_credential_binding.h"
#include "winsub/modules.h"

namespace {
constexpr DWORD kNameChars = 261;
constexpr DWORD kDirectoryChars = 785;
// As for a bound context: a larger needed size is not taken on the DLL's word.
constexpr DWORD kLargestValueBytes = 0x10000;

// Fetches into the caller's buffer; 1 only when the final fetch succeeded.
int Fetch(const JobCredentialCycle& cycle, DWORD valueId, DWORD kind, BYTE* buffer, DWORD capacity) {
  DWORD needed = 0;
  // With no buffer and size 0 this call only asks for the size, so both success and
  // buffer-too-small count as an answer.
  DWORD result = cycle.table->getValue(cycle.store, valueId, kind, nullptr, 0, &needed);
  if ((result && result != kJobCredentialBufferTooSmall) || needed == 0 || needed > kLargestValueBytes)
    return 0;
  DWORD fetched = 0;
  // The DLL is given room for the whole value; a longer one goes through a block and is cut:
  // needed 40 with capacity 16 copies 16 bytes.
  if (needed > capacity) {
    void* block = AllocMem(needed);
    if (!block) return 0;
    result = cycle.table->getValue(cycle.store, valueId, kind, block, needed, &fetched);
    if (!result) std::memcpy(buffer, block, capacity);
    FreeMem(block);
  } else {
    result = cycle.table->getValue(cycle.store, valueId, kind, buffer, needed, &fetched);
  }
  // Text always ends inside the caller's buffer.
  if (kind == kJobCredentialKindText && capacity >= sizeof(WCHAR)) {
    WCHAR zero = 0;
    // Zeroes the last whole character: capacity 16 gives offset 14, capacity 15 gives 12.
    std::memcpy(buffer + (capacity / sizeof(WCHAR) - 1) * sizeof(WCHAR), &zero, sizeof zero);
  }
  return result == 0 ? 1 : 0;
}
}  // namespace

int QueryJobCredentialValue(HANDLE printer, DWORD valueId, DWORD kind, void* buffer, DWORD capacity) {
  if (!buffer || capacity == 0) return 0;
  auto* name = static_cast<WCHAR*>(AllocMem(kNameChars * sizeof(WCHAR)));
  // If the name cannot be allocated, info stays null and the load is skipped, yet the cleanup
  // below still runs.
  void* info = name ? AllocPrinterInfo(printer, 2) : nullptr;
  int answer = 0;
  JobCredentialCycle cycle;
  if (info && LoadJobCredentialCycle(printer, cycle)) {
    CsrPrinterNameEx(printer, name, kNameChars, static_cast<const PRINTER_INFO_2W*>(info));
    HANDLE store = nullptr;
    if (cycle.table->open(name, &store) == 0 && store) {
      // Kept in the cycle only after a successful open, so that EndJobCredentialCycle closes it.
      cycle.store = store;
      answer = Fetch(cycle, valueId, kind, static_cast<BYTE*>(buffer), capacity);
    }
  }
  EndJobCredentialCycle(cycle);
  FreeMem(info);
  FreeMem(name);
  return answer;
}

bool LoadJobCredentialCycle(HANDLE printer, JobCredentialCycle& cycle) {
  WCHAR path[kDirectoryChars];
  DriverDirectoryByHandle(printer, path, kDirectoryChars);
  // An empty directory stops here; otherwise LoadLibraryW would get a path not rooted in the
  // driver directory.
  if (!path[0] || !WideAppend(path, kDirectoryChars, kJobCredentialDllName)) return false;
  // Stored at once, so a failure further down still leaves the module for EndJobCredentialCycle to
  // free.
  cycle.module = LoadLibraryW(path);
  if (!cycle.module) return false;
  auto getInterface = winsub::ProcAs<JobCredentialGetInterface>(
      GetProcAddress(cycle.module, kJobCredentialGetInterfaceExport));
  cycle.dispose = winsub::ProcAs<JobCredentialDisposeInterface>(
      GetProcAddress(cycle.module, kJobCredentialDisposeInterfaceExport));
  if (!getInterface || !cycle.dispose) return false;
  // The list ends at a 0, and its order is the preference: the first version answered with a table
  // wins.
  for (const WORD* version = kJobCredentialVersions; *version; ++version) {
    JobCredentialInterface* table = nullptr;
    if (getInterface(*version, &table) == 0 && table) {
      cycle.table = table;
      cycle.version = *version;
      return true;
    }
  }
  return false;
}

void EndJobCredentialCycle(JobCredentialCycle& cycle) {
  // The order is fixed: close is reached through the table, and dispose is code inside the module.
  // The fields are not reset, so call this once per loaded cycle.
  if (cycle.store) cycle.table->close(cycle.store);
  if (cycle.table && cycle.dispose) cycle.dispose(cycle.table);
  if (cycle.module) FreeLibrary(cycle.module);
}
