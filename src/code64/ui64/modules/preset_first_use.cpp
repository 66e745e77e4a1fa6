/*
 * Refreshes the preset list once per printer and records that it was done.
 * RefreshPresetsOnFirstUse reads the marks in the per-user INI, picks a path by the calling sheet,
 * and ends in RebuildAndMark unless the refresh is already done, not wanted or declined. A path
 * that returns early sets no mark, so the next opening tries again.
 */
#include "ui64/modules/preset_first_use.h"

#include "foundation/context_records.h"
#include "foundation/ini_access.h"
#include "foundation/os_env.h"
#include "foundation/paths.h"
#include "persistence/device_store.h"
#include "persistence/lists/default_presets.h"
#include "settings/devmode/devmode_layout.h"
#include "tables/setting_ids.h"
#include "ui64/modules/module_page_calls.h"
#include "ui64/modules/preset_calls.h"
#include "ui64/services/interface_session.h"

namespace {
constexpr WCHAR kPresetRefreshKey[] = u"PresetRefresh";
constexpr WCHAR kPackInstallDoneKey[] = u"PackInstallDone";
// The device items the options dialog sets are kept in the printer's own store.
constexpr int kDeviceStorageClass = 2;
constexpr int kPlainDialog = 0;

struct FirstUseMarks {
  UINT packInstallDone;
  UINT presetRefresh;
};

FirstUseMarks ReadMarks(PrinterContext* context) {
  const WCHAR* ini = UserIniPath(context);
  const WCHAR* section = GetUserIniSection(context);
  // Without an INI path or section both marks read as 0, which counts as not yet done.
  if (!ini || !ini[0] || !section) return {0, 0};
  return {IniGetInt(section, kPackInstallDoneKey, 0, ini), IniGetInt(section, kPresetRefreshKey, 0, ini)};
}

// The options message, then (kind 0) the options dialog under the work-area flag that tells
// the dialog it runs for the first use. 1 when the dialog ended with OK (or none was asked).
int AskForOptions(PrinterContext* context, bool withDialog) {
  kModulePageCalls.showMessageStyled(context, nullptr, kMessage_FirstUseOptions, MB_ICONINFORMATION, MB_OK);
  if (!withDialog) return 1;
  InterfaceSession* session = GetInterfaceSession(context);
  // The flag is raised only while the modal dialog is open and is cleared whatever the answer, so
  // a later opening does not look like a first use.
  if (session) session->firstUse = 1;
  INT_PTR answer =
      kModulePageCalls.openSubDialog(context, nullptr, kPage_RPD_IDD_DIALOG_OPTION, kPlainDialog);
  if (session) session->firstUse = 0;
  return answer == IDOK ? 1 : 0;
}

void RebuildAndMark(PrinterContext* context) {
  // The rebuild comes before the mark, so an interrupted rebuild is tried again next time.
  RebuildPresetList(context, 0);
  MarkPresetsRefreshed(context);
}
}  // namespace

void MarkPresetsRefreshed(PrinterContext* context) {
  if (!context) return;
  const WCHAR* ini = UserIniPath(context);
  const WCHAR* section = GetUserIniSection(context);
  if (ini && ini[0] && section) IniPutString(section, kPresetRefreshKey, u"1", ini);
  // The printer data is written even when the INI could not be. ReadMarks looks only at the INI,
  // so that mark alone stops a repeat.
  DWORD one = 1;
  WritePrinterDataBinary(context->printerHandle, &one, sizeof(one), kPresetRefreshKey);
}

int RefreshPresetsOnFirstUse(PrinterContext* context, int callerKind) {
  if (!context || !context->workArea) return 1;
  FirstUseMarks marks = ReadMarks(context);
  if (callerKind == kPresetRefreshDeviceSheet && marks.packInstallDone == 1) return 1;
  // With rdmBiDirect at 1 or the pack installed there is nothing to ask, so the document sheet
  // takes the silent sheet-end path: no message, no dialog, and no terminal-services test.
  if (callerKind == kPresetRefreshDocumentSheet &&
      (GetEnvironmentByte(context, kSetting_rdmBiDirect) == 1 || marks.packInstallDone == 1))
    callerKind = kPresetRefreshSheetEnd;
  if (marks.presetRefresh != 0) return 1;
  bool terminal = IsTerminalServices(context->printerHandle) != 0;
  switch (callerKind) {
    case kPresetRefreshDocumentSheet:
      // The list is rebuilt only against the options the user confirmed.
      if (terminal || !AskForOptions(context, true)) return 1;
      SaveDeviceItems(context->printerHandle, context, kDeviceStorageClass, 0);
      RebuildAndMark(context);
      return 1;
    case kPresetRefreshSheetEnd:
      RebuildAndMark(context);
      return 1;
    case kPresetRefreshDeviceSheet:
      if (terminal) return 1;
      // Here the message only informs, so its answer is not used and the rebuild follows in any
      // case.
      AskForOptions(context, false);
      RebuildAndMark(context);
      return 1;
    default:
      return 1;
  }
}
