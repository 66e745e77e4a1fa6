#include "ui64/modules/scenario_export.h"

int MakeScenarioBackupPath(const WCHAR*, WCHAR* destination, PrinterContext*) {
  // Stub until S6-3: no backup, so a save neither exports nor removes anything.
  if (destination) destination[0] = 0;
  return 0;
}

int ExportScenarioData(const WCHAR*, const WCHAR*, PrinterContext*) {
  // Stub until S6-3: nothing is exported.
  return 0;
}

void RemoveFileFolder(const WCHAR*) {
  // Stub until S6-3: no backup folder is ever built.
}

void DeleteScenarioExport(const WCHAR*) {
  // Stub until S6-3: there are no scenario exports to remove.
}

int SerializeDeviceSection(HANDLE, const WCHAR*, int, PrinterContext*) {
  // Stub until S6-3: the device section is not written; the save counts as done.
  return 1;
}
