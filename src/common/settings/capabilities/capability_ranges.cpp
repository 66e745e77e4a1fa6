// The range answers of the capability queries: numeric settings' ranges, the model's
// constants and the custom-size limits.
#include <cstdint>

#include "description/desc_image.h"
#include "foundation/context_records.h"
#include "foundation/model_record.h"
#include "settings/capabilities/capabilities.h"
#include "settings/item_store.h"
#include "settings/length_units.h"
#include "settings/rules/rule_queries.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"

namespace {

constexpr LONG kExtentLimit = 32767;

// The context's copy of the model record (custom-size limits patched per model variant), or
// the model's own record when the context has none.
LONG ModelNumber(PrinterContext* context, int slot) {
  const ModelSlot* record = context && context->modelRecord ? context->modelRecord : GetModelRecord();
  return static_cast<LONG>(record[slot].value);
}

// The numeric range of a setting's item; false when it has none.
bool ReadRange(PrinterContext* context, WORD settingId, NumericRange* range) {
  const DescItem* at = DescItemNode(settingId, context);
  if (!at) return false;
  DescItem node = ImgRead(at);
  if (DescBaseType(node.type) != kUiNumeric || !node.values) return false;
  *range = ImgRead(static_cast<const NumericRange*>(node.values));
  return true;
}

int TwoRanges(PrinterContext* context, WORD first, WORD second, LONG* min1, LONG* max1, LONG* min2,
              LONG* max2) {
  if (!min1 && !max1 && !min2 && !max2) return 0;
  if (min1 || max1) {
    NumericRange range;
    if (!ReadRange(context, first, &range)) return 0;
    if (min1) *min1 = range.minimum;
    if (max1) *max1 = range.maximum;
  }
  if (min2 || max2) {
    NumericRange range;
    if (!ReadRange(context, second, &range)) return 0;
    if (min2) *min2 = range.minimum;
    if (max2) *max2 = range.maximum;
  }
  return 1;
}

DWORD Magnitude(LONG value) { return value < 0 ? 0u - static_cast<DWORD>(value) : static_cast<DWORD>(value); }
LONG WithSign(LONG sign, DWORD magnitude) { return static_cast<LONG>(sign < 0 ? 0u - magnitude : magnitude); }

// 1/1200 inch to 0.1 mm rounding up, and back rounding down to an even count: the metric
// display conversions whatever unit the user sees.
LONG ToTenthMm(LONG inch1200) {
  return WithSign(inch1200, ConvertToDisplayUnits(kDisplayTenthMm, Magnitude(inch1200), 1200));
}
LONG FromTenthMm(LONG tenthMm) {
  return WithSign(tenthMm, ConvertFromDisplayUnits(kDisplayTenthMm, Magnitude(tenthMm), 1200));
}

// The metric display range of a custom-size edit between two model limits: the minimum
// raised until its round trip reaches the lower limit, the maximum lowered until its round
// trip stays within the upper one.
void MetricFreeSizeRange(PrinterContext* context, int minSlot, int maxSlot, LONG* minimum, LONG* maximum) {
  LONG low = ModelNumber(context, minSlot);
  LONG high = ModelNumber(context, maxSlot);
  *minimum = ToTenthMm(low);
  if (FromTenthMm(*minimum) < low) ++*minimum;
  *maximum = ToTenthMm(high);
  if (FromTenthMm(*maximum) > high) --*maximum;
}

// Below the minimum takes the minimum, then above the maximum the maximum (limits that
// cross end at the maximum).
LONG Clamp(LONG value, LONG minimum, LONG maximum) {
  if (value < minimum) value = minimum;
  if (value > maximum) value = maximum;
  return value;
}

// One custom-size limit in 0.1 mm, kept inside the metric range of its edit.
LONG CustomLimit(PrinterContext* context, int slot, int minSlot, int maxSlot) {
  LONG minimum, maximum;
  MetricFreeSizeRange(context, minSlot, maxSlot, &minimum, &maximum);
  return Clamp(ToTenthMm(ModelNumber(context, slot)), minimum, maximum);
}

PaperSizePair CustomLimits(PrinterContext* context, bool maximum) {
  int width = maximum ? kModelSlotFreeWidthMax : kModelSlotFreeWidthMin;
  int length = maximum ? kModelSlotFreeLengthMax : kModelSlotFreeLengthMin;
  return {CustomLimit(context, width, kModelSlotFreeWidthMin, kModelSlotFreeWidthMax),
          CustomLimit(context, length, kModelSlotFreeLengthMin, kModelSlotFreeLengthMax)};
}

// The 16-bit fields of an extent take at most 32767 (the model's longest custom length
// would otherwise read as an unrelated short number).
SHORT Saturated(LONG value) { return static_cast<SHORT>(Clamp(value, 0, kExtentLimit)); }

}  // namespace

