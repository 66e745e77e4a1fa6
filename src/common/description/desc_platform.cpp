// The compiler's calls into the platform: file mapping, the spooler's driver query and
// the ANSI code page.
#include "description/desc_platform.h"

#include <cstring>

#include "description/desc_compiler.h"
#include "foundation/alloc.h"
#include "winsub/codepage.h"
#include "winsub/errors.h"
#include "winsub/files.h"
#include "winsub/handles.h"
#include "winsub/memory.h"
#include "winsub/spooler.h"

int MapFileReadOnly(LPCWSTR path, const BYTE** view, const BYTE** cursor, DWORD* size) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  if (size) {
    *size = GetFileSize(file, nullptr);
    if (*size == INVALID_FILE_SIZE) {
      CloseHandle(file);
      return 0;
    }
  }
  HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  CloseHandle(file);
  if (!mapping) return 0;
  void* base = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
  CloseHandle(mapping);
  if (!base) return 0;
  *view = static_cast<const BYTE*>(base);
  *cursor = *view;
  return 1;
}

void UnmapDescFileView(const BYTE* view) {
  if (view) UnmapViewOfFile(view);
}

LPWSTR GetDescriptionFilePath(HANDLE printer) {
  DWORD needed = 0;
  if (GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed) ||
      GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
    return nullptr;
  }
  auto* info = static_cast<BYTE*>(AllocMem(needed));
  if (!info) return nullptr;
  LPWSTR copy = nullptr;
  if (GetPrinterDriverW(printer, nullptr, 2, info, needed, &needed)) {
    LPCWSTR dataFile = reinterpret_cast<const DRIVER_INFO_2W*>(info)->pDataFile;
    size_t length = 0;
    while (dataFile && dataFile[length]) ++length;
    copy =
        dataFile ? static_cast<LPWSTR>(AllocMem(static_cast<DWORD>((length + 1) * sizeof(WCHAR)))) : nullptr;
    if (copy) std::memcpy(copy, dataFile, length * sizeof(WCHAR));
  }
  FreeMem(info);
  return copy;
}

void GetActiveLeadBytes(uint8_t set[32]) {
  std::memset(set, 0, 32);
  UINT codePage = GetACP();
  for (int b = 0x80; b < 0x100; ++b) {
    if (IsDBCSLeadByteEx(codePage, static_cast<BYTE>(b))) set[b >> 3] |= static_cast<uint8_t>(1u << (b & 7));
  }
}

int AnsiToWideChars(const char* text, int count, WCHAR* out, int outChars) {
  if (count <= 0 || outChars <= 0) return 0;
  int needed = MultiByteToWideChar(CP_ACP, 0, text, count, nullptr, 0);
  if (needed <= 0) return 0;
  if (needed <= outChars) return MultiByteToWideChar(CP_ACP, 0, text, count, out, outChars);
  // Cut to the room there is: convert whole, then keep the first characters.
  auto* all = static_cast<WCHAR*>(DescRawAlloc(static_cast<size_t>(needed) * sizeof(WCHAR)));
  if (!all) return 0;
  int written = MultiByteToWideChar(CP_ACP, 0, text, count, all, needed);
  if (written > outChars) written = outChars;
  std::memcpy(out, all, static_cast<size_t>(written) * sizeof(WCHAR));
  GlobalFree(all);
  return written;
}
