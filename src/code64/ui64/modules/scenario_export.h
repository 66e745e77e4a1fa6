// The scenario export around a settings save, and the device section of a settings file.
#pragma once
#include "winsub/types.h"

struct PrinterContext;

// Builds the backup path of a scenario export for file into destination (kFileDialogChars);
// non-zero on success.
int MakeScenarioBackupPath(const WCHAR* file, WCHAR* destination, PrinterContext* context);
// Exports the scenario data of file with its backup; non-zero on success.
int ExportScenarioData(const WCHAR* file, const WCHAR* backupPath, PrinterContext* context);
// Removes a backup folder that MakeScenarioBackupPath built.
void RemoveFileFolder(const WCHAR* path);
// Removes the scenario export of the same base name as file.
void DeleteScenarioExport(const WCHAR* file);
// Writes the device section into the settings file; 1 on success.
int SerializeDeviceSection(HANDLE printer, const WCHAR* file, int reserved, PrinterContext* context);
