// Lengths in their three units: settings hold 1/1200 inch, the public DEVMODE and the paper
// table 0.1 mm, and the user sees 0.1 mm or 0.01 inch by rdmDspUnit. A "base" is the number
// of units per inch of the internal side (1200 for settings, a resolution for dots).
//
// From display units a length rounds down to an even count of 1/1200 inch; to display units
// it rounds up, so display -> internal -> display never grows.
#pragma once
#include "kolt/page_records.h"
#include "winsub/windows.h"

struct PrinterContext;

// Display flags.
enum : DWORD { kDisplayTenthMm = 1, kDisplayHundredthInch = 2 };

// ---- Plain conversions (unsigned unless named otherwise; truncating) ---------------------

// v x 254 / base: 1/base inch to 0.1 mm; 0 when base is 0.
DWORD InchUnitsToTenthMmU(DWORD value, DWORD base);
// v / (base / 100); 0 when base / 100 is 0.
DWORD InchUnitsToHundredthInch(DWORD value, DWORD base);
// base x v / 254.
DWORD TenthMmToInchUnitsU(DWORD value, DWORD base);
// v x (base / 100).
DWORD HundredthInchToInchUnits(DWORD value, DWORD base);
// c x a / b; 0 when b or c is 0.
DWORD MulDivUnsigned(DWORD a, DWORD b, DWORD c);
LONG InchUnitsToTenthMm(LONG value, LONG base);
LONG TenthMmToInchUnits(LONG value, LONG base);

// ---- Display conversions -------------------------------------------------------------------

// A display value to a length in 1/base inch; 0 for unknown flags.
DWORD ConvertFromDisplayUnits(DWORD flags, DWORD value, DWORD base);
// A length in 1/base inch to the smallest display value not below it; 0 for unknown flags.
DWORD ConvertToDisplayUnits(DWORD flags, DWORD value, DWORD base);
// The display flags of the context's display unit.
DWORD DisplayUnitFlags(PrinterContext* context);

// A length in 1/1200 inch (or, for a setting id other than 0, that setting's option code) in
// display units, rounded up, sign kept.
LONG GetItemInDisplayUnits(PrinterContext* context, WORD settingId, LONG value);
// A display value in 1/1200 inch, sign kept; stored as the setting's option code when the id
// is not 0.
LONG SetItemFromDisplayUnits(PrinterContext* context, WORD settingId, LONG displayValue);

// ---- Display ranges ------------------------------------------------------------------------

// The model's custom-size limits of wdmFreeSizeWidth or wdmFreeSizeLength as display values
// whose round trips stay inside the limits; 0 for any other setting. Either output may be null.
int GetFreeSizeRange(PrinterContext* context, WORD settingId, LONG* minimum, LONG* maximum);
// The display range of a numeric edit: the custom-size limits for the custom-size edits,
// else the bound description item's numeric range; the outputs stay unwritten when neither
// applies.
void GetControlDisplayRange(PrinterContext* context, const ControlRecord* control, LONG* minimum,
                            LONG* maximum);

// The signed position setting whose text the user is editing; 0 when none.
WORD GetSignedEditItem(PrinterContext* context);
void SetSignedEditItem(PrinterContext* context, WORD settingId);
