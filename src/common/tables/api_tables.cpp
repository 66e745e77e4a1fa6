/*
 * Keeps five constant tables private to this translation unit and hands them out in two ways:
 * getters return a pointer to the first row for callers that walk a table themselves, and lookups
 * scan for the first matching row. Four tables have a length fixed by a count constant in the
 * header, while the per-object table is ended by a row whose setting is 0. Nothing here is written
 * at run time, so the functions can be called in any order and the returned pointers stay valid
 * for the life of the program.
 */
#include "tables/api_tables.h"

#include "tables/setting_ids.h"

namespace {
// Rows are not sorted by statusId (262 and 264 stand before 51), so a lookup has to scan rather
// than bisect. A new row needs kStatusKeyCount raised with it.
const StatusKeyRow kStatusKeys[kStatusKeyCount] = {
    {11, kSetting_rdmFuncSelectScale, 0, 0},
    {12, kSetting_rdmFuncSelectCover, 0, 3},
    {13, kSetting_rdmFuncSelectMark, 0, 2},
    {14, kSetting_rdmFuncSelectNup, 0, 0},
    {15, kSetting_rdmFuncSelectDuplex, 0, 0},
    {17, kSetting_rdmFuncSelectWaterMark, 0, 0},
    {18, kSetting_rdmFuncSelectMargin, 0, 0},
    {19, kSetting_rdmFuncSelectSort, 0, 0},
    {20, kSetting_rdmFuncSelectStaple, 0, 0},
    {21, kSetting_rdmFuncSelectPunch, 0, 0},
    {262, kSetting_rdmUseUserMacro, 0, 0},
    {264, kSetting_rdmFuncSelectTonerSave, 0, 0},
    {51, kSetting_rdmFuncSelectFold, 0, 0},
    {55, kSetting_rdmFuncSelectCopyProtect, 0, 0},
    {58, kSetting_rdmExtOutput2OrientationManualTray, 0, 0},
    {79, kSetting_rdmFunc2SelectFolding, 0, 0},
    {80, kSetting_rdmFunc2SelectPerfectBind, 0, 0},
    {81, kSetting_rdmFuncSelectPrinterStamp, 0, 0},
};

const WatermarkColorRow kWatermarkColors[kWatermarkColorCount] = {
    {0, 0, 0, 0},     {1, 255, 0, 0},   {2, 0, 255, 0},   {3, 0, 0, 255},
    {4, 0, 255, 255}, {5, 255, 0, 255}, {6, 255, 255, 0},
};

// The position is the key, so the zeros must stay to keep later codes in place: 256 is at position
// 3 and 286 at position 29. Code 4 stands at both 27 and 28, so a code does not always lead back
// to one position.
const int32_t kTrayCodes[kTrayCodeCount] = {1, 3, 2,   256, 261, 262, 263, 0,   0,   0, 0,
                                            0, 0, 298, 295, 296, 287, 288, 289, 290, 0, 0,
                                            0, 0, 0,   11,  0,   4,   4,   286, 0,   0};

// In the order of the options AUTO32, AUTO16, PRINTER32, PRINTER16, DRIVER32, DRIVER16.
const LoadShareChoiceRow kLoadShareChoices[kLoadShareChoiceCount] = {{0, 0},  {0, 16}, {1, 1},
                                                                     {1, 17}, {2, 2},  {3, 18}};

// Brightness, contrast, saturation and the colour balances have two rows each, differing only in
// control. Both must name the same variants, because remapByAdjustObject ignores page and control
// and takes the first. The end row still carries a page and a control, so a walk must stop on
// setting 0.
const AdjustObjectVariantRow kAdjustObjectVariants[] = {
    {1021, 2258, kSetting_rdmDitherType, kSetting_wdmDitherTypeText, kSetting_wdmDitherTypeLine,
     kSetting_wdmDitherTypeImage},
    {1021, 2256, kSetting_rdmColorMatchingMode, kSetting_wdmColorMatchingText, kSetting_wdmColorMatchingLine,
     kSetting_wdmColorMatchingImage},
    {1021, 2260, kSetting_rdmColorMode, kSetting_wdmColorModeText, kSetting_wdmColorModeLine,
     kSetting_wdmColorModeImage},
    {1021, 2574, kSetting_rdmICMIntent, kSetting_wdmICMIntentText, kSetting_wdmICMIntentLine,
     kSetting_wdmICMIntentImage},
    {1021, 2820, kSetting_rdmQualityFuncColorRevision, kSetting_wdmQualityFuncTextColorRevision,
     kSetting_wdmQualityFuncLineColorRevision, kSetting_wdmQualityFuncImageColorRevision},
    {1038, 2264, kSetting_rdmBrightness, kSetting_wdmBrightnessText, kSetting_wdmBrightnessLine,
     kSetting_wdmBrightnessImage},
    {1038, 2267, kSetting_rdmContrast, kSetting_wdmContrastText, kSetting_wdmContrastLine,
     kSetting_wdmContrastImage},
    {1038, 2270, kSetting_rdmSaturation, kSetting_wdmSaturationText, kSetting_wdmSaturationLine,
     kSetting_wdmSaturationImage},
    {1038, 2273, kSetting_rdmColorBalanceR, kSetting_wdmColorBalanceRText, kSetting_wdmColorBalanceRLine,
     kSetting_wdmColorBalanceRImage},
    {1038, 2275, kSetting_rdmColorBalanceG, kSetting_wdmColorBalanceGText, kSetting_wdmColorBalanceGLine,
     kSetting_wdmColorBalanceGImage},
    {1038, 2277, kSetting_rdmColorBalanceB, kSetting_wdmColorBalanceBText, kSetting_wdmColorBalanceBLine,
     kSetting_wdmColorBalanceBImage},
    {1038, 2263, kSetting_rdmBrightness, kSetting_wdmBrightnessText, kSetting_wdmBrightnessLine,
     kSetting_wdmBrightnessImage},
    {1038, 2266, kSetting_rdmContrast, kSetting_wdmContrastText, kSetting_wdmContrastLine,
     kSetting_wdmContrastImage},
    {1038, 2269, kSetting_rdmSaturation, kSetting_wdmSaturationText, kSetting_wdmSaturationLine,
     kSetting_wdmSaturationImage},
    {1038, 2272, kSetting_rdmColorBalanceR, kSetting_wdmColorBalanceRText, kSetting_wdmColorBalanceRLine,
     kSetting_wdmColorBalanceRImage},
    {1038, 2274, kSetting_rdmColorBalanceG, kSetting_wdmColorBalanceGText, kSetting_wdmColorBalanceGLine,
     kSetting_wdmColorBalanceGImage},
    {1038, 2276, kSetting_rdmColorBalanceB, kSetting_wdmColorBalanceBText, kSetting_wdmColorBalanceBLine,
     kSetting_wdmColorBalanceBImage},
    {1038, 2249, 0, 0, 0, 0},
};
}  // namespace

