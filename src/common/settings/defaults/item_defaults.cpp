#include "settings/defaults/item_defaults.h"

#include <iterator>

#include "description/desc_queries.h"
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/default_ui_font.h"
#include "foundation/languages.h"
#include "foundation/library_variant.h"
#include "foundation/printer_facts.h"
#include "settings/defaults/devmode_defaults.h"
#include "settings/item_store.h"
#include "settings/locks/setting_locks.h"
#include "settings/services/setting_services.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"

namespace {
constexpr DWORD kFontListGroup = 2;
// SetCharsetItems bits: the authentication user name's and password's character sets.
constexpr DWORD kCharsetUserName = 0x1;
constexpr DWORD kCharsetPassword = 0x2;
// A face name's characters with its terminator.
constexpr DWORD kFontFaceChars = 32;

struct LockKeptItem {
  WORD settingId;
  int (*locked)(PrinterContext* context);
};

const LockKeptItem kLockKeptItems[] = {
    {kSetting_dmDefaultSource, IsTrayLocked},
    {kSetting_rdmMediaType, IsMediaLocked},
    {kSetting_rdmNUPPOSTKind, IsNupKindLocked},
    {kSetting_rdmFuncSelectDuplex, IsDuplexLocked},
    {kSetting_rdmLockPrnMethod, IsPrintTypeLocked},
    {kSetting_rdmLockDstResolutionBoth, IsResolutionLocked},
    {kSetting_dmColor, IsColorLocked},
    {kSetting_rdmFuncSelectMargin, IsHeaderFooterLocked},
};

}  // namespace

bool IsKeptByLock(PrinterContext* context, WORD settingId) {
  for (const LockKeptItem& kept : kLockKeptItems)
    if (kept.settingId == settingId) return kept.locked(context) != 0;
  return false;
}

DWORD ResetItemToDefault(PrinterContext* context, OptionItem* item) {
  if (!item) return 0;
  auto id = static_cast<WORD>(item->id);
  DWORD type = DescriptorType(item->descriptor);
  // A text setting takes its default as a string id: a number is never used as an address.
  if (type >= kItemTypeAnsiText && type <= kItemTypeWideTextAlt)
    return SetItemValueOrText(context, id, DescItemDefault(id, context));
  return SetItemMappedValue(context, item, DescItemDefault(id, context));
}

namespace {
// Which of the kept settings are locked, one bit per row of kLockKeptItems.
DWORD LockedKeptItems(PrinterContext* context) {
  DWORD locked = 0;
  for (DWORD row = 0; row < std::size(kLockKeptItems); ++row)
    if (kLockKeptItems[row].locked(context)) locked |= 1u << row;
  return locked;
}

bool IsKeptIn(DWORD locked, WORD settingId) {
  for (DWORD row = 0; row < std::size(kLockKeptItems); ++row)
    if (kLockKeptItems[row].settingId == settingId) return (locked >> row) & 1;
  return false;
}

// Step 2 of both forms; keepLocked leaves the settings a set lock keeps. The locks are read
// before the walk: the walk gives the lock bits themselves their defaults before it reaches
// rdmLockDstResolutionBoth.
void ApplyDescriptionDefaults(PrinterContext* context, bool keepLocked) {
  if (!context || !context->optionItems || !context->optionItems->rows) return;
  DWORD locked = keepLocked ? LockedKeptItems(context) : 0;
  for (int i = 0; i < context->optionItems->count; ++i) {
    auto* item = const_cast<OptionItem*>(&context->optionItems->rows[i]);
    auto id = static_cast<WORD>(item->id);
    if (id == kSetting_rdmPresetNo) {
      SetItemMappedValue(context, item, DescItemDefault(id, context) - kPresetNumberFirst);
      continue;
    }
    if (IsInIdGroup(kFontListGroup, id) || IsKeptIn(locked, id)) continue;
    SetItemValueOrText(context, id, DescItemDefault(id, context));
  }
}

void SetLanguages(PrinterContext* context, int language) {
  SetItemValue(context, kSetting_rdmLanguageID, language);
  SetItemValue(context, kSetting_rdmDspLanguageID, language);
}

// The language of the help file the driver's DRIVER_INFO_3 names: the block given at creation,
// else the spooler's.
int DriverHelpFileLanguage(PrinterContext* context) {
  const DRIVER_INFO_3W* given = context->workArea ? context->workArea->driverInfo : nullptr;
  if (given) return LanguageIdFromFileName(given->pHelpFile, context);
  auto* queried = static_cast<DRIVER_INFO_3W*>(QueryDriverAlloc(context->printerHandle, 3));
  int language = LanguageIdFromFileName(queried ? queried->pHelpFile : nullptr, context);
  FreeMem(queried);
  return language;
}

// Steps 4 and 5 of both forms: the default interface font and the character-set items.
void FinishItemDefaults(PrinterContext* context) {
  WCHAR font[kFontFaceChars];
  GetDefaultUiFontName(context, font, kFontFaceChars);
  SetItemText(context, FindItemById(context, kSetting_rdmHFFontName), font);
  SetItemText(context, FindItemById(context, kSetting_rdmCopyProtectFontName), font);
  SetCharsetItems(context, kCharsetUserName | kCharsetPassword);
  LoadDriverId(context);
  SetItemToAcpCharset(context, kSetting_rdmCharSet);
}
}  // namespace

void ApplyItemDescriptionDefaults(PrinterContext* context) { ApplyDescriptionDefaults(context, true); }

void ApplyItemDefaults(PrinterContext* context) {
  if (!context || !context->settingsImage) return;
  StampPrivateDevmode(context->settingsImage, context);
  ApplyDescriptionDefaults(context, true);
  SetLanguages(context, LanguageFromHelpFile(context));
  FinishItemDefaults(context);
}

void ApplyItemDefaultsUnlocked(PrinterContext* context) {
  if (!context || !context->settingsImage) return;
  StampPrivateDevmode(context->settingsImage, context);
  ApplyDescriptionDefaults(context, false);
  SetLanguages(context, DriverHelpFileLanguage(context));
  FinishItemDefaults(context);
}

void ApplyItemDefaultsOfForm(PrinterContext* context) {
  void (*apply)(PrinterContext*) = GetLibraryVariant()->settingsForm.applyItemDefaults;
  if (apply)
    apply(context);
  else
    ApplyItemDefaults(context);
}
