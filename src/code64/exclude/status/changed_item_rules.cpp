/*
 * Works out which status items a set changed, by comparing the current settings with the saved
 * image, and marks them in the changed bitmap. ComputeChangedItems walks the item ids: the row
 * being set gets its own test, and the other rows run their associated settings through the
 * special rules and then the general one. The saved image, the lock snapshots and the chapter copy
 * must date from before the set, or changes go unseen. SaveChangedWorkItems uses the same chapter
 * comparison to decide whether to save.
 */
#include <cstring>
#include <initializer_list>

#include "drv/api_frame.h"
#include "drv/caps_dispatch.h"
#include "foundation/context_image.h"
#include "foundation/context_records.h"
#include "modules/chapter_module.h"
#include "persistence/device_store.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/item_store.h"
#include "settings/rules/rule_eval.h"
#include "status/changed_items.h"
#include "status/item_fields.h"
#include "status/status_dispatch.h"
#include "status/status_support.h"
#include "tables/setting_ids.h"
#include "winsub/unaligned.h"

namespace {

// Type codes of text settings (descriptor bits 24-29).
bool IsTextType(uint64_t type) { return type == 7 || type == 10 || type == 11 || (type >= 13 && type <= 15); }

// A setting differs between the current and the saved image; a text missing on either side
// counts as unchanged.
bool SettingChanged(PrinterContext* context, WORD setting, bool* isText = nullptr) {
  OptionItem* item = FindItemById(context, setting);
  if (!item) return false;
  // Bits 24 to 29 hold the type and the low 16 bits the width in bytes: a descriptor of 0x07000020
  // is a text of type 7, 32 bytes wide.
  uint64_t type = (item->descriptor >> 24) & 0x3F;
  if (isText) *isText = IsTextType(type);
  if (!IsTextType(type)) return ReadItemValue(context, item) != ReadSavedItemValue(context, item);
  const BYTE* now = ItemValueAddress(context, item);
  const BYTE* before = SavedValueAddress(context, item);
  if (!now || !before) return false;
  // Text fields are zero-filled when written, so their whole width compares their texts.
  return std::memcmp(now, before, static_cast<size_t>(item->descriptor & 0xFFFF)) != 0;
}

bool IsOneOf(WORD value, std::initializer_list<WORD> list) {
  for (WORD w : list) {
    if (w == value) return true;
  }
  return false;
}

struct Pair {
  DWORD now;
  DWORD asked;
};

bool PairListed(DWORD now, DWORD asked, std::initializer_list<Pair> pairs) {
  for (const Pair& p : pairs) {
    if (p.now == now && p.asked == asked) return true;
  }
  return false;
}

// The item being set reports itself, except where only a change the rules made counts.
bool OwnItemChanged(PrinterContext* context, DWORD id, const BYTE* data, BYTE* changed, int level) {
  DWORD asked = winsub::LoadU32(data + 4);
  switch (id) {
    case kStatusItem_Nup:
      // The pairs have a direction, the present value first: 2 asked for with 3 now in place is
      // listed, 3 asked for with 2 in place is not. A request that was kept, where both are equal,
      // is in no pair and so is not reported.
      return PairListed(
          static_cast<DWORD>(GetItemValue(context, kSetting_rdmNUPType)), asked,
          {{1, 3}, {3, 1}, {3, 2}, {0x81, 0x82}, {0x82, 0x81}, {0xA1, 0xA3}, {0xA3, 0xA1}, {0xA3, 0xA2}});
    case kStatusItem_Duplex:
      return PairListed(static_cast<DWORD>(GetItemValue(context, kSetting_rdmDuplexType)), asked,
                        {{18, 17}, {17, 18}, {17, 19}, {21, 20}, {20, 21}, {20, 22}});
    case kStatusItem_Sort:
      return IsCapabilityAvailable(context, kCapability_Separation) &&
             GetItemValue(context, kSetting_rdmExtOutput2SeparationSheet) != 0 &&
             static_cast<DWORD>(GetItemValue(context, kSetting_rdmSeparationSheetCycle)) !=
                 winsub::LoadU32(data + 12);
    case kStatusItem_CoverMedia:
      // The cover item does not report itself but marks the back cover or, failing that, the
      // reverse cover, if selectable. Bits are not cleared again during the walk, so this mark
      // outlasts that other item's own test.
      if (SettingChanged(context, kSetting_rdmExtOutput2ReverseCoverOutside)) {
        if (IsSettingSelectable(context, kSetting_rdmFuncSelectBack, 0, 3))
          SetChangedItem(changed, level, kStatusItem_BackCover);
        else if (IsSettingSelectable(context, kSetting_rdmFuncSelectReverseCover, 0, 3))
          SetChangedItem(changed, level, kStatusItem_ReverseCover);
      }
      return false;
    case kStatusItem_Chapters:
      return static_cast<DWORD>(GetItemValue(context, kSetting_rdmFuncSelectChapter)) != asked;
    case kStatusItem_PaperRotation:
      return level >= 14 && SettingChanged(context, kSetting_rdmRotationMode) &&
             (SettingChanged(context, kSetting_rdmNupLayout) ||
              SettingChanged(context, kSetting_rdmBookLayout));
    default:
      return true;
  }
}

enum class Verdict { kGeneral, kSkip, kSet, kSkipRow };

// Rules 1 to 6 for one examined setting of another item; kGeneral leaves it to the general rule.
Verdict ItemRule(PrinterContext* context, DWORD id, WORD s, int level) {
  if (level < 10 && (s == kSetting_rdmExtOutput2SeparationSheet || s == kSetting_rdmSeparationSheetCycle))
    return Verdict::kSkip;
  // Length and width count for the paper size only when the device mode has both values non-zero
  // and both field bits set. With one missing, a change in the other is skipped.
  if (id == kStatusItem_PaperSize && (s == kSetting_dmPaperLength || s == kSetting_dmPaperWidth)) {
    const BYTE* devmode = GetContextDevmode(context);
    bool sized =
        devmode && DevmodeShort(devmode, kDevmodePaperLengthAt) != 0 &&
        DevmodeShort(devmode, kDevmodePaperWidthAt) != 0 &&
        (DevmodeFields(devmode) & (kDmPaperLength | kDmPaperWidth)) == (kDmPaperLength | kDmPaperWidth);
    return sized && SettingChanged(context, s) ? Verdict::kSet : Verdict::kSkip;
  }
  // For scale types 0 to 2 the V setting is ignored. With type 2 the H setting counts on change
  // alone, and with 0 or 1 it goes on to the general rule and its lock tests. Other types leave
  // both to the general rule.
  if (id == kStatusItem_Scaling) {
    INT_PTR type = GetItemValue(context, kSetting_rdmScaleType);
    if (type >= 0 && type <= 2) {
      if (s == kSetting_rdmScaleV) return Verdict::kSkip;
      if (s == kSetting_rdmScaleH && type == 2)
        return SettingChanged(context, s) ? Verdict::kSet : Verdict::kSkip;
    }
  }
  if (id == kStatusItem_Resolution) {
    // An answer of 1 leaves out the W setting, 0 leaves out the Both setting, and -1 leaves out
    // every setting of the item, so the item is not marked.
    int r = isResolutionRange(context);
    if (r == -1 || (r == 1 && s == kSetting_rdmDstResolutionW) ||
        (r == 0 && s == kSetting_rdmDstResolutionBoth))
      return Verdict::kSkip;
  }
  // The margin function only gates this item: its own change does not mark the item, and while it
  // is unchanged the rest of the row is not looked at.
  if (id == 18) {
    if (s == kSetting_rdmFuncSelectMargin) return Verdict::kSkip;
    if (!SettingChanged(context, kSetting_rdmFuncSelectMargin)) return Verdict::kSkipRow;
  }
  // These two items count a change even when the setting is locked, as the general rule is passed
  // over.
  if (id == 265 || id == 268) return SettingChanged(context, s) ? Verdict::kSet : Verdict::kSkip;
  return Verdict::kGeneral;
}

// Rule 7: a change counts unless the setting was locked before the set and still is.
bool GeneralRuleSets(PrinterContext* context, DWORD id, WORD s, int slot) {
  bool isText = false;
  if (!SettingChanged(context, s, &isText)) return false;
  // These texts count as soon as they differ, before the key and lock tests can discard the
  // change.
  if (isText && IsOneOf(s, {kSetting_rdmUserID, kSetting_rdmJOBPassword, kSetting_rdmStoredPassword,
                            kSetting_rdmOwnerName, kSetting_rdmDocumentName, kSetting_rdmMergeFileName,
                            kSetting_wdmOvlPath}))
    return true;
  const StatusKeyRow* key = nullptr;
  WORD k = findStatusKey(static_cast<int32_t>(id), &key);
  if (key && k != s) {
    if (key->flags & kStatusKeyIgnoreWhileKeyLocked) {
      const DescItem* keyNode = FindSettingNode(k, context);
      if (keyNode && (IsOptionDisabled(keyNode, 0, context) > 0 || IsOptionHidden(keyNode, 0, context) > 0))
        return false;
    }
    if ((key->flags & kStatusKeyIgnoreTypeWhileOff) && GetItemValue(context, k) == 0 &&
        (s == kSetting_rdmCoverType || s == kSetting_rdmMarkPaperType))
      return false;
  }
  const DescItem* node = FindSettingNode(s, context);
  if (!node) return true;
  // A setting that is disabled now does not count. One that is hidden now is dropped only if the
  // snapshot also had it hidden, so a changed setting that this set has hidden still counts.
  if (IsOptionDisabled(node, 0, context) > 0) return false;
  DWORD wasHidden = 0;
  // Above the ids the lock snapshot holds, the setting counts as having no snapshot.
  if (IsOptionHidden(node, 0, context) > 0 && ReadItemLockSnapshot(context, id, slot, nullptr, &wasHidden) &&
      wasHidden)
    return false;
  return true;
}

bool HasObjectVariants(DWORD id) {
  return id == 39 || id == 40 || id == 41 || id == 42 || id == 43 || id == 46 || id == 267 || id == 269;
}

bool OtherItemChanged(PrinterContext* context, const StatusItem* row, int level) {
  int examinations = HasObjectVariants(row->id) ? 4 : 1;
  for (int slot = 0; slot < kStatusAssociatedSlots && row->associated[slot]; ++slot) {
    WORD base = row->associated[slot];
    for (int e = 0; e < examinations; ++e) {
      // For items with variants, the first pass takes the setting itself and passes 1 to 3 take
      // its variants 0 to 2.
      WORD s = e == 0 ? base : remapByAdjustObject(context, base, e - 1);
      Verdict verdict = ItemRule(context, row->id, s, level);
      if (verdict == Verdict::kSkipRow) return false;
      if (verdict == Verdict::kSet) return true;
      if (verdict == Verdict::kGeneral && GeneralRuleSets(context, row->id, s, slot)) return true;
    }
  }
  return false;
}

void MarkRow(PrinterContext* context, const StatusItem* setRow, DWORD id, const BYTE* data, BYTE* changed,
             int level) {
  const StatusItem* row = findStatusEntry(id);
  if (!row || !row->enabled) return;
  bool mark = id == setRow->id ? OwnItemChanged(context, id, data, changed, level)
                               : OtherItemChanged(context, row, level);
  if (mark) SetChangedItem(changed, level, id);
}

// The comparison of the chapter tables never reads beyond the copy: counts that claim more
// entries than it holds compare the whole copy byte for byte.
bool ChaptersDiffer(PrinterContext* context, const BYTE* chapters, DWORD entries) {
  const void* current = context->workArea->chapterEntries;
  if (!chapters || !current) return false;
  // From here on both tables have the same capacity, so the byte comparison below stays within
  // each of them.
  if (GetChapterCapacity(context) != entries) return true;
  INT_PTR count = GetItemValue(context, kSetting_wdmChapterNum);
  INT_PTR max = GetItemValue(context, kSetting_wdmChapterMax);
  if (count < 0 || max < 0 || count > static_cast<INT_PTR>(entries) || max > static_cast<INT_PTR>(entries))
    return std::memcmp(chapters, current, entries * sizeof(ChapterEntry)) != 0;
  return ChapterEntriesDiffer(context, reinterpret_cast<const ChapterEntry*>(chapters),
                              static_cast<const ChapterEntry*>(current)) != 0;
}

}  // namespace

