// The stand-in spool DLL. Every job writes its bytes to
// C:\Windows\System32\spool\PRINTERS\<job>.prn and one line per call to <job>.log. The spool
// handle carries the job id; files are opened for each call, so several jobs on several
// threads never share state but the write counters.
//
// Machine settings: "spool.fail_write" = n makes the n-th write of a job fail (nothing
// written), "spool.short_write" = n makes it take only half its bytes.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>

#include "winsub/machine.h"
#include "winsub/windows.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {
const char16_t kSpoolFolder[] = u"C:\\Windows\\System32\\spool\\PRINTERS";
constexpr uintptr_t kHandleMark = uintptr_t{1} << 40;

std::mutex gLock;
std::map<DWORD, long long> gWrites;

HANDLE HandleOf(DWORD job) { return reinterpret_cast<HANDLE>(kHandleMark | job); }
DWORD JobOf(HANDLE spool) { return static_cast<DWORD>(reinterpret_cast<uintptr_t>(spool) & 0xFFFFFFFFu); }

std::string JobFile(DWORD job, const char* extension) {
  std::string folder;
  if (!winsub::machine::ToHostPath(kSpoolFolder, folder)) return std::string();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  return folder + "/" + std::to_string(job) + extension;
}

bool Append(DWORD job, const char* extension, const void* bytes, size_t n) {
  std::string path = JobFile(job, extension);
  if (path.empty()) return false;
  std::FILE* file = std::fopen(path.c_str(), "ab");
  if (!file) return false;
  bool ok = std::fwrite(bytes, 1, n, file) == n;
  return std::fclose(file) == 0 && ok;
}

void Log(DWORD job, const std::string& line) {
  std::string text = line + "\n";
  Append(job, ".log", text.data(), text.size());
}

HANDLE StartDoc(const char* name, DWORD job) {
  std::lock_guard<std::mutex> guard(gLock);
  gWrites[job] = 0;
  // A new job starts new files.
  std::error_code ec;
  std::filesystem::remove(JobFile(job, ".prn"), ec);
  std::filesystem::remove(JobFile(job, ".log"), ec);
  Log(job, std::string(name) + " " + std::to_string(job));
  return HandleOf(job);
}

[[maybe_unused]] void Note(HANDLE spool, const char* name) {
  std::lock_guard<std::mutex> guard(gLock);
  Log(JobOf(spool), name);
}
}  // namespace

#ifdef SPOOL_CAPTURE_MINIMAL
EXPORT HANDLE WINAPI DrvSplStartDoc(HANDLE, DWORD job) { return StartDoc("DrvSplStartDoc", job); }
#else
EXPORT HANDLE WINAPI DrvSplStartDocEx(HANDLE, DWORD job) { return StartDoc("DrvSplStartDocEx", job); }
#endif

EXPORT BOOL WINAPI DrvSplWritePrinter(HANDLE spool, LPVOID bytes, DWORD size, LPDWORD written) {
  std::lock_guard<std::mutex> guard(gLock);
  DWORD job = JobOf(spool);
  long long n = ++gWrites[job];
  DWORD taken = size;
  bool fail = n == winsub::machine::GetSettingInt("spool.fail_write", 0);
  if (fail) taken = 0;
  if (n == winsub::machine::GetSettingInt("spool.short_write", 0)) taken = size / 2;
  if (taken && !Append(job, ".prn", bytes, taken)) fail = true, taken = 0;
  if (written) *written = taken;
  Log(job, "DrvSplWritePrinter " + std::to_string(size) + (fail ? " failed" : taken != size ? " short" : ""));
  return fail ? FALSE : TRUE;
}

#ifndef SPOOL_CAPTURE_MINIMAL
EXPORT BOOL WINAPI DrvSplStartPage(HANDLE spool) {
  Note(spool, "DrvSplStartPage");
  return TRUE;
}
EXPORT BOOL WINAPI DrvSplEndPage(HANDLE spool) {
  Note(spool, "DrvSplEndPage");
  return TRUE;
}
EXPORT BOOL WINAPI DrvSplEndDoc(HANDLE spool) {
  Note(spool, "DrvSplEndDoc");
  return TRUE;
}
EXPORT BOOL WINAPI DrvSplClose(HANDLE spool) {
  Note(spool, "DrvSplClose");
  return TRUE;
}
#endif
