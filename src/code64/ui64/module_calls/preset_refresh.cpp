#include "ui64/module_calls/preset_refresh.h"

#include "foundation/context_records.h"
#include "foundation/ini_access.h"
#include "foundation/paths.h"
#include "persistence/device_store.h"
#include "persistence/lists/default_presets.h"

namespace {
constexpr WCHAR kPresetRefreshKey[] = u"PresetRefresh";
constexpr WCHAR kPackInstallDoneKey[] = u"PackInstallDone";
}  // namespace

PresetRefreshMarks ReadPresetRefreshMarks(PrinterContext* context) {
  const WCHAR* ini = UserIniPath(context);
  const WCHAR* section = GetUserIniSection(context);
  if (!ini || !ini[0] || !section) return {0, 0};
  return {IniGetInt(section, kPackInstallDoneKey, 0, ini), IniGetInt(section, kPresetRefreshKey, 0, ini)};
}

void MarkPresetsRefreshed(PrinterContext* context) {
  if (!context) return;
  // The printer-wide mark goes first: the per-user mark is what stops the next refresh, so a
  // sheet killed between the two leaves the refresh, and both marks, to the next one.
  DWORD one = 1;
  WritePrinterDataBinary(context->printerHandle, &one, sizeof(one), kPresetRefreshKey);
  const WCHAR* ini = UserIniPath(context);
  const WCHAR* section = GetUserIniSection(context);
  if (ini && ini[0] && section) IniPutString(section, kPresetRefreshKey, u"1", ini);
}

void RebuildPresetsAndMark(PrinterContext* context) {
  RebuildPresetList(context, 0);
  MarkPresetsRefreshed(context);
}

int RefreshPresetsAtSheetEnd(PrinterContext* context) {
  if (!context || !context->workArea) return 1;
  if (ReadPresetRefreshMarks(context).presetRefresh == 0) RebuildPresetsAndMark(context);
  return 1;
}
