// Tray configuration: which paper each input tray holds, how it is set, and the Auto walk.
#include "settings/rules/conditions.h"
#include "settings/store/item_cache.h"

namespace {

const CachedItem kNoSlot = kCachedItemCount;

struct TrayRow {
  WORD tray;
  CachedItem paper;
  CachedItem orient;
  CachedItem lock;  // kNoSlot: the tray cannot be locked
};

// Trays with one fixed row. Tray 5 and the large-capacity tray share their settings.
const TrayRow kTrayRows[] = {
    {kTrayCodeTray1, kCachedTray1Paper, kCachedTray1Orient, kCachedTray1Lock},
    {kTrayCodeTray2, kCachedTray2Paper, kCachedTray2Orient, kCachedTray2Lock},
    {kTrayCodeTray3, kCachedTray3Paper, kCachedTray3Orient, kCachedTray3Lock},
    {kTrayCodeTray4, kCachedTray4Paper, kCachedTray4Orient, kCachedTray4Lock},
    {kTrayCodeTray5, kCachedTray5Paper, kCachedTray5Orient, kCachedTray5Lock},
    {kTrayCodeTray6, kCachedTray6Paper, kCachedTray6Orient, kCachedTray6Lock},
    {kTrayCodeTray7, kCachedTray7Paper, kCachedTray7Orient, kCachedTray7Lock},
    {kTrayCodeLargeCapacity, kCachedLargeCapacityPaper, kCachedLargeCapacityOrient, kCachedLargeCapacityLock},
    {kTrayCodeRoll1, kCachedRoll1Paper, kCachedRoll1Orient, kCachedRoll1Lock},
    {kTrayCodeRoll2, kCachedRoll2Paper, kCachedRoll2Orient, kCachedRoll2Lock},
    {kTrayCodeRoll3, kCachedRoll3Paper, kCachedRoll3Orient, kCachedRoll3Lock},
    {kTrayCodeRoll4, kCachedRoll4Paper, kCachedRoll4Orient, kCachedRoll4Lock},
    {kTrayCodeCutTray1, kCachedCutTray1Paper, kCachedCutTray1Orient, kCachedCutTray1Lock},
    {kTrayCodeCutTray2, kCachedCutTray2Paper, kCachedCutTray2Orient, kCachedCutTray2Lock},
};
// Code 4 is the manual feed when installed, else the multi-purpose tray.
const TrayRow kManualRow = {kTrayCodeManualOrMulti, kCachedManualPaper, kCachedManualOrient,
                            kCachedManualLock};
const TrayRow kMultiRow = {kTrayCodeManualOrMulti, kCachedMultiPaper, kCachedMultiOrient, kCachedMultiLock};
// Only the paper query knows the external tray.
const TrayRow kExternalRow = {kTrayCodeExternal, kCachedExternalPaper, kCachedExternalOrient, kNoSlot};

// The Auto walk, in its order; an entry with an option is tried only when it is installed.
// Entry 5 (Tray 5) uses the large-capacity settings without the option test.
struct AutoEntry {
  const TrayRow* row;
  CachedItem option;  // kNoSlot: always tried
};
const AutoEntry kAutoWalk[] = {
    {&kTrayRows[0], kNoSlot},           {&kTrayRows[1], kNoSlot},           {&kTrayRows[2], kNoSlot},
    {&kTrayRows[3], kNoSlot},           {&kTrayRows[4], kNoSlot},           {&kTrayRows[5], kNoSlot},
    {&kTrayRows[6], kNoSlot},           {&kTrayRows[7], kCachedOptionLCT1}, {&kMultiRow, kCachedOptionMulti},
    {&kManualRow, kCachedOptionManual}, {&kTrayRows[8], kNoSlot},           {&kTrayRows[9], kNoSlot},
    {&kTrayRows[10], kNoSlot},          {&kTrayRows[11], kNoSlot},          {&kTrayRows[12], kNoSlot},
    {&kTrayRows[13], kNoSlot},
};

const TrayRow* FindTrayRow(WORD tray) {
  for (const TrayRow& row : kTrayRows)
    if (row.tray == tray) return &row;
  return nullptr;
}

bool IsSet(PrinterContext* context, CachedItem slot) { return GetCachedItemValue(context, slot) != 0; }

// Code 4: the manual feed, else the multi-purpose tray, else nothing.
const TrayRow* ManualOrMultiRow(PrinterContext* context) {
  if (IsSet(context, kCachedOptionManual)) return &kManualRow;
  if (IsSet(context, kCachedOptionMulti)) return &kMultiRow;
  return nullptr;
}

// Paper codes compare as 16-bit codes, set orientations as whole integers (only 0 and 1 can
// match).
int RowHoldsPaper(PrinterContext* context, const TrayRow& row, WORD paper, int setOrientation) {
  if (GetCachedItemValue(context, row.orient) != setOrientation) return 0;
  return static_cast<WORD>(GetCachedItemValue(context, row.paper)) == paper ? 1 : 0;
}

}  // namespace

