/*
 * Turns a paper code into dot lengths, printable sizes and offsets at the current resolution and
 * stores them in the source or output paper settings. Custom codes get their size from the
 * free-size cache, other codes from the printable-area lookup. The item settings are the shared
 * state: an output paper that follows the source copies its dots, and the fit scale divides output
 * dots by source dots, so the source has to be synced first. SyncPaperAndScale runs that chain in
 * order. The source side also updates the DEVMODE's paper length, width and field bits.
 */
#include "settings/paper/paper_sync.h"

#include <algorithm>
#include <cstdint>

#include "bus/module_bus.h"
#include "foundation/context_records.h"
#include "foundation/library_variant.h"
#include "persistence/device_store.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/item_store.h"
#include "settings/length_units.h"
#include "settings/paper/free_size_cache.h"
#include "settings/paper/free_size_codes.h"
#include "settings/paper/output_paper.h"
#include "settings/paper/paper_geometry.h"
#include "settings/values/value_checks.h"
#include "tables/setting_ids.h"

namespace {

// Output codes 1025 to 1028, both ends included, are replaced by GetRegionFitPaper's answer before
// SyncPaperAndScale derives the output dots.
constexpr LONG kFirstFitPaper = 1025;
constexpr LONG kLastFitPaper = 1028;
constexpr LONG kFirstSlotPaper = 384;
constexpr LONG kLastSlotPaper = 393;

// The six dot settings of one side: length, width, printable length and width, offsets.
struct DotSettings {
  // The order matters: CopySourceDotsToOutput walks these six WORDs as an array starting at
  // length, so both tables below must list their settings in this same order.
  WORD length, width, printLength, printWidth, xOffset, yOffset;
};
const DotSettings kSourceDots = {kSetting_rdmSrcPaperLengthDot,    kSetting_rdmSrcPaperWidthDot,
                                 kSetting_rdmSrcPaperPrnLengthDot, kSetting_rdmSrcPaperPrnWidthDot,
                                 kSetting_rdmSrcXOffset,           kSetting_rdmSrcYOffset};
const DotSettings kOutputDots = {kSetting_rdmDstPaperLengthDot,    kSetting_rdmDstPaperWidthDot,
                                 kSetting_rdmDstPaperPrnLengthDot, kSetting_rdmDstPaperPrnWidthDot,
                                 kSetting_rdmDstXOffset,           kSetting_rdmDstYOffset};

BYTE* Bytes(DEVMODEW* devmode) { return reinterpret_cast<BYTE*>(devmode); }

bool DevmodeLandscape(DEVMODEW* devmode) {
  return devmode && DevmodeShort(Bytes(devmode), kDevmodeOrientationAt) == kValue_dmOrientation_Landscape;
}

INT_PTR Value(PrinterContext* context, WORD settingId) { return GetItemValue(context, settingId); }

DWORD Dots(LONG inch1200, INT_PTR resolution) {
  return MulDivUnsigned(static_cast<DWORD>(inch1200), 1200, static_cast<DWORD>(resolution));
}

// Paper code to the option code of a setting's value list, and its printable area.
int AreaOfCode(PrinterContext* context, OptionItem* item, LONG paperCode, PaperRect* rect,
               PaperSizePair* size) {
  *rect = {};
  *size = {};
  // The lookup takes an option code, while callers hold a stored paper code. The outputs were
  // zeroed above because GetPrintableArea leaves them alone on failure; a caller that goes on
  // regardless then works with margins of 0.
  LONG optionCode = static_cast<LONG>(MapValueOut(context, item, paperCode));
  return GetPrintableArea(context, rect, size, optionCode);
}

// A custom side clamped into the display range of its custom-size setting.
LONG ClampIntoRange(PrinterContext* context, WORD rangeSetting, LONG inch1200) {
  LONG minimum = 0, maximum = 0;
  if (!GetFreeSizeRange(context, rangeSetting, &minimum, &maximum)) return inch1200;
  // The limits are in display units, so the comparison is made there. A side within the range is
  // returned as it came, not converted back, which spares it a rounding.
  LONG display = GetItemInDisplayUnits(context, 0, inch1200);
  if (display < minimum) return SetItemFromDisplayUnits(context, 0, minimum);
  if (display > maximum) return SetItemFromDisplayUnits(context, 0, maximum);
  return inch1200;
}

// The cached slot of a custom paper code, filled and applied to the custom-size settings.
const FreeSizeSlot* PrepareSlot(PrinterContext* context, LONG paperCode,
                                void (*apply)(PrinterContext*, int)) {
  // The cache is loaded before the code is turned into a slot, and the slot is filled and applied
  // before it is returned. Callers test the result for null and then use 0 by 0.
  LoadAllFreeSizes(context);
  int slot = PaperCodeToFreeSizeSlot(paperCode, context);
  CacheUserPaperSlot(context, paperCode, slot);
  apply(context, slot);
  return GetFreeSizeCacheSlot(context, slot);
}

void WritePrintable(PrinterContext* context, const DotSettings& dots, const PaperRect& rect) {
  // The full length and width are read back from the settings, so they must be stored before this
  // call. One margin counts for both edges: a length of 7016 with a top of 100 gives 6816
  // printable dots.
  SetItemValue(context, dots.printLength, Value(context, dots.length) - 2 * INT_PTR{rect.top});
  SetItemValue(context, dots.printWidth, Value(context, dots.width) - 2 * INT_PTR{rect.left});
}

void CopySourceDotsToOutput(PrinterContext* context) {
  const WORD* from = &kSourceDots.length;
  const WORD* to = &kOutputDots.length;
  for (int i = 0; i < 6; ++i) SetItemValue(context, to[i], Value(context, from[i]));
}

// The paper-size bit is set in either case; the length and width bits are set with keepSizes and
// cleared without it. ComputeResolutionDown reads those two bits to choose between the DEVMODE's
// sizes and the paper code.
void SetPaperFields(DEVMODEW* devmode, LONG length, LONG width, bool keepSizes) {
  if (!devmode) return;
  BYTE* bytes = Bytes(devmode);
  SetDevmodeShort(bytes, kDevmodePaperLengthAt, length);
  SetDevmodeShort(bytes, kDevmodePaperWidthAt, width);
  DWORD fields = DevmodeFields(bytes) | kDmPaperSize;
  fields =
      keepSizes ? (fields | kDmPaperLength | kDmPaperWidth) : (fields & ~(kDmPaperLength | kDmPaperWidth));
  SetDevmodeFields(bytes, fields);
}

// The custom-size branch of the source sync.
void SyncSourceCustomSize(PrinterContext* context, LONG paperCode, DEVMODEW* devmode, int swap,
                          const PaperRect& rect) {
  INT_PTR resolution = Value(context, kSetting_rdmDstResolutionW);
  const FreeSizeSlot* slot = PrepareSlot(context, paperCode, ApplySrcFreeSize);
  LONG length = slot ? slot->length : 0;
  LONG width = slot ? slot->width : 0;
  width = ClampIntoRange(context, kSetting_wdmFreeSizeWidth, width);
  length = ClampIntoRange(context, kSetting_wdmFreeSizeLength, length);
  const SettingsForm& form = GetLibraryVariant()->settingsForm;
  bool exchange = DevmodeLandscape(devmode) && (swap || form.customSizesFollowOrientation);
  if (exchange) std::swap(length, width);
  // A side of 154771 passes and 154772 sets the flag. The dots are stored either way; the flag
  // decides what the DEVMODE gets.
  bool over = length > kLargestDevmodeSide || width > kLargestDevmodeSide;
  SetItemValue(context, kSetting_rdmFuncSelectFreeShortOver, over ? 1 : 0);
  SetItemValue(context, kSourceDots.length, Dots(length, resolution));
  SetItemValue(context, kSourceDots.width, Dots(width, resolution));
  WritePrintable(context, kSourceDots, rect);
  SetItemValue(context, kSourceDots.xOffset, rect.left);
  SetItemValue(context, kSourceDots.yOffset, rect.top);
  // The dots stored above keep the exchanged sides. The swap is undone here for a library variant
  // whose DEVMODE fields take the length and width unrotated.
  if (exchange && !form.devmodeTakesExchangedSizes) std::swap(length, width);
  if (over) {
    SetPaperFields(devmode, 0, 0, false);
    return;
  }
  DevmodeSizeEventParams params = {devmode, 0};
  // A module may fill in the DEVMODE sizes itself and set handled; its values are then read back
  // and kept. Otherwise the sides are converted from 1/1200 inch to 0.1 mm, so 12000 becomes 2540.
  BroadcastModuleEvent(context, kModuleEventInchSizeToDevmode, &params);
  if (!devmode) return;
  BYTE* bytes = Bytes(devmode);
  LONG devLength = DevmodeShort(bytes, kDevmodePaperLengthAt);
  LONG devWidth = DevmodeShort(bytes, kDevmodePaperWidthAt);
  if (!params.handled) {
    devLength = static_cast<LONG>(ConvertToDisplayUnits(kDisplayTenthMm, static_cast<DWORD>(length), 1200));
    devWidth = static_cast<LONG>(ConvertToDisplayUnits(kDisplayTenthMm, static_cast<DWORD>(width), 1200));
  }
  SetPaperFields(devmode, devLength, devWidth, true);
}

}  // namespace

