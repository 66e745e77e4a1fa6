// The defaults buttons of the document pages: the settings a page shows (or the whole sheet
// shows) brought back to the printer's defaults, which are the description's defaults unless
// the printer holds default settings of its own.
#pragma once

struct PrinterContext;
struct PageRecord;

// Every setting bound to a control of the page (of every page with wholeSheet) takes its value
// from the printer's default settings; the paper follows, the page is refreshed and the sheet
// marked changed. The number of settings that changed.
int RestoreDefaults(PrinterContext* context, PageRecord* page, bool wholeSheet);
