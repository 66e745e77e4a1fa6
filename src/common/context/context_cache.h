// The process-wide cache of released contexts; library attach empties it before it sets up
// the locks that guard its tables.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

int FlushContextCache(int all);
PrinterContext* FindCachedContext(HANDLE printer, HANDLE secondPrinter, void* opaque, WORD flags, DWORD mode,
                                  int variant, const PRINTER_INFO_2W* printerInfo);
PrinterContext* CacheReleasedContext(PrinterContext* context, WORD reason);
void ResetContextCache();
// Number of parked contexts in table 1 or 2 (for the host tool and tests).
int CachedContextCount(int table);
