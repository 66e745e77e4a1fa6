/*
 * Maps an item id to the row that tells the single-value handlers which setting to use, which
 * dmFields bit to add, what condition to test and where else to store the value. The set, verify
 * and get handlers each look up the row first and take the rest of their behaviour from it, so a
 * new item of this shape needs a row and no new code. The meaning of the argument column depends
 * on the condition beside it: 80 in the row of item 52 is a capability id, 512 in that of item 73
 * is a function mask, and 2 in that of item 29 names a companion tool. Rows are filled by
 * position, so their columns must keep the order of the structure's fields.
 */
#include "status/single_value_items.h"

#include "tables/setting_ids.h"
#include "winsub/spooler.h"

namespace {

// clang-format off
const SingleValueItem SingleValueItems[] = {
    {2, kSetting_dmDefaultSource, DM_DEFAULTSOURCE, kSingleNoCondition, 0, kSingleStoreNone},
    {3, kSetting_rdmMediaType, 0, kSingleNoCondition, 0, kSingleStoreNone},
    {4, kSetting_rdmOutputTrayID, 0, kSingleNoCondition, 0, kSingleStoreNone},
    {5, kSetting_dmColor, DM_COLOR, kSingleNoCondition, 0, kSingleStoreNone},
    {6, kSetting_dmOrientation, DM_ORIENTATION, kSingleNoCondition, 0, kSingleStoreNone},
    {9, kSetting_dmCopies, DM_COPIES, kSingleNoCondition, 0, kSingleStoreNone},
    {22, kSetting_rdmExtOutputDirection, 0, kSingleNoCondition, 0, kSingleStoreNone},
    {23, kSetting_rdmExtOutputOrderly, 0, kSingleNoCondition, 0, kSingleStoreNone},
    {24, kSetting_rdmExtOutputWhitePaper, 0, kSingleNoCondition, 0, kSingleStoreNone},
    {25, kSetting_rdmEmulation, 0, kSingleNoCondition, 0, kSingleStoreNone},
    {27, kSetting_rdmExtPrintArea, 0, kSingleNoCondition, 0, kSingleStoreNone},
    {29, kSetting_rdmActionMarge, 0, kSingleCompanionTool, 2, kSingleStoreAction},
    {30, kSetting_rdmActionProof, 0, kSingleNoCondition, 0, kSingleStoreAction},
    {31, kSetting_rdmActionSecurity, 0, kSingleNoCondition, 0, kSingleStoreAction},
    {32, kSetting_rdmActionStored, 0, kSingleNoCondition, 0, kSingleStoreAction},
    {33, kSetting_rdmActionOverlay, 0, kSingleNoCondition, 0, kSingleStoreAction},
    {38, kSetting_rdmAdjustMode, 0, kSingleNoCondition, 0, kSingleStoreNone},
    {45, kSetting_rdmExtOutput2A4Fit, 0, kSingleNoCondition, 0, kSingleStoreNone},
    {48, kSetting_rdmExtOutputEMFSpool, 0, kSingleNoCondition, 0, kSingleStoreNone},
    {49, kSetting_rdmImagePrint, 0, kSingleNoCondition, 0, kSingleStoreNone},
    {52, kSetting_rdmFunc2SelectJobComplete, 0, kSingleCapability, 80, kSingleStoreNone},
    {53, kSetting_rdmFunc2SelectJobErr, 0, kSingleCapability, 81, kSingleStoreNone},
    {57, kSetting_rdmPreviewPrint, 0, kSingleCapability, 87, kSingleStoreUserIni},
    {69, kSetting_rdmFuncSelectMarginOverlap, 0, kSingleMarginRule, 0, kSingleStoreNone},
    {72, kSetting_rdmExtOutput2PaperFace, 0, kSingleNoCondition, 0, kSingleStoreNone},
    {73, kSetting_rdmFunc2SelectPageSeparation, 0, kSingleApiFunction, 512, kSingleStoreNone},
    {74, kSetting_rdmExtOutput2NearStandard, 0, kSingleNoCondition, 0, kSingleStoreNone},
    {76, kSetting_rdmActionPause, 0, kSingleNoCondition, 0, kSingleStoreAction},
    {77, kSetting_rdmActionSave, 0, kSingleNoCondition, 0, kSingleStoreAction},
    {78, kSetting_rdmActionPrintAndSave, 0, kSingleNoCondition, 0, kSingleStoreAction},
    {81, kSetting_rdmFuncSelectPrinterStamp, 0, kSingleNoCondition, 0, kSingleStoreNone},
    {257, kSetting_rdmAdjustObject, 0, kSingleNoCondition, 0, kSingleStoreNone},
    {263, kSetting_rdmQualityFuncEcoColor, 0, kSingleNoCondition, 0, kSingleStoreNone},
    {265, kSetting_rdmColorMatching, 0, kSingleCapability, 276, kSingleStoreNone},
    {266, kSetting_rdmICMType, 0, kSingleCapabilityAndColorMatching, 277, kSingleStoreNone},
    {268, kSetting_rdmExtOutputprinterSide, 0, kSingleCapability, 280, kSingleStoreNone},
};
// clang-format on

}  // namespace

// The returned pointer leads into the constant table, so it stays valid and the caller must not
// free it. An id without a row, such as 7, gives null, which the three handlers turn into -1.
const SingleValueItem* FindSingleValueItem(DWORD id) {
  // A plain scan that does not depend on the rows being sorted. If an id were entered twice, the
  // first row would win and the second would never be reached.
  for (const SingleValueItem& row : SingleValueItems) {
    if (row.id == id) return &row;
  }
  return nullptr;
}
