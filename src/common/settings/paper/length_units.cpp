#include "settings/length_units.h"

#include <cstdint>

#include "description/desc_image.h"
#include "foundation/context_records.h"
#include "foundation/library_variant.h"
#include "foundation/model_record.h"
#include "kolt/description.h"
#include "settings/free_size_limits.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"

namespace {

// c x a / b split as c x (a / b) + c x (a % b) / b, so the remainder term cannot overflow; the
// quotient term wraps like the 32-bit original.
DWORD SplitMulDiv(DWORD a, DWORD b, DWORD c) {
  uint64_t whole = static_cast<uint64_t>(c) * (a / b);
  uint64_t part = static_cast<uint64_t>(c) * (a % b) / b;
  return static_cast<DWORD>(whole + part);
}

LONG SplitMulDivSigned(LONG a, LONG b, LONG c) {
  int64_t whole = static_cast<int64_t>(c) * (a / b);
  int64_t part = static_cast<int64_t>(c) * (a % b) / b;
  return static_cast<LONG>(static_cast<uint32_t>(whole + part));
}

DWORD Magnitude(LONG value) { return value < 0 ? 0u - static_cast<DWORD>(value) : static_cast<DWORD>(value); }

LONG WithSign(LONG sign, DWORD magnitude) { return static_cast<LONG>(sign < 0 ? 0u - magnitude : magnitude); }

LONG ModelLimit(PrinterContext* context, int slot) {
  if (!context || !context->modelRecord) return 0;
  return static_cast<LONG>(context->modelRecord[slot].value);
}

// The display value of a lower limit whose round trip does not fall below it.
LONG DisplayMinimum(PrinterContext* context, LONG limit) {
  LONG display = GetItemInDisplayUnits(context, 0, limit);
  if (SetItemFromDisplayUnits(context, 0, display) < limit) ++display;
  return display;
}

// The display value of an upper limit whose round trip does not exceed it.
LONG DisplayMaximum(PrinterContext* context, LONG limit) {
  LONG display = GetItemInDisplayUnits(context, 0, limit);
  if (SetItemFromDisplayUnits(context, 0, display) > limit) --display;
  return display;
}

int CustomSizeEditLimits(PrinterContext* context, const ControlRecord* control, LONG* maximum,
                         LONG* minimum) {
  const LibraryVariant* variant = GetLibraryVariant();
  if (variant && variant->freeSizeEditLimits)
    return variant->freeSizeEditLimits(context, control, maximum, minimum);
  return GetFreeSizeEditLimits(context, control, maximum, minimum);
}

}  // namespace

DWORD InchUnitsToTenthMmU(DWORD value, DWORD base) { return base ? SplitMulDiv(value, base, 254) : 0; }

DWORD InchUnitsToHundredthInch(DWORD value, DWORD base) {
  DWORD per = base / 100;
  return per ? value / per : 0;
}

DWORD TenthMmToInchUnitsU(DWORD value, DWORD base) { return SplitMulDiv(value, 254, base); }

DWORD HundredthInchToInchUnits(DWORD value, DWORD base) { return value * (base / 100); }

DWORD MulDivUnsigned(DWORD a, DWORD b, DWORD c) { return (b && c) ? SplitMulDiv(a, b, c) : 0; }

LONG InchUnitsToTenthMm(LONG value, LONG base) { return base ? SplitMulDivSigned(value, base, 254) : 0; }

LONG TenthMmToInchUnits(LONG value, LONG base) { return SplitMulDivSigned(value, 254, base); }

DWORD ConvertFromDisplayUnits(DWORD flags, DWORD value, DWORD base) {
  DWORD inch1200;
  if (flags == kDisplayTenthMm) {
    inch1200 = TenthMmToInchUnitsU(value, 1200);
    inch1200 &= ~1u;  // an even count, so half of it is still whole
  } else if (flags == kDisplayHundredthInch) {
    inch1200 = 12 * value;
  } else {
    return 0;
  }
  return MulDivUnsigned(inch1200, 1200, base);
}

