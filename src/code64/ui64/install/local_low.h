// The move of a user's settings-INI entries and files from the former per-user folder
// "_kolt" under LocalLow into today's per-user data folder.
#pragma once
#include "winsub/spooler.h"
#include "winsub/windows.h"

// 0 when memory ran out; otherwise 1, also without printer information or per-user INI path
// (then without work). Each part done is marked "LocalLowCorrectDone" and not run again.
int MigrateLocalLowIni(HANDLE printer, const PRINTER_INFO_2W* printerInfo);
