/*
 * Maps an item id to one bit of the changed bitmap and sets, clears or tests it. The three
 * operations share one bound check and one mask, so they agree on which ids exist at a level.
 */
#include "status/changed_items.h"

#include <cstring>

namespace {

// The byte of an item's bit, or -1 when the item has none within the level's size.
int ByteOfItem(int level, DWORD id) {
  // At the 32-byte size id 256 falls in byte 31 and fits, while 257 would need byte 32 and gives
  // -1.
  if (id == 0 || (id - 1) / 8 >= ChangedBitmapSize(level)) return -1;
  return static_cast<int>((id - 1) / 8);
}

// Id 10 gives (10 - 1) mod 8 = 1, so the mask is 0x40.
BYTE MaskOfItem(DWORD id) { return static_cast<BYTE>(0x80u >> ((id - 1) % 8)); }

}  // namespace

DWORD ChangedBitmapSize(int level) { return level < 6 ? kChangedBitmapSmall : kChangedBitmapLarge; }

void ZeroChangedBitmap(BYTE* changed, int level) {
  if (changed) std::memset(changed, 0, ChangedBitmapSize(level));
}

void SetChangedItem(BYTE* changed, int level, DWORD id) {
  int at = ByteOfItem(level, id);
  if (changed && at >= 0) changed[at] = static_cast<BYTE>(changed[at] | MaskOfItem(id));
}

void ClearChangedItem(BYTE* changed, int level, DWORD id) {
  int at = ByteOfItem(level, id);
  if (changed && at >= 0) changed[at] = static_cast<BYTE>(changed[at] & ~MaskOfItem(id));
}

int IsItemChanged(const BYTE* changed, int level, DWORD id) {
  int at = ByteOfItem(level, id);
  return changed && at >= 0 && (changed[at] & MaskOfItem(id)) ? 1 : 0;
}
