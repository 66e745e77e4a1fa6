/*
 * Decides whether a page has too many dots at the current resolution and must drop to a lower one,
 * and keeps the print quality, Y resolution and output width and height resolutions in step.
 * ComputeResolutionDown applies a locked resolution, spreads it to the other settings, has the
 * source and then the output dots derived again, and compares them with the limit of the
 * processing mode. Its answer is 0 for no drop, or a resolution in dpi. Because these steps write
 * settings, the resolution-over condition guards itself against being entered again while they
 * run.
 */
#include "settings/paper/resolution.h"

#include <cstdint>

#include "foundation/context_records.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/item_store.h"
#include "settings/locks/setting_locks.h"
#include "settings/paper/paper_sync.h"
#include "settings/services/model_settings.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"

namespace {

// Serves twice: a print quality up to this value passes PageFits without measuring, and it is the
// answer when a page does not fit.
constexpr LONG kReducedDpi = 600;
constexpr int64_t kDotLimit16 = 30708;
constexpr int64_t kDotLimit32 = 32124;
constexpr LONG kPosterKind = 9;
// One above the base 0x8000 that is subtracted later, so the smallest poster factor is 1.
constexpr LONG kFirstPosterType = 0x8001;
constexpr int64_t kNoFit = INT64_MAX;

// The conditions' own ids, by their keywords.
enum : WORD {
  kResolutionOverCheck = 855,
  kAutoResolutionDown = 883,
  kAuto32ResolutionDown = 884,
  kAutoResolution1300Down = 885,
  kAutoResolution2700Down = 886,
  kAutoResolution4100Down = 887,
};

// Processing modes (low byte of rdmLoadShare).
enum : DWORD { kLoadShareAuto32 = 0, kLoadShareDriver32 = 2, kLoadShareDriver16 = 18 };

int64_t Value(PrinterContext* context, WORD settingId) {
  return static_cast<int64_t>(GetItemValue(context, settingId));
}

void Write(PrinterContext* context, WORD settingId, INT_PTR value) {
  WriteItemValue(context, FindItemById(context, settingId), value);
}

INT_PTR Read(PrinterContext* context, WORD settingId) {
  return ReadItemValue(context, FindItemById(context, settingId));
}

DWORD LoadShareMode(PrinterContext* context) {
  return static_cast<DWORD>(GetItemValue(context, kSetting_rdmLoadShare)) & 0xFF;
}

bool BothWithin(PrinterContext* context, WORD widthId, WORD lengthId, int64_t limit) {
  return Value(context, widthId) <= limit && Value(context, lengthId) <= limit;
}

// a x b, or kNoFit when the product leaves 32 bits: such a page fits no limit.
int64_t Scaled(int64_t a, int64_t b) {
  // Both factors start within 32 bits, so the 64-bit product is exact and can be tested
  // afterwards. For example, 70000 x 32767 is 2293690000, above INT32_MAX, and gives kNoFit, which
  // exceeds both dot limits.
  int64_t product = a * b;
  return (product > INT32_MAX || product < INT32_MIN) ? kNoFit : product;
}

int64_t ScaledPercent(int64_t side, int64_t percent) {
  int64_t product = Scaled(side, percent);
  return product == kNoFit ? kNoFit : product / 100;
}

DWORD DotOptionCode(PrinterContext* context, WORD settingId) {
  return static_cast<DWORD>(GetMappedValue(context, settingId));
}

// Applies in mode 18 and answers 1 when either side is too long for the print quality. The edges
// differ: at 600 a side of 32764 already counts, while at 300 a side of 16382 does not and 16383
// does. Other qualities share the limit 10922.
LONG AutoResolutionDown(PrinterContext* context) {
  if (LoadShareMode(context) != kLoadShareDriver16) return 0;
  DWORD length = DotOptionCode(context, kSetting_rdmDstPaperLengthDot);
  DWORD width = DotOptionCode(context, kSetting_rdmDstPaperWidthDot);
  int64_t quality = Value(context, kSetting_dmPrintQuality);
  if (quality == 600) return (length >= 32764 || width >= 32764) ? 1 : 0;
  if (quality == 300) return (length > 16382 || width > 16382) ? 1 : 0;
  return (length > 10922 || width > 10922) ? 1 : 0;
}

// Here 1 means that both sides are below the limit, the reverse sense of AutoResolutionDown. It
// applies in mode 0; other modes give 0.
LONG Auto32ResolutionDown(PrinterContext* context) {
  if (LoadShareMode(context) != kLoadShareAuto32) return 0;
  DWORD length = DotOptionCode(context, kSetting_rdmDstPaperLengthDot);
  DWORD width = DotOptionCode(context, kSetting_rdmDstPaperWidthDot);
  DWORD limit = Value(context, kSetting_dmPrintQuality) == 600 ? 32764 : 16382;
  return (length < limit && width < limit) ? 1 : 0;
}

bool PageFits(PrinterContext* context) {
  if (Value(context, kSetting_dmPrintQuality) <= kReducedDpi) return true;
  // Modes 0 to 2 get the larger limit of 32124 dots, measured on the source if the output follows
  // it. Higher modes use 30708 and must pass twice, for the output paper and for the scaled
  // source.
  if (LoadShareMode(context) <= kLoadShareDriver32) {
    if (Value(context, kSetting_rdmOutPaperSize) == kValue_rdmOutPaperSize_SameAsPaper)
      return IsSourcePaperWithin32BitLimit(context);
    return IsOutputPaperWithin32BitLimit(context);
  }
  return IsOutputPaperWithinDotLimit(context) && IsScaledPaperWithinDotLimit(context);
}

}  // namespace

