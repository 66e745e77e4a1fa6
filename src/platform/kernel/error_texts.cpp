// The system's texts for error codes: a small table of the codes this system's callers show.
#include <cstring>
#include <iterator>

#include "winsub/errors.h"
#include "winsub/memory.h"
#include "winsub/wtext.h"

namespace {

// Rows point at string literals and own nothing, so a text found here stays valid for the whole
// run.
struct ErrorText {
  DWORD code;
  const char16_t* text;
};

// Each text ends in \r\n, and that pair counts towards the length FormatMessageW returns.
const ErrorText kErrorTexts[] = {
    {ERROR_SUCCESS, u"The operation completed successfully.\r\n"},
    {ERROR_INVALID_FUNCTION, u"Incorrect function.\r\n"},
    {ERROR_FILE_NOT_FOUND, u"The system cannot find the file specified.\r\n"},
    {ERROR_PATH_NOT_FOUND, u"The system cannot find the path specified.\r\n"},
    {ERROR_ACCESS_DENIED, u"Access is denied.\r\n"},
    {ERROR_INVALID_HANDLE, u"The handle is invalid.\r\n"},
    {ERROR_NOT_ENOUGH_MEMORY, u"Not enough memory resources are available to process this command.\r\n"},
    {ERROR_OUTOFMEMORY, u"Not enough memory resources are available to complete this operation.\r\n"},
    {ERROR_WRITE_FAULT, u"The system cannot write to the specified device.\r\n"},
    {ERROR_READ_FAULT, u"The system cannot read from the specified device.\r\n"},
    {ERROR_SHARING_VIOLATION,
     u"The process cannot access the file because it is being used by another process.\r\n"},
    {ERROR_NOT_SUPPORTED, u"The request is not supported.\r\n"},
    {ERROR_FILE_EXISTS, u"The file exists.\r\n"},
    {ERROR_INVALID_PARAMETER, u"The parameter is incorrect.\r\n"},
    {ERROR_DISK_FULL, u"There is not enough space on the disk.\r\n"},
    {ERROR_INSUFFICIENT_BUFFER, u"The data area passed to a system call is too small.\r\n"},
    {ERROR_INVALID_NAME, u"The filename, directory name, or volume label syntax is incorrect.\r\n"},
    {ERROR_ALREADY_EXISTS, u"Cannot create a file when that file already exists.\r\n"},
    {ERROR_FILE_TOO_LARGE, u"The file size exceeds the limit allowed and cannot be saved.\r\n"},
    {ERROR_INVALID_PRINTER_NAME, u"The printer name is invalid.\r\n"},
    {ERROR_UNKNOWN_PRINTER_DRIVER, u"The printer driver is unknown.\r\n"},
};

// Scans the rows in order and yields null for a code without one, which FormatMessageW reports as
// ERROR_MR_MID_NOT_FOUND.
const char16_t* FindErrorText(DWORD code) {
  for (const ErrorText& row : kErrorTexts)
    if (row.code == code) return row.text;
  return nullptr;
}

}  // namespace

// The source, language and argument parameters are ignored. The result is the number of characters
// without the terminator, or 0 with the last error set: "Access is denied.\r\n" returns 19 and
// needs a size of at least 20.
WINSUB_API DWORD FormatMessageW(DWORD flags, LPCVOID, DWORD messageId, DWORD, LPWSTR buffer, DWORD size,
                                va_list*) {
  // A buffer is required in allocating mode too, because the new block's address is written
  // through it.
  if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) || !buffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const char16_t* text = FindErrorText(messageId);
  if (!text) {
    SetLastError(ERROR_MR_MID_NOT_FOUND);
    return 0;
  }
  size_t length = std::char_traits<char16_t>::length(text);
  WCHAR* out = buffer;
  // In this mode buffer is really the address of a pointer, and size is a minimum instead of a
  // limit: for a 19-character text, size 0 allocates 20 characters and size 64 allocates 64.
  if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
    size_t chars = length + 1 > size ? length + 1 : size;
    // The block passes to the caller, who releases it with LocalFree.
    out = static_cast<WCHAR*>(LocalAlloc(LMEM_ZEROINIT, chars * sizeof(WCHAR)));
    if (!out) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return 0;
    }
    *reinterpret_cast<LPWSTR*>(buffer) = out;
  } else if (length + 1 > size) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // The extra character copies the terminator, which both branches have made room for.
  std::memcpy(out, text, (length + 1) * sizeof(WCHAR));
  return static_cast<DWORD>(length);
}
