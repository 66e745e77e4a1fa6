// Calls into parts of the common library that are not built yet (option-item store, settings
// image, device settings store, derived settings, length units, per-user custom sizes,
// paper-size limits, feature modules). Each is given the least true behaviour, in
// pending_stubs.cpp or in a file named after the operation; the owner of the real operation
// removes its entry.
#pragma once
#include "modules/module_table.h"
#include "settings/option_items.h"
#include "settings/setting_services.h"
#include "winsub/windows.h"

struct PrinterContext;

// Device settings store: printer data "HelpFileName" into buffer; 0 on failure.
int GetHelpFileName(WCHAR* buffer, DWORD bytes, PrinterContext* context);

// Settings image: a new default image for a context of the kind (owned by the caller), or
// null when it cannot be allocated.
BYTE* BuildDefaultDevmode(PrinterContext* context, WORD kind);
// Rule evaluator's stack: 0, or -1 when it cannot be allocated.
int AllocRuleStack(PrinterContext* context);
void FreeRuleStack(PrinterContext* context);
// Device settings store: the load at context creation (1), and freeing the current image's
// font lists (1, also without a settings image).
int LoadPrinterSettings(PrinterContext* context);
int FreeFontTables(PrinterContext* context);
// Paper-size module: the custom-size limits of the model variant into the context's model
// record copy; 1 when a row matched.
int ApplyModelFreeSizeLimits(PrinterContext* context);

// Parameter record of module event 16: a module may decorate the string of that id in place.
struct DecorateStringEventParams {
  DWORD stringId;
  WCHAR* text;
};
constexpr DWORD kModuleEventDecorateString = 16;
constexpr DWORD kModuleEventRegionSizeClass = 54;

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
// The paper a fit output size stands for in the user's region: Letter (1) or Tabloid (3) in
// a Letter region, A4 (9) or A3 (8) elsewhere; small or large as the feature modules say.
int GetRegionFitPaper(PrinterContext* context);
