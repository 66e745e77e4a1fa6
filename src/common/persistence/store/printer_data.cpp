// The small wrappers around the printer-data calls that the store and other parts use, and
// the help file's name as the printer data keeps it.
#include <cstring>

#include "foundation/context_records.h"
#include "persistence/device_store.h"

namespace {
// The spooler's functions take non-const names they never write.
LPWSTR Name(const WCHAR* valueName) { return const_cast<LPWSTR>(valueName); }
}  // namespace

DWORD ReadPrinterDataSized(HANDLE printer, void* buffer, DWORD bytes, const WCHAR* valueName, DWORD* stored) {
  if (stored) *stored = 0;
  if (!printer || !buffer || bytes == 0 || !valueName) return ERROR_INVALID_PARAMETER;
  // A value shorter than the buffer leaves zeros after its end, never an earlier read's bytes.
  std::memset(buffer, 0, bytes);
  DWORD type = 0;
  DWORD needed = 0;
  DWORD rc = GetPrinterDataW(printer, Name(valueName), &type, static_cast<LPBYTE>(buffer), bytes, &needed);
  if (stored && (rc == ERROR_SUCCESS || rc == ERROR_MORE_DATA)) *stored = needed;
  return rc;
}

int ReadPrinterData(HANDLE printer, void* buffer, DWORD bytes, const WCHAR* valueName) {
  return ReadPrinterDataSized(printer, buffer, bytes, valueName, nullptr) == ERROR_SUCCESS ? 1 : 0;
}

int WritePrinterDataTyped(HANDLE printer, const void* data, DWORD bytes, DWORD type, const WCHAR* valueName) {
  if (!printer || !data || bytes == 0 || type == 0 || !valueName) return 0;
  DWORD result =
      SetPrinterDataW(printer, Name(valueName), type, static_cast<LPBYTE>(const_cast<void*>(data)), bytes);
  // The spooler answers its error instead of setting it: the caller that reports the failure
  // finds it as the last error.
  if (result != ERROR_SUCCESS) SetLastError(result);
  return result == ERROR_SUCCESS ? 1 : 0;
}

int WritePrinterDataBinary(HANDLE printer, const void* data, DWORD bytes, const WCHAR* valueName) {
  return WritePrinterDataTyped(printer, data, bytes, REG_BINARY, valueName);
}

int GetHelpFileName(WCHAR* buffer, DWORD bytes, PrinterContext* context) {
  if (!buffer || bytes < sizeof(WCHAR) || !context) return 0;
  if (ReadPrinterDataSized(context->printerHandle, buffer, bytes, u"HelpFileName", nullptr) != ERROR_SUCCESS)
    return 0;
  buffer[bytes / sizeof(WCHAR) - 1] = 0;
  return 1;
}
