// The item-reference cache and the sheet orientation that the store's value lists need.
#include "settings/store/item_cache.h"

#include "foundation/context_records.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"

// GetCachedItemValue indexes the work area's itemCache directly with a CachedItem, so the
// enumeration and the array have to grow together.
static_assert(static_cast<int>(kCachedItemCount) == static_cast<int>(kItemCacheSlots),
              "the work area holds one slot per cached item");

namespace {
// Setting of each slot, in the order of CachedItem.
const WORD kCachedItemSettings[kCachedItemCount] = {
    kSetting_dmOrientation,
    kSetting_dmDefaultSource,
    kSetting_rdmCoverInputTray,
    kSetting_rdmMPInputTray,
    kSetting_rdmFuncSelectNup,
    kSetting_rdmNUPType,
    kSetting_rdmFuncSelectDuplex,
    kSetting_rdmDuplexType,
    kSetting_rdmFuncSelectStaple,
    kSetting_rdmStapleType,
    kSetting_rdmFuncSelectPunch,
    kSetting_rdmPunchType,
    kSetting_rdmTray1Paper,
    kSetting_rdmTrayOrient0,
    kSetting_rdmTrayLock0,
    kSetting_rdmTray2Paper,
    kSetting_rdmTrayOrient1,
    kSetting_rdmTrayLock1,
    kSetting_rdmTray3Paper,
    kSetting_rdmTrayOrient2,
    kSetting_rdmTrayLock2,
    kSetting_rdmTray4Paper,
    kSetting_rdmTrayOrient3,
    kSetting_rdmTrayLock3,
    kSetting_rdmTray26PaperLCT1,
    kSetting_rdmTrayOrient25,
    kSetting_rdmTrayLock25,
    kSetting_rdmTray6Paper,
    kSetting_rdmTrayOrient5,
    kSetting_rdmTrayLock5,
    kSetting_rdmTray7Paper,
    kSetting_rdmTrayOrient6,
    kSetting_rdmTrayLock6,
    kSetting_rdmTray26PaperLCT1,
    kSetting_rdmTrayOrient25,
    kSetting_rdmTrayLock25,
    kSetting_rdmTray28PaperManual,
    kSetting_rdmTrayOrient27,
    kSetting_rdmTrayLock27,
    kSetting_rdmTray29PaperMulti,
    kSetting_rdmTrayOrient28,
    kSetting_rdmTrayLock28,
    kSetting_rdmTray30PaperExt1,
    kSetting_rdmTrayOrient29,
    kSetting_rdmTray17Paper,
    kSetting_rdmTrayOrient16,
    kSetting_rdmTrayLock16,
    kSetting_rdmTray18Paper,
    kSetting_rdmTrayOrient17,
    kSetting_rdmTrayLock17,
    kSetting_rdmTray19Paper,
    kSetting_rdmTrayOrient18,
    kSetting_rdmTrayLock18,
    kSetting_rdmTray20Paper,
    kSetting_rdmTrayOrient19,
    kSetting_rdmTrayLock19,
    kSetting_rdmTray15Paper,
    kSetting_rdmTrayOrient14,
    kSetting_rdmTrayLock14,
    kSetting_rdmTray16Paper,
    kSetting_rdmTrayOrient15,
    kSetting_rdmTrayLock15,
    kSetting_rdmSourceOptionTypeManual,
    kSetting_rdmSourceOptionTypeMulti,
    kSetting_rdmSourceOptionTypeLCT1,
    kSetting_rdmFoldingType,
    kSetting_rdmOutputOption3TypeFoldingFolder,
    kSetting_rdmOutputOption3TypeFoldingFan,
    kSetting_rdmOutputOptionTypeFin2000,
    kSetting_rdmOutputOptionTypeFin2000NA,
    kSetting_rdmOutputOptionTypeFin2000EU,
    kSetting_rdmOutputOptionTypeFin2000NE,
    kSetting_rdmOutputOptionTypeFin2000NoPunch,
    kSetting_rdmOutputOptionTypeFin3000,
    kSetting_rdmOutputOption2TypeFin3000NA2,
    kSetting_rdmOutputOption2TypeFin3000EU2,
    kSetting_rdmOutputOption2TypeFin3000NA3,
    kSetting_rdmOutputOption2TypeFin3000NoPunch,
    kSetting_rdmOutputOptionTypeFin1000,
    kSetting_rdmOutputOptionTypeFinBF,
    kSetting_rdmOutputOptionType14,
    kSetting_rdmOutputOptionType15,
    kSetting_rdmOutputOption2TypeFinMF,
    kSetting_rdmOutputOption2TypeFIN1NA,
    kSetting_rdmOutputOption2TypeFIN1EU,
    kSetting_rdmOutputOption2TypeFIN1NE,
    kSetting_rdmOutputOption2TypeFIN1NoPunch,
    kSetting_rdmOutputOption2TypeFIN2NA,
    kSetting_rdmOutputOption2TypeFIN2EU,
    kSetting_rdmOutputOption2TypeFIN2NE,
    kSetting_rdmOutputOption2TypeFIN2NoPunch,
    kSetting_rdmOutputOption2TypeFin50,
    kSetting_rdmOutputOption2TypeFIN2NA,
    kSetting_rdmOutputOption2TypeFIN2EU,
    kSetting_rdmOutputOption2TypeFIN2NE,
    kSetting_rdmOutputOption2TypeFIN2NoPunch,
    kSetting_rdmOutputOption2TypeFin100,
    kSetting_rdmOutputOption2TypeFIN3NA,
    kSetting_rdmOutputOption2TypeFIN3EU,
    kSetting_rdmOutputOption2TypeFIN3NE,
    kSetting_rdmOutputOption2TypeFIN3NoPunch,
    kSetting_rdmOutputOption2TypeFin1Dom,
    kSetting_rdmOutputOption2TypeFIN4NA2,
    kSetting_rdmOutputOption2TypeFIN4EU,
    kSetting_rdmOutputOption2TypeFIN4NE,
    kSetting_rdmOutputOption2TypeFIN4NoPunch,
    kSetting_rdmOutputOption2TypeFin2Dom,
    kSetting_rdmOutputOption2TypeFin1Dom,
    kSetting_rdmOutputOption2TypeFIN4NA2,
    kSetting_rdmOutputOption2TypeFIN4EU,
    kSetting_rdmOutputOption2TypeFIN4NE,
    kSetting_rdmOutputOption2TypeFIN4NoPunch,
};
}  // namespace