INT_PTR GetPrintQualityValue(PrinterContext* context) { return Read(context, kSetting_dmPrintQuality); }
INT_PTR GetResolutionW(PrinterContext* context) { return Read(context, kSetting_rdmDstResolutionW); }
INT_PTR GetResolutionH(PrinterContext* context) { return Read(context, kSetting_rdmDstResolutionH); }

void SetPrintQualityValue(INT_PTR value, PrinterContext* context) {
  Write(context, kSetting_dmPrintQuality, value);
}
void SetYResolutionValue(INT_PTR value, PrinterContext* context) {
  Write(context, kSetting_dmYResolution, value);
}
void SetResolutionWValue(INT_PTR value, PrinterContext* context) {
  Write(context, kSetting_rdmDstResolutionW, value);
}
void SetResolutionHValue(INT_PTR value, PrinterContext* context) {
  Write(context, kSetting_rdmDstResolutionH, value);
}

// Print quality leads here and the balance macro is updated as well; SyncResolutionFromWidth
// starts from the width and leaves the macro alone.
void SyncResolutionFromPrintQuality(DEVMODEW*, PrinterContext* context) {
  INT_PTR resolution = GetPrintQualityValue(context);
  SetYResolutionValue(resolution, context);
  SetResolutionWValue(resolution, context);
  SetResolutionHValue(resolution, context);
  SetBalanceMacroForResolution(static_cast<LONG>(resolution), context);
}

void SyncResolutionFromWidth(DEVMODEW*, PrinterContext* context) {
  INT_PTR resolution = GetResolutionW(context);
  SetResolutionHValue(resolution, context);
  SetPrintQualityValue(resolution, context);
  SetYResolutionValue(resolution, context);
}

LONG GetModelForcedResolution(PrinterContext*) { return 0; }

const ResolutionRow* FindResolutionRow(WORD resolutionId) {
  if (resolutionId == 0) return nullptr;
  // The table ends at a row with id 0, which is why id 0 is turned away before the search.
  for (const ResolutionRow* row = GetResolutionTable(); row && row->id; ++row)
    if (row->id == resolutionId) return row;
  return nullptr;
}

