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
void StampHeader(BYTE* image, PrinterContext* context) {
  winsub::StoreU16(image + kDevmodeSizeAt, static_cast<uint16_t>(PublicDevmodeSize()));
  winsub::StoreU16(image + kDevmodeExtraAt, static_cast<uint16_t>(PrivateDevmodeSize()));
  StampPrivateDevmode(image, context);
}
}  // namespace

BYTE* BuildDefaultDevmode(PrinterContext* context, WORD) {
  auto* image = static_cast<BYTE*>(AllocMem(SettingsImageSize()));
  if (!image) return nullptr;
  StampHeader(image, context);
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