// A slot out of range gives 0, the id that FindItemById answers with no item. An entry missing at
// the end of kCachedItemSettings would also be 0, because the array is sized by kCachedItemCount
// and not by its initializers.
WORD CachedItemSetting(CachedItem slot) {
  return slot >= 0 && slot < kCachedItemCount ? kCachedItemSettings[slot] : 0;
}

// The cache keeps the item's row, not its value. The first read finds the row by id and later
// reads go straight to it, but the value is decoded from the live image each time, so a write to
// the setting is seen at once. The kept pointer leads into the context's option table and holds
// only while that table stays in place.
INT_PTR GetCachedItemValue(PrinterContext* context, CachedItem slot) {
  WORD settingId = CachedItemSetting(slot);
  // Without a work area there is nowhere to keep the row, so this falls back to a plain lookup,
  // which gives 0 for a null context.
  if (!context || !context->workArea || settingId == 0) return GetItemValue(context, settingId);
  // This is a reference to the slot itself, so the assignment after the lookup fills the work
  // area.
  const void*& reference = context->workArea->itemCache[slot];
  if (reference) return ReadItemValue(context, static_cast<const OptionItem*>(reference));
  OptionItem* item = nullptr;
  INT_PTR value = GetItemValue(context, settingId, &item);
  // A setting that the table lacks leaves the slot null, so the next call searches again and again
  // returns 0.
  reference = item;
  return value;
}

// Gives 1 when the sheet counts as landscape for the value lists and 0 when it counts as portrait.
// The raw stored values are read, not option codes, so no value list is needed here and ChooseList
// can call this without going round in a circle.
int GetPrintPaperOrient(PrinterContext* context) {
  auto orientation = static_cast<WORD>(GetCachedItemValue(context, kCachedOrientation));
  auto nupType = static_cast<WORD>(GetCachedItemValue(context, kCachedNUPType));
  // N-up of type 1 to 18 turns the answer round: orientation 1 gives 1, and orientation 2 gives 0.
  if (static_cast<WORD>(GetCachedItemValue(context, kCachedFuncSelectNup)) == 1 && nupType >= 1 &&
      nupType <= 18)
    return orientation == 1 ? 1 : 0;
  // Duplex is asked only when N-up did not decide, so with both in force the answer is turned
  // once, not twice. The cast to WORD makes a negative stored type a large number, which passes
  // this test.
  if (static_cast<WORD>(GetCachedItemValue(context, kCachedFuncSelectDuplex)) == 1 &&
      static_cast<WORD>(GetCachedItemValue(context, kCachedDuplexType)) >= 17)
    return orientation == 1 ? 1 : 0;
  // The plain case: 1 gives 0 and other values give 1, including the 0 read when the orientation
  // setting is missing.
  return orientation != 1 ? 1 : 0;
}