int IsCapabilityAvailable(PrinterContext* context, DWORD id) {
  // The query can open the printer again. Without putting the slots back, the caller would go on
  // with another handle.
  PrinterSlots slots = SavePrinterSlots(context);
  int32_t answer = getCapsById(HandleOfContext(context), id, nullptr);
  RestorePrinterSlots(context, slots);
  return answer != 0 && answer != -1 ? 1 : 0;
}

void ComputeChangedItems(PrinterContext* context, const StatusItem* row, const BYTE* data, BYTE* changed,
                         const BYTE* chapters, DWORD entries) {
  int level = currentApiLevel();
  ZeroChangedBitmap(changed, level);
  // statusIdCount is used as the last id of a range, not as a number of rows, so both loops
  // include it.
  for (int id = 1; id <= statusIdCount(0); ++id)
    MarkRow(context, row, static_cast<DWORD>(id), data, changed, level);
  for (int id = static_cast<int>(kStatusExtendedFirst); id <= statusIdCount(1); ++id)
    MarkRow(context, row, static_cast<DWORD>(id), data, changed, level);
  // The set item's own row also reports a chapter table the rules changed.
  if (ChaptersDiffer(context, chapters, entries)) SetChangedItem(changed, level, kStatusItem_Chapters);
}

int SaveChangedWorkItems(PrinterContext* context, const StatusItem* row, const BYTE* chapters,
                         DWORD entries) {
  // Item 67 saves whether or not the table differs. For other items an unchanged table answers 1
  // without a save.
  if (row->id == 67 || ChaptersDiffer(context, chapters, entries)) return SaveWorkItems(context);
  return 1;
}
