/*
 * Answers size questions about papers: printable area, dimensions, user sizes and the paper that
 * matches a given size. Fixed papers come from the entries of dmPaperSize's description node,
 * which PaperNode copies and checks first. User sizes come from the DEVMODE, the free-size cache
 * or the wdmFreeSize settings, as ComputeUserPaperSize decides. Some calls write as they read:
 * GetOutputPaperArea sets dmPaperSize for a moment, and the user-size paths refill cache slots or
 * call LoadFreeSize before reading the settings. Lookups that return 0 leave the caller's results
 * untouched.
 */
#include "settings/paper/paper_geometry.h"

#include <cstdint>

#include "description/desc_image.h"
#include "description/desc_queries.h"
#include "foundation/context_records.h"
#include "foundation/library_variant.h"
#include "persistence/device_store.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/item_store.h"
#include "settings/length_units.h"
#include "settings/paper/free_size_cache.h"
#include "settings/paper/free_size_codes.h"
#include "settings/values/value_checks.h"
#include "tables/setting_ids.h"

namespace {

constexpr LONG kUserOutputCode = 448;

// Image records are not aligned: every field is read from an aligned copy (ImgRead).

// The paper node: a copy of dmPaperSize's item when it carries paper values. Any other type's
// value data is not laid out as paper entries.
bool PaperNode(PrinterContext* context, DescItem* node) {
  const DescItem* found = DescFindItemNode(kSetting_dmPaperSize, context);
  if (!found) return false;
  *node = ImgRead(found);
  return DescBaseType(node->type) == kUiPickPage;
}

const PageDescValue* FirstPaper(const DescItem& node) {
  return reinterpret_cast<const PageDescValue*>(node.values);
}

// A copy of the paper entry with that option code; false when none.
bool FindPaperEntry(const DescItem& node, INT_PTR optionCode, PageDescValue* entry) {
  // The entry is copied before its next link is followed. After a false result it holds the last
  // entry read, not a match.
  for (const PageDescValue* at = FirstPaper(node); at;
       at = reinterpret_cast<const PageDescValue*>(entry->head.next)) {
    *entry = ImgRead(at);
    if (static_cast<INT_PTR>(entry->head.optionCode) == optionCode) return true;
  }
  return false;
}

OptionItem* PaperNodeItem(PrinterContext* context, const DescItem& node) {
  return FindItemByKey(context, static_cast<WORD>(node.rpdKey));
}

LONG CurrentOrientation(PrinterContext* context) {
  return static_cast<LONG>(GetItemValue(context, kSetting_dmOrientation));
}

LONG ToTenthMm(LONG inch1200) {
  // The conversion rounds up: 9921 units of 1/1200 inch are 2099.9 tenths and give 2100.
  return static_cast<LONG>(ConvertToDisplayUnits(kDisplayTenthMm, static_cast<DWORD>(inch1200), 1200));
}

void Exchange(PaperSizePair* pair) {
  LONG width = pair->width;
  pair->width = pair->length;
  pair->length = width;
}

// A record's condition holds without a key, or when the keyed setting's option code, as a
// 16-bit code, equals the record's value.
bool ConditionHolds(PrinterContext* context, const PageValueRecord& record) {
  if (record.conditionKey == 0) return true;
  OptionItem* item = FindItemByKey(context, record.conditionKey);
  return static_cast<int16_t>(GetItemMappedValue(context, item)) ==
         static_cast<int16_t>(record.conditionValue);
}

// A cached user size in 0.1 mm.
PaperSizePair CachedSize(PrinterContext* context, int slot) {
  PaperSizePair pair = {};
  const FreeSizeSlot* cached = GetFreeSizeCacheSlot(context, slot);
  if (cached) pair = {ToTenthMm(cached->width), ToTenthMm(cached->length)};
  return pair;
}

// Reads whatever size the wdmFreeSize settings hold now, so callers that want a given slot call
// LoadFreeSize first.
PaperSizePair FreeSizeItems(PrinterContext* context) {
  return {ToTenthMm(static_cast<LONG>(GetItemValue(context, kSetting_wdmFreeSizeWidth))),
          ToTenthMm(static_cast<LONG>(GetItemValue(context, kSetting_wdmFreeSizeLength)))};
}

int UserSizeArea(PrinterContext* context, PaperSizePair* size, WORD settingId) {
  LONG code = static_cast<LONG>(GetItemValue(context, settingId));
  // A setting that does not name a user size gives 0 and leaves size alone; fixed papers are not
  // looked up here.
  if (!IsUserPaperCode(code, context)) return 0;
  GetUserPaperSizeMm(context, size, code);
  return 1;
}

// n x 1200 / 254 split so that no product leaves 32 bits (truncating toward zero).
int64_t TenthMmIn1200(int64_t n) { return 1200 * (n / 254) + 1200 * (n % 254) / 254; }

}  // namespace