DWORD ConvertToDisplayUnits(DWORD flags, DWORD value, DWORD base) {
  uint64_t inch1200 = MulDivUnsigned(value, base, 1200);
  // The smallest display value whose length is not below inch1200, taken directly rather than
  // counted up, so that no length near the top of the range can wrap the count.
  if (flags == kDisplayTenthMm) return static_cast<DWORD>((inch1200 * 254 + 1199) / 1200);
  if (flags == kDisplayHundredthInch) return static_cast<DWORD>((inch1200 + 11) / 12);
  return 0;
}

DWORD DisplayUnitFlags(PrinterContext* context) {
  return IsMetricDisplay(context) ? kDisplayTenthMm : kDisplayHundredthInch;
}

LONG GetItemInDisplayUnits(PrinterContext* context, WORD settingId, LONG value) {
  if (settingId != 0) value = static_cast<LONG>(GetMappedValue(context, settingId));
  return WithSign(value, ConvertToDisplayUnits(DisplayUnitFlags(context), Magnitude(value), 1200));
}

LONG SetItemFromDisplayUnits(PrinterContext* context, WORD settingId, LONG displayValue) {
  LONG value = WithSign(displayValue,
                        ConvertFromDisplayUnits(DisplayUnitFlags(context), Magnitude(displayValue), 1200));
  if (settingId != 0) SetMappedValue(context, settingId, value);
  return value;
}

int GetFreeSizeRange(PrinterContext* context, WORD settingId, LONG* minimum, LONG* maximum) {
  int minSlot, maxSlot;
  if (settingId == kSetting_wdmFreeSizeWidth) {
    minSlot = kModelSlotFreeWidthMin;
    maxSlot = kModelSlotFreeWidthMax;
  } else if (settingId == kSetting_wdmFreeSizeLength) {
    minSlot = kModelSlotFreeLengthMin;
    maxSlot = kModelSlotFreeLengthMax;
  } else {
    return 0;
  }
  if (minimum) *minimum = DisplayMinimum(context, ModelLimit(context, minSlot));
  if (maximum) *maximum = DisplayMaximum(context, ModelLimit(context, maxSlot));
  return 1;
}

namespace {
// The numeric range of a control's description node; false without a numeric node.
bool ControlNodeRange(const ControlRecord* control, NumericRange* range) {
  if (!control->constraintNode) return false;
  // Image records are not aligned: fields are read from aligned copies.
  DescItem node = ImgRead(static_cast<const DescItem*>(control->constraintNode));
  // Only a numeric item's value data is a range; reading any other as one would run past it.
  if (!node.values || DescBaseType(node.type) != kUiNumeric) return false;
  *range = ImgRead(static_cast<const NumericRange*>(node.values));
  return true;
}
}  // namespace

// Every limit is shown rounded inwards, so that the value shown at a limit is one the edit
// stores. A custom-size edit keeps within its own node's range as well as the printer's sizes.
void GetControlDisplayRange(PrinterContext* context, const ControlRecord* control, LONG* minimum,
                            LONG* maximum) {
  if (!control) return;
  NumericRange range = {};
  bool ranged = ControlNodeRange(control, &range);
  LONG low = 0, high = 0;
  if (CustomSizeEditLimits(context, control, &high, &low)) {
    if (ranged && low < range.minimum) low = range.minimum;
    if (ranged && high > range.maximum) high = range.maximum;
  } else if (ranged) {
    low = range.minimum;
    high = range.maximum;
  } else {
    return;
  }
  if (minimum) *minimum = DisplayMinimum(context, low);
  if (maximum) *maximum = DisplayMaximum(context, high);
}

WORD GetSignedEditItem(PrinterContext* context) {
  return (context && context->workArea) ? context->workArea->signedEditItem : 0;
}

void SetSignedEditItem(PrinterContext* context, WORD settingId) {
  if (context && context->workArea) context->workArea->signedEditItem = settingId;
}
