// The TrueType substitution page and its user dialog: the face list with each face's
// substitute, the list of device and option fonts, the default button; every change rewrites
// the substitution table from the face list's rows.
#pragma once
#include <cstdint>

#include "kolt/page_records.h"
#include "winsub/windows.h"

struct PrinterContext;

// Rebuilds the substitution table from the rows of the face list window: one pair for each row
// whose substitute is not the combined font list's first name. 1 when the table was handed
// over, 0 when the rows could not be read or the pairs not allocated (the table is unchanged).
int StoreFontSubstitutions(PrinterContext* context, HWND list);
// The font-substitution row's control hook: the two TrueType pages go to TrueTypePageHook;
// 0 for any other page and for a null page.
int TrueTypeControlHook(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                        DWORD message, uint64_t wParam, uint64_t lParam, void* privateData);
// The face list, the device-font list and the default button of a TrueType page; 1 when
// consumed, else 0 (a null control, another control's command, a message a control ignores).
int TrueTypePageHook(PrinterContext* context, const PageRecord* page, ControlRecord* control, DWORD message,
                     uint64_t wParam, uint64_t lParam);
