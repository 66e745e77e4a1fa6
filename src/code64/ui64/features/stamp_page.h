// The stamps row's control hook: the stamp group of the edit page (switch, list, new, edit,
// delete, default), the three stamp dialogs, the font combos of the stamp, margin and
// copy-protection dialogs, and the margin dialog's collapsed layout.
#pragma once
#include <cstdint>

#include "kolt/page_records.h"
#include "winsub/windows.h"

struct PrinterContext;

// The stamps row's control hook (the module table's control-hook form): by page, to the stamp
// pages, the margin dialog or the copy-protection dialog; 1 when consumed, else 0.
int StampControlHook(PrinterContext* context, const PageRecord* page, ControlRecord* control, DWORD message,
                     uint64_t wParam, uint64_t lParam, void* privateData);
// The edit page and the text-stamp, image-stamp and overlay dialogs.
int StampPageHook(PrinterContext* context, const PageRecord* page, ControlRecord* control, DWORD message,
                  uint64_t wParam, uint64_t lParam);
// The margin dialog's controls: the header/footer font combo, its default button, the margin edits.
int MarginFontHook(PrinterContext* context, const PageRecord* page, ControlRecord* control, DWORD message,
                   uint64_t wParam, uint64_t lParam);
// The copy-protection dialog's font combo and default button.
int CopyProtectFontHook(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                        DWORD message, uint64_t wParam, uint64_t lParam);
// Both corners of rect from screen to the window's client coordinates; FALSE when either fails.
BOOL ScreenRectToClient(HWND window, RECT* rect);
// The margin dialog without its edge-corner, creep and crop group (build feature bit 6 clear):
// the group laid away hidden at the anchor static, the buttons moved up, the dialog made shorter.
void CollapseMarginLayout(HWND dialog);
