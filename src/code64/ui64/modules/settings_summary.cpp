/*
 * Leaves page and control records untouched: the three entry points ignore their arguments, and
 * the two returning int always give 0.
 */
#include "ui64/modules/settings_summary.h"

void BuildSettingsSummary(PrinterContext*, const PageRecord*, ControlRecord*) {}

int RefreshSummaryList(PrinterContext*, const PageRecord*, ControlRecord*, DWORD, uint64_t) { return 0; }

int SummaryControlHook(PrinterContext*, const PageRecord*, ControlRecord*, DWORD, uint64_t, uint64_t, void*) {
  return 0;
}
