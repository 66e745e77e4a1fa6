/*
 * Turns an application's document-properties calls into one request header and maps the outcome to
 * the answer the caller expects. The prompt bit in the mode decides the path: with it the document
 * sheet is shown, without it the settings are merged silently. Both public workers hold a printer
 * bracket while the request runs and lend it their printer and driver information.
 */
#include "ui64/entry/document_properties.h"

#include "ui64/entry/printer_bracket.h"
#include "ui64/entry/property_sheets.h"
#include "ui64/sheet/sheet_pages.h"

namespace {
// The header's size on 64-bit Windows: 8 bytes up to the first pointer, four pointers of 8, and
// two 4-byte fields.
constexpr WORD kHeaderBytes = 48;
// The dialog answers an application sees.
constexpr LONG kAnswerOk = 1;
constexpr LONG kAnswerCancel = 2;
constexpr DWORD kNoResult = static_cast<DWORD>(-1);
constexpr DWORD kAdvancedMode = DM_COPY | DM_PROMPT | DM_ADVANCED;

LONG CALLBACK DocumentSheetsCallback(PPROPSHEETUI_INFO info, LPARAM lParam) {
  return DocumentSheetsWorker(info, lParam);
}

// The document sheet's result; -1 while no sheet could be shown. A sheet closed without
// reporting a result answers what the common property sheet UI saw: 1 for OK, 0 for Cancel.
LONG PromptDocumentSheet(HWND window, DOCUMENTPROPERTYHEADER* header) {
  DWORD result = kNoResult;
  LONG status =
      RunCommonPropertySheet(window, DocumentSheetsCallback, reinterpret_cast<LPARAM>(header), &result);
  // If the sheet call succeeded but left the result untouched, its status is the answer; if it
  // failed, the untouched result gives -1.
  if (status >= 0 && result == kNoResult) return status;
  return static_cast<LONG>(result);
}
}  // namespace

LONG DocumentPropertiesWorker(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW* output,
                              DEVMODEW* input, DWORD mode) {
  // A size query returns before the bracket is built, so it triggers no first-use work.
  if (mode == 0 || !output) return kDevmodeSizeAnswer;
  // The first-use answer does not stop an application's call.
  PrinterEntryBracket bracket(printer, 1);
  LONG result = RunDocumentProperties(window, printer, deviceName, output, input, mode, bracket.printerInfo,
                                      bracket.driverInfo);
  if (result > 0) return kAnswerOk;
  // 0 becomes 2 for the application, while a negative failure passes through unchanged.
  return result == 0 ? kAnswerCancel : result;
}

LONG AdvancedDocumentPropertiesWorker(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW* output,
                                      DEVMODEW* input) {
  if (!output) return kDevmodeSizeAnswer;
  PrinterEntryBracket bracket(printer, 1);
  LONG result = RunDocumentProperties(window, printer, deviceName, output, input, kAdvancedMode,
                                      bracket.printerInfo, bracket.driverInfo);
  // Cancel and failure both become 0 here, unlike in DocumentPropertiesWorker.
  return result > 0 ? 1 : 0;
}

LONG RunDocumentProperties(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW* output, DEVMODEW* input,
                           DWORD mode, const PRINTER_INFO_2W* printerInfo, const DRIVER_INFO_3W* driverInfo) {
  DOCUMENTPROPERTYHEADER header = {};
  header.cbSize = kHeaderBytes;
  header.hPrinter = printer;
  header.pszPrinterName = deviceName;
  header.pdmIn = input;
  header.pdmOut = output;
  header.fMode = mode;
  if (mode & DM_PROMPT) return PromptDocumentSheet(window, &header);
  return MergeDocumentNoUi(&header, printerInfo, driverInfo, 1);
}
