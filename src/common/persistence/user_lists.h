// The per-user preset list's keys and the preset snapshots of the work area, as the preset
// list writer and the module instances use them. The list's section is GetUserIniSection.
#pragma once
#include "persistence/device_store.h"
#include "winsub/windows.h"

struct PrinterContext;

// What kind of key PresetKeyName builds for a preset index.
enum : int { kPresetKeyPath = 0, kPresetKeyName = 1, kPresetKeyComment = 2 };

// "PresetList%d" for index into buffer (capacity characters), followed by "Name" for kind 1
// or "Comment" for kind 2; the buffer, or null when the key does not fit.
WCHAR* PresetKeyName(WCHAR* buffer, DWORD capacity, int index, int kind);

// PresetSnapshot modes.
enum : int {
  kPresetSnapshotForget = 0,   // forget the 16 slots without freeing (a new work area)
  kPresetSnapshotRestore = 1,  // put the key's snapshot back into the settings
  kPresetSnapshotTake = 2,     // take the key's snapshot
  kPresetSnapshotFree = 3,     // free every slot and forget it
};
// The snapshot slots of the work area's preset snapshots. Modes 1 and 2 name the preset by
// its key (PresetKeyName of index 0 to 15); modes 0 and 3 ignore the key. 0 when there is
// nothing to restore or take.
int PresetSnapshot(PrinterContext* context, const WCHAR* key, int mode);

// ---- Custom sizes ---------------------------------------------------------------------------

// Cache slot 0-9 into the slot's four items.
void ApplyFreeSizeSlotItems(PrinterContext* context, int slot);
// 1 when dmPaperSize is the user size and lengths are shown in inches.
int IsCustomPaperInInches(PrinterContext* context);
// Hundredths of an inch to tenths of a millimetre, rounded up so that the way back never
// gives less; and the way back, truncated.
DWORD InchToMetricSize(DWORD hundredthInch);
DWORD MetricToInchSize(DWORD tenthMm);
