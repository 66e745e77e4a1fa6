// Stub until the per-user lists: cache slot 0-9 is copied into the slot's four items as they will.
#include "foundation/context_records.h"
#include "persistence/user_lists.h"
#include "settings/free_size_cache.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"

namespace {
constexpr int kSlots = 10;
// wdmFreeSize<n+1>Width, Length, Tray and Orient are four consecutive settings per slot.
constexpr WORD kItemsPerSlot = 4;
}  // namespace

void ApplyFreeSizeSlotItems(PrinterContext* context, int slot) {
  const FreeSizeSlot* cached = slot >= 0 && slot < kSlots ? GetFreeSizeCacheSlot(context, slot) : nullptr;
  if (!cached) return;
  WORD width = static_cast<WORD>(kSetting_wdmFreeSize1Width + kItemsPerSlot * slot);
  SetItemValue(context, width, cached->width);
  SetItemValue(context, static_cast<WORD>(width + 1), cached->length);
  SetItemValue(context, static_cast<WORD>(width + 2), cached->tray);
  SetItemValue(context, static_cast<WORD>(width + 3), cached->orientation);
}