namespace {

// A lock naming no resolution row has nothing to impose: it acts as no lock.
const ResolutionRow* LockedRow(PrinterContext* context) {
  if (!IsResolutionLocked(context)) return nullptr;
  return FindResolutionRow(static_cast<WORD>(GetItemValue(context, kSetting_rdmLockDstResolutionBoth)));
}

// The answer on the settings as they stand, with the lock's rule against the old value.
WORD JudgeResolutionDown(PrinterContext* context, const ResolutionRow* locked, INT_PTR old, int strict) {
  WORD answer = PageFits(context) ? 0 : static_cast<WORD>(kReducedDpi);
  if (!locked) return answer;
  auto old16 = static_cast<int16_t>(old);
  auto answer16 = static_cast<int16_t>(answer);
  auto locked16 = static_cast<int16_t>(locked->xDpi);
  // Under a lock, a drop that changes nothing is reported as 0. Strict mode also ignores an answer
  // above the old value: with old 300 and answer 600 it gives 0, while the other mode goes on and,
  // with a 1200 lock, returns 600.
  if ((strict == 1 && old16 <= answer16) || (strict != 1 && old16 == answer16)) return 0;
  // A lock below the answer replaces it: old 1200, answer 600 and a lock of 300 give 300.
  if (locked16 < answer16) return locked->xDpi;
  return answer;
}

WORD ResolutionSetting(int fromWidth) {
  return fromWidth ? kSetting_rdmDstResolutionW : kSetting_dmPrintQuality;
}

// 1 when no drop to 600 dpi is needed. The paper checks of the re-derivation may run a rule that
// reads this condition again; that read answers what the settings said when this one started,
// judged without writing anything.
LONG ResolutionOverCheck(PrinterContext* context) {
  ContextWorkArea* area = context ? context->workArea : nullptr;
  if (!area) return GetResolutionDownExact(context, 1) == 0 ? 1 : 0;
  if (area->resolutionCheckBusy) return area->resolutionCheckAtStart;
  const ResolutionRow* locked = LockedRow(context);
  INT_PTR old = GetItemValue(context, ResolutionSetting(1));
  // Stored before the busy flag is raised, so a nested read finds a valid answer. The lock and the
  // old value are also read first, because the full check overwrites the resolution.
  area->resolutionCheckAtStart = JudgeResolutionDown(context, locked, old, 1) == 0 ? 1 : 0;
  area->resolutionCheckBusy = 1;
  // This is more than a query: it leaves the resolution and paper dot settings re-derived. The
  // flag has to stay raised for the whole call and be lowered after it.
  LONG answer = GetResolutionDownExact(context, 1) == 0 ? 1 : 0;
  area->resolutionCheckBusy = 0;
  return answer;
}

}  // namespace

WORD ComputeResolutionDown(PrinterContext* context, int fromWidth, int strict) {
  BYTE* image = context ? context->settingsImage : nullptr;
  auto* devmode = reinterpret_cast<DEVMODEW*>(image);
  // Taken before anything is written, because the paper sync below changes the length and width
  // bits that choose the source path.
  DWORD fields = image ? DevmodeFields(image) : 0;
  WORD resolutionSetting = ResolutionSetting(fromWidth);
  const ResolutionRow* locked = LockedRow(context);
  INT_PTR old = 0;
  if (locked) {
    old = GetItemValue(context, resolutionSetting);
    SetItemValue(context, resolutionSetting, locked->xDpi);
  }
  if (fromWidth)
    SyncResolutionFromWidth(devmode, context);
  else
    SyncResolutionFromPrintQuality(devmode, context);
  constexpr DWORD kPaperBoth = kDmPaperLength | kDmPaperWidth;
  if (!fromWidth && image && (fields & kPaperBoth) == kPaperBoth)
    SyncSourcePaperFromDevmode(devmode, context);
  else
    SyncSourcePaper(static_cast<LONG>(GetItemValue(context, kSetting_dmPaperSize)), kSetting_dmPaperSize,
                    context, devmode);
  // Comes after the source sync, since an output that follows the source copies its dots. Both
  // need the resolution settled first, and the judgement below reads the dots they leave.
  SyncOutputPaper(static_cast<LONG>(GetItemValue(context, kSetting_rdmOutPaperSize)),
                  kSetting_rdmOutPaperSize, context, devmode);
  return JudgeResolutionDown(context, locked, old, strict);
}

