// The pages the print-type row's control hook serves besides its own dialogs: the paper
// combos of the preset and basic pages, the finishing default button, the device options page,
// the tray-name dialog, the user-code page and its change question, the two version dialogs and
// the perfect-binding dialog.
#pragma once
#include <cstdint>

#include "kolt/page_records.h"
#include "winsub/windows.h"

struct PrinterContext;

// 1 when the message is consumed (the page's rule says so), else 0; 0 for pages not served.
int DevicePageHook(PrinterContext* context, const PageRecord* page, ControlRecord* control, DWORD message,
                   uint64_t wParam, uint64_t lParam);
