// A filter plug-in: hands out the packed interface table of version 256, loads the spool DLL
// at the end of the path array it is opened with and passes every call on to it, so that the
// job lands in the spool DLL's capture. It records its own calls; machine setting
// "fake.filter.fail_end_page" = 1 makes its end page answer 0, "fake.filter.fail_open" = 1 its
// open.
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "winsub/machine.h"
#include "winsub/modules.h"
#include "winsub/windows.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {
using StartDocFn = HANDLE(WINAPI*)(HANDLE printer, DWORD job);
using HandleFn = BOOL(WINAPI*)(HANDLE spool);
using WriteFn = BOOL(WINAPI*)(HANDLE spool, LPVOID bytes, DWORD size, LPDWORD written);

// The spool DLL behind one open of the filter.
struct Link {
  HMODULE module = nullptr;
  HANDLE spool = nullptr;
};

std::mutex gLock;
std::vector<std::string> gCalls;

void Record(const std::string& call) {
  std::lock_guard<std::mutex> guard(gLock);
  gCalls.push_back(call);
}

template <class F>
F Export(Link* link, const char* name) {
  return link->module ? winsub::ProcAs<F>(GetProcAddress(link->module, name)) : nullptr;
}

BOOL WINAPI Open(HANDLE* out, char** paths) {
  std::string joined;
  const char* last = nullptr;
  for (char** p = paths; p && *p; ++p) {
    joined += (joined.empty() ? "" : "|") + std::string(*p);
    last = *p;
  }
  Record("open " + joined);
  if (winsub::machine::GetSettingInt("fake.filter.fail_open", 0)) return FALSE;
  auto* link = new Link();
  link->module = last ? LoadLibraryA(last) : nullptr;
  if (!link->module) {
    delete link;
    return FALSE;
  }
  *out = reinterpret_cast<HANDLE>(link);
  return TRUE;
}

void WINAPI Close(HANDLE handle) {
  Record("close");
  auto* link = static_cast<Link*>(handle);
  if (auto close = Export<HandleFn>(link, "DrvSplClose")) close(link->spool);
  FreeLibrary(link->module);
  delete link;
}

void WINAPI StartDocument(HANDLE handle, HANDLE printer, DWORD job) {
  Record("start document " + std::to_string(job));
  auto* link = static_cast<Link*>(handle);
  auto start = Export<StartDocFn>(link, "DrvSplStartDocEx");
  if (!start) start = Export<StartDocFn>(link, "DrvSplStartDoc");
  if (start) link->spool = start(printer, job);
}

void WINAPI EndDocument(HANDLE handle) {
  Record("end document");
  auto* link = static_cast<Link*>(handle);
  if (auto end = Export<HandleFn>(link, "DrvSplEndDoc")) end(link->spool);
}

void WINAPI StartPage(HANDLE handle) {
  Record("start page");
  auto* link = static_cast<Link*>(handle);
  if (auto start = Export<HandleFn>(link, "DrvSplStartPage")) start(link->spool);
}

BOOL WINAPI EndPage(HANDLE handle) {
  Record("end page");
  auto* link = static_cast<Link*>(handle);
  if (auto end = Export<HandleFn>(link, "DrvSplEndPage")) end(link->spool);
  return winsub::machine::GetSettingInt("fake.filter.fail_end_page", 0) ? FALSE : TRUE;
}

BOOL WINAPI Write(HANDLE handle, LPVOID bytes, DWORD size, LPDWORD written) {
  auto* link = static_cast<Link*>(handle);
  auto write = Export<WriteFn>(link, "DrvSplWritePrinter");
  return write ? write(link->spool, bytes, size, written) : FALSE;
}

// The table as the driver reads it: a word, then eight-byte entries from byte 4.
#pragma pack(push, 4)
struct Table {
  uint32_t header;
  void* entries[7];
};
#pragma pack(pop)
static_assert(sizeof(Table) == 60);

Table gTable = {
    0x4B4F4C54,
    {reinterpret_cast<void*>(&Open), reinterpret_cast<void*>(&Close), reinterpret_cast<void*>(&StartDocument),
     reinterpret_cast<void*>(&EndDocument), reinterpret_cast<void*>(&StartPage),
     reinterpret_cast<void*>(&EndPage), reinterpret_cast<void*>(&Write)}};
}  // namespace

EXPORT BOOL WINAPI IKOLTGetInterface(DWORD version, void** table) {
  Record("get interface " + std::to_string(version));
  if (version != 256 || !table) return FALSE;
  *table = &gTable;
  return TRUE;
}

EXPORT void WINAPI IKOLTDisposeInterface(void*) { Record("dispose interface"); }

EXPORT const std::vector<std::string>* RecordedFilterCalls() { return &gCalls; }
EXPORT void ResetRecordedFilterCalls() {
  std::lock_guard<std::mutex> guard(gLock);
  gCalls.clear();
}
