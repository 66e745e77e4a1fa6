// The work area's cache of custom paper sizes: the ten per-user slots (paper codes 384-393),
// the paper size's user size (slot 10, code 256) and the user output size (slot 11, code
// 448), and the moves between a cache slot and the custom-size settings.
#pragma once
#include "winsub/windows.h"

struct FreeSizeSlot;
struct PrinterContext;

// The cache record of a slot; null without a work area or for a slot outside 0-11.
FreeSizeSlot* GetFreeSizeCacheSlot(PrinterContext* context, int slot);
// For paper code 256 fills the slot from rdmPaperFreeSize*, for 448 from rdmPrintFreeSize*,
// with the user-size caption; any other code fills nothing. The code.
LONG CacheUserPaperSlot(PrinterContext* context, LONG paperCode, int slot);
// Copies a cache slot into wdmFreeSizeName .. wdmFreeSizeOrient.
void ApplyFreeSize(PrinterContext* context, int slot);
// Copies a cache slot into wdmSrcFreeSizeName .. wdmSrcFreeSizeOrient.
void ApplySrcFreeSize(PrinterContext* context, int slot);