WORD GetResolutionDown(PrinterContext* context, int fromWidth) {
  return ComputeResolutionDown(context, fromWidth, 0);
}

WORD GetResolutionDownExact(PrinterContext* context, int fromWidth) {
  return ComputeResolutionDown(context, fromWidth, 1);
}

int IsOutputPaperWithinDotLimit(PrinterContext* context) {
  return BothWithin(context, kSetting_rdmDstPaperWidthDot, kSetting_rdmDstPaperLengthDot, kDotLimit16) ? 1
                                                                                                       : 0;
}

int IsOutputPaperWithin32BitLimit(PrinterContext* context) {
  return BothWithin(context, kSetting_rdmDstPaperWidthDot, kSetting_rdmDstPaperLengthDot, kDotLimit32) ? 1
                                                                                                       : 0;
}

int IsSourcePaperWithin32BitLimit(PrinterContext* context) {
  return BothWithin(context, kSetting_rdmSrcPaperWidthDot, kSetting_rdmSrcPaperLengthDot, kDotLimit32) ? 1
                                                                                                       : 0;
}

int IsScaledPaperWithinDotLimit(PrinterContext* context) {
  int64_t width = static_cast<int32_t>(GetItemValue(context, kSetting_rdmSrcPaperWidthDot));
  int64_t length = static_cast<int32_t>(GetItemValue(context, kSetting_rdmSrcPaperLengthDot));
  if (GetItemValue(context, kSetting_rdmFuncSelectScale) != 0) {
    int64_t type = Value(context, kSetting_rdmScaleType);
    // Type 2 leaves the source dots unscaled here. Type 1 uses the horizontal percentage for both
    // sides; other types scale each side by its own.
    if (type != 2) {
      int64_t horizontal = static_cast<int16_t>(GetItemValue(context, kSetting_rdmScaleH));
      int64_t vertical =
          type == 1 ? horizontal : static_cast<int16_t>(GetItemValue(context, kSetting_rdmScaleV));
      width = ScaledPercent(width, horizontal);
      length = ScaledPercent(length, vertical);
    }
  } else if (GetItemValue(context, kSetting_rdmFuncSelectNup) != 0 &&
             Value(context, kSetting_rdmNUPPOSTKind) == kPosterKind) {
    int64_t type = Value(context, kSetting_rdmNUPType);
    if (type >= kFirstPosterType) {
      int64_t factor = type - 0x8000;
      // Factor 1 doubles the shorter side, or the length when both are equal: 4961 x 7016 becomes
      // 9922 x 7016. Larger factors multiply both sides, so 3 gives 14883 x 21048.
      if (factor == 1) {
        if (width < length)
          width = Scaled(width, 2);
        else
          length = Scaled(length, 2);
      } else {
        // The factor is checked before multiplying, because a huge one could overflow even the
        // 64-bit product inside Scaled.
        width = factor > INT32_MAX ? kNoFit : Scaled(width, factor);
        length = factor > INT32_MAX ? kNoFit : Scaled(length, factor);
      }
    }
  }
  return (width <= kDotLimit16 && length <= kDotLimit16) ? 1 : 0;
}

// Evaluating the resolution-over condition can rewrite settings, whereas the two automatic ones
// just read them. Ids without a rule give 0.
LONG EvalResolutionCondition(PrinterContext* context, WORD settingId) {
  switch (settingId) {
    case kResolutionOverCheck:
      return ResolutionOverCheck(context);
    case kAutoResolutionDown:
      return AutoResolutionDown(context);
    case kAuto32ResolutionDown:
      return Auto32ResolutionDown(context);
    case kAutoResolution1300Down:
    case kAutoResolution2700Down:
    case kAutoResolution4100Down:
    default:
      return 0;
  }
}
