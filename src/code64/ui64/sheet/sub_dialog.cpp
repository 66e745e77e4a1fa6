#include "ui64/sheet/sub_dialog.h"

namespace {
// The page flags of the rows shown through the common file dialogs.
constexpr WORD kFileDialogFlags = 0x0100 | 0x0200 | 0x0400 | 0x0800 | 0x1000 | 0x2000 | 0x8000;
// The status and version dialogs change nothing.
constexpr WORD kStatusDialog = 1020;
constexpr WORD kVersionDialog = 1025;
}  // namespace

int IsFileDialogPage(const PageRecord* page) { return page && (page->flags & kFileDialogFlags) ? 1 : 0; }

int MarksSheetChanged(WORD pageId) { return pageId == kStatusDialog || pageId == kVersionDialog ? 0 : 1; }

INT_PTR OpenSubDialog(PrinterContext*, HWND, WORD, int) { return 0; }