// A custom code goes on even when the area lookup fails, since a zeroed rectangle just means no
// margins. Any other code must be both valid and found, or the dot settings and the DEVMODE keep
// their former values.
void SyncPaperFromCode(LONG paperCode, WORD settingId, PrinterContext* context, DEVMODEW* devmode, int swap) {
  PaperRect rect;
  PaperSizePair size;
  int found = AreaOfCode(context, FindItemById(context, settingId), paperCode, &rect, &size);
  SetItemValue(context, kSetting_rdmFuncSelectFreeShortOver, 0);
  if (IsFreeSizeSlotCode(paperCode, context)) {
    SyncSourceCustomSize(context, paperCode, devmode, swap, rect);
    return;
  }
  if (!IsValidDmPaperSize(kSetting_dmPaperSize, static_cast<DWORD>(paperCode), context) || !found) return;
  SetItemValue(context, kSourceDots.length, size.length);
  SetItemValue(context, kSourceDots.width, size.width);
  SetItemValue(context, kSourceDots.printLength, rect.bottom - rect.top);
  SetItemValue(context, kSourceDots.printWidth, rect.right - rect.left);
  SetItemValue(context, kSourceDots.xOffset, rect.left);
  SetItemValue(context, kSourceDots.yOffset, rect.top);
  if (!devmode) return;
  BYTE* bytes = Bytes(devmode);
  PaperSizePair paper;
  // These sizes come from the paper node's current setting, not from paperCode; the two agree when
  // the caller passes that setting's own value, as SyncPaperAndScale does.
  if (GetPaperDimensions(context, &paper, 0)) {
    SetDevmodeShort(bytes, kDevmodePaperLengthAt, paper.length);
    SetDevmodeShort(bytes, kDevmodePaperWidthAt, paper.width);
  }
  // The length and width bits are cleared although both fields may just have been written, so that
  // the paper code defines the paper.
  SetDevmodeFields(bytes, (DevmodeFields(bytes) & ~(kDmPaperLength | kDmPaperWidth)) | kDmPaperSize);
}

