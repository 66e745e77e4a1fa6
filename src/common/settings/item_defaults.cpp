/*
 * Returns option items to their description defaults, either a single item or the context's whole
 * list. The list pass leaves out font-list items and those whose lock is on, while the single
 * reset asks no lock, so its caller decides whether the item may change.
 */
#include "settings/item_defaults.h"

#include "description/desc_queries.h"
#include "foundation/context_records.h"
#include "settings/item_store.h"
#include "settings/setting_locks.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"

namespace {
constexpr DWORD kFontListGroup = 2;
// Stored preset numbers 0-15 are listed as the option codes 119-134.
constexpr DWORD kPresetOptionBase = 119;

struct LockKeptItem {
  WORD settingId;
  int (*locked)(PrinterContext* context);
};

// One row per setting, since the search stops at the first row with a matching id.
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

// The lock is asked afresh on each call; a setting without a row is never kept.
bool IsKeptByLock(PrinterContext* context, WORD settingId) {
  for (const LockKeptItem& kept : kLockKeptItems)
    if (kept.settingId == settingId) return kept.locked(context) != 0;
  return false;
}

// Returns the setter's result, or 0 without an item.
DWORD ResetItemToDefault(PrinterContext* context, OptionItem* item) {
  if (!item) return 0;
  auto id = static_cast<WORD>(item->id);
  DWORD type = DescriptorType(item->descriptor);
  // A text setting takes its default as a string id: a number is never used as an address.
  if (type >= kItemTypeAnsiText && type <= kItemTypeWideTextAlt)
    return SetItemValueOrText(context, id, DescItemDefault(id, context));
  return SetItemMappedValue(context, item, DescItemDefault(id, context));
}

void ApplyItemDescriptionDefaults(PrinterContext* context) {
  if (!context || !context->optionItems || !context->optionItems->rows) return;
  for (int i = 0; i < context->optionItems->count; ++i) {
    auto* item = const_cast<OptionItem*>(&context->optionItems->rows[i]);
    auto id = static_cast<WORD>(item->id);
    if (id == kSetting_rdmPresetNo) {
      // The default is an option code, but the item stores the preset number: 121 is stored as 2.
      // This comes before the group and lock tests, so neither can hold the preset back.
      SetItemMappedValue(context, item, DescItemDefault(id, context) - kPresetOptionBase);
      continue;
    }
    if (IsInIdGroup(kFontListGroup, id) || IsKeptByLock(context, id)) continue;
    SetItemValueOrText(context, id, DescItemDefault(id, context));
  }
}
