/*
 * Keeps the custom paper-size slots in step between the cache, the settings and their stored
 * sections. StoreAllFreeSizes passes each slot through the settings on its way to storage, inside
 * a devmode snapshot. ResetFreeSizeCache refills the cache from resource strings and the
 * driver-directory INI, with built-in values where the INI has none.
 */
#include "ui64/modules/free_sizes.h"

#include <cstring>

#include "foundation/context_records.h"
#include "foundation/ini_access.h"
#include "foundation/paths.h"
#include "foundation/resource_strings.h"
#include "foundation/text_convert.h"
#include "persistence/lists/user_lists.h"
#include "settings/item_store.h"
#include "settings/paper/free_size_cache.h"
#include "tables/setting_ids.h"
#include "ui64/modules/free_size_list_files.h"

namespace {
constexpr DWORD kSectionChars = 64;
constexpr int kStringChars = 260;

// An installed slot without a value of its own: A4 portrait from tray 4 (1/1200 inch).
struct SlotDefault {
  WORD settingId;
  const WCHAR* literalKey;
  INT value;
};
// The rows stand in the order of the enum below, which indexes them. The sizes are A4 at 1200
// units per inch: 9921 / 1200 * 25.4 is about 210 mm, and 14031 gives about 297 mm.
const SlotDefault kSlotDefaults[] = {
    {kSetting_wdmFreeSizeWidth, u"wdmFreeSizeWidth", 9921},
    {kSetting_wdmFreeSizeLength, u"wdmFreeSizeLength", 14031},
    {kSetting_wdmFreeSizeTray, u"wdmFreeSizeTray", 4},
    {kSetting_wdmFreeSizeOrient, u"wdmFreeSizeOrient", 1},
};
enum : int { kDefaultWidth, kDefaultLength, kDefaultTray, kDefaultOrientation };

// The value of one field of the driver-directory INI's section, under the setting's name.
INT ReadSlotValue(PrinterContext* context, const WCHAR* section, const WCHAR* ini, const SlotDefault& field) {
  if (!section || !ini) return field.value;
  const WCHAR* key = GetItemName(context, field.settingId);
  // The literal name stands in when the item table has no name for the setting.
  if (!key || !key[0]) key = field.literalKey;
  return static_cast<INT>(IniGetInt(section, key, field.value, ini));
}

// A resource string into an ANSI field of the cache record, cut to 63 bytes.
void PutCaption(PrinterContext* context, UINT stringId, int decorate, void* field) {
  WCHAR text[kStringChars] = {};
  LoadResourceString(context, stringId, text, kStringChars, decorate);
  // The whole field is cleared and the conversion gets one byte less, so the last byte stays zero.
  // The field must be kFreeSizeTextBytes long.
  std::memset(field, 0, kFreeSizeTextBytes);
  WideToAnsi(static_cast<CHAR*>(field), text, kFreeSizeTextBytes - 1);
}
}  // namespace

void StoreAllFreeSizes(PrinterContext* context) {
  if (!context || !context->workArea) return;
  // Each slot goes through the current settings, so the snapshot must be pushed before the loop
  // and popped after it.
  PushDevmodeSnapshot(context);
  for (int slot = 0; slot < kFreeSizeSlotCount; ++slot) {
    ApplyFreeSize(context, slot);
    SaveFreeSize(context, slot);
  }
  PopDevmodeSnapshot(context, 1);
}

void ResetFreeSizeCache(PrinterContext* context) {
  const WCHAR* ini = context ? DriverIniPath(context) : nullptr;
  for (int slot = 0; slot < kFreeSizeSlotCount; ++slot) {
    FreeSizeSlot* cached = GetFreeSizeCacheSlot(context, slot);
    // The first slot without a cache record ends the reset, leaving the later ones as they were.
    if (!cached) return;
    // The name strings need consecutive resource ids, since slot 3 reads the first id plus 3.
    UINT stringId = kString_FreeSizeSlot0Name + static_cast<UINT>(slot);
    PutCaption(context, stringId, 0, cached->name);
    PutCaption(context, stringId, 0, cached->caption);
    PutCaption(context, stringId, 1, cached->captionCopy);
    WCHAR section[kSectionChars] = {};
    const WCHAR* from = ini ? FreeSizeKeyName(section, kSectionChars, slot, context) : nullptr;
    cached->width = ReadSlotValue(context, from, ini, kSlotDefaults[kDefaultWidth]);
    cached->length = ReadSlotValue(context, from, ini, kSlotDefaults[kDefaultLength]);
    cached->tray = static_cast<SHORT>(ReadSlotValue(context, from, ini, kSlotDefaults[kDefaultTray]));
    cached->orientation =
        static_cast<SHORT>(ReadSlotValue(context, from, ini, kSlotDefaults[kDefaultOrientation]));
  }
}
