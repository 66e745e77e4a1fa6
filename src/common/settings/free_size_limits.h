// The custom-size limits: the model variant's position and limit table, the limits of a tray
// and orientation and of a custom-size dialog's edits, and the slots of the work area's
// cache as the resource strings read them.
#pragma once
#include "kolt/page_records.h"
#include "winsub/windows.h"

struct FreeSizeLimitRow;
struct PrinterContext;

// The 0-based index of the driver's name in the model list; -1 when it is not there or the
// context has no model list or driver name.
int FindModelPosition(PrinterContext* context);
// The custom-size limits of the model variant into the context's model record copy; 1 when
// a row matched.
int ApplyModelFreeSizeLimits(PrinterContext* context);
// The limit table of the context's model variant (tables/paper_limit_tables.h), or null when
// the driver is the family's first model or none.
const FreeSizeLimitRow* FindModelPaperLimitTable(PrinterContext* context);
// The custom-size limits in 1/1200 inch of a tray and orientation; lengths with flag 1,
// widths with flag 0, the maximum rounded down and the minimum up to whole display units. 1
// when a row matched, else 0 with both outs 0. Either out may be null.
int GetFreeSizeLimits(PrinterContext* context, LONG tray, LONG orientation, LONG* maximum, LONG* minimum,
                      int lengthFlag);
// Custom-size slot n (0-9) of the work area's cache: its 64-byte ANSI name, width and length
// in 1/1200 inch, tray and orientation. 0 when the cache holds no such slot.
int ReadFreeSizeSlot(PrinterContext* context, int slot, char* name64, LONG* width, LONG* length, LONG* tray,
                     LONG* orientation);
// The limits in 1/1200 inch of a custom-size dialog's length or width edit; 0 when the control
// is not one of them.
int GetFreeSizeEditLimits(PrinterContext* context, const ControlRecord* control, LONG* maximum,
                          LONG* minimum);