void SyncOutputPaperFromCode(LONG paperCode, WORD settingId, PrinterContext* context, DEVMODEW* devmode,
                             int swap) {
  PaperSizePair area;
  // The size comes from rdmOutPaperSize as stored, not from paperCode. It is written ahead of the
  // same-as-paper return below, so that case gets it too.
  if (GetOutputPaperArea(context, &area)) {
    SetItemValue(context, kSetting_rdmDstPaperLengthMM, area.length);
    SetItemValue(context, kSetting_rdmDstPaperWidthMM, area.width);
  }
  const SettingsForm& form = GetLibraryVariant()->settingsForm;
  // The output paper that follows the source paper takes the source's dots, a standard paper's
  // as well as a custom size's: 1024 names no paper of its own to derive them from.
  if (paperCode == kValue_rdmOutPaperSize_SameAsPaper) {
    if (form.preparesSourceSlotForOutput) {
      LONG source = devmode ? DevmodeShort(Bytes(devmode), kDevmodePaperSizeAt) : 0;
      if (IsFreeSizeSlotCode(source, context)) PrepareSlot(context, source, ApplyFreeSize);
    }
    CopySourceDotsToOutput(context);
    return;
  }
  OptionItem* item = FindItemById(context, settingId);
  if (!IsValueInItemList(context, item, paperCode)) item = FindItemById(context, kSetting_dmPaperSize);
  PaperRect rect;
  PaperSizePair size;
  int found = AreaOfCode(context, item, paperCode, &rect, &size);
  if (IsFreeSizeSlotCode(paperCode, context)) {
    const FreeSizeSlot* slot = PrepareSlot(context, paperCode, ApplyFreeSize);
    INT_PTR resolutionW = Value(context, kSetting_rdmDstResolutionW);
    INT_PTR resolutionH = Value(context, kSetting_rdmDstResolutionH);
    LONG length = slot ? slot->length : 0;
    LONG width = slot ? slot->width : 0;
    // If custom sizes follow the orientation, the slot's own orientation decides and swap is
    // ignored; otherwise both swap and a landscape DEVMODE are needed.
    bool exchange = form.customSizesFollowOrientation
                        ? (slot && slot->orientation == kValue_dmOrientation_Landscape)
                        : (swap && DevmodeLandscape(devmode));
    if (exchange) std::swap(length, width);
    SetItemValue(context, kOutputDots.length, Dots(length, resolutionH));
    SetItemValue(context, kOutputDots.width, Dots(width, resolutionW));
    WritePrintable(context, kOutputDots, rect);
  } else {
    // Returning here skips the offsets too, so a rejected code leaves all six output dot settings
    // as they were.
    if (!IsValidDmPaperSize(kSetting_dmPaperSize, static_cast<DWORD>(paperCode), context) || !found) return;
    SetItemValue(context, kOutputDots.length, size.length);
    SetItemValue(context, kOutputDots.width, size.width);
    SetItemValue(context, kOutputDots.printLength, rect.bottom - rect.top);
    SetItemValue(context, kOutputDots.printWidth, rect.right - rect.left);
  }
  SetItemValue(context, kOutputDots.xOffset, rect.left);
  SetItemValue(context, kOutputDots.yOffset, rect.top);
}

