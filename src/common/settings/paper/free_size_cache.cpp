/*
 * Moves custom paper sizes between the work area's cache slots and the settings.
 * CacheUserPaperSlot fills a slot from the user-size settings, while ApplyFreeSize and
 * ApplySrcFreeSize share ApplySlot to copy a slot out to the output or the source settings. They
 * reach the slot through GetFreeSizeCacheSlot, and a null from it ends the call with nothing
 * changed. Width and length go through the mapped-value calls, tray and orientation through the
 * plain ones, in both directions.
 */
#include "settings/paper/free_size_cache.h"

#include <cstring>

#include "foundation/context_records.h"
#include "foundation/resource_strings.h"
#include "foundation/text_convert.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"

namespace {

// The text size is given in bytes, so it is divided by the width of a WCHAR; the caption buffer
// adds one more for the terminator.
constexpr int kCaptionChars = kFreeSizeTextBytes / static_cast<int>(sizeof(WCHAR));

// The five settings a cache slot is copied into: name, width, length, tray, orientation.
struct FreeSizeItems {
  WORD name, width, length, tray, orientation;
};
const FreeSizeItems kOutputItems = {kSetting_wdmFreeSizeName, kSetting_wdmFreeSizeWidth,
                                    kSetting_wdmFreeSizeLength, kSetting_wdmFreeSizeTray,
                                    kSetting_wdmFreeSizeOrient};
const FreeSizeItems kSourceItems = {kSetting_wdmSrcFreeSizeName, kSetting_wdmSrcFreeSizeWidth,
                                    kSetting_wdmSrcFreeSizeLength, kSetting_wdmSrcFreeSizeTray,
                                    kSetting_wdmSrcFreeSizeOrient};

// The user sizes' own settings (no name), with their caption.
struct UserSizeSource {
  LONG paperCode;
  WORD width, length, tray, orientation;
  UINT caption;
};
const UserSizeSource kUserSizeSources[] = {
    {256, kSetting_rdmPaperFreeSizeWidth, kSetting_rdmPaperFreeSizeLength, kSetting_rdmPaperFreeSizeTray,
     kSetting_rdmPaperFreeSizeOrient, kString_CustomPaperSize},
    {448, kSetting_rdmPrintFreeSizeWidth, kSetting_rdmPrintFreeSizeLength, kSetting_rdmPrintFreeSizeTray,
     kSetting_rdmPrintFreeSizeOrient, kString_CustomPrintSize},
};

void ApplySlot(PrinterContext* context, int slot, const FreeSizeItems& items) {
  const FreeSizeSlot* cached = GetFreeSizeCacheSlot(context, slot);
  if (!cached) return;
  char name[kFreeSizeTextBytes];
  std::memcpy(name, cached->name, sizeof(name));
  // A name that fills its array loses its last byte here, so that the conversion finds a
  // terminator. The slot itself is not changed.
  name[kFreeSizeTextBytes - 1] = 0;
  WCHAR wide[kFreeSizeTextBytes];
  AnsiToWide(wide, name, kFreeSizeTextBytes);
  OptionItem* nameItem = FindItemById(context, items.name);
  // Without a name item the name is skipped, but the size, tray and orientation are still applied.
  if (nameItem) SetItemText(context, nameItem, wide);
  SetMappedValue(context, items.width, cached->width);
  SetMappedValue(context, items.length, cached->length);
  SetItemValue(context, items.tray, cached->tray);
  SetItemValue(context, items.orientation, cached->orientation);
}

}  // namespace

FreeSizeSlot* GetFreeSizeCacheSlot(PrinterContext* context, int slot) {
  if (!context || !context->workArea || slot < 0 || slot >= kFreeSizeCacheSlots) return nullptr;
  return &context->workArea->freeSizes[slot];
}

LONG CacheUserPaperSlot(PrinterContext* context, LONG paperCode, int slot) {
  FreeSizeSlot* cached = GetFreeSizeCacheSlot(context, slot);
  if (!cached) return paperCode;
  for (const UserSizeSource& source : kUserSizeSources) {
    // The two codes differ, so at most one row fills the slot. The slot's name is left as it was.
    if (source.paperCode != paperCode) continue;
    WCHAR caption[kCaptionChars + 1] = {};
    LoadResourceText(context, source.caption, caption, kCaptionChars + 1);
    std::memset(cached->caption, 0, sizeof(cached->caption));
    std::memcpy(cached->caption, caption, sizeof(cached->caption));
    cached->width = static_cast<LONG>(GetMappedValue(context, source.width));
    cached->length = static_cast<LONG>(GetMappedValue(context, source.length));
    cached->tray = static_cast<SHORT>(GetItemValue(context, source.tray));
    cached->orientation = static_cast<SHORT>(GetItemValue(context, source.orientation));
  }
  return paperCode;
}

void ApplyFreeSize(PrinterContext* context, int slot) { ApplySlot(context, slot, kOutputItems); }

void ApplySrcFreeSize(PrinterContext* context, int slot) { ApplySlot(context, slot, kSourceItems); }
