// Frees the heap font lists of a context's current settings image; the counts are left.
#include "foundation/alloc.h"
#include "foundation/image_fields.h"
#include "foundation/pending.h"

int FreeFontTables(PrinterContext* context) {
  if (!context || !context->settingsImage) return 1;
  for (WORD id : {kSettingDeviceFont, kSettingOptionFont, kSettingFontTable}) {
    FreeMem(ReadListPointer(context->settingsImage, id));
    WriteListPointer(context->settingsImage, id, nullptr);
  }
  return 1;
}
