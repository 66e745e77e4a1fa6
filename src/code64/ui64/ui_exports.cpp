// The exported names the spooler, GDI and applications call; each forwards its arguments
// unchanged to its worker.
#include "ui_exports.h"

#include "ui64/entry/convert_devmode.h"
#include "ui64/entry/device_capabilities.h"
#include "ui64/entry/document_event.h"
#include "ui64/entry/document_properties.h"
#include "ui64/entry/printer_events.h"
#include "ui64/entry/property_sheets.h"
#include "ui64/entry/query_print.h"

// The worker's verdict goes back as it is, and so does the info record, through which the worker
// can write to the caller's data.
KOLT_EXPORT BOOL WINAPI DevQueryPrintEx(PDEVQUERYPRINT_INFO info) { return QueryPrintableWorker(info); }

KOLT_EXPORT LONG WINAPI DrvAdvancedDocumentProperties(HWND window, HANDLE printer, LPWSTR deviceName,
                                                      DEVMODEW* output, DEVMODEW* input) {
  // There is no mode argument here, unlike DrvDocumentProperties, so a caller cannot ask for a
  // merge without the sheet.
  return AdvancedDocumentPropertiesWorker(window, printer, deviceName, output, input);
}

KOLT_EXPORT BOOL WINAPI DrvConvertDevMode(LPWSTR printerName, DEVMODEW* input, DEVMODEW* output, LONG* needed,
                                          DWORD mode) {
  // Only a result of exactly 1 counts as converted. Returning the number itself would let any
  // other non-zero result, such as -1, pass as success to a caller that tests for non-zero.
  return ConvertDevModeWorker(printerName, input, output, needed, mode) == 1 ? TRUE : FALSE;
}

KOLT_EXPORT DWORD WINAPI DrvDeviceCapabilities(HANDLE printer, LPWSTR deviceName, WORD capability,
                                               void* output, DEVMODEW* devmode) {
  // The cast keeps the bits of a negative answer: -1 becomes 0xFFFFFFFF, which is GDI_ERROR.
  return static_cast<DWORD>(DeviceCapabilitiesWorker(printer, deviceName, capability, output, devmode));
}

KOLT_EXPORT LONG WINAPI DrvDevicePropertySheets(void* sheetInfo, LPARAM lParam) {
  return DeviceSheetsWorker(sheetInfo, lParam);
}

KOLT_EXPORT INT WINAPI DrvDocumentEvent(HANDLE printer, HDC dc, INT escape, ULONG inputSize, PVOID input,
                                        ULONG outputSize, PVOID output) {
  // Each size comes before its buffer, input pair first. Both pairs have the same types, so
  // swapping them would still compile.
  return DocumentEventWorker(printer, dc, escape, inputSize, input, outputSize, output);
}

KOLT_EXPORT LONG WINAPI DrvDocumentProperties(HWND window, HANDLE printer, LPWSTR deviceName,
                                              DEVMODEW* output, DEVMODEW* input, DWORD mode) {
  // Output comes before input here, the reverse of DrvConvertDevMode. Both are DEVMODEW pointers,
  // so the compiler would not notice an exchange.
  return DocumentPropertiesWorker(window, printer, deviceName, output, input, mode);
}

KOLT_EXPORT LONG WINAPI DrvDocumentPropertySheets(void* sheetInfo, LPARAM lParam) {
  return DocumentSheetsWorker(sheetInfo, lParam);
}

KOLT_EXPORT BOOL WINAPI DrvPrinterEvent(LPWSTR printerName, INT driverEvent, DWORD flags, LPARAM lParam) {
  return PrinterEventWorker(printerName, driverEvent, flags, lParam);
}

KOLT_EXPORT BOOL WINAPI DrvUpgradePrinter(DWORD level, LPBYTE info) {
  return UpgradePrinterWorker(level, info);
}

KOLT_EXPORT BOOL WINAPI PrinterProperties(HWND window, HANDLE printer) {
  // The result is not narrowed to 1 as in DrvConvertDevMode, so callers should test it for
  // non-zero.
  return RunPrinterProperties(window, printer);
}
