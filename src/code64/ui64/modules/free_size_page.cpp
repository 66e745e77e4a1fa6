/*
 * Answers the page framework's calls about custom paper sizes with 0 and changes no setting.
 */
#include "ui64/modules/free_size_page.h"

int FreeSizeCommandHook(PrinterContext*, WORD, void*) { return 0; }
int FreeSizeControlHook(PrinterContext*, const PageRecord*, ControlRecord*, DWORD, uint64_t, uint64_t, void*) {
  return 0;
}
int FreeSizeDialogHook(PrinterContext*, const PageRecord*, ControlRecord*, DWORD, uint64_t, uint64_t) { return 0; }
int FreeSizeInputHook(PrinterContext*, const PageRecord*, ControlRecord*, DWORD, uint64_t, uint64_t) { return 0; }
void ConvertFreeSizeUnits(PrinterContext*) {}
int IsFreeSizeEditDefault(PrinterContext*, LONG, int) { return 0; }
// The two limit queries leave both output values unwritten, so a caller has to look at the answer
// before it reads them.
int GetFreeSizeEditLimitsOnPage(PrinterContext*, const PageRecord*, const ControlRecord*, LONG*, LONG*) { return 0; }
int FreeSizeEditLimitsOfControl(PrinterContext*, const ControlRecord*, LONG*, LONG*) { return 0; }
