// Stub until the per-user lists: modes 0 and 3 forget and free the slots; 1 and 2 find none (0).
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "persistence/user_lists.h"

int PresetSnapshot(PrinterContext* context, const WCHAR*, int mode) {
  if (!context || !context->workArea) return 0;
  PresetSnapshotTable& table = context->workArea->presetSnapshots;
  if (mode != kPresetSnapshotForget && mode != kPresetSnapshotFree) return 0;
  for (int i = 0; i < kPresetSnapshotSlots; ++i) {
    if (mode == kPresetSnapshotFree) FreeMem(table.buffers[i]);
    table.buffers[i] = nullptr;
    table.bytes[i] = 0;
  }
  return 0;
}
