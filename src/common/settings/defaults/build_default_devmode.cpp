// A context's default settings image: the printer's default DEVMODE when it has one of this
// model and size, else the model's defaults and, over them, the printer's stored DEVMODE when
// it is current.
#include <cstring>

#include "description/desc_queries.h"
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/languages.h"
#include "foundation/model_record.h"
#include "foundation/printer_facts.h"
#include "settings/defaults/devmode_defaults.h"
#include "settings/devmode/devmode_versions.h"
#include "settings/item_store.h"
#include "settings/settings_image.h"
#include "tables/setting_ids.h"
#include "winsub/unaligned.h"

namespace {
// Items from this table index on lie in blocks 2 and 3.
constexpr int kFirstLaterBlockIndex = 742;
constexpr DWORD kBlock3 = 3;
constexpr DWORD kRederiveKind = 1;
constexpr int kOnlyWhenCurrentKind = 3;

// The stored DEVMODE's public size words and driver version against the driver's own. The
// current image's would do wherever it is whole, but right after the description defaults it
// holds whatever the model describes, often nothing, for these words.
bool HasDriverSizes(const BYTE* stored, PrinterContext* context) {
  return winsub::LoadU16(stored + kDevmodeSizeAt) == kPublicDevmodeBytes &&
         winsub::LoadU16(stored + kDevmodeExtraAt) == kPrivateDevmodeBytes &&
         winsub::LoadU16(stored + kDevmodeDriverVersionAt) ==
             static_cast<WORD>(ModelRecordNumber(context, kModelSlotDriverVersion));
}
}  // namespace

BYTE* BuildDefaultDevmode(PrinterContext* context, WORD kind) {
  auto* image = static_cast<BYTE*>(AllocMem(kSettingsImageBytes));
  if (!image || !context) return image;
  // The defaults are written through the store, so the new image is current meanwhile.
  BYTE* previous = context->settingsImage;
  context->settingsImage = image;
  if (LoadPrinterDefaultDevmode(context) && kind != kOnlyWhenCurrentKind) {
    FixPrivateBlockOffsets(image);
    ApplyBlock3Defaults(context);
    if (kind == kRederiveKind) SyncDerivedItems(image, context, kRederiveKind);
  } else {
    ApplyAllDefaults(context);
    LoadStoredPrinterDevmode(context);
  }
  context->settingsImage = previous;
  return image;
}

void ApplyAllDefaults(PrinterContext* context) {
  BYTE* image = context ? context->settingsImage : nullptr;
  if (!image) return;
  ApplyItemDefaultsOfForm(context);
  StoreDriverVersion(context);
  ApplyDefaultsByKind(image, 1, context);
  FinishDefaults(image, context);
  InitEnvironmentItems(context);
  int language = LanguageFromHelpFile(context);
  SetItemValue(context, kSetting_rdmLanguageID, language);
  SetItemValue(context, kSetting_rdmDspLanguageID, language);
}

void ApplyBlock3Defaults(PrinterContext* context) {
  if (!context || !context->settingsImage || !context->optionItems || !context->optionItems->rows) return;
  for (int i = kFirstLaterBlockIndex; i < context->optionItems->count; ++i) {
    const OptionItem& item = context->optionItems->rows[i];
    if (DescriptorBlock(item.descriptor) != kBlock3) continue;
    auto id = static_cast<WORD>(item.id);
    SetItemValueOrText(context, id, DescItemDefault(id, context));
  }
  StoreDriverVersion(context);
}

void StoreDriverVersion(PrinterContext* context) {
  WCHAR text[kModelTextBytes] = {};
  if (!ModelRecordWide(context, kModelSlotDescriptionVersion, text, kModelTextBytes)) return;
  SetItemText(context, FindItemById(context, kSetting_wdmDriverVersion), text);
}

int LoadPrinterDevmode(PrinterContext* context) {
  BYTE* image = context ? context->settingsImage : nullptr;
  if (!image) return 0;
  auto* info = static_cast<PRINTER_INFO_2W*>(QueryPrinterAlloc(context->printerHandle, 2));
  const auto* stored = info ? reinterpret_cast<const BYTE*>(info->pDevMode) : nullptr;
  int taken = 0;
  if (stored && HasDriverSizes(stored, context) && IsDevmodeHeaderCurrent(stored)) {
    std::memcpy(image, stored, kDevmodeBytes);
    // A stored DEVMODE's block offsets come from outside: the image's own are written again.
    FixPrivateBlockOffsets(image);
    taken = 1;
  }
  FreeMem(info);
  return taken;
}

int LoadStoredPrinterDevmode(PrinterContext* context) { return LoadPrinterDevmode(context); }
