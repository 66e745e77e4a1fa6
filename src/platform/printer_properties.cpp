// The printer's own dialog (PrinterProperties) and the directory publication of SetPrinterW,
// which this machine accepts and notes without a directory to publish to.
#include <mutex>
#include <string>
#include <vector>

#include "identity.h"
#include "printer_dialogs.h"
#include "spooler_publication.h"
#include "winsub/errors.h"
#include "winsub/modules.h"
#include "winsub/wtext.h"

namespace {
std::mutex gPublicationLock;
// Gains one entry for each accepted request until ResetPublicationLog; callers hold
// gPublicationLock.
std::vector<std::string>& Publications() {
  static std::vector<std::string> log;
  return log;
}

bool IsKnownAction(DWORD action) {
  return action == DSPRINT_PUBLISH || action == DSPRINT_UPDATE || action == DSPRINT_UNPUBLISH;
}

// A user may change a printer when the spooler would grant it administer access.
bool MayChangePrinter() {
  winsub::internal::Identity who = winsub::internal::EffectiveIdentity();
  return who.admin || who.system;
}
}  // namespace

namespace winsub::internal {
BOOL SetPrinterPublication(const std::u16string& printerName, ACCESS_MASK granted, const BYTE* info) {
  const auto* request = reinterpret_cast<const PRINTER_INFO_7W*>(info);
  // The request is checked before the rights, so an unknown action yields ERROR_INVALID_PARAMETER
  // even for a caller without administer access.
  if (request == nullptr || !IsKnownAction(request->dwAction)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!(granted & PRINTER_ACCESS_ADMINISTER)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  std::lock_guard<std::mutex> guard(gPublicationLock);
  // An entry is the name, a space and the action in decimal: printer Lab with DSPRINT_PUBLISH,
  // which is 1, gives "Lab 1".
  Publications().push_back(Utf16ToUtf8(printerName) + " " + std::to_string(request->dwAction));
  return TRUE;
}

LONG RunCommonPropertySheetUi(HWND owner, PFNPROPSHEETUI ui, LPARAM lParam, DWORD* result) {
  // When the library or the export is missing, *result stays untouched, so callers preset it.
  HMODULE compstui = LoadLibraryW(u"compstui.dll");
  if (!compstui) return ERR_CPSUI_GETLASTERROR;
  auto run = ProcAs<PFNCOMMONPROPERTYSHEETUIW>(GetProcAddress(compstui, "CommonPropertySheetUIW"));
  LONG status = run ? run(owner, ui, lParam, result) : ERR_CPSUI_GETLASTERROR;
  FreeLibrary(compstui);
  return status;
}
}  // namespace winsub::internal

namespace winsub::spooler {
WINSUB_CXX_API BOOL PrinterProperties(HWND window, HANDLE printer) {
  HMODULE module = winsub::internal::LoadPrinterConfigFile(printer);
  if (!module) return FALSE;
  auto sheets = ProcAs<PFNPROPSHEETUI>(GetProcAddress(module, "DrvDevicePropertySheets"));
  if (!sheets) {
    FreeLibrary(module);
    // Set after FreeLibrary, because a DllMain run by the unload may change the last error.
    SetLastError(ERROR_PROC_NOT_FOUND);
    return FALSE;
  }
  // The header points into this string, so it must live until the property sheet UI has returned.
  std::u16string name = winsub::internal::PrinterNameOfHandle(printer);
  DEVICEPROPERTYHEADER header = {};
  header.cbSize = sizeof header;
  header.Flags = MayChangePrinter() ? 0 : DPS_NOPERMISSION;
  header.hPrinter = printer;
  header.pszPrinterName = name.empty() ? nullptr : name.data();
  DWORD result = CPSUI_CANCEL;
  LONG status =
      winsub::internal::RunCommonPropertySheetUi(window, sheets, reinterpret_cast<LPARAM>(&header), &result);
  // The sheet callback is code of this module, so the module is released only after the UI is done
  // with it.
  FreeLibrary(module);
  // Only a negative status is a failure: a user who cancels still gets TRUE, and result is not
  // consulted.
  return status < 0 ? FALSE : TRUE;
}

WINSUB_CXX_API std::vector<std::string> PublicationLog() {
  std::lock_guard<std::mutex> guard(gPublicationLock);
  // The copy is made before the guard releases the lock, so later requests do not change the
  // caller's list.
  return Publications();
}

WINSUB_CXX_API void ResetPublicationLog() {
  std::lock_guard<std::mutex> guard(gPublicationLock);
  Publications().clear();
}
}  // namespace winsub::spooler
