#include "ui64/entry/document_properties.h"

#include "context/printer_context.h"
#include "settings/devmode/devmode_merge.h"
#include "ui64/entry/first_use_gate.h"
#include "ui64/entry/printer_bracket.h"
#include "ui64/entry/property_sheets.h"
#include "ui64/entry/settings_check.h"
#include "ui64/install/first_use.h"
#include "ui64/services/context_services.h"
#include "ui64/services/sheet_commit.h"
#include "ui64/sheet/sheet_pages.h"
#include "winsub/errors.h"

namespace {
constexpr WORD kHeaderBytes = 48;
// The dialog answers an application sees.
constexpr LONG kAnswerOk = 1;
constexpr LONG kAnswerCancel = 2;
constexpr LONG kFailed = -1;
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
  if (status >= 0 && result == kNoResult) return status;
  return static_cast<LONG>(result);
}

LONG Abandon(PrinterContext* context) {
  ReleasePrinterContext(context);
  return kFailed;
}
}  // namespace

LONG DocumentPropertiesWorker(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW* output,
                              DEVMODEW* input, DWORD mode) {
  if (mode == 0 || !output) return kDevmodeSizeAnswer;
  // The first-use answer does not stop an application's call.
  PrinterEntryBracket bracket(printer, 1);
  LONG result = RunDocumentProperties(window, printer, deviceName, output, input, mode, bracket.printerInfo,
                                      bracket.driverInfo);
  if (result > 0) return kAnswerOk;
  return result == 0 ? kAnswerCancel : result;
}

LONG AdvancedDocumentPropertiesWorker(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW* output,
                                      DEVMODEW* input) {
  if (!output) return kDevmodeSizeAnswer;
  PrinterEntryBracket bracket(printer, 1);
  LONG result = RunDocumentProperties(window, printer, deviceName, output, input, kAdvancedMode,
                                      bracket.printerInfo, bracket.driverInfo);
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

LONG MergeDocumentNoUi(DOCUMENTPROPERTYHEADER* header, const PRINTER_INFO_2W* printerInfo,
                       const DRIVER_INFO_3W* driverInfo, int renamed) {
  header->cbOut = kDevmodeSizeAnswer;
  DWORD mode = header->fMode;
  if (mode == 0 || !header->pdmOut) return kDevmodeSizeAnswer;
  HANDLE printer = header->hPrinter;
  PrinterContext* context = CreateContextWithOption(printer, printer, nullptr, kModeDocPropsNoUi,
                                                    static_cast<int>(mode), printerInfo, driverInfo);
  if (!context) return kFailed;
  if (!context->descImage) {
    DestroyPrinterContext(context, kDestroyNowReason);
    return kFailed;
  }
  SettingsImageCheck(context);
  context->workArea->docPropsMode = mode;
  if (renamed == 1) HandlePrinterRename(context);
  SyncServerIniData(context, printerInfo, driverInfo);
  if (renamed == 1 && printerInfo && EnsurePrinterInitialized(printer, 1, printerInfo, driverInfo) != 1)
    return Abandon(context);
  DocumentEnvironment remembered = SetDocumentEnvironment(context, mode, kEnvironmentNoUi);
  if ((mode & DM_IN_BUFFER) && header->pdmIn) {
    DWORD flags = mode | kMergeSettings | kMergeApplyOnly | kMergeNoUiCaller;
    if (!MergeDevmode(context, reinterpret_cast<const BYTE*>(header->pdmIn), flags)) return Abandon(context);
    RestoreDocumentEnvironment(context, remembered);
  }
  // A caller whose DEVMODE was not written must not be told it was.
  if ((mode & (DM_OUT_BUFFER | DM_OUT_DEFAULT)) &&
      WriteDevmodeOut(context, header->pdmIn, header->pdmOut, mode, 1) <= 0) {
    ReleasePrinterContext(context);
    SetLastError(ERROR_INVALID_PARAMETER);
    return kFailed;
  }
  ReleasePrinterContext(context);
  return 1;
}