int TrayHoldsPaperAt(PrinterContext* context, WORD tray, WORD paper, int setOrientation) {
  if (const TrayRow* row = FindTrayRow(tray)) return RowHoldsPaper(context, *row, paper, setOrientation);
  if (tray == kTrayCodeManualOrMulti) {
    const TrayRow* row = ManualOrMultiRow(context);
    return row ? RowHoldsPaper(context, *row, paper, setOrientation) : 0;
  }
  if (tray != kTrayCodeAuto) return 0;
  for (const AutoEntry& entry : kAutoWalk) {
    if (entry.option != kNoSlot && !IsSet(context, entry.option)) continue;
    if (IsSet(context, entry.row->lock)) continue;
    if (RowHoldsPaper(context, *entry.row, paper, setOrientation)) return 1;
  }
  return 0;
}

int TrayHoldsPaper(PrinterContext* context, WORD paper, int setOrientation) {
  auto tray = static_cast<WORD>(GetCachedItemValue(context, kCachedDefaultSource));
  return TrayHoldsPaperAt(context, tray, paper, setOrientation);
}

int TrayHoldsPaperNoAuto(PrinterContext* context, WORD paper, int setOrientation) {
  auto tray = static_cast<WORD>(GetCachedItemValue(context, kCachedDefaultSource));
  if (tray == kTrayCodeAuto) tray = kTrayCodeTray1;
  return TrayHoldsPaperAt(context, tray, paper, setOrientation);
}

int GetTrayPaper(PrinterContext* context, WORD tray, WORD* paper, int* setOrientation) {
  const TrayRow* row = FindTrayRow(tray);
  if (!row && tray == kTrayCodeExternal) row = &kExternalRow;
  if (!row && tray == kTrayCodeManualOrMulti) row = ManualOrMultiRow(context);
  if (!row) return 0;
  if (paper) *paper = static_cast<WORD>(GetCachedItemValue(context, row->paper));
  if (setOrientation) *setOrientation = static_cast<int>(GetCachedItemValue(context, row->orient));
  return 1;
}

namespace {
int IsTraySamePaper(PrinterContext* context, CachedItem traySetting) {
  auto tray = static_cast<WORD>(GetCachedItemValue(context, traySetting));
  WORD paper = 0;
  int setOrientation = 0;
  if (!GetTrayPaper(context, tray, &paper, &setOrientation)) return 0;
  return TrayHoldsPaperNoAuto(context, paper, setOrientation);
}
}  // namespace

int IsCoverTraySamePaper(PrinterContext* context) { return IsTraySamePaper(context, kCachedCoverInputTray); }

int IsMarkTraySamePaper(PrinterContext* context) { return IsTraySamePaper(context, kCachedMPInputTray); }
