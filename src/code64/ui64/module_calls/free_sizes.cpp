/*
 * Moves custom paper sizes between the context's slot cache, the setting items and the installed
 * defaults. Storing passes each cached slot through the items to the user's list; resetting
 * changes only the cache, so its result is not saved until the slots are stored.
 */
#include "ui64/module_calls/free_sizes.h"

#include <cstring>

#include "foundation/context_records.h"
#include "foundation/text_convert.h"
#include "persistence/lists/user_lists.h"
#include "settings/item_store.h"
#include "settings/paper/free_size_cache.h"
#include "settings/services/decorated_strings.h"
#include "tables/setting_ids.h"
#include "ui64/module_calls/free_size_list_files.h"

namespace {
constexpr int kStringChars = 260;

// A resource string into an ANSI field of the cache record, cut to 63 bytes.
void PutCaption(PrinterContext* context, UINT stringId, int decorate, void* field) {
  WCHAR text[kStringChars] = {};
  LoadResourceString(context, stringId, text, kStringChars, decorate);
  // The field is zeroed first and one byte held back from the conversion, so text that fills the
  // limit still ends in a zero.
  std::memset(field, 0, kFreeSizeTextBytes);
  WideToAnsi(static_cast<CHAR*>(field), text, kFreeSizeTextBytes - 1);
}
}  // namespace

void StoreAllFreeSizes(PrinterContext* context) {
  if (!context || !context->workArea) return;
  PushDevmodeSnapshot(context);
  for (int slot = 0; slot < kFreeSizeSlotCount; ++slot) {
    ApplyFreeSize(context, slot);
    SaveFreeSize(context, slot);
  }
  PopDevmodeSnapshot(context, 1);
}

void ResetFreeSizeCache(PrinterContext* context) {
  for (int slot = 0; slot < kFreeSizeSlotCount; ++slot) {
    FreeSizeSlot* cached = GetFreeSizeCacheSlot(context, slot);
    // A slot that cannot be had ends the reset; slots before it keep their new values.
    if (!cached) return;
    // The name strings have consecutive ids, so slot 3 uses the first id plus 3.
    UINT stringId = kString_FreeSizeSlot0Name + static_cast<UINT>(slot);
    PutCaption(context, stringId, 0, cached->name);
    PutCaption(context, stringId, 0, cached->caption);
    PutCaption(context, stringId, 1, cached->captionCopy);
    InstalledFreeSize installed = ReadInstalledFreeSize(context, slot);
    cached->width = installed.width;
    cached->length = installed.length;
    cached->tray = installed.tray;
    cached->orientation = installed.orientation;
  }
}
