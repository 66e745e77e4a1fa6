/*
 * Merges stored and given settings into the caller's output DEVMODE without showing a window. A
 * context is created for the printer, brought up to date with renames and server data, optionally
 * merged with the input DEVMODE, and then written out. Once the context has passed its image
 * check, each exit releases it.
 */
#include "ui64/entry/document_merge.h"

#include "context/printer_context.h"
#include "settings/devmode/devmode_merge.h"
#include "ui64/entry/first_use_gate.h"
#include "ui64/entry/settings_check.h"
#include "ui64/install/first_use.h"
#include "ui64/session/context_services.h"
#include "ui64/sheet/sheet_commit.h"
#include "winsub/errors.h"

namespace {
constexpr LONG kFailed = -1;

LONG Abandon(PrinterContext* context) {
  ReleasePrinterContext(context);
  return kFailed;
}
}  // namespace

LONG MergeDocumentNoUi(DOCUMENTPROPERTYHEADER* header, const PRINTER_INFO_2W* printerInfo,
                       const DRIVER_INFO_3W* driverInfo, int renamed) {
  // Set before any exit, so the size is reported even when the merge fails later.
  header->cbOut = kDevmodeSizeAnswer;
  DWORD mode = header->fMode;
  if (mode == 0 || !header->pdmOut) return kDevmodeSizeAnswer;
  HANDLE printer = header->hPrinter;
  PrinterContext* context = CreateContextWithOption(printer, printer, nullptr, kModeDocPropsNoUi,
                                                    static_cast<int>(mode), printerInfo, driverInfo);
  if (!context) return kFailed;
  // A context without this image is destroyed at once instead of being released like the others.
  if (!context->descImage) {
    DestroyPrinterContext(context, kDestroyNowReason);
    return kFailed;
  }
  SettingsImageCheck(context);
  context->workArea->docPropsMode = mode;
  if (renamed == 1) HandlePrinterRename(context);
  SyncServerIniData(context, printerInfo, driverInfo);
  // Runs only after the rename was handled, and any answer but 1 gives up the merge.
  if (renamed == 1 && printerInfo && EnsurePrinterInitialized(printer, 1, printerInfo, driverInfo) != 1)
    return Abandon(context);
  DocumentEnvironment remembered = SetDocumentEnvironment(context, mode, kEnvironmentNoUi);
  // The flag alone is not enough: with a null pdmIn the merge is skipped and the stored settings
  // are written.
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
