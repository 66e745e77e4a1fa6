// The tray-information statics: a tray's name, the paper loaded in it and its media, painted into a static
// control. The feature modules' pages paint theirs through these calls.
#pragma once
#include "kolt/page_records.h"
#include "winsub/user.h"

struct PrinterContext;

enum TrayInfoMode : int {
  kTrayInfoWithMedia = 0,  // name, paper size and media
  kTrayInfoWithPaper = 1,  // name and paper size
  kTrayInfoName = 2,       // the name alone
  // Name, paper size and media in columns, the words for what no one has reported: the lines of a
  // list of trays read as one table.
  kTrayInfoColumns = 3,
};

// WM_PAINT paints and answers 1; WM_ERASEBKGND posts WM_PAINT to the static and answers 1;
// any other message answers 0.
INT_PTR PaintTrayInfo(PrinterContext* context, const PageRecord* page, ControlRecord* control, UINT message,
                      int trayIndex, int mode);
// The same for the tray a dialog's choice names: the static reads that name, then the tray's
// paper (and media); a null or empty name, a choice of no tray of its own, paints it blank.
INT_PTR PaintChosenTray(PrinterContext* context, const PageRecord* page, ControlRecord* control, UINT message,
                        int trayIndex, int mode, const WCHAR* name);
INT_PTR PaintTrayWithMedia(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                           UINT message, int trayIndex);
INT_PTR PaintTrayWithPaper(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                           UINT message, int trayIndex);
INT_PTR PaintTrayName(PrinterContext* context, const PageRecord* page, ControlRecord* control, UINT message,
                      int trayIndex);
// A static of the tray table painted with its media. Without a control, WM_ERASEBKGND paints
// the first static of the table shown on the page; 0 for a hidden control or one the table
// lacks.
INT_PTR PaintTrayStatic(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                        UINT message);
