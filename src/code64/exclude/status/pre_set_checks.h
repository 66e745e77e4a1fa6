// The checks a status-item set makes before its handler runs: the model offering the item's
// setting at all, the main setting shown on a sheet, terminal services, the quality macro, the
// API level, and the main setting's locks.
#pragma once
#include "status/status_table.h"

// 0 when the set may go on, else the last-error code that ends it.
int PreSetCheck(PrinterContext* context, const StatusItem* row, const BYTE* data);
