// The fields of each print type on the print-type dialog, and the print-type Settings buttons
// of the preset and basic pages with the lists they belong to.
#pragma once
#include <cstdint>

#include "winsub/windows.h"

struct PrinterContext;

// True for a control of the print-type dialog that the chosen print type does not ask for: a
// field it does not print, that field's label, or a help line the dialog no longer shows.
// Controls every type shares (the buttons, the border) are never off.
bool IsOffTheChosenPrintType(PrinterContext* context, WORD pageId, WORD controlId);
// True for a control of the print-type dialog that belongs to one print type or another: each
// time the dialog is refreshed the chosen type decides whether it shows, whatever an earlier
// type decided.
bool IsPrintTypeControl(WORD pageId, WORD controlId);
// The print-type list a Settings button opens the settings of; 0 for any other control.
WORD PrintTypeListOfButton(WORD pageId, WORD controlId);
// The message string saying what a print type just chosen still lacks once its follow-up
// dialog has closed (an overlay print without its overlay file); 0 when nothing is missing or
// the setting is not the print type.
WORD PrintTypeChoiceLacks(PrinterContext* context, WORD settingId);
