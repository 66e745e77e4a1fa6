#include "foundation/bitmap_file.h"

#include "winsub/unaligned.h"

int OpenBmpFile(const WCHAR* path, HFILE* file) {
  if (file) *file = HFILE_ERROR;
  if (!path || !file) return 0;
  // Opened by its wide name: a name outside the active code page would not survive a round
  // trip through ANSI.
  HANDLE handle = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return 0;
  BYTE head[kFileHeaderBytes + 4] = {};
  DWORD read = 0;
  DWORD sizeHigh = 0;
  DWORD size = GetFileSize(handle, &sizeHigh);
  bool ok =
      size != INVALID_FILE_SIZE && ReadFile(handle, head, sizeof head, &read, nullptr) && read == sizeof head;
  if (ok) {
    // Every size the header states must lie inside the file: the information header, and
    // the pixel bits that follow it.
    DWORD headerBytes = winsub::LoadU32(head + kFileHeaderBytes);
    DWORD bitsOffset = winsub::LoadU32(head + kBitsOffsetAt);
    bool large = sizeHigh != 0;
    ok = headerBytes == kInfoHeaderBytes && (large || size >= kFileHeaderBytes + kInfoHeaderBytes) &&
         (large || bitsOffset <= size);
  }
  if (!ok) {
    CloseHandle(handle);
    return 0;
  }
  *file = static_cast<HFILE>(reinterpret_cast<intptr_t>(handle));
  return 1;
}