LONG GetLandscapeAngle(PrinterContext* context) { return ModelNumber(context, kModelSlotLandscapeAngle); }

LONG GetMaxCopies(PrinterContext* context) {
  NumericRange range;
  if (ReadRange(context, kSetting_dmCopies, &range)) return range.maximum;
  return ModelNumber(context, kModelSlotMaxCopies);
}

int GetScaleRanges(PrinterContext* context, SHORT* minimum, SHORT* maximum) {
  if (!minimum && !maximum) return 0;
  NumericRange h, v;
  if (!ReadRange(context, kSetting_rdmScaleH, &h) || !ReadRange(context, kSetting_rdmScaleV, &v)) return 0;
  if (minimum) {
    minimum[0] = static_cast<SHORT>(h.minimum);
    minimum[1] = static_cast<SHORT>(v.minimum);
  }
  if (maximum) {
    maximum[0] = static_cast<SHORT>(h.maximum);
    maximum[1] = static_cast<SHORT>(v.maximum);
  }
  return 1;
}

int GetMarginRanges(PrinterContext* context, LONG* min1, LONG* max1, LONG* min2, LONG* max2) {
  return TwoRanges(context, kSetting_rdmMarginOdd, kSetting_rdmMarginEven, min1, max1, min2, max2);
}

int GetShiftMarginRanges(PrinterContext* context, LONG* min1, LONG* max1, LONG* min2, LONG* max2) {
  return TwoRanges(context, kSetting_rdmShiftMarginX, kSetting_rdmShiftMarginY, min1, max1, min2, max2);
}

int GetCreepMarginRanges(PrinterContext* context, LONG* min1, LONG* max1, LONG* min2, LONG* max2) {
  return TwoRanges(context, kSetting_rdmCreepMarginInside, kSetting_rdmCreepMarginOutside, min1, max1, min2,
                   max2);
}

int GetNumericRange(PrinterContext* context, WORD settingId, LONG* minimum, LONG* maximum) {
  if (!minimum && !maximum) return 0;
  NumericRange range;
  if (!ReadRange(context, settingId, &range)) return 0;
  if (minimum) *minimum = range.minimum;
  if (maximum) *maximum = range.maximum;
  return 1;
}

int IsDuplexUnitInstalled(PrinterContext* context) {
  return GetItemValue(context, kSetting_rdmSourceOptionTypeDuplex) != 0 ? 1 : 0;
}

int IsSettingAvailable(PrinterContext* context, DWORD, WORD settingId) {
  const DescItem* at = DescItemNode(settingId, context);
  return at && ImgRead(at).type != kUiTypeUnknown ? 1 : 0;
}

int GetModelCustomSizeLimits(PrinterContext* context, PaperSizePair* minimum, PaperSizePair* maximum) {
  if (!minimum || !maximum) return 0;
  *minimum = {GetModelMinWidth(context), GetModelMinLength(context)};
  *maximum = {GetModelMaxWidth(context), GetModelMaxLength(context)};
  return 1;
}

LONG GetModelMinWidth(PrinterContext* context) { return ModelNumber(context, kModelSlotFreeWidthMin); }
LONG GetModelMinLength(PrinterContext* context) { return ModelNumber(context, kModelSlotFreeLengthMin); }
LONG GetModelMaxWidth(PrinterContext* context) { return ModelNumber(context, kModelSlotFreeWidthMax); }
LONG GetModelMaxLength(PrinterContext* context) { return ModelNumber(context, kModelSlotFreeLengthMax); }

int GetCustomSizeLimits(PrinterContext* context, PaperSizePair* size, int flag) {
  if (size) *size = CustomLimits(context, flag != 0);
  return 1;
}

DWORD GetCustomSizeExtent(PrinterContext* context, SHORT* extent, int which) {
  PaperSizePair limits = CustomLimits(context, which != kCustomExtentMinimum);
  SHORT width = Saturated(limits.width);
  SHORT length = Saturated(limits.length);
  if (extent) {
    extent[0] = width;
    extent[1] = length;
  }
  return static_cast<DWORD>(static_cast<WORD>(length)) << 16 | static_cast<WORD>(width);
}
