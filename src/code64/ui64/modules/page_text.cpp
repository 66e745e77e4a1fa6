/*
 * Answers page-list calls with a zero limit and an empty parse result.
 */
#include "ui64/modules/page_text.h"

int PageListLimit(LONG) { return 0; }
PageTextResult ParsePageText(WCHAR*, PageList*, int, int) { return {}; }
void SortPageValues(PageList*, int, bool) {}
void SortPageList(PrinterContext*, PageList*, int) {}
