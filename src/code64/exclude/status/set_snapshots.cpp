/*
 * Records for the enabled status items whether the nodes of their associated settings are disabled
 * or hidden, and reads those flags back by item id and slot. The flags live in a flat table in the
 * API state block, which is cleared and refilled on each take. TakeSetSnapshots renews the saved
 * image first and the table after it.
 */
#include <cstring>

#include "context/printer_context.h"
#include "drv/api_frame.h"
#include "settings/rules/rule_eval.h"
#include "status/status_dispatch.h"
#include "status/status_support.h"
#include "winsub/unaligned.h"

namespace {

// An entry is 8 bytes, the disabled flag and then the hidden flag. Item 3, slot 2 starts 2 *
// kStatusAssociatedSlots + 2 entries in. Id 0 would wrap around in id - 1, so HasSnapshotFor must
// have passed first.
BYTE* SnapshotEntry(const ApiStateBlock* block, DWORD id, int slot) {
  return block->lockSnapshot + (size_t{id - 1} * kStatusAssociatedSlots + static_cast<size_t>(slot)) * 8;
}

bool HasSnapshotFor(const ApiStateBlock* block, DWORD id) {
  return block && block->lockSnapshot && id >= 1 && id <= block->lockSnapshotIds;
}

// The first 0 ends the associated settings. One without a node keeps the zeros of the clearing and
// reads as neither disabled nor hidden.
void RecordItemLocks(PrinterContext* context, const ApiStateBlock* block, const StatusItem* row) {
  for (int slot = 0; slot < kStatusAssociatedSlots && row->associated[slot]; ++slot) {
    const DescItem* node = FindSettingNode(row->associated[slot], context);
    if (!node) continue;
    BYTE* entry = SnapshotEntry(block, row->id, slot);
    winsub::StoreU32(entry, IsOptionDisabled(node, 0, context) > 0 ? 1 : 0);
    winsub::StoreU32(entry + 4, IsOptionHidden(node, 0, context) > 0 ? 1 : 0);
  }
}

}  // namespace

void TakeSetSnapshots(PrinterContext* context) {
  if (!context || !context->workArea || !context->workArea->savedImage) return;
  FreeSavedImageLists(context);
  TakeSavedImage(context);
  TakeItemLockSnapshot(context);
}

void TakeItemLockSnapshot(PrinterContext* context) {
  ApiStateBlock* block = ApiStateOf(context);
  if (!block || !block->lockSnapshot) return;
  std::memset(block->lockSnapshot, 0, size_t{block->lockSnapshotIds} * kLockSnapshotBytesPerItem);
  auto walk = [&](DWORD first, int last) {
    for (DWORD id = first; static_cast<int>(id) <= last; ++id) {
      // Ids ascend, so the first one outside the table ends this range; the return leaves only the
      // lambda, and the second walk still runs.
      if (!HasSnapshotFor(block, id)) return;
      const StatusItem* row = findStatusEntry(id);
      if (row && row->enabled) RecordItemLocks(context, block, row);
    }
  };
  walk(1, statusIdCount(0));
  walk(kStatusExtendedFirst, statusIdCount(1));
}

bool ReadItemLockSnapshot(PrinterContext* context, DWORD id, int slot, DWORD* disabled, DWORD* hidden) {
  const ApiStateBlock* block = ApiStateOf(context);
  if (!HasSnapshotFor(block, id) || slot < 0 || slot >= kStatusAssociatedSlots) return false;
  const BYTE* entry = SnapshotEntry(block, id, slot);
  if (disabled) *disabled = winsub::LoadU32(entry);
  if (hidden) *hidden = winsub::LoadU32(entry + 4);
  return true;
}
