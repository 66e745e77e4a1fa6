// Stub until the default settings image: the header is stamped, every item takes its
// description default and the languages that of the help file; no public-field defaults,
// derived items or printer DEVMODE.
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/languages.h"
#include "settings/item_defaults.h"
#include "settings/item_store.h"
#include "settings/settings_image.h"
#include "tables/setting_ids.h"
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
  int language = LanguageFromHelpFile(context);
  SetItemValue(context, kSetting_rdmLanguageID, language);
  SetItemValue(context, kSetting_rdmDspLanguageID, language);
  context->settingsImage = previous;
  return image;
}