void SyncSourcePaper(LONG paperCode, WORD settingId, PrinterContext* context, DEVMODEW* devmode) {
  SyncPaperFromCode(paperCode, settingId, context, devmode, 0);
}

void SyncSourcePaperOriented(LONG paperCode, WORD settingId, PrinterContext* context, DEVMODEW* devmode) {
  SyncPaperFromCode(paperCode, settingId, context, devmode, 1);
}

// Passes swap as 0, so a custom size is exchanged just where the variant goes by the slot's
// orientation.
void SyncOutputPaper(LONG paperCode, WORD settingId, PrinterContext* context, DEVMODEW* devmode) {
  SyncOutputPaperFromCode(paperCode, settingId, context, devmode, 0);
  SyncFinishingAreasMm(context);
}

void SyncOutputPaperOriented(LONG paperCode, WORD settingId, PrinterContext* context, DEVMODEW* devmode) {
  SyncOutputPaperFromCode(paperCode, settingId, context, devmode, 1);
  SyncFinishingAreasMm(context);
}

void SyncSourcePaperFromDevmode(DEVMODEW* devmode, PrinterContext* context) {
  if (!devmode) return;
  BYTE* bytes = Bytes(devmode);
  // The DEVMODE's own resolution is the base: its sizes are meant at that resolution.
  auto quality = static_cast<DWORD>(DevmodeShort(bytes, kDevmodePrintQualityAt));
  PaperRect rect;
  PaperSizePair size;
  // The user-size code is looked up for its margins; the full length and width come from the
  // DEVMODE. If the lookup fails, the printable size equals the paper.
  AreaOfCode(context, FindItemById(context, kSetting_dmPaperSize), kValue_dmPaperSize_UserSize, &rect, &size);
  auto length = static_cast<DWORD>(DevmodeShort(bytes, kDevmodePaperLengthAt));
  auto width = static_cast<DWORD>(DevmodeShort(bytes, kDevmodePaperWidthAt));
  SetItemValue(context, kSourceDots.length, ConvertFromDisplayUnits(kDisplayTenthMm, length, quality));
  SetItemValue(context, kSourceDots.width, ConvertFromDisplayUnits(kDisplayTenthMm, width, quality));
  WritePrintable(context, kSourceDots, rect);
  SetItemValue(context, kSourceDots.xOffset, rect.left);
  SetItemValue(context, kSourceDots.yOffset, rect.top);
}

