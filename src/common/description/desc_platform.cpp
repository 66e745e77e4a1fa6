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

namespace {
// Up to this size a file is read into a block; larger ones are mapped, so that a scan for
// one statement near the start of a large description touches only the pages it reads.
constexpr DWORD kReadWholeBytes = 1u << 20;

int MapWholeFile(HANDLE file, const BYTE** view) {
  HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  if (!mapping) return 0;
  void* base = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
  CloseHandle(mapping);
  *view = static_cast<const BYTE*>(base);
  return base != nullptr;
}

// A small file in one read: mapping and unmapping cost more than the copy (page-table work
// per page). Every byte of the block is the file's, so it needs no clearing first.
int ReadWholeFile(HANDLE file, DWORD bytes, const BYTE** view) {
  auto* block = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, bytes));
  DWORD read = 0;
  if (block && ReadFile(file, block, bytes, &read, nullptr) && read == bytes) {
    *view = block;
    return 1;
  }
  if (block) GlobalFree(block);
  return 0;
}
}  // namespace

int MapFileReadOnly(LPCWSTR path, const BYTE** view, const BYTE** cursor, DWORD* size) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  DWORD sizeHigh = 0;
  DWORD bytes = GetFileSize(file, &sizeHigh);
  int ok = bytes != INVALID_FILE_SIZE && bytes != 0 && sizeHigh == 0 &&
           (bytes <= kReadWholeBytes ? ReadWholeFile(file, bytes, view) : MapWholeFile(file, view));
  CloseHandle(file);
  if (!ok) return 0;
  if (size) *size = bytes;
  *cursor = *view;
  return 1;
}

void UnmapDescFileView(const BYTE* view) {
  // A view that is no mapping is a block that was read.
  if (view && !UnmapViewOfFile(view)) GlobalFree(const_cast<BYTE*>(view));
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
