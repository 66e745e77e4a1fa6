// The printer's own dialog (PrinterProperties), and the common property sheet UI that runs the
// sheets of both dialog calls.
#include <string>

#include "kernel/identity.h"
#include "printer_ui/printer_dialogs.h"
#include "spooler/spooler_store.h"
#include "winsub/errors.h"
#include "winsub/modules.h"
#include "winsub/spooler.h"

namespace {
// A user may change a printer when the spooler would grant it administer access.
bool MayChangePrinter() {
  winsub::internal::Identity who = winsub::internal::EffectiveIdentity();
  return who.admin || who.system;
}
}  // namespace

namespace winsub::internal {
LONG RunCommonPropertySheetUi(HWND owner, PFNPROPSHEETUI ui, LPARAM lParam, DWORD* result) {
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
    SetLastError(ERROR_PROC_NOT_FOUND);
    return FALSE;
  }
  std::u16string name = winsub::internal::PrinterNameOfHandle(printer);
  DEVICEPROPERTYHEADER header = {};
  header.cbSize = sizeof header;
  header.Flags = MayChangePrinter() ? 0 : DPS_NOPERMISSION;
  header.hPrinter = printer;
  header.pszPrinterName = name.empty() ? nullptr : name.data();
  DWORD result = CPSUI_CANCEL;
  LONG status =
      winsub::internal::RunCommonPropertySheetUi(window, sheets, reinterpret_cast<LPARAM>(&header), &result);
  FreeLibrary(module);
  return status < 0 ? FALSE : TRUE;
}
}  // namespace winsub::spooler
