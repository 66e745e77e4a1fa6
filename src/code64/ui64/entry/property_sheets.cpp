#include "ui64/entry/property_sheets.h"

#include "ui64/entry/document_properties.h"
#include "ui64/entry/printer_bracket.h"
#include "ui64/services/first_use.h"

namespace {
constexpr LONG kFailed = -1;
}  // namespace

LONG DocumentSheetsWorker(void* sheetInfo, LPARAM lParam) {
  if (sheetInfo) return kFailed;  // the sheets come later
  auto* header = reinterpret_cast<DOCUMENTPROPERTYHEADER*>(lParam);
  if (!header) return kFailed;
  HANDLE printer = header->hPrinter;
  if (header->fMode == 0 || !header->pdmOut) return MergeDocumentNoUi(header, nullptr, nullptr, 0);
  PrinterEntryBracket bracket(printer, -1);
  if (!bracket.printerInfo) return kFailed;
  int renamed = IsPrinterRenamed(printer, bracket.printerInfo);
  if (!renamed && EnsurePrinterInitialized(printer, 1, bracket.printerInfo, bracket.driverInfo) != 1)
    return kFailed;
  return MergeDocumentNoUi(header, bracket.printerInfo, bracket.driverInfo, renamed);
}

LONG DeviceSheetsWorker(void*, LPARAM) {
  // The device sheet comes with the property sheets.
  return kFailed;
}

BOOL RunPrinterProperties(HWND, HANDLE) {
  // The device sheet comes with the property sheets; without it nothing was changed.
  return FALSE;
}

int IsAcquisitionPending(PrinterContext*) { return 0; }
