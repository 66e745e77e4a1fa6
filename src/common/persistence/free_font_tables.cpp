// Stub until the device settings store: the three font lists are freed through raw image access.
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/image_fields.h"
#include "persistence/device_store.h"

int FreeFontTables(PrinterContext* context) {
  if (!context || !context->settingsImage) return 1;
  for (WORD id : {kSettingDeviceFont, kSettingOptionFont, kSettingFontTable}) {
    FreeMem(ReadListPointer(context->settingsImage, id));
    WriteListPointer(context->settingsImage, id, nullptr);
  }
  return 1;
}
