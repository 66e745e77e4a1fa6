// The custom-size row's interface half: the list dialog of the ten custom sizes, the input
// dialog of the job's custom size, the conversion of that size when the display unit changes,
// and the commands that rebind, order and store custom sizes. The row's event hook stays the
// common one.
#pragma once
#include <cstdint>

#include "kolt/page_records.h"
#include "winsub/types.h"

struct PrinterContext;

// The row's command hook: commands 200 to 205 answer 1, others 0.
int FreeSizeCommandHook(PrinterContext* context, WORD command, void* privateData);
// The row's control hook: the list and input dialogs, and the unit dialog's OK (which runs the
// conversion and answers 0 so that the dialog still closes).
int FreeSizeControlHook(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                        DWORD message, uint64_t wParam, uint64_t lParam, void* privateData);
int FreeSizeDialogHook(PrinterContext* context, const PageRecord* page, ControlRecord* control, DWORD message,
                       uint64_t wParam, uint64_t lParam);
int FreeSizeInputHook(PrinterContext* context, const PageRecord* page, ControlRecord* control, DWORD message,
                      uint64_t wParam, uint64_t lParam);
// The unit dialog's conversion of the job's custom paper size.
void ConvertFreeSizeUnits(PrinterContext* context);
// At the OK of a custom-size dialog: every shown width and length outside what the tray takes
// brought back to the nearer limit and the box saying so shown; 1 when one was (the dialog
// stays open), else 0.
int RefuseFreeSizeOutsideTray(PrinterContext* context, const PageRecord* page);
// 1 when value equals the default of the first usable length (isLength 1) or width edit of the
// input dialog.
int IsFreeSizeEditDefault(PrinterContext* context, LONG value, int isLength);
// The limits in 1/1200 inch of a length or width edit or spin of a custom-size dialog page;
// 1 when the control is one, else 0.
int GetFreeSizeEditLimitsOnPage(PrinterContext* context, const PageRecord* page, const ControlRecord* control,
                                LONG* maximum, LONG* minimum);
// The same for a control of any page of the context (the variant's freeSizeEditLimits slot).
int FreeSizeEditLimitsOfControl(PrinterContext* context, const ControlRecord* control, LONG* maximum,
                                LONG* minimum);
