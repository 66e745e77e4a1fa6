#include "foundation/context_image.h"

#include "foundation/context_records.h"
#include "settings/settings_image.h"
#include "tables/shared_tables.h"
#include "winsub/unaligned.h"

namespace {
// The image plus the offset stored in the u16 at offsetAt, when a part of bytes fits
// behind it. The words come from whatever DEVMODE was merged last, so they are checked
// rather than trusted.
BYTE* PartAt(PrinterContext* context, DWORD offsetAt, DWORD bytes) {
  BYTE* image = GetContextDevmode(context);
  if (!image) return nullptr;
  DWORD offset = winsub::LoadU16(image + offsetAt);
  if (offset + bytes > SettingsImageSize()) return nullptr;
  return image + offset;
}
}  // namespace

BYTE* GetContextDevmode(PrinterContext* context) { return context ? context->settingsImage : nullptr; }

BYTE* PrivatePartAddress(PrinterContext* context) {
  return PartAt(context, kDevmodeSizeAt, PrivateDevmodeSize());
}

BYTE* GetPrivateDevmode(PrinterContext* context) { return PrivatePartAddress(context); }

BYTE* GetSettingsBlock2(PrinterContext* context) {
  return PartAt(context, kImageBlockOffsetAt[1], SettingsBlock2Size());
}

BYTE* GetSettingsBlock3(PrinterContext* context) {
  return PartAt(context, kImageBlockOffsetAt[2], SettingsBlock3Size());
}