void SyncFinishingAreasMm(PrinterContext* context) {
  PaperSizePair area;
  if (GetBodyPrintArea(context, &area)) {
    SetItemValue(context, kSetting_wdmDstBodyPrintLengthMM, area.length);
    SetItemValue(context, kSetting_wdmDstBodyPrintWidthMM, area.width);
  }
  if (GetPerfectBindFinishArea(context, &area)) {
    SetItemValue(context, kSetting_wdmDstPfectBindFinLengthMM, area.length);
    SetItemValue(context, kSetting_wdmDstPfectBindFinWidthMM, area.width);
  }
  // Relies on seven setting ids in a row directly after wdmDstPfectBindFinWidthMM, in the order of
  // the positions. Renumbering them would send these values to other settings.
  for (int which = 1; which <= 7; ++which)
    SetItemValue(context, static_cast<WORD>(kSetting_wdmDstPfectBindFinWidthMM + which),
                 AdjustPositionIn1200(context, which));
}

namespace {

// a x 100 / b on the option codes of two settings; -1 when b is 0.
int64_t Percent(PrinterContext* context, WORD numerator, WORD denominator) {
  int64_t below = GetMappedValue(context, denominator);
  if (below == 0) return -1;
  // The division drops the fraction, so a fitted page does not come out too large: 4961 over 7016
  // is 70.7 percent and gives 70.
  return static_cast<int64_t>(GetMappedValue(context, numerator)) * 100 / below;
}

void SetScale(PrinterContext* context, INT_PTR percent) {
  SetMappedValue(context, kSetting_rdmScaleH, percent);
  SetMappedValue(context, kSetting_rdmScaleV, percent);
}

void LoadSlotOfCode(PrinterContext* context, WORD settingId) {
  auto code = static_cast<LONG>(Value(context, settingId));
  if (code >= kFirstSlotPaper && code <= kLastSlotPaper)
    LoadFreeSize(context, static_cast<int>(code - kFirstSlotPaper));
}

}  // namespace

void SyncPaperAndScale(PrinterContext* context, int kind) {
  if (!context) return;
  if (kind == 3) return LoadSlotOfCode(context, kSetting_dmPaperSize);
  if (kind == 4) return LoadSlotOfCode(context, kSetting_rdmOutPaperSize);
  if (kind != 1) return;
  auto* devmode = reinterpret_cast<DEVMODEW*>(context->settingsImage);
  SyncSourcePaperOriented(static_cast<LONG>(Value(context, kSetting_dmPaperSize)), kSetting_dmPaperSize,
                          context, devmode);
  auto output = static_cast<LONG>(Value(context, kSetting_rdmOutPaperSize));
  bool fit = output >= kFirstFitPaper && output <= kLastFitPaper;
  // Just the local copy is replaced. The stored setting keeps its fit code, so the scale test
  // below uses the fit flag.
  if (fit) output = GetRegionFitPaper(context);
  SyncOutputPaperOriented(output, kSetting_rdmOutPaperSize, context, devmode);
  bool scaling = Value(context, kSetting_rdmFuncSelectScale) == 1;
  bool fitScale = Value(context, kSetting_rdmScaleType) == 2;
  if (fit || (scaling && fitScale)) {
    // Needs the dots that the two syncs above have stored. The smaller percentage wins so that
    // both sides fit: 70 across and 65 down give 65.
    int64_t across = Percent(context, kSetting_rdmDstPaperWidthDot, kSetting_rdmSrcPaperWidthDot);
    int64_t down = Percent(context, kSetting_rdmDstPaperLengthDot, kSetting_rdmSrcPaperLengthDot);
    SetScale(context, static_cast<INT_PTR>(std::min(across, down)));
  } else if (Value(context, kSetting_rdmOutPaperSize) == kValue_rdmOutPaperSize_SameAsPaper &&
             (!scaling || fitScale)) {
    // Scaling is off whenever this is reached, because scaling on with the fit type was handled
    // above. With scaling on and another type, the chosen percentages stay untouched.
    SetScale(context, 100);
  }
}
