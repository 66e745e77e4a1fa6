#include "ui64/features/preset_first_use.h"

#include "foundation/context_records.h"
#include "foundation/os_env.h"
#include "persistence/device_store.h"
#include "settings/devmode/devmode_layout.h"
#include "tables/setting_ids.h"
#include "ui64/change/messages.h"
#include "ui64/module_calls/preset_refresh.h"
#include "ui64/session/interface_session.h"
#include "ui64/sheet/sub_dialog.h"

namespace {
constexpr int kPlainDialog = 0;

// The options message, then (kind 0) the options dialog under the work-area flag that tells
// the dialog it runs for the first use. 1 when the dialog ended with OK (or none was asked).
// The printer-wide mark: the options were set and the list refreshed once for this printer,
// whichever administrator's sheet did it.
bool PrinterMarkedRefreshed(PrinterContext* context) {
  DWORD mark = 0;
  DWORD stored = 0;
  return ReadPrinterDataSized(context->printerHandle, &mark, sizeof mark, u"PresetRefresh", &stored) ==
             ERROR_SUCCESS &&
         stored == sizeof mark && mark != 0;
}

int AskForOptions(PrinterContext* context, bool withDialog) {
  ShowMessageStyled(context, nullptr, kMessage_FirstUseOptions, MB_ICONINFORMATION, MB_OK);
  if (!withDialog) return 1;
  InterfaceSession* session = GetInterfaceSession(context);
  if (session) session->firstUse = 1;
  INT_PTR answer = OpenSubDialog(context, nullptr, kPage_RPD_IDD_DIALOG_OPTION, kPlainDialog);
  if (session) session->firstUse = 0;
  return answer == IDOK ? 1 : 0;
}
}  // namespace

int RefreshPresetsOnFirstUse(PrinterContext* context, int callerKind) {
  if (!context || !context->workArea) return 1;
  PresetRefreshMarks marks = ReadPresetRefreshMarks(context);
  if (callerKind == kPresetRefreshDeviceSheet && marks.packInstallDone == 1) return 1;
  if (callerKind == kPresetRefreshDocumentSheet &&
      (GetEnvironmentByte(context, kSetting_rdmBiDirect) == 1 || marks.packInstallDone == 1))
    callerKind = kPresetRefreshSheetEnd;
  if (marks.presetRefresh != 0) return 1;
  bool terminal = IsTerminalServices(context->printerHandle) != 0;
  switch (callerKind) {
    case kPresetRefreshDocumentSheet:
      // The list is rebuilt only against the options the user confirmed.
      if (terminal || !AskForOptions(context, true)) return 1;
      SaveDeviceItems(context->printerHandle, context, kStorageClassDevice, 0);
      RebuildPresetsAndMark(context);
      return 1;
    case kPresetRefreshSheetEnd:
      RebuildPresetsAndMark(context);
      return 1;
    case kPresetRefreshDeviceSheet:
      if (terminal) return 1;
      // The device sheet's note asks for the printer's options: once they were set for the
      // printer, another user's first opening has nothing to ask.
      if (!PrinterMarkedRefreshed(context)) AskForOptions(context, false);
      RebuildPresetsAndMark(context);
      return 1;
    default:
      return 1;
  }
}
