// The once-per-printer refresh of the preset list that the sheets run when they are first
// opened (RefreshPresetsOnFirstUse, declared with the other preset calls); the marks it leaves.
#pragma once

struct PrinterContext;

// "PresetRefresh" = "1" in the printer's section of the per-user INI and printer data
// "PresetRefresh" = 1 (four bytes), so the refresh does not run again.
void MarkPresetsRefreshed(PrinterContext* context);