const StatusKeyRow* GetStatusKeyMap() { return kStatusKeys; }

// On a miss *row is left untouched, so a caller should test the result or preset the pointer.
// Status 262 gives rdmUseUserMacro.
uint16_t findStatusKey(int32_t statusId, const StatusKeyRow** row) {
  for (const StatusKeyRow& r : kStatusKeys)
    if (r.statusId == statusId) {
      if (row) *row = &r;
      return r.switchSetting;
    }
  return 0;
}

// Higher bits are ignored: 0x103 finds row 3 (0, 0, 255), while a low byte of 7 or more gives
// null.
const WatermarkColorRow* findWatermarkColor(uint32_t index) {
  for (const WatermarkColorRow& r : kWatermarkColors)
    if (r.index == (index & 0xFFu)) return &r;
  return nullptr;
}

const int32_t* GetTrayCodeList() { return kTrayCodes; }

const LoadShareChoiceRow* GetLoadShareChoiceTable() { return kLoadShareChoices; }

const AdjustObjectVariantRow* GetAdjustObjectVariantTable() { return kAdjustObjectVariants; }

uint16_t remapByAdjustObject(uint16_t setting, int32_t object) {
  // Without this test, the choice below would treat every object other than 0 and 1 as an image.
  if (object < 0 || object > 2) return setting;
  // The loop ends on setting 0, so passing 0 matches nothing and returns 0. For rdmContrast,
  // object 1 gives wdmContrastLine.
  for (const AdjustObjectVariantRow* r = kAdjustObjectVariants; r->setting; ++r)
    if (r->setting == setting) return object == 0 ? r->text : object == 1 ? r->line : r->image;
  return setting;
}
