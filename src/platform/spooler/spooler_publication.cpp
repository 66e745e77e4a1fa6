// The directory publication of SetPrinterW, which this machine accepts and notes without a
// directory to publish to.
#include "spooler/spooler_publication.h"

#include <mutex>
#include <string>
#include <vector>

#include "winsub/errors.h"
#include "winsub/wtext.h"

namespace {
// Checks a publication request and notes each accepted one in a process-wide log, which can be
// copied out or cleared. This lock guards that log, so it is held wherever Publications() is used.
std::mutex gPublicationLock;
std::vector<std::string>& Publications() {
  static std::vector<std::string> log;
  return log;
}

bool IsKnownAction(DWORD action) {
  return action == DSPRINT_PUBLISH || action == DSPRINT_UPDATE || action == DSPRINT_UNPUBLISH;
}
}  // namespace

namespace winsub::internal {
BOOL SetPrinterPublication(const std::u16string& printerName, ACCESS_MASK granted, const BYTE* info) {
  const auto* request = reinterpret_cast<const PRINTER_INFO_7W*>(info);
  // The null test must come before dwAction is read. A malformed request reports a bad parameter
  // even when the handle also lacks administer access.
  if (request == nullptr || !IsKnownAction(request->dwAction)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!(granted & PRINTER_ACCESS_ADMINISTER)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  std::lock_guard<std::mutex> guard(gPublicationLock);
  // An entry is the UTF-8 name, a space and the action in decimal; repeated requests add repeated
  // entries.
  Publications().push_back(Utf16ToUtf8(printerName) + " " + std::to_string(request->dwAction));
  return TRUE;
}
}  // namespace winsub::internal

namespace winsub::spooler {
WINSUB_CXX_API std::vector<std::string> PublicationLog() {
  std::lock_guard<std::mutex> guard(gPublicationLock);
  // The copy is made before the guard releases the lock.
  return Publications();
}

WINSUB_CXX_API void ResetPublicationLog() {
  std::lock_guard<std::mutex> guard(gPublicationLock);
  Publications().clear();
}
}  // namespace winsub::spooler
