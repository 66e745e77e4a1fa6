// DocumentPropertiesW: the printer's configuration DLL, loaded for the call, answers through
// DrvDocumentPropertySheets without a property sheet.
#include <vector>

#include "winsub/errors.h"
#include "winsub/modules.h"
#include "winsub/spooler.h"

namespace {
// The configuration file of the printer's driver as a Windows path; empty when unknown.
std::u16string ConfigFile(HANDLE printer) {
  DWORD needed = 0;
  GetPrinterDriverW(printer, nullptr, 3, nullptr, 0, &needed);
  if (!needed) return {};
  std::vector<BYTE> buffer(needed);
  if (!GetPrinterDriverW(printer, nullptr, 3, buffer.data(), needed, &needed)) return {};
  const auto* info = reinterpret_cast<const DRIVER_INFO_3W*>(buffer.data());
  return info->pConfigFile ? std::u16string(info->pConfigFile) : std::u16string();
}
}  // namespace

WINSUB_API LONG DocumentPropertiesW(HWND, HANDLE printer, LPWSTR deviceName, DEVMODEW* out, DEVMODEW* in,
                                    DWORD mode) {
  if (!printer) {
    SetLastError(ERROR_INVALID_HANDLE);
    return -1;
  }
  std::u16string config = ConfigFile(printer);
  HMODULE module = config.empty() ? nullptr : LoadLibraryW(config.c_str());
  if (!module) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return -1;
  }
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
  // Without an output buffer the configuration DLL reports the size it needs in cbOut.
  LONG result = sheets(nullptr, reinterpret_cast<LPARAM>(&header));
  FreeLibrary(module);
  if (mode == 0 || !header.pdmOut) return result > 0 ? static_cast<LONG>(header.cbOut) : -1;
  return result > 0 ? 1 : -1;
}
