// The backup folders of scenario exports (modules/scenario_export.h): built below the data
// folder's "kolt" folder, and removed again only there.
#pragma once
#include "winsub/types.h"

struct PrinterContext;

// Builds the backup folder of an export of file (below the data folder's "kolt" folder) and
// its deployment settings file's path into destination (MAX_PATH characters, zeroed first).
// 1 when the folders exist; 0 for a file name without a '.', a path that does not fit, or a
// folder that cannot be created.
int MakeScenarioBackupPath(const WCHAR* file, WCHAR* destination, PrinterContext* context);
// Deletes every file in the folder of path and, when one was deleted, the folder; the
// removal's answer, 0 when no file could be deleted.
int RemoveFileFolder(const WCHAR* path);
// Removes what an export of file made: the backup folder its file list names (only when
// that lies below the data folder's "kolt" folder) and the file list. 1, or 0 when a buffer
// cannot be allocated.
int DeleteScenarioExport(const WCHAR* file, PrinterContext* context);
