// Calls that the resource strings, the number formatting and the table operations make into
// parts of the common library that are not built yet (option-item store, derived settings,
// length units, per-user custom sizes, paper-size limits, feature modules). Each is given the
// least true behaviour in pending_calls_stubs.cpp; the owner of the real operation removes
// its entry.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

// Parameter record of module event 16: a module may decorate the string of that id in place.
struct DecorateStringEventParams {
  DWORD stringId;
  WCHAR* text;
};
constexpr DWORD kModuleEventDecorateString = 16;
constexpr DWORD kModuleEventRegionSizeClass = 54;

// 1 when lengths are shown in 0.1 mm (rdmDspUnit is 0).
int IsMetricDisplay(PrinterContext* context);
// 1 when rdmLanguageID names a language that writes decimals with a comma.
int IsCommaDecimalLanguage(PrinterContext* context);
// A length in 1/1200 inch (setting id 0) in display units, rounded up, sign kept.
LONG GetItemInDisplayUnits(PrinterContext* context, WORD settingId, LONG value);
// The custom-size limits in 1/1200 inch of a tray and orientation; lengths with flag 1,
// widths with flag 0. 1 when a row matched, else 0 with both outs 0.
int GetFreeSizeLimits(PrinterContext* context, LONG tray, LONG orientation, LONG* maximum, LONG* minimum,
                      int lengthFlag);
// Custom-size slot n (0-9) of the work area's cache: its 64-byte ANSI name, width and length
// in 1/1200 inch, tray and orientation. 0 when the cache holds no such slot.
int ReadFreeSizeSlot(PrinterContext* context, int slot, char* name64, LONG* width, LONG* length, LONG* tray,
                     LONG* orientation);
// The text of a text setting into buffer (capacity characters); null when there is none.
WCHAR* GetItemTextById(PrinterContext* context, WORD settingId, WCHAR* buffer, int capacity);
// Stores size bytes as the value of a text or binary setting; 0 when nothing was stored.
DWORD SetItemBytes(PrinterContext* context, WORD settingId, const void* bytes, DWORD size);
// The paper a fit output size stands for in the user's region: Letter (1) or Tabloid (3) in
// a Letter region, A4 (9) or A3 (8) elsewhere; small or large as the feature modules say.
int GetRegionFitPaper(PrinterContext* context);
// Raises a module event with its parameter record; callers read the record afterwards.
void BroadcastModuleEvent(PrinterContext* context, DWORD event, void* params);
