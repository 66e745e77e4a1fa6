// Stub until the default settings image: the header is stamped and every item takes its description default;
// the public fields, derived items and printer DEVMODE are not applied.
#include "foundation/alloc.h"
#include "foundation/pending.h"
#include "foundation/printer_context.h"
#include "settings/item_defaults.h"
#include "settings/option_items.h"
#include "tables/shared_tables.h"
#include "winsub/unaligned.h"

namespace {
constexpr char kSignature[4] = {'K', 'O', 'L', 'T'};

void StampHeader(BYTE* image) {
  winsub::StoreU16(image + kDevmodeSizeAt, static_cast<uint16_t>(PublicDevmodeSize()));
  winsub::StoreU16(image + kDevmodeExtraAt, static_cast<uint16_t>(PrivateDevmodeSize()));
  for (int i = 0; i < 4; ++i) image[PublicDevmodeSize() + i] = static_cast<BYTE>(kSignature[i]);
  const DWORD blockStart[3] = {0, DevmodeSize(), DevmodeSize() + SettingsBlock2Size()};
  for (int i = 0; i < 3; ++i)
    winsub::StoreU16(image + kImageBlockOffsetAt[i], static_cast<uint16_t>(blockStart[i]));
}
}  // namespace

BYTE* BuildDefaultDevmode(PrinterContext* context, WORD) {
  auto* image = static_cast<BYTE*>(AllocMem(SettingsImageSize()));
  if (!image) return nullptr;
  StampHeader(image);
  if (!context) return image;
  // The defaults are written through the store, so the new image is current meanwhile.
  BYTE* previous = context->settingsImage;
  context->settingsImage = image;
  ApplyItemDescriptionDefaults(context);
  context->settingsImage = previous;
  return image;
}
