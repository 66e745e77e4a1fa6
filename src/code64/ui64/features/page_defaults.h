// The defaults buttons of the document pages: the settings a page shows (or the whole sheet
// shows) brought back to the printer's defaults, which are the description's defaults unless
// the printer holds default settings of its own.
#pragma once

struct PrinterContext;
struct PageRecord;

// Every setting bound to a control of the page (of every page with wholeSheet) takes its value
// from the printer's default settings; the paper follows, the page is refreshed and the sheet
// marked changed. The whole sheet's reset leaves the printer's own settings (its trays' paper,
// its options) as they are. The number of settings that changed.
int RestoreDefaults(PrinterContext* context, PageRecord* page, bool wholeSheet);
// The same for a dialog's own settings, the page reached through the context's copy of the
// dialog's page record; 0 when the context has no such page.
int RestoreDialogDefaults(PrinterContext* context, const PageRecord* page);