int FindPageValueArea(PrinterContext* context, PaperRect* rect, PaperSizePair* size, LONG paperOptionCode) {
  DescItem node;
  if (!PaperNode(context, &node)) return 0;
  OptionItem* resolutionItem = nullptr;
  // This is the option code that records are compared with, not the dpi. The item is kept to map
  // other records' codes to dpi later.
  INT_PTR resolution = GetMappedValue(context, kSetting_rdmDstResolutionW, &resolutionItem);
  INT_PTR orientation = GetMappedValue(context, kSetting_dmOrientation);
  PageDescValue paper;
  if (!FindPaperEntry(node, paperOptionCode, &paper)) return 0;
  // Records name their resolution by option code; scaling needs it in dots per inch.
  INT_PTR dpi = GetItemValue(context, kSetting_rdmDstResolutionW);
  // Passes: this resolution and orientation; this resolution with the other orientation's record,
  // axes exchanged; then both again from another resolution's record, scaled by the two dpi.
  // Without the last two a resolution the model offers but gives no area for would keep the
  // previous paper's dots, or print one resolution's dots at another.
  PageValueRecord r;
  for (int pass = 0; pass < 4; ++pass) {
    const bool ownResolution = pass < 2;
    const bool ownOrientation = pass % 2 == 0;
    // The last two passes scale to the current dpi, so they cannot run without a positive one.
    if (!ownResolution && dpi <= 0) break;
    for (const PageValueRecord* at = paper.pageValues; at; at = r.next) {
      // The record is read before any continue, because the loop step takes its next link from r.
      r = ImgRead(at);
      if ((r.resolution == resolution) != ownResolution) continue;
      // Passes 1 and 3 need no orientation test: a usable record in the current orientation would
      // have ended the pass before.
      if (ownOrientation && r.orientation != orientation) continue;
      if (!ConditionHolds(context, r)) continue;
      int64_t recordDpi = 1;
      if (!ownResolution) {
        // Without an item to map through, the record's code is itself taken as the dpi.
        recordDpi = resolutionItem ? MapValueIn(context, resolutionItem, r.resolution) : r.resolution;
        // Where the setting's list maps codes to dpi, a code it does not list comes back as
        // itself and names no dpi.
        bool unlisted = resolution != dpi && recordDpi == r.resolution;
        // If the current code 2 stands for 600 dpi, a record whose code 9 maps to 9 is skipped. If
        // codes are dpi already, so that resolution equals dpi, a record of 300 is used as 300.
        if (recordDpi <= 0 || unlisted) continue;
      }
      auto scaled = [&](LONG dots) {
        // The product is formed in 64 bits before the division: 4800 dots recorded at 600 dpi
        // become 9600 at 1200 dpi.
        return ownResolution ? dots : static_cast<LONG>(int64_t{dots} * dpi / recordDpi);
      };
      LONG x = scaled(r.x), y = scaled(r.y), w = scaled(r.width), h = scaled(r.height);
      LONG extent1 = scaled(r.paperExtent1), extent2 = scaled(r.paperExtent2);
      if (ownOrientation) {
        if (rect) *rect = {x, y, x + w, y + h};
        if (size) *size = {extent1, extent2};
      } else {
        // Origin and extents are exchanged together: x 100, y 200, width 4000, height 6000 gives
        // 200, 100, 6200, 4100.
        if (rect) *rect = {y, x, y + h, x + w};
        if (size) *size = {extent2, extent1};
      }
      return 1;
    }
  }
  return 0;
}

int GetPrintableArea(PrinterContext* context, PaperRect* rect, PaperSizePair* size, LONG paperOptionCode) {
  return FindPageValueArea(context, rect, size, paperOptionCode);
}

int GetPaperDimensions(PrinterContext* context, PaperSizePair* size, WORD settingId) {
  DescItem node;
  if (!PaperNode(context, &node)) return 0;
  // A settingId of 0 means the paper node's own item, which is how GetCurrentPaperSize asks for
  // the current paper.
  INT_PTR code = settingId ? GetMappedValue(context, settingId)
                           : GetItemMappedValue(context, PaperNodeItem(context, node));
  PageDescValue paper;
  if (!FindPaperEntry(node, code, &paper)) return 0;
  PaperSizePair pair = {paper.width, paper.length};
  // The sides are exchanged here for landscape, so callers must not turn the result again.
  if (CurrentOrientation(context) == kValue_dmOrientation_Landscape) Exchange(&pair);
  if (size) *size = pair;
  return 1;
}

