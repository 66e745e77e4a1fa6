// The once-per-printer refresh of the preset list that the sheets run when they are first
// opened: it may show the options message and dialog before the list is rebuilt. The marks it
// leaves and the refresh without questions are modules/preset_refresh.h's.
#pragma once

struct PrinterContext;

// Who asks for the first-use refresh.
enum : int {
  kPresetRefreshDocumentSheet = 0,
  kPresetRefreshSheetEnd = 1,
  kPresetRefreshDeviceSheet = 2,
};
// Once per printer refreshes the preset lists or shows the options dialog; the answer is not
// used by the callers.
int RefreshPresetsOnFirstUse(PrinterContext* context, int callerKind);
