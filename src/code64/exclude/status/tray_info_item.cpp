// Tray information (63, get only): what a tray holds and the custom-size limits it takes.
#include <cstring>

#include "drv/api_frame.h"
#include "kolt/koltdrv.h"
#include "settings/free_size_limits.h"
#include "settings/item_store.h"
#include "settings/length_units.h"
#include "settings/rules/rule_queries.h"
#include "status/item_fields.h"
#include "status/item_handlers.h"
#include "tables/paper_limit_tables.h"
#include "tables/setting_ids.h"

namespace {

constexpr int kTrayInfoItemBytes = 56;
constexpr DWORD kTrayCodeAt = 4;
// Bytes 0 to 7 hold the version and the tray code the caller passed in, so clearing starts after
// them.
constexpr DWORD kFilledFrom = 8;
constexpr DWORD kPortraitLimitsAt = 24;
// Each limit block is four DWORDs: 24 to 39, then 40 to 55, which ends the 56 bytes.
constexpr DWORD kOtherLimitsAt = 40;

// The tray code of each of the 32 tray positions.
constexpr LONG TrayCodeList[32] = {1,   3,   2,   256, 261, 262, 263, 0, 0, 0,  0, 0, 0, 298, 295, 296,
                                   287, 288, 289, 290, 0,   0,   0,   0, 0, 11, 0, 4, 4, 286, 0,   0};
constexpr LONG kManualFeed = 4;
constexpr DWORD kManualFeedValue = 8;
// Code 4 stands at positions 27 and 28 of the list.
constexpr int kManualFeedPosition = 27;

DWORD Value(PrinterContext* context, int setting) {
  return static_cast<DWORD>(GetItemValue(context, static_cast<WORD>(setting)));
}

void PutLimits(PrinterContext* context, BYTE* out, DWORD at, const FreeSizeLimitRow& row) {
  const int32_t limits[] = {row.metricLengthMax, row.metricLengthMin, row.metricWidthMax, row.metricWidthMin};
  for (DWORD i = 0; i < 4; ++i)
    PutItemU32(out, at + 4 * i, static_cast<DWORD>(GetItemInDisplayUnits(context, 0, limits[i])));
}

}  // namespace

int GetTrayInfoItem(PrinterContext* context, DWORD, BYTE* out, DWORD) {
  if (!out) return kTrayInfoItemBytes;
  auto tray = static_cast<LONG>(ItemU32(out, kTrayCodeAt));
  // The tray is checked before anything is written, so a refused call leaves the caller's buffer
  // as it was.
  if (!CapabilityListHolds(context, kCapability_TrayCodes, static_cast<DWORD>(tray))) {
    setApiLastError(HandleOfContext(context), KOLTDRV_ERROR_NOT_SETTABLE);
    return -1;
  }
  std::memset(out + kFilledFrom, 0, kTrayInfoItemBytes - kFilledFrom);
  // The manual feed lies in two positions; without value 8 offered only the second counts.
  bool manualOnly = tray == kManualFeed &&
                    IsValueDisabledOrUnlisted(kSetting_dmDefaultSource, kManualFeedValue, context) != 0;
  // A position is also the offset into four runs of setting ids: tray 261 is at position 4 and
  // reads kSetting_rdmTray1Paper + 4. There is no break, so for code 4 position 28 overwrites what
  // 27 wrote, unless manualOnly skips 28.
  for (int i = 0; i < 32; ++i) {
    if (TrayCodeList[i] != tray || (manualOnly && i != kManualFeedPosition)) continue;
    PutItemU32(out, 8, Value(context, kSetting_rdmTray1Paper + i));
    PutItemU32(out, 12, Value(context, kSetting_rdmTrayOrient0 + i));
    PutItemU32(out, 16, Value(context, kSetting_rdmTray1Media + i));
    PutItemU32(out, 20, Value(context, kSetting_rdmTrayLock0 + i));
  }
  const FreeSizeLimitRow* rows = FindModelPaperLimitTable(context);
  // The general table serves only when the model has none of its own; the two are not merged.
  if (!rows) rows = GetFreeSizeLimitTable();
  bool portrait = false, other = false;
  // A row with tray 0 ends the table. The first matching row of each orientation wins, and a block
  // without a match stays zero.
  for (const FreeSizeLimitRow* row = rows; row && row->tray != 0 && !(portrait && other); ++row) {
    if (row->tray != tray || (row->osKind != kFreeSizeOsNt && row->osKind != kFreeSizeOsBoth)) continue;
    if (row->orientation == 1 && !portrait) {
      PutLimits(context, out, kPortraitLimitsAt, *row);
      portrait = true;
    } else if (row->orientation != 1 && !other) {
      PutLimits(context, out, kOtherLimitsAt, *row);
      other = true;
    }
  }
  return kTrayInfoItemBytes;
}