int GetCurrentPaperSize(PrinterContext* context, PaperSizePair* size) {
  DescItem node;
  if (!PaperNode(context, &node)) return 0;
  LONG code = static_cast<LONG>(ReadItemValue(context, PaperNodeItem(context, node)));
  // User sizes are computed from the DEVMODE, cache or settings, not from the node's paper
  // entries.
  if (IsUserPaperCode(code, context)) return GetCurrentUserPaperSize(context, size, code);
  return GetPaperDimensions(context, size, 0);
}

int GetOutputPaperArea(PrinterContext* context, PaperSizePair* size) {
  LONG code = static_cast<LONG>(GetItemValue(context, kSetting_rdmOutPaperSize));
  if (IsSameAsSourcePaper(code, context)) return GetCurrentPaperSize(context, size);
  if (IsUserPaperCode(code, context)) return GetUserPaperSize(context, size, code);
  // GetCurrentPaperSize takes its paper from dmPaperSize, so the output code is put there for the
  // call. The old value must go back whether or not a size was found; a return added in between
  // would leave the document's paper changed.
  INT_PTR previous = GetItemValue(context, kSetting_dmPaperSize);
  SetItemValue(context, kSetting_dmPaperSize, code);
  int found = GetCurrentPaperSize(context, size);
  SetItemValue(context, kSetting_dmPaperSize, previous);
  return found;
}

int GetBodyPrintArea(PrinterContext* context, PaperSizePair* size) {
  return UserSizeArea(context, size, kSetting_rdmBodyPrint);
}

int GetPerfectBindFinishArea(PrinterContext* context, PaperSizePair* size) {
  return UserSizeArea(context, size, kSetting_rdmPfectBindFinSize);
}

int GetCurrentUserPaperSize(PrinterContext* context, PaperSizePair* size, LONG paperCode) {
  return ComputeUserPaperSize(context, size, paperCode, 1);
}

int GetUserPaperSize(PrinterContext* context, PaperSizePair* size, LONG paperCode) {
  return ComputeUserPaperSize(context, size, paperCode, 0);
}

// With current set, the size is that of the paper in use and follows the document's orientation;
// otherwise it is that of another user size, turned only by its own slot's orientation. The result
// is 1 in every case, with 0 x 0 when the chosen source has nothing to read.
int ComputeUserPaperSize(PrinterContext* context, PaperSizePair* size, LONG paperCode, int current) {
  bool landscape = CurrentOrientation(context) == kValue_dmOrientation_Landscape;
  const SettingsForm& form = GetLibraryVariant()->settingsForm;
  int slot = PaperCodeToFreeSizeSlot(paperCode, context);
  PaperSizePair pair = {};
  if (current) {
    const BYTE* devmode = context ? context->settingsImage : nullptr;
    // True when the DEVMODE selects its paper by a code other than the user size. Its width and
    // length fields are then not used, and the size is read through the custom-size settings.
    bool devmodeSize = devmode && (DevmodeFields(devmode) & kDmPaperSize) &&
                       DevmodeShort(devmode, kDevmodePaperSizeAt) != kValue_dmPaperSize_UserSize;
    if (!devmodeSize && GetItemValue(context, kSetting_rdmFuncSelectFreeShortOver) == 1) {
      // Too large for the DEVMODE's fields: the size is in the cache.
      CacheUserPaperSlot(context, paperCode, slot);
      pair = CachedSize(context, slot);
      // Some library variants keep the cached sides as they are in landscape, so the exchange
      // depends on the form.
      if (landscape && !form.keepsCachedSidesInLandscape) Exchange(&pair);
    } else if (!devmodeSize) {
      // DEVMODE widths and lengths are already in 0.1 mm, so they skip ToTenthMm; they are also
      // not exchanged for landscape.
      if (devmode)
        pair = {DevmodeShort(devmode, kDevmodePaperWidthAt), DevmodeShort(devmode, kDevmodePaperLengthAt)};
    } else {
      // The order matters: the slot is refreshed first, then LoadFreeSize runs, and only then does
      // FreeSizeItems read the settings.
      CacheUserPaperSlot(context, paperCode, slot);
      LoadFreeSize(context, slot);
      pair = FreeSizeItems(context);
      if (landscape) Exchange(&pair);
    }
  } else {
    // The user output size is read straight from its cache slot, so this branch does not go
    // through the shared wdmFreeSize settings.
    if (paperCode == kUserOutputCode) {
      CacheUserPaperSlot(context, paperCode, slot);
      pair = CachedSize(context, slot);
    } else {
      LoadFreeSize(context, slot);
      pair = FreeSizeItems(context);
    }
    const FreeSizeSlot* cached = GetFreeSizeCacheSlot(context, slot);
    // The slot's stored orientation decides here, not the document's, and only for variants whose
    // custom sizes follow orientation.
    if (form.customSizesFollowOrientation && cached && cached->orientation == kValue_dmOrientation_Landscape)
      Exchange(&pair);
  }
  if (size) *size = pair;
  return 1;
}

