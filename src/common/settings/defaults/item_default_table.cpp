// The item default table, generated at compile time from its key runs and its rows by family.
#include "settings/defaults/item_default_table.h"

#include <array>

#include "tables/setting_ids.h"

namespace {
// A setting of a family's list and the default its handler writes.
struct KeyedDefault {
  // Must lie in one of the key runs below and stand in one list only, since Place finds the row
  // from this number alone and overwrites what is there.
  WORD settingId;
  // Copied unchanged into ItemDefaultRow::parameter. A 0 is what an unlisted row holds already, so
  // an entry with 0 matters only for the family it gives its row.
  int32_t parameter;
};

// The rows with a handler, by family.
constexpr KeyedDefault kWriteDefaultRows[] = {{kSetting_rdmFuncSelectScale, 0},
                                              {kSetting_rdmFuncSelectNup, 0},
                                              {kSetting_rdmFuncSelectPoster, 0},
                                              {kSetting_rdmFuncSelectDuplex, 0},
                                              {kSetting_rdmFuncSelectBooklet, 0},
                                              {kSetting_rdmFuncSelectWaterMark, 0},
                                              {kSetting_rdmFuncSelectSort, 1},
                                              {kSetting_rdmFuncSelectPunch, 0},
                                              {kSetting_rdmFuncSelectStaple, 0},
                                              {kSetting_rdmFuncSelectMark, 0},
                                              {kSetting_rdmFuncSelectCover, 0},
                                              {kSetting_rdmFuncSelectBack, 0},
                                              {kSetting_rdmFuncSelectMargin, 0},
                                              {kSetting_rdmFuncSelectTonerSave, 0},
                                              {kSetting_rdmFuncSelectChapter, 0},
                                              {kSetting_rdmHFFuncSelectDate, 0},
                                              {kSetting_rdmHFFuncSelectPage, 0},
                                              {kSetting_rdmHFFuncSelectString, 0},
                                              {kSetting_rdmHFFuncSelectOrder, 0},
                                              {kSetting_rdmHFFuncSelect4, 0},
                                              {kSetting_rdmHFFuncSelect5, 0},
                                              {kSetting_rdmHFFuncSelect6, 0},
                                              {kSetting_rdmHFFuncSelect7, 0},
                                              {kSetting_rdmPlaneUseCMYKCyan, 1},
                                              {kSetting_rdmPlaneUseCMYKMagenta, 2},
                                              {kSetting_rdmPlaneUseCMYKYellow, 4},
                                              {kSetting_rdmPlaneUseCMYKBlack, 8},
                                              {kSetting_rdmExtOutputDirection, 0},
                                              {kSetting_rdmExtOutputOrderly, 0},
                                              {kSetting_rdmActionSecurity, 1},
                                              {kSetting_rdmActionProof, 2},
                                              {kSetting_rdmActionStored, 4},
                                              {kSetting_rdmActionStoredPrn, 8},
                                              {kSetting_rdmActionMarge, 16},
                                              {kSetting_rdmActionRemote, 32},
                                              {kSetting_rdmActionOverlay, 64},
                                              {kSetting_rdmKOLTVer, 16},
                                              {kSetting_rdmSkipCount, 2},
                                              {kSetting_rdmPrintSpeed, 3},
                                              {kSetting_rdmCopyProtectColor, 0},
                                              {kSetting_rdmCopyProtectDensity, 3},
                                              {kSetting_rdmCopyProtectFuncSelectSwitchPattern, 0},
                                              {kSetting_rdmCopyProtectFuncSelectCopyGuard, 0},
                                              {kSetting_rdmCopyProtectFuncSelectMaskPattern, 0},
                                              {kSetting_rdmCopyProtectFuncSelectOutline, 0},
                                              {kSetting_rdmCopyProtectFuncSelectWhiteBackground, 0},
                                              {kSetting_rdmCopyProtectFuncSelectRepeat, 0},
                                              {kSetting_rdmCopyProtectFuncSelectReverse, 0},
                                              {kSetting_rdmCopyProtectTileMask, 0},
                                              {kSetting_rdmCopyProtectPosi, 0},
                                              {kSetting_rdmCopyProtectFontStyle, 0},
                                              {kSetting_rdmCopyProtectFontPoint, 100},
                                              {kSetting_rdmCopyProtectAngle, 0},
                                              {kSetting_rdmCopyProtectLinePitch, 0},
                                              {kSetting_rdmFunc2SelectJobComplete, 0},
                                              {kSetting_rdmFunc2SelectJobErr, 0},
                                              {kSetting_rdmSupportFunc2SelectJobComplete, 0},
                                              {kSetting_rdmSupportFunc2SelectJobErr, 0},
                                              {kSetting_rdmDitherEDType, 0},
                                              {kSetting_rdmRotationMode, 1},
                                              {kSetting_rdmTonerSaveDensityType, 1},
                                              {kSetting_rdmPaperFitType, 1027},
                                              {kSetting_rdmSpoolType, 1},
                                              {kSetting_rdmNupLayout, 3},
                                              {kSetting_rdmBookLayout, 2},
                                              {kSetting_rdmGroupMediaType, 1},
                                              {kSetting_rdmPrintMode, 1},
                                              {kSetting_rdmLockPrnMethod, 0},
                                              {kSetting_rdmCornerPosi, 1},
                                              {kSetting_rdmFoldingType, 5},
                                              {kSetting_rdmFoldingLongFanType, 0},
                                              {kSetting_rdmFoldingCustomType, 0},
                                              {kSetting_rdmFoldingProgramType, 0}};
// These defaults work together with those of the function switches. For example, rdmDuplexType has
// 3 here, but while rdmFuncSelectDuplex holds its own default of 0, SyncDevmodeDuplex writes
// simplex without reading the type. The media type 1 is below kFirstDriverMediaType (256), so
// SyncDevmodeMediaType stores it in dmMediaType without adding DM_MEDIATYPE to the fields.
constexpr KeyedDefault kModelListRows[] = {{kSetting_rdmUIModeChange, 1},
                                           {kSetting_rdmOutputTrayID, 0},
                                           {kSetting_rdmMediaType, 1},
                                           {kSetting_rdmScaleType, 2},
                                           {kSetting_rdmScaleCentering, 0},
                                           {kSetting_rdmNUPPOSTKind, 1},
                                           {kSetting_rdmNUPType, 1},
                                           {kSetting_rdmNUPLine, 1},
                                           {kSetting_rdmDuplexType, 3},
                                           {kSetting_rdmShiftDir, 1},
                                           {kSetting_rdmHFDatePosi, 2},
                                           {kSetting_rdmHFDateForm, 4},
                                           {kSetting_rdmHFPagePosi, 6},
                                           {kSetting_rdmHFPageForm, 0},
                                           {kSetting_rdmHFStrPosi, 5},
                                           {kSetting_rdmHFStrForm, 0},
                                           {kSetting_rdmWmKind, 1},
                                           {kSetting_rdmSortType, 2},
                                           {kSetting_rdmPunchType, 0},
                                           {kSetting_rdmStapleType, 0},
                                           {kSetting_rdmMarkPaperType, 0},
                                           {kSetting_rdmCoverType, 0},
                                           {kSetting_rdmBackCoverType, 0},
                                           {kSetting_rdmAdjustMode, 0},
                                           {kSetting_rdmAdjustObject, 0},
                                           {kSetting_rdmColorMatching, 0},
                                           {kSetting_rdmICMType, 0},
                                           {kSetting_rdmICMIntent, 1},
                                           {kSetting_rdmColorMatchingMode, 1},
                                           {kSetting_rdmColorMode, 0},
                                           {kSetting_rdmCharBlack, 0},
                                           {kSetting_rdmAutoCorrectPhoto, 0},
                                           {kSetting_rdmDitherType, 257},
                                           {kSetting_rdmImagePrint, 0},
                                           {kSetting_rdmColorProcess, 0},
                                           {kSetting_rdmUseUserMacro, 0},
                                           {kSetting_rdmPrintMacro, 0},
                                           {kSetting_rdmBalanceMacro, 18},
                                           {kSetting_rdmUserPrintMacro, 32},
                                           {kSetting_rdmTTFont, 1},
                                           {kSetting_rdmResBorder, 0},
                                           {kSetting_rdmSmoothing, 1},
                                           {kSetting_rdmCosmeticLine, 0},
                                           {kSetting_rdmTonerSave, 0},
                                           {kSetting_rdmEmulation, 255},
                                           {kSetting_rdmPrnMethod, 0},
                                           {kSetting_rdmLoadShare, 0},
                                           {kSetting_rdmRemotePrint, 0},
                                           {kSetting_rdmAddressType, 0},
                                           {kSetting_rdmTelLine, 1},
                                           {kSetting_rdmDriverType, 0},
                                           {kSetting_rdmAPIUseFlag, 0},
                                           {kSetting_rdmPassMode, 0},
                                           {kSetting_rdmCoverMediaType, 1},
                                           {kSetting_rdmBackCoverMediaType, 1},
                                           {kSetting_rdmMPInputMediaType, 1},
                                           {kSetting_rdmChapterMediaType, 1}};
// The first key of the first run, so this entry lands in row 0 of the table.
constexpr KeyedDefault kMachineIdRows[] = {{kSetting_rdmMachineID, 0}};
// Width and height are kept as two settings with a row each. The combined rdmDstResolutionBoth is
// in kIdleRows instead, so the walk runs no handler for it.
constexpr KeyedDefault kResolutionRows[] = {{kSetting_rdmDstResolutionW, 600},
                                            {kSetting_rdmDstResolutionH, 600}};
// Both parameters are 0, yet the entries are needed: without them the rows would stay kNoHandler
// and be idle in the walk.
constexpr KeyedDefault kDisplayUnitRows[] = {{kSetting_rdmDspUnit, 0}, {kSetting_rdmExtPrintArea, 0}};
// SetLanguages always writes these two settings together with one value; here too they share a
// family and a default.
constexpr KeyedDefault kLanguageRows[] = {{kSetting_rdmLanguageID, 0}, {kSetting_rdmDspLanguageID, 0}};
// ApplyDescriptionDefaults also treats this setting apart: it stores the description default less
// kPresetNumberFirst, so a stored 0 corresponds to a description default of kPresetNumberFirst.
constexpr KeyedDefault kPresetNoRows[] = {{kSetting_rdmPresetNo, 0}};
// FinishDefaults runs the handlers before SyncDerivedItems, which reads this setting and passes it
// to SyncOutputPaper. The output paper is therefore derived from the value as the handler left it.
constexpr KeyedDefault kOutPaperSizeRows[] = {{kSetting_rdmOutPaperSize, 1024}};
constexpr KeyedDefault kTrayRows[] = {
    {kSetting_rdmMPInputTray, 7}, {kSetting_rdmCoverInputTray, 7}, {kSetting_rdmBackCoverInputTray, 7}};
// The horizontal and vertical scale have a row each, so the handler sees one value at a time and
// each row must carry the 100 itself.
constexpr KeyedDefault kScaleRows[] = {{kSetting_rdmScaleH, 100}, {kSetting_rdmScaleV, 100}};
constexpr KeyedDefault kMarginRows[] = {{kSetting_rdmMarginOdd, 0}, {kSetting_rdmMarginEven, 0}};
constexpr KeyedDefault kFontPointRows[] = {{kSetting_rdmHFFontPoint, 10}};
// The parameter is signed in KeyedDefault and in ItemDefaultRow alike, so a default below 0 could
// be listed here without a change of type.
constexpr KeyedDefault kAdjustRangeRows[] = {{kSetting_rdmBrightness, 0},    {kSetting_rdmContrast, 0},
                                             {kSetting_rdmSaturation, 0},    {kSetting_rdmColorBalanceR, 0},
                                             {kSetting_rdmColorBalanceG, 0}, {kSetting_rdmColorBalanceB, 0}};
constexpr KeyedDefault kGammaRows[] = {
    {kSetting_rdmGammaC, 5}, {kSetting_rdmGammaM, 5}, {kSetting_rdmGammaY, 5}, {kSetting_rdmGammaK, 5}};
constexpr KeyedDefault kCycleRows[] = {{kSetting_rdmSeparationSheetCycle, 1}};
// With 0 as parameter throughout, the family is all that these entries add to their rows.
constexpr KeyedDefault kKeepValueRows[] = {{kSetting_rdmWmID, 0},
                                           {kSetting_rdmLocaleID, 0},
                                           {kSetting_rdmUserID, 0},
                                           {kSetting_rdmJOBPassword, 0},
                                           {kSetting_rdmTelNo, 0}};

// Rows without a handler whose parameter is not 0 (no reader uses these parameters).
constexpr KeyedDefault kIdleRows[] = {{kSetting_rdmDstResolutionBoth, 17},
                                      {kSetting_rdmHiddenDstResolutionBoth, 17},
                                      {kSetting_rdmFunc2Select6, 1},
                                      {kSetting_rdmSupportFunc2Select6, 1}};

// The keys: settings 35 to 615, then 647, then 679 to 709.
struct KeyRun {
  // First and last both belong to the run, so its length is last - first + 1.
  WORD first;
  WORD last;
};
// The order of the runs fixes the row numbers, because each run starts where the one before it
// ends: 581 rows for 35 to 615, one for 647 and 31 for 679 to 709, together 613. They must stay
// ascending, as the header promises rows in key order. Keys in the gaps, such as 616 or 650, have
// no row.
constexpr KeyRun kKeyRuns[] = {{kSetting_rdmMachineID, kSetting_rdmHidden3Func0},
                               {kSetting_rdmHidden4Func0, kSetting_rdmHidden4Func0},
                               {kSetting_rdmNupLayout, kSetting_rdmPBindNotCutNotCutTop}};

// Works out the row from the key without searching the rows, at compile time for Place and at run
// time for FindItemDefaultRow. Key 35 gives row 0 and key 647 gives 581. For key 700 the first two
// runs add 581 + 1, and 700 - 679 = 21 makes it row 603.
constexpr int RowOf(WORD settingId) {
  int row = 0;
  for (const KeyRun& run : kKeyRuns) {
    if (settingId >= run.first && settingId <= run.last) return row + (settingId - run.first);
    // Skips a whole run; the + 1 counts its last key. Without it, 647 would share row 580 with key
    // 615.
    row += run.last - run.first + 1;
  }
  // The key is in a gap or outside the runs. Callers must test for this before they index, unless
  // the call is evaluated at compile time.
  return -1;
}

// Gives each listed setting its family and default, in the row that BuildRows has already keyed. N
// is deduced from the list, so a list can grow without a count to keep in step. A later call for
// the same setting silently replaces the earlier one; HandlerRowCount is there to show that.
template <size_t N>
constexpr void Place(std::array<ItemDefaultRow, kItemDefaultRowCount>& rows, const KeyedDefault (&list)[N],
                     ItemDefaultFamily family) {
  for (const KeyedDefault& entry : list) {
    // For a key without a row, the cast turns -1 into the largest size_t. Indexing the array that
    // far out is not allowed in a constant expression, and that is what stops the build.
    ItemDefaultRow& row = rows[static_cast<size_t>(RowOf(entry.settingId))];
    // The key itself is left as the fill loop wrote it; only family and parameter change.
    row.family = family;
    row.parameter = entry.parameter;
  }
}

// Builds the table in two passes: first every row gets its key, then the lists lay families and
// defaults over the rows that need them. Rows in no list keep the zeros of the start, which means
// kNoHandler and parameter 0. A new family needs its own list and its own Place call here.
constexpr std::array<ItemDefaultRow, kItemDefaultRowCount> BuildRows() {
  // The empty braces zero every row. kNoHandler is the first enumerator and so 0, which makes a
  // row idle until a list claims it.
  std::array<ItemDefaultRow, kItemDefaultRowCount> rows{};
  size_t at = 0;
  // The index runs on across the runs instead of starting again, which gives the same numbering as
  // RowOf. Were the runs longer than kItemDefaultRowCount together, the index would pass the end
  // of the array and the build would fail.
  for (const KeyRun& run : kKeyRuns)
    for (int id = run.first; id <= run.last; ++id) rows[at++].settingId = static_cast<WORD>(id);
  // Sets only the parameter, since the family is kNoHandler already. Going first means that a
  // handler list would win over an entry here. Such an overlap would not change the count of 163,
  // because idle rows are not counted.
  Place(rows, kIdleRows, kNoHandler);
  // The order of the handler lists does not matter as long as no setting is in two of them.
  Place(rows, kWriteDefaultRows, kWriteDefaultHandler);
  Place(rows, kModelListRows, kModelListHandler);
  Place(rows, kMachineIdRows, kMachineIdHandler);
  Place(rows, kResolutionRows, kResolutionHandler);
  Place(rows, kDisplayUnitRows, kDisplayUnitHandler);
  Place(rows, kLanguageRows, kLanguageHandler);
  Place(rows, kPresetNoRows, kPresetNoHandler);
  Place(rows, kOutPaperSizeRows, kOutPaperSizeHandler);
  Place(rows, kTrayRows, kTrayHandler);
  Place(rows, kScaleRows, kScaleHandler);
  Place(rows, kMarginRows, kMarginHandler);
  Place(rows, kFontPointRows, kFontPointHandler);
  Place(rows, kAdjustRangeRows, kAdjustRangeHandler);
  Place(rows, kGammaRows, kGammaHandler);
  Place(rows, kCycleRows, kCycleHandler);
  Place(rows, kKeepValueRows, kKeepValueHandler);
  return rows;
}

// Counts the rows that ended up with a handler, not the list entries. A setting listed twice fills
// one row, so one duplicate gives 162 instead of 163, even when both entries are in the same list.
constexpr int HandlerRowCount(const std::array<ItemDefaultRow, kItemDefaultRowCount>& rows) {
  int count = 0;
  for (const ItemDefaultRow& row : rows) count += row.family != kNoHandler ? 1 : 0;
  return count;
}

// A key outside the runs makes RowOf answer -1, which fails the build here; a setting listed in
// two families would leave fewer than 163 rows with a handler.
constexpr std::array<ItemDefaultRow, kItemDefaultRowCount> kRows = BuildRows();
// Ties the key runs to the row count in the header: the last key is in row 581 + 1 + (709 - 679) =
// 612, which is 613 - 1. If the runs became shorter while the constant stayed, rows with key 0
// would be left at the end, and this check refuses that.
static_assert(RowOf(kSetting_rdmPBindNotCutNotCutTop) == kItemDefaultRowCount - 1);
// The sum of the lists: 73 written defaults, 57 model-list rows and 33 in the smaller families.
// Adding or removing a handler entry means changing this number too; kIdleRows does not count
// towards it.
static_assert(HandlerRowCount(kRows) == 163);
}  // namespace

// The pointer carries no length, so a walk must stop at kItemDefaultRowCount. The rows are
// constant and live as long as the module; the caller neither changes nor frees them.
const ItemDefaultRow* GetItemDefaultTable() { return kRows.data(); }

// A row that is found may still have no handler, so a caller must look at its family as well as
// test for null. For instance, rdmDstResolutionBoth gives a row with kNoHandler and parameter 17,
// while key 650 gives null.
const ItemDefaultRow* FindItemDefaultRow(WORD settingId) {
  int row = RowOf(settingId);
  // The sign is tested before the cast, because at run time nothing else would stop -1 from
  // becoming an index far outside the table.
  return row < 0 ? nullptr : &kRows[static_cast<size_t>(row)];
}
