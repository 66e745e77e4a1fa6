// The no-window merge of a document-properties header: what the application's call without a
// dialog and the document sheet's callback without a sheet both do.
#pragma once
#include "winsub/spooler.h"
#include "winsub/windows.h"

enum : LONG { kDevmodeSizeAnswer = 1236 };

// The document-properties header's merge without a window: cbOut 1236; the size for fMode 0
// or no output; else the stored and given settings into pdmOut and 1; -1 on failure.
LONG MergeDocumentNoUi(DOCUMENTPROPERTYHEADER* header, const PRINTER_INFO_2W* printerInfo,
                       const DRIVER_INFO_3W* driverInfo, int renamed);
