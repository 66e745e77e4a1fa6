/*
 * Maps files into memory for reading, in two steps. CreateFileMappingW checks the request and
 * keeps its own descriptor and size behind a handle; MapViewOfFile maps a range of that with mmap
 * and records its length by address. UnmapViewOfFile needs only the address, so a view can outlive
 * both the mapping handle and the file handle.
 */
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>

#include "kernel/files_internal.h"
#include "kernel/handle_table.h"
#include "winsub/errors.h"
#include "winsub/files.h"

namespace {
// Owns fd, which CloseMapping closes. size is the limit for views and is never more than the
// file's length at creation.
struct MappingObject {
  int fd = -1;
  unsigned long long size = 0;
};

// Views already made stay usable, since mmap does not need the descriptor afterwards.
void CloseMapping(void* object) {
  auto* mapping = static_cast<MappingObject*>(object);
  ::close(mapping->fd);
  delete mapping;
}
const winsub::internal::HandleKind kMappingKind = {"mapping", CloseMapping, nullptr, true};

// Views by base address; a view does not depend on its mapping or file handle.
std::mutex gViewsLock;
// Hold gViewsLock while using the returned map.
std::map<const void*, size_t>& Views() {
  static std::map<const void*, size_t> views;
  return views;
}

constexpr unsigned long long kGranularity = 65536;  // Windows' allocation granularity
}  // namespace

WINSUB_API HANDLE CreateFileMappingW(HANDLE file, LPSECURITY_ATTRIBUTES, DWORD protect, DWORD maxSizeHigh,
                                     DWORD maxSizeLow, LPCWSTR) {
  if (protect != PAGE_READONLY) {
    SetLastError(ERROR_INVALID_PARAMETER);  // only read-only mappings are supported
    return nullptr;
  }
  bool readable = false;
  // Working on a duplicate lets the caller close the file handle while the mapping stays open.
  int fd = winsub::internal::DuplicateFileDescriptor(file, readable);
  if (fd < 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  struct stat st {};
  ::fstat(fd, &st);
  unsigned long long wanted = (static_cast<unsigned long long>(maxSizeHigh) << 32) | maxSizeLow;
  // A maximum size of zero means the whole file.
  unsigned long long size = wanted != 0 ? wanted : static_cast<unsigned long long>(st.st_size);
  // The first condition that holds decides. For a readable 100-byte file, asking for 200 gives
  // ERROR_NOT_ENOUGH_MEMORY; an empty file with no size given gives ERROR_FILE_INVALID.
  DWORD error = !readable   ? ERROR_ACCESS_DENIED
                : size == 0 ? ERROR_FILE_INVALID
                : size > static_cast<unsigned long long>(st.st_size)
                    ? ERROR_NOT_ENOUGH_MEMORY  // cannot grow a read-only file
                    : 0;
  if (error != 0) {
    ::close(fd);
    SetLastError(error);
    return nullptr;
  }
  auto* mapping = new MappingObject{fd, size};
  HANDLE handle = winsub::internal::AddHandle(&kMappingKind, mapping);
  if (handle == nullptr) {
    CloseMapping(mapping);
    SetLastError(ERROR_TOO_MANY_OPEN_FILES);
  }
  return handle;
}

WINSUB_API LPVOID MapViewOfFile(HANDLE handle, DWORD access, DWORD offsetHigh, DWORD offsetLow,
                                SIZE_T bytes) {
  auto* mapping = static_cast<MappingObject*>(winsub::internal::LookupHandle(handle, &kMappingKind));
  if (mapping == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (access & FILE_MAP_WRITE) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  unsigned long long offset = (static_cast<unsigned long long>(offsetHigh) << 32) | offsetLow;
  // Stricter than mmap, which asks only for a page multiple: offset 4096 is refused and 65536
  // accepted.
  if (offset % kGranularity != 0) {
    SetLastError(ERROR_MAPPED_ALIGNMENT);
    return nullptr;
  }
  // Testing the offset first keeps the subtraction from wrapping, and subtracting avoids an
  // overflow in offset + bytes. With size 100000 and offset 65536, up to 34464 bytes can be
  // mapped.
  if (offset >= mapping->size || (bytes != 0 && bytes > mapping->size - offset)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  size_t length = bytes != 0 ? bytes : static_cast<size_t>(mapping->size - offset);
  void* view = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, mapping->fd, static_cast<off_t>(offset));
  if (view == MAP_FAILED) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  std::lock_guard<std::mutex> guard(gViewsLock);
  // munmap needs the length, which UnmapViewOfFile's caller does not pass.
  Views()[view] = length;
  return view;
}

WINSUB_API BOOL UnmapViewOfFile(LPCVOID baseAddress) {
  size_t length = 0;
  {
    std::lock_guard<std::mutex> guard(gViewsLock);
    // Only the exact address MapViewOfFile returned is found; one inside a view is refused.
    auto found = Views().find(baseAddress);
    if (found == Views().end()) {
      SetLastError(ERROR_INVALID_ADDRESS);
      return FALSE;
    }
    length = found->second;
    // Erased before munmap, because the freed address may at once be given to a new view on
    // another thread, whose entry would otherwise be lost.
    Views().erase(found);
  }
  ::munmap(const_cast<void*>(baseAddress), length);
  return TRUE;
}
