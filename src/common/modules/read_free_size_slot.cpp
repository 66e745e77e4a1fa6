/*
 * Hands out one cached custom paper size, skipping null outputs; a slot outside 0 to 9 or without
 * a cache entry returns 0 and leaves them untouched.
 */
#include <cstring>

#include "foundation/context_records.h"
#include "modules/feature_modules.h"
#include "settings/paper/free_size_cache.h"

int ReadFreeSizeSlot(PrinterContext* context, int slot, char* name64, LONG* width, LONG* length, LONG* tray,
                     LONG* orientation) {
  if (slot < 0 || slot > 9) return 0;
  const FreeSizeSlot* cached = GetFreeSizeCacheSlot(context, slot);
  if (!cached) return 0;
  // The caller's buffer must hold kFreeSizeTextBytes, whatever the name's length.
  if (name64) std::memcpy(name64, cached->name, kFreeSizeTextBytes);
  if (width) *width = cached->width;
  if (length) *length = cached->length;
  if (tray) *tray = cached->tray;
  if (orientation) *orientation = cached->orientation;
  return 1;
}
