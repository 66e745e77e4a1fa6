// DocumentPropertiesW: the printer's configuration DLL, loaded for the call, answers through
// DrvDocumentPropertySheets: without a property sheet, or with DM_PROMPT under the common
// property sheet UI.
#include <string>

#include "printer_ui/printer_dialogs.h"
#include "spooler/spooler_store.h"
#include "winsub/errors.h"
#include "winsub/modules.h"
#include "winsub/spooler.h"
#include "winsub/user.h"

namespace {
// The sheet under the common property sheet UI: IDOK when the user closed it with OK or the
// sheet reported a result (an Apply before Cancel keeps what it wrote), IDCANCEL otherwise, -1
// when no sheet could be shown.
LONG PromptDocumentSheet(HWND window, PFN_DrvDocumentPropertySheets sheets, DOCUMENTPROPERTYHEADER* header) {
  DWORD result = CPSUI_CANCEL;
  LONG status = winsub::internal::RunCommonPropertySheetUi(window, reinterpret_cast<PFNPROPSHEETUI>(sheets),
                                                           reinterpret_cast<LPARAM>(header), &result);
  if (status < 0) return -1;
  return status == CPSUI_OK || result == CPSUI_OK ? IDOK : IDCANCEL;
}
}  // namespace

namespace winsub::internal {
HMODULE LoadPrinterConfigFile(HANDLE printer) {
  std::u16string config = PrinterConfigFile(printer);
  HMODULE module = config.empty() ? nullptr : LoadLibraryW(config.c_str());
  if (!module) SetLastError(ERROR_PROC_NOT_FOUND);
  return module;
}
}  // namespace winsub::internal

WINSUB_API LONG DocumentPropertiesW(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW* out,
                                    DEVMODEW* in, DWORD mode) {
  if (!printer) {
    SetLastError(ERROR_INVALID_HANDLE);
    return -1;
  }
  HMODULE module = winsub::internal::LoadPrinterConfigFile(printer);
  if (!module) return -1;
  auto sheets =
      winsub::ProcAs<PFN_DrvDocumentPropertySheets>(GetProcAddress(module, "DrvDocumentPropertySheets"));
  if (!sheets) {
    FreeLibrary(module);
    SetLastError(ERROR_PROC_NOT_FOUND);
    return -1;
  }
  DOCUMENTPROPERTYHEADER header = {};
  header.cbSize = sizeof header;
  header.hPrinter = printer;
  header.pszPrinterName = deviceName;
  header.pdmIn = (mode & DM_IN_BUFFER) ? in : nullptr;
  header.pdmOut = (mode & DM_OUT_BUFFER) ? out : nullptr;
  header.fMode = mode;
  if (mode & DM_PROMPT) {
    LONG answer = PromptDocumentSheet(window, sheets, &header);
    FreeLibrary(module);
    return answer;
  }
  // Without an output buffer the configuration DLL reports the size it needs in cbOut.
  LONG result = sheets(nullptr, reinterpret_cast<LPARAM>(&header));
  FreeLibrary(module);
  if (mode == 0 || !header.pdmOut) return result > 0 ? static_cast<LONG>(header.cbOut) : -1;
  return result > 0 ? 1 : -1;
}
