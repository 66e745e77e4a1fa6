// The BCS file beside a data file: the unrelocated image, byte for byte.
#include <cstring>

#include "description/desc_image.h"
#include "description/image_cache.h"
#include "foundation/alloc.h"
#include "foundation/wide_text.h"
#include "winsub/memory.h"
#include "winsub/unaligned.h"

namespace {
constexpr DWORD kImageHeaderBytes = 16288;
constexpr DWORD kImageSizeAt = 32;

HANDLE OpenForReading(LPCWSTR path) {
  return CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

// Stale when older than the data file, or when either time cannot be read.
bool IsStale(HANDLE data, HANDLE bcs) {
  FILETIME dataTime = {};
  FILETIME bcsTime = {};
  if (!GetFileTime(data, nullptr, nullptr, &dataTime) || !GetFileTime(bcs, nullptr, nullptr, &bcsTime))
    return true;
  return CompareFileTime(&bcsTime, &dataTime) < 0;
}
}  // namespace

int MakeBcsPath(WCHAR* destination, LPCWSTR path) {
  if (!destination) return 0;
  destination[0] = 0;
  if (!path) return 0;
  size_t length = WideLength(path);
  // Only a full stop in the last path component starts the extension, so the BCS file
  // always lands in the data file's own folder.
  size_t stem = length;
  for (size_t i = length; i > 0; --i) {
    WCHAR c = path[i - 1];
    if (c == u'\\' || c == u'/' || c == u':') break;
    if (c == u'.') {
      stem = i - 1;
      break;
    }
  }
  if (stem + 4 + 1 > MAX_PATH) return 0;
  for (size_t i = 0; i < stem; ++i) destination[i] = path[i];
  const WCHAR extension[] = u".BCS";
  for (size_t i = 0; i < 5; ++i) destination[stem + i] = extension[i];
  return 1;
}

BYTE* LoadBcsFile(LPCWSTR path) {
  WCHAR bcsPath[MAX_PATH];
  if (!path || !MakeBcsPath(bcsPath, path)) return nullptr;
  HANDLE data = OpenForReading(path);
  if (data == INVALID_HANDLE_VALUE) return nullptr;
  HANDLE bcs = OpenForReading(bcsPath);
  if (bcs == INVALID_HANDLE_VALUE) {
    CloseHandle(data);
    return nullptr;
  }
  bool stale = IsStale(data, bcs);
  CloseHandle(data);
  DWORD sizeHigh = 0;
  DWORD size = stale ? 0 : GetFileSize(bcs, &sizeHigh);
  if (stale || size == INVALID_FILE_SIZE || sizeHigh != 0 || size <= kImageHeaderBytes ||
      size >= kDescImageMaxSize) {
    CloseHandle(bcs);
    return nullptr;
  }
  // The file is read once, straight into the block the image lives in. Every byte of the
  // block is the file's: a short read gives the block back.
  auto* buffer = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, size));
  DWORD read = 0;
  bool whole = buffer && ReadFile(bcs, buffer, size, &read, nullptr) && read == size;
  CloseHandle(bcs);
  if (!whole || winsub::LoadU32(buffer + kImageSizeAt) != size) {
    FreeMem(buffer);
    return nullptr;
  }
  return buffer;
}

void WriteBcsFile(const void* image, LPCWSTR path) {
  WCHAR bcsPath[MAX_PATH];
  if (!image || !path || !MakeBcsPath(bcsPath, path)) return;
  DWORD size = winsub::LoadU32(static_cast<const BYTE*>(image) + kImageSizeAt);
  HANDLE file =
      CreateFileW(bcsPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  BOOL ok = WriteFile(file, image, size, &written, nullptr) && written == size;
  CloseHandle(file);
  // A cut file would be refused by its size field anyway; it is not left lying about.
  if (!ok) DeleteFileW(bcsPath);
}

void DeleteBcsFile(LPCWSTR path) {
  WCHAR bcsPath[MAX_PATH];
  if (path && MakeBcsPath(bcsPath, path)) DeleteFileW(bcsPath);
}
