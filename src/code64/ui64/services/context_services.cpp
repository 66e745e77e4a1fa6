/*
 * Creates printer contexts through CreatePrinterContext with some of its arguments fixed, and
 * finds the driver's name and INI path by printer handle. The two lookups fill the caller's
 * buffer, which must hold kPathChars characters because their size argument is ignored. They
 * return that buffer even on failure, so callers must test for an empty string.
 */
#include "ui64/services/context_services.h"

#include "context/printer_context.h"
#include "foundation/alloc.h"
#include "foundation/model_record.h"
#include "foundation/paths.h"
#include "foundation/printer_facts.h"
#include "foundation/wide_text.h"

namespace {
constexpr DWORD kNupPostKindAt = 446;
}  // namespace

PrinterContext* CreateContextForMode(HANDLE printer, HANDLE secondPrinter, const WCHAR* printerName,
                                     DWORD mode, const PRINTER_INFO_2W* printerInfo,
                                     const DRIVER_INFO_3W* driverInfo) {
  // The two zeros are the kind flags and the variant, which the next two wrappers let their
  // callers choose.
  return CreatePrinterContext(printer, secondPrinter, const_cast<WCHAR*>(printerName), 0, mode, 0,
                              printerInfo, driverInfo);
}

PrinterContext* CreateContextForKind(HANDLE printer, HANDLE secondPrinter, const WCHAR* printerName,
                                     WORD kindFlags, DWORD mode, const PRINTER_INFO_2W* printerInfo,
                                     const DRIVER_INFO_3W* driverInfo) {
  return CreatePrinterContext(printer, secondPrinter, const_cast<WCHAR*>(printerName), kindFlags, mode, 0,
                              printerInfo, driverInfo);
}

PrinterContext* CreateContextWithOption(HANDLE printer, HANDLE secondPrinter, const WCHAR* printerName,
                                        DWORD mode, int variant, const PRINTER_INFO_2W* printerInfo,
                                        const DRIVER_INFO_3W* driverInfo) {
  return CreatePrinterContext(printer, secondPrinter, const_cast<WCHAR*>(printerName), 0, mode, variant,
                              printerInfo, driverInfo);
}

WCHAR* DriverNameByHandle(HANDLE printer, WCHAR* buffer, DWORD) {
  if (!buffer) return nullptr;
  buffer[0] = 0;
  auto* info = static_cast<PRINTER_INFO_2W*>(QueryPrinterAlloc(printer, 2));
  if (info && info->pDriverName) WideCopy(buffer, kPathChars, info->pDriverName);
  FreeMem(info);
  // The model's name is used when the query fails and also when the driver name is empty.
  if (!buffer[0] && !ModelRecordWide(GetTemplateContext(), kModelSlotFallbackDriverName, buffer, kPathChars))
    buffer[0] = 0;
  return buffer;
}

WCHAR* DriverIniPathByHandle(HANDLE printer, WCHAR* buffer, DWORD) {
  if (!buffer) return nullptr;
  buffer[0] = 0;
  WCHAR name[kPathChars];
  if (!ModelRecordWide(GetTemplateContext(), kModelSlotDriverIniName, name, kPathChars) || !name[0])
    return buffer;
  // A colon in second place marks a full path: "C:\a.ini" is copied as it is, while "a.ini" goes
  // behind the driver directory.
  if (name[1] == u':') {
    WideCopy(buffer, kPathChars, name);
    return buffer;
  }
  // No separator is added between directory and name. If the name does not fit, the buffer is
  // emptied rather than left holding the directory alone.
  if (!DriverDirectoryByHandle(printer, buffer, kPathChars) || !WideAppend(buffer, kPathChars, name))
    buffer[0] = 0;
  return buffer;
}

// The image's length is not checked, so it must have at least 447 bytes.
BYTE GetDmNupPostKind(const BYTE* image) { return image ? image[kNupPostKindAt] : 0; }
