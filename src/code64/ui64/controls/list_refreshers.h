// Re-initialisers of fixed choice lists, run after settings were loaded or changed around
// them: every named control of a page that is open is rebuilt from the current settings.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

struct PageControlPair {
  WORD pageId;  // 0 ends a list
  WORD controlId;
};

// InitControl for each pair whose page has a window and has the control.
void RefreshChoiceLists(PrinterContext* context, const PageControlPair* pairs);
void RefreshSourceTrayLists(PrinterContext* context);
void RefreshPaperSizeLists(PrinterContext* context);
void RefreshOutputTrayLists(PrinterContext* context);
void RefreshLayoutTypeLists(PrinterContext* context);
// A preset number at or past the preset count goes back to preset 0 before the two preset
// lists are rebuilt.
void RefreshPresetControls(PrinterContext* context);
// Only while a stamp is active: the list is emptied before it is rebuilt.
void RefreshStampTypeList(PrinterContext* context);