// The size is in 0.1 mm. Code 448 is not looked up and gives 0 x 0; other codes go through
// LoadFreeSize and the wdmFreeSize settings.
void GetUserPaperSizeMm(PrinterContext* context, PaperSizePair* size, LONG paperCode) {
  int slot = PaperCodeToFreeSizeSlot(paperCode, context);
  PaperSizePair pair = {};
  if (paperCode != kUserOutputCode) {
    LoadFreeSize(context, slot);
    pair = FreeSizeItems(context);
  }
  // Unlike ComputeUserPaperSize, this tests the orientation setting rather than the cache slot's
  // own field.
  if (GetLibraryVariant()->settingsForm.customSizesFollowOrientation &&
      GetItemValue(context, kSetting_wdmFreeSizeOrient) == kValue_dmOrientation_Landscape)
    Exchange(&pair);
  if (size) *size = pair;
}

LONG AdjustPositionIn1200(PrinterContext* context, int which) {
  static const WORD kPositions[] = {kSetting_rdmAjstPosVer, kSetting_rdmAjstPosHor, kSetting_rdmCutPosHead,
                                    kSetting_rdmCutPosTail, kSetting_rdmCutPosFore, kSetting_rdmCutPosWidth,
                                    kSetting_rdmCutPosAdjst};
  int64_t value = 0;
  // Positions are numbered from 1; a number outside 1 to 7 leaves the value at 0 and gives 0.
  if (which >= 1 && which <= 7) value = static_cast<LONG>(GetItemValue(context, kPositions[which - 1]));
  // The 0.1-mm count whose length first reaches the position, away from zero.
  int64_t n = (value / 1200) * 254 + (value % 1200) * 254 / 1200;
  // The estimate is truncated, so it is stepped outwards until it reaches the value. For 100 it
  // starts at 21, which is only 99 units, and ends at 22, which is 103; -100 gives -22. A negative
  // value whose estimate is 0, such as -4, stays 0.
  if (value >= 0) {
    while (TenthMmIn1200(n) < value) ++n;
  } else if (n != 0) {
    while (TenthMmIn1200(n) > value) --n;
  }
  return static_cast<LONG>(n);
}

// Returns the first acceptable entry in list order, not the closest one, and 0 when none fits. The
// size may match either way up.
LONG FindPaperBySize(PrinterContext* context, LONG width, LONG height, DWORD tolerant) {
  DescItem node;
  if (!PaperNode(context, &node)) return 0;
  // Sizes are compared as signed 16-bit values, so a width of 40000 becomes -25536.
  int32_t w = static_cast<int16_t>(width);
  int32_t h = static_cast<int16_t>(height);
  // Only the low 16 bits of tolerant count. The tolerance is one-sided: against an entry side of
  // 2100, 2100 to 2117 match and 2099 does not.
  int32_t t = (tolerant & 0xFFFF) ? 17 : 0;
  auto within = [t](int32_t v, int32_t low) { return v >= low && v <= low + t; };
  OptionItem* item = PaperNodeItem(context, node);
  PageDescValue paper;
  for (const PageDescValue* at = FirstPaper(node); at;
       at = reinterpret_cast<const PageDescValue*>(paper.head.next)) {
    paper = ImgRead(at);
    bool upright = within(w, paper.width) && within(h, paper.length);
    bool turned = within(h, paper.width) && within(w, paper.length);
    if (!upright && !turned) continue;
    // The entry's option code is mapped to the setting's value first, since the checks below and
    // the caller work with paper codes.
    LONG code = static_cast<LONG>(MapValueIn(context, item, static_cast<INT_PTR>(paper.head.optionCode)));
    if (IsValueAllowed(kSetting_rdmOutPaperSize, static_cast<DWORD>(code), context) != 1) continue;
    // User and custom sizes are passed over even when their entry's size fits, so the search goes
    // on to a fixed paper.
    if (code == kValue_dmPaperSize_UserSize || IsFreeSizePaperCode(code)) continue;
    return code;
  }
  return 0;
}
