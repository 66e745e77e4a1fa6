// Paper size (7), output paper size (8), scaling (11), paper rotation (28) and resolution (34).
#include <iterator>
#include <utility>

#include "bus/module_bus.h"
#include "drv/api_frame.h"
#include "foundation/context_image.h"
#include "kolt/koltdrv.h"
#include "settings/capabilities/capabilities.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/item_store.h"
#include "settings/length_units.h"
#include "settings/locks/setting_locks.h"
#include "settings/paper/paper_geometry.h"
#include "settings/paper/resolution.h"
#include "settings/values/value_checks.h"
#include "status/custom_size_range.h"
#include "status/item_fields.h"
#include "status/item_handlers.h"
#include "status/status_support.h"
#include "status/struct_versions.h"
#include "tables/setting_ids.h"

namespace {

// Values of the scale type setting. Zoom uses the horizontal scale alone, independent uses both
// scales, and fit takes neither from the caller because it is derived from the paper.
constexpr DWORD kScaleZoom = 1;
constexpr DWORD kScaleFit = 2;
constexpr DWORD kScaleIndependent = 3;
// The kind handed to syncByKind once a paper or a fit-to-paper scale has changed, so that the
// settings depending on them are brought up to date.
constexpr int kPaperAndScale = 1;

// Set and verify both ask this, so a scale field that the type does not use is neither checked,
// stored nor compared.
bool HasHorizontalScale(DWORD type) { return type == kScaleZoom || type == kScaleIndependent; }

// Narrows the stored value to 32 bits so that it compares directly with a field read by ItemU32; a
// stored -1 becomes 0xFFFFFFFF and equals a field with the same bits.
DWORD Setting(PrinterContext* context, WORD setting) {
  return static_cast<DWORD>(GetItemValue(context, setting));
}

// Both ends belong to the range, so ten paper codes count as stored sizes. They all read their
// dimensions from the one wdmFreeSize width and length pair.
constexpr DWORD kFirstStoredSize = 384;
constexpr DWORD kLastStoredSize = 393;
// The largest size in 0.1 mm that is written to the DEVMODE, 3276 mm. It stays just under 32767,
// the limit of a signed 16-bit field, beyond which a length would read back as negative.
constexpr LONG kShortLimit = 32760;
constexpr int kTryValue = 1;
constexpr DWORD kDmSizePair = kDmPaperLength | kDmPaperWidth;

bool IsStoredSize(DWORD paper) { return paper >= kFirstStoredSize && paper <= kLastStoredSize; }

// Display units (0.1 mm or 0.01 inch) to the stored 1/1200 inch and to the DEVMODE's 0.1 mm,
// and back: a size given in inches is checked and kept in the units of its fields.
LONG DisplayToInch(PrinterContext* context, LONG value) { return SetItemFromDisplayUnits(context, 0, value); }
// A metric display value already is the DEVMODE's 0.1 mm; the way through 1/1200 inch would
// round 2100 down to 2099, and the verify would then refuse the size just stored.
LONG DisplayToTenthMm(PrinterContext* context, LONG value) {
  // Only inch callers take the conversion below: 850 (8.5 inches) becomes 10200 in 1/1200 inch and
  // then 2159 in 0.1 mm.
  if (DisplayUnitFlags(context) == kDisplayTenthMm) return value;
  return InchUnitsToTenthMm(DisplayToInch(context, value), kInchBase);
}
LONG InchToDisplay(PrinterContext* context, LONG value) { return GetItemInDisplayUnits(context, 0, value); }
LONG TenthMmToDisplay(PrinterContext* context, LONG value) {
  return InchToDisplay(context, TenthMmToInchUnits(value, kInchBase));
}

// Writes both dimensions and flips the field bits so that either the paper code or the width and
// length pair is marked as valid, not both. The other field bits are kept.
void SetDevmodeSize(BYTE* devmode, LONG width, LONG length, bool sizeFields) {
  SetDevmodeShort(devmode, kDevmodePaperWidthAt, width);
  SetDevmodeShort(devmode, kDevmodePaperLengthAt, length);
  DWORD fields = DevmodeFields(devmode);
  SetDevmodeFields(
      devmode, sizeFields ? (fields & ~kDmPaperSize) | kDmSizePair : (fields & ~kDmSizePair) | kDmPaperSize);
}

// The custom size of a set: swapped to portrait in the caller's structure, kept in the
// DEVMODE in 0.1 mm (0 with the paper code when it does not fit 16 bits) and in the free-size
// settings in 1/1200 inch. Undone, with code 15, when the model refuses it.
int SetCustomPaper(PrinterContext* context, BYTE* data, BYTE* devmode) {
  LONG width = static_cast<LONG>(ItemU32(data, 8));
  LONG length = static_cast<LONG>(ItemU32(data, 12));
  // The swap is written back to the caller's structure as well, because the verify compares the
  // settings with that structure. A request of 2970 x 2100 is stored, and later compared, as 2100
  // x 2970.
  if (width > length) {
    PutItemU32(data, 8, static_cast<DWORD>(length));
    PutItemU32(data, 12, static_cast<DWORD>(width));
    std::swap(width, length);
  }
  LONG widthTenths = DisplayToTenthMm(context, width);
  LONG lengthTenths = DisplayToTenthMm(context, length);
  // One oversized side is enough to move the whole size out of the DEVMODE. The flag set here
  // tells the verify and the getters which of the two places holds the real size.
  bool shortOver = widthTenths > kShortLimit || lengthTenths > kShortLimit;
  SetItemValue(context, kSetting_rdmFuncSelectFreeShortOver, shortOver ? 1 : 0);
  // Everything the undo needs is read before the first write to the DEVMODE size and the free-size
  // settings. The field bits are saved too, since SetDevmodeSize changes them along with the
  // numbers.
  SHORT oldWidth = DevmodeShort(devmode, kDevmodePaperWidthAt);
  SHORT oldLength = DevmodeShort(devmode, kDevmodePaperLengthAt);
  DWORD oldFields = DevmodeFields(devmode);
  INT_PTR oldFreeWidth = GetItemValue(context, kSetting_rdmPaperFreeSizeWidth);
  INT_PTR oldFreeLength = GetItemValue(context, kSetting_rdmPaperFreeSizeLength);
  // A side of 40000 (4 m) takes the first branch: the DEVMODE gets zeros with the paper code
  // marked. A 2100 x 2970 size takes the second, where the mask changes nothing because both
  // values fit 16 bits.
  if (shortOver)
    SetDevmodeSize(devmode, 0, 0, false);
  else
    SetDevmodeSize(devmode, widthTenths & 0xFFFF, lengthTenths & 0xFFFF, true);
  // Written in both cases. For an oversized paper these two settings are the only record of the
  // size, and GetPaperSizeItem reads them back when the flag is set.
  SetItemValue(context, kSetting_rdmPaperFreeSizeWidth, DisplayToInch(context, width));
  SetItemValue(context, kSetting_rdmPaperFreeSizeLength, DisplayToInch(context, length));
  // The condition receives nothing but the context, so it can only judge values that are already
  // stored. That is why the size is written first and taken back on refusal; zero means the size
  // may stay.
  if (!paperCondition883(context)) return 1;
  SetDevmodeShort(devmode, kDevmodePaperWidthAt, oldWidth);
  SetDevmodeShort(devmode, kDevmodePaperLengthAt, oldLength);
  SetDevmodeFields(devmode, oldFields);
  SetItemValue(context, kSetting_rdmPaperFreeSizeWidth, oldFreeWidth);
  SetItemValue(context, kSetting_rdmPaperFreeSizeLength, oldFreeLength);
  // The caller restores the paper code itself, as it was changed before this function was entered.
  setApiLastError(HandleOfContext(context), KOLTDRV_ERROR_CONFLICT);
  return -1;
}

}  // namespace

// ---- Paper size ------------------------------------------------------------------------------

int SetPaperSizeItem(PrinterContext* context, DWORD id, BYTE* data, BYTE*, int) {
  // The checks come first and the writes after them, so a request refused for its version, paper
  // code, lock, range or orientation leaves the paper settings as they were. The result is 1 when
  // stored and -1 when refused.
  DWORD version = EffectiveVersion(id, ItemU32(data, 0));
  BYTE* devmode = GetContextDevmode(context);
  if (!UsableVersionRow(id, version) || !devmode) return -1;
  DWORD paper = ItemU32(data, 4);
  if (!IsValueAccepted(context, kSetting_dmPaperSize, paper)) return -1;
  // The lock test runs only in builds with the lock feature and only while some setting is locked.
  // A nonzero answer from trySetUnlessAlert refuses the paper.
  if (IsBuildFeatureOn(context, kBuildFeatureLocks, 0) && IsAnySettingLocked(context) &&
      trySetUnlessAlert(context, kSetting_dmPaperSize, kMessage_LockPaperSizeFree, paper, kTryValue))
    return -1;
  DWORD orientation = ItemU32(data, 16);
  // The size fields count only for the user-defined paper; for any other code whatever stands at
  // offsets 8 and 12 is ignored.
  if (paper == kValue_dmPaperSize_UserSize) {
    LONG width = static_cast<LONG>(ItemU32(data, 8));
    LONG length = static_cast<LONG>(ItemU32(data, 12));
    // The range is tested in 0.1 mm whatever the caller's display unit, and on the sides in the
    // order given, since the swap to portrait happens later in SetCustomPaper.
    if (!isCustomSizeInRange(context, DisplayToTenthMm(context, width), DisplayToTenthMm(context, length)))
      return -1;
    // The orientation field is read only from version 2 on; a version 1 caller's value at offset
    // 16 is neither checked nor stored.
    if (version >= 2 && !IsValueAccepted(context, kSetting_rdmPaperFreeSizeOrient, orientation)) return -1;
  }
  // The paper code must be in place before SetCustomPaper runs its condition on the stored
  // settings, so the old code is kept here to put back if the size is refused.
  INT_PTR oldPaper = GetItemValue(context, kSetting_dmPaperSize);
  SetItemValue(context, kSetting_dmPaperSize, paper);
  if (paper == kValue_dmPaperSize_UserSize) {
    if (SetCustomPaper(context, data, devmode) != 1) {
      SetItemValue(context, kSetting_dmPaperSize, oldPaper);
      return -1;
    }
    // Stored only after the size was accepted, so a refusal needs no undo for the orientation.
    if (version >= 2) SetItemValue(context, kSetting_rdmPaperFreeSizeOrient, orientation);
  } else {
    // A paper with a code of its own clears the width and length bits; left set, they would still
    // announce the custom size of an earlier request.
    SetDevmodeFields(devmode, (DevmodeFields(devmode) & ~kDmSizePair) | kDmPaperSize);
  }
  // Runs last because the dependent settings are derived from the paper just stored.
  syncByKind(context, kPaperAndScale);
  return 1;
}

// Expects the structure as the set left it, with a landscape size already turned to portrait; the
// untouched request would fail the comparison.
int VerifyPaperSizeItem(PrinterContext* context, DWORD id, BYTE* data, BYTE*, int) {
  DWORD paper = ItemU32(data, 4);
  if (Setting(context, kSetting_dmPaperSize) != paper) return -1;
  // For papers other than the user-defined one the code alone decides.
  if (paper != kValue_dmPaperSize_UserSize) return 1;
  LONG width = static_cast<LONG>(ItemU32(data, 8));
  LONG length = static_cast<LONG>(ItemU32(data, 12));
  // The DEVMODE comparison is skipped for an oversized paper, where SetCustomPaper stored zeros
  // instead of the size. The free-size settings below are compared in both cases.
  if (GetItemValue(context, kSetting_rdmFuncSelectFreeShortOver) == 0 &&
      (GetItemValue(context, kSetting_dmPaperWidth) != DisplayToTenthMm(context, width) ||
       GetItemValue(context, kSetting_dmPaperLength) != DisplayToTenthMm(context, length)))
    return -1;
  // The caller's numbers go through the same DisplayToInch conversion as in the set, so rounding
  // affects both sides equally.
  if (GetItemValue(context, kSetting_rdmPaperFreeSizeWidth) != DisplayToInch(context, width) ||
      GetItemValue(context, kSetting_rdmPaperFreeSizeLength) != DisplayToInch(context, length))
    return -1;
  if (EffectiveVersion(id, ItemU32(data, 0)) >= 2 &&
      Setting(context, kSetting_rdmPaperFreeSizeOrient) != ItemU32(data, 16))
    return -1;
  return 1;
}

// With a null buffer it returns the byte count, so a caller can ask for the size first. The
// version is tested before that, so an unusable one fails even for a size query.
int GetPaperSizeItem(PrinterContext* context, DWORD id, BYTE* out, DWORD version) {
  if (!UsableVersionRow(id, version)) {
    setApiLastError(HandleOfContext(context), KOLTDRV_ERROR_VERSION);
    return -1;
  }
  if (!out) return kSimpleItemBytes;
  DWORD paper = Setting(context, kSetting_dmPaperSize);
  // The DEVMODE size is the starting value and stands unless the paper is oversized; the branches
  // below then replace it from the settings in 1/1200 inch.
  LONG width = TenthMmToDisplay(context, static_cast<LONG>(GetItemValue(context, kSetting_dmPaperWidth)));
  LONG length = TenthMmToDisplay(context, static_cast<LONG>(GetItemValue(context, kSetting_dmPaperLength)));
  DWORD orientation = 0;
  bool shortOver = GetItemValue(context, kSetting_rdmFuncSelectFreeShortOver) != 0;
  if (shortOver && paper == kValue_dmPaperSize_UserSize) {
    width = InchToDisplay(context, static_cast<LONG>(GetItemValue(context, kSetting_rdmPaperFreeSizeWidth)));
    length =
        InchToDisplay(context, static_cast<LONG>(GetItemValue(context, kSetting_rdmPaperFreeSizeLength)));
  } else if (shortOver && IsStoredSize(paper)) {
    width = InchToDisplay(context, static_cast<LONG>(GetItemValue(context, kSetting_wdmFreeSizeWidth)));
    length = InchToDisplay(context, static_cast<LONG>(GetItemValue(context, kSetting_wdmFreeSizeLength)));
  }
  // A version 1 caller, or a paper that is neither user-defined nor a stored size, gets
  // orientation 0.
  if (EffectiveVersion(id, version) >= 2) {
    if (paper == kValue_dmPaperSize_UserSize) orientation = Setting(context, kSetting_rdmPaperFreeSizeOrient);
    if (IsStoredSize(paper)) orientation = Setting(context, kSetting_wdmSrcFreeSizeOrient);
  }
  PutItemU32(out, 4, paper);
  PutItemU32(out, 8, static_cast<DWORD>(width));
  PutItemU32(out, 12, static_cast<DWORD>(length));
  PutItemU32(out, 16, orientation);
  return kSimpleItemBytes;
}

// ---- Output paper size -----------------------------------------------------------------------

namespace {

// The output paper code for a custom size, which takes its dimensions from the rdmPrintFreeSize
// settings instead of a paper description.
constexpr DWORD kCustomOutput = 448;

// Passes only on the exact result kCheckValid; every other outcome of the option check counts as a
// refusal.
bool PlainlyValid(PrinterContext* context, WORD setting, DWORD value) {
  return CheckOptionValueById(FindItemById(context, setting), setting, value, context) == kCheckValid;
}

// Both values must already be in display units, as nothing is converted here.
void PutSize(BYTE* out, LONG width, LONG length) {
  PutItemU32(out, 8, static_cast<DWORD>(width));
  PutItemU32(out, 12, static_cast<DWORD>(length));
}

// Meant for settings held in 1/1200 inch; a DEVMODE size in 0.1 mm has to go through
// TenthMmToDisplay instead.
LONG SettingInDisplay(PrinterContext* context, WORD setting) {
  return InchToDisplay(context, static_cast<LONG>(GetItemValue(context, setting)));
}

// The size an output paper reports: the input paper's for "same as input", the custom output
// size, or the description's size of the paper (turned in landscape), in display units.
void ReportOutputSize(PrinterContext* context, DWORD paper, DWORD version, BYTE* out) {
  // The input paper matters only for "same as input", where the oversize flag selects the source
  // in the same way as in GetPaperSizeItem.
  DWORD input = Setting(context, kSetting_dmPaperSize);
  bool shortOver = GetItemValue(context, kSetting_rdmFuncSelectFreeShortOver) != 0;
  if (paper == kValue_rdmOutPaperSize_SameAsPaper) {
    if (shortOver && input == kValue_dmPaperSize_UserSize)
      PutSize(out, SettingInDisplay(context, kSetting_rdmPaperFreeSizeWidth),
              SettingInDisplay(context, kSetting_rdmPaperFreeSizeLength));
    else if (shortOver && IsStoredSize(input))
      PutSize(out, SettingInDisplay(context, kSetting_wdmFreeSizeWidth),
              SettingInDisplay(context, kSetting_wdmFreeSizeLength));
    else
      PutSize(out, TenthMmToDisplay(context, static_cast<LONG>(GetItemValue(context, kSetting_dmPaperWidth))),
              TenthMmToDisplay(context, static_cast<LONG>(GetItemValue(context, kSetting_dmPaperLength))));
    return;
  }
  if (paper == kCustomOutput) {
    PutSize(out, SettingInDisplay(context, kSetting_rdmPrintFreeSizeWidth),
            SettingInDisplay(context, kSetting_rdmPrintFreeSizeLength));
    // Offset 16 is written only here and for stored sizes; on the other paths the zero that
    // GetOutputPaperItem put there remains.
    if (version >= 3) PutItemU32(out, 16, Setting(context, kSetting_rdmPrintFreeSizeOrient));
    return;
  }
  if (IsStoredSize(paper)) {
    PutSize(out, SettingInDisplay(context, kSetting_wdmFreeSizeWidth),
            SettingInDisplay(context, kSetting_wdmFreeSizeLength));
    if (version >= 3) PutItemU32(out, 16, Setting(context, kSetting_wdmSrcFreeSizeOrient));
    return;
  }
  // Zeroed first so that the fields have defined values before the lookup. The setting id tells
  // the lookup to measure the output paper, and its 0.1 mm result is converted for the caller.
  PaperSizePair size = {};
  GetPaperDimensions(context, &size, kSetting_rdmOutPaperSize);
  PutSize(out, TenthMmToDisplay(context, size.width), TenthMmToDisplay(context, size.length));
}

}  // namespace

int SetOutputPaperItem(PrinterContext* context, DWORD id, BYTE* data, BYTE*, int) {
  DWORD version = EffectiveVersion(id, ItemU32(data, 0));
  if (!UsableVersionRow(id, version)) return -1;
  DWORD paper = ItemU32(data, 4);
  if (!IsValueAccepted(context, kSetting_rdmOutPaperSize, paper)) return -1;
  // "Same as input" needs only the first test; a real output paper must also pass the stricter
  // option check.
  if (paper != kValue_rdmOutPaperSize_SameAsPaper && !PlainlyValid(context, kSetting_rdmOutPaperSize, paper))
    return -1;
  bool custom = paper == kCustomOutput;
  // Converted before the checks because the free-size settings are tested and stored in 1/1200
  // inch: 850 in hundredths of an inch becomes 10200. The results are used only for the custom
  // code.
  auto width = static_cast<DWORD>(DisplayToInch(context, static_cast<LONG>(ItemU32(data, 8))));
  auto length = static_cast<DWORD>(DisplayToInch(context, static_cast<LONG>(ItemU32(data, 12))));
  DWORD orientation = ItemU32(data, 16);
  // A custom size needs version 2 for its dimensions and version 3 for its orientation, so version
  // 1 is refused outright and version 2 passes without an orientation check.
  if (custom && (version < 2 || !PlainlyValid(context, kSetting_rdmPrintFreeSizeWidth, width) ||
                 !PlainlyValid(context, kSetting_rdmPrintFreeSizeLength, length) ||
                 (version >= 3 && !IsValueAccepted(context, kSetting_rdmPrintFreeSizeOrient, orientation))))
    return -1;
  // Saved for the undo below, which is needed because the paper condition can only be asked once
  // the new values are stored.
  INT_PTR oldPaper = GetItemValue(context, kSetting_rdmOutPaperSize);
  INT_PTR oldWidth = GetItemValue(context, kSetting_rdmPrintFreeSizeWidth);
  INT_PTR oldLength = GetItemValue(context, kSetting_rdmPrintFreeSizeLength);
  SetItemValue(context, kSetting_rdmOutPaperSize, paper);
  if (custom) {
    SetItemValue(context, kSetting_rdmPrintFreeSizeWidth, width);
    SetItemValue(context, kSetting_rdmPrintFreeSizeLength, length);
    // Any nonzero answer takes back all three settings and reports a conflict. The orientation is
    // written after this point, so it needs no undo.
    if (paperCondition883(context)) {
      SetItemValue(context, kSetting_rdmOutPaperSize, oldPaper);
      SetItemValue(context, kSetting_rdmPrintFreeSizeWidth, oldWidth);
      SetItemValue(context, kSetting_rdmPrintFreeSizeLength, oldLength);
      setApiLastError(HandleOfContext(context), KOLTDRV_ERROR_CONFLICT);
      return -1;
    }
    if (version >= 3) SetItemValue(context, kSetting_rdmPrintFreeSizeOrient, orientation);
  }
  syncByKind(context, kPaperAndScale);
  return 1;
}

int VerifyOutputPaperItem(PrinterContext* context, DWORD id, BYTE* data, BYTE*, int) {
  DWORD paper = ItemU32(data, 4);
  if (Setting(context, kSetting_rdmOutPaperSize) != paper) return -1;
  DWORD version = EffectiveVersion(id, ItemU32(data, 0));
  // Dimensions are compared only if the set could store them: for another paper code or version 1,
  // the matching code is enough.
  if (paper != kCustomOutput || version < 2) return 1;
  if (SettingInDisplay(context, kSetting_rdmPrintFreeSizeWidth) != static_cast<LONG>(ItemU32(data, 8)) ||
      SettingInDisplay(context, kSetting_rdmPrintFreeSizeLength) != static_cast<LONG>(ItemU32(data, 12)))
    return -1;
  // The conditional operator binds last: the result is 1 for a version below 3 or a matching
  // orientation, otherwise -1.
  return version < 3 || Setting(context, kSetting_rdmPrintFreeSizeOrient) == ItemU32(data, 16) ? 1 : -1;
}

int GetOutputPaperItem(PrinterContext* context, DWORD id, BYTE* out, DWORD version) {
  // The raw version is still what UsableVersionRow is asked about; the effective one decides which
  // fields are filled.
  DWORD effective = EffectiveVersion(id, version);
  DWORD paper = Setting(context, kSetting_rdmOutPaperSize);
  // A custom output size cannot be told in version 1.
  if (!UsableVersionRow(id, version) || (paper == kCustomOutput && effective == 1)) {
    setApiLastError(HandleOfContext(context), KOLTDRV_ERROR_VERSION);
    return -1;
  }
  if (!out) return kSimpleItemBytes;
  PutItemU32(out, 4, paper);
  // Cleared up front because ReportOutputSize writes an orientation only for some papers and only
  // from version 3.
  PutItemU32(out, 16, 0);
  // A version 1 caller gets the paper code and the zero orientation, while offsets 8 and 12 stay
  // untouched.
  if (effective >= 2) ReportOutputSize(context, paper, effective, out);
  return kSimpleItemBytes;
}

// ---- Scaling ---------------------------------------------------------------------------------

int SetScalingItem(PrinterContext* context, DWORD id, BYTE* data, BYTE*, int) {
  DWORD version = EffectiveVersion(id, ItemU32(data, 0));
  if (!UsableVersionRow(id, version)) return -1;
  WORD key = findStatusKey(static_cast<int32_t>(id), nullptr);
  DWORD on = ItemU32(data, kFunctionSwitchAt);
  // Switching the function off writes the switch alone: the other fields are not checked, and the
  // stored scale survives for the next time it is switched on.
  if (key && on == 0) {
    SetItemValue(context, key, 0);
    return 1;
  }
  DWORD type = ItemU32(data, 4);
  DWORD horizontal = ItemU32(data, 8);
  DWORD vertical = ItemU32(data, 12);
  DWORD centering = ItemU32(data, 16);
  // All fields are checked before the first one is written, so a refused request changes nothing.
  // Only the scales that the type uses are looked at.
  if (!IsValueAccepted(context, kSetting_rdmScaleType, type)) return -1;
  if (HasHorizontalScale(type) && !IsValueAccepted(context, kSetting_rdmScaleH, horizontal)) return -1;
  if (type == kScaleIndependent && !IsValueAccepted(context, kSetting_rdmScaleV, vertical)) return -1;
  if (version >= 2 && !IsValueAccepted(context, kSetting_rdmScaleCentering, centering)) return -1;
  SetItemValue(context, kSetting_rdmScaleType, type);
  if (HasHorizontalScale(type)) {
    SetItemValue(context, kSetting_rdmScaleH, horizontal);
    if (type == kScaleIndependent) SetItemValue(context, kSetting_rdmScaleV, vertical);
    if (version >= 2) SetItemValue(context, kSetting_rdmScaleCentering, centering);
  }
  // The switch goes on after the values it activates, and the caller's nonzero value is stored as
  // it came.
  if (key) SetItemValue(context, key, on);
  // Only fit depends on the paper and needs deriving; the other two types keep the scales just
  // given.
  if (type == kScaleFit) syncByKind(context, kPaperAndScale);
  return 1;
}

int VerifyScalingItem(PrinterContext* context, DWORD id, BYTE* data, BYTE*, int) {
  WORD key = findStatusKey(static_cast<int32_t>(id), nullptr);
  if (!key) return -1;
  // A request to switch off passes without a comparison, as the set wrote none of the scale fields
  // for it.
  if (ItemU32(data, kFunctionSwitchAt) == 0) return 1;
  // The switch is tested for being on, not for equality with the caller's value.
  if (Setting(context, key) == 0) return -1;
  DWORD type = ItemU32(data, 4);
  DWORD version = EffectiveVersion(id, ItemU32(data, 0));
  bool same = Setting(context, kSetting_rdmScaleType) == type &&
              (!HasHorizontalScale(type) || Setting(context, kSetting_rdmScaleH) == ItemU32(data, 8)) &&
              (type != kScaleIndependent || Setting(context, kSetting_rdmScaleV) == ItemU32(data, 12)) &&
              (version < 2 || Setting(context, kSetting_rdmScaleCentering) == ItemU32(data, 16));
  return same ? 1 : -1;
}

int GetScalingItem(PrinterContext* context, DWORD id, BYTE* out, DWORD version) {
  if (!UsableVersionRow(id, version)) {
    setApiLastError(HandleOfContext(context), KOLTDRV_ERROR_VERSION);
    return -1;
  }
  if (!out) return kSimpleItemBytes;
  // A fit-to-paper scale follows the paper: derive it before it is reported.
  if (Setting(context, kSetting_rdmScaleType) == kScaleFit) syncByKind(context, kPaperAndScale);
  // The scales are reported whatever the type, so for zoom the vertical one is simply the value
  // last stored.
  PutItemU32(out, 4, Setting(context, kSetting_rdmScaleType));
  PutItemU32(out, 8, Setting(context, kSetting_rdmScaleH));
  PutItemU32(out, 12, Setting(context, kSetting_rdmScaleV));
  if (EffectiveVersion(id, version) >= 2) PutItemU32(out, 16, Setting(context, kSetting_rdmScaleCentering));
  // Read directly from the setting that the status-key map gives for item 11, the same one the set
  // reaches through findStatusKey.
  PutItemU32(out, kFunctionSwitchAt, Setting(context, kSetting_rdmFuncSelectScale));
  return kSimpleItemBytes;
}

// ---- Paper rotation --------------------------------------------------------------------------

namespace {

// In rotation mode 2 the rotation value itself is used; in mode 1 a version 3 request carries
// layouts instead.
constexpr DWORD kRotationByMode = 2;
constexpr DWORD kRotationLayouts = 1;
// Bits for IsSettingSelectable: 1 tests for disabled and 2 for hidden, so 3 asks for both.
constexpr int kBothTests = 3;
constexpr int kDisabledTest = 1;

// Runs parallel to LayoutAt, the entry at an index being stored at the offset with that index: the
// N-up layout at 12, the book layout at 16. Both arrays must grow together.
const WORD LayoutSettings[] = {kSetting_rdmNupLayout, kSetting_rdmBookLayout};
constexpr DWORD LayoutAt[] = {12, 16};

// Writes only an accepted value, so a false result means that this setting is unchanged.
bool CheckAndSet(PrinterContext* context, WORD setting, DWORD value) {
  if (!IsValueAccepted(context, setting, value)) return false;
  SetItemValue(context, setting, value);
  return true;
}

}  // namespace

int SetPaperRotationItem(PrinterContext* context, DWORD id, BYTE* data, BYTE*, int) {
  DWORD version = EffectiveVersion(id, ItemU32(data, 0));
  if (!UsableVersionRow(id, version)) return -1;
  DWORD rotation = ItemU32(data, 4);
  DWORD mode = ItemU32(data, 8);
  // Version 1 knows only the rotation, so the mode field is neither checked nor stored.
  if (version == 1) return CheckAndSet(context, kSetting_rdmExtOutputPaperRotation, rotation) ? 1 : -1;
  if (!IsValueAccepted(context, kSetting_rdmRotationMode, mode)) return -1;
  // Version 2 always stores the mode and adds the rotation only for mode 2; version 3 behaves the
  // same in mode 2. The rotation goes first, so its refusal leaves the old mode in place.
  if (version == 2 || mode == kRotationByMode) {
    if (mode == kRotationByMode && !CheckAndSet(context, kSetting_rdmExtOutputPaperRotation, rotation))
      return -1;
    SetItemValue(context, kSetting_rdmRotationMode, mode);
    return 1;
  }
  // A version 3 request in any other accepted mode succeeds without storing anything.
  if (mode != kRotationLayouts) return 1;
  SetItemValue(context, kSetting_rdmRotationMode, mode);
  for (size_t i = 0; i < std::size(LayoutSettings); ++i) {
    // A layout that is disabled or hidden is skipped and does not fail the request; only a
    // selectable one with a refused value does.
    if (IsSettingSelectable(context, LayoutSettings[i], 0, kBothTests) &&
        !CheckAndSet(context, LayoutSettings[i], ItemU32(data, LayoutAt[i])))
      return -1;
  }
  return 1;
}

// What the set wrote must hold; a version-3 mode that writes nothing has nothing to compare.
int VerifyPaperRotationItem(PrinterContext* context, DWORD id, BYTE* data, BYTE*, int) {
  DWORD version = EffectiveVersion(id, ItemU32(data, 0));
  DWORD rotation = ItemU32(data, 4);
  DWORD mode = ItemU32(data, 8);
  bool rotationSame = Setting(context, kSetting_rdmExtOutputPaperRotation) == rotation;
  bool modeSame = Setting(context, kSetting_rdmRotationMode) == mode;
  if (version == 1) return rotationSame ? 1 : -1;
  // Tested before the version because mode 2 stores both values in version 2 and version 3 alike.
  if (mode == kRotationByMode) return rotationSame && modeSame ? 1 : -1;
  if (version == 2) return modeSame ? 1 : -1;
  if (mode != kRotationLayouts) return 1;
  if (!modeSame) return -1;
  for (size_t i = 0; i < std::size(LayoutSettings); ++i) {
    // The same filter as in the set, so a layout that was skipped there is not held against the
    // caller here.
    if (IsSettingSelectable(context, LayoutSettings[i], 0, kBothTests) &&
        Setting(context, LayoutSettings[i]) != ItemU32(data, LayoutAt[i]))
      return -1;
  }
  return 1;
}

int GetPaperRotationItem(PrinterContext* context, DWORD id, BYTE* out, DWORD version) {
  if (!UsableVersionRow(id, version)) {
    setApiLastError(HandleOfContext(context), KOLTDRV_ERROR_VERSION);
    return -1;
  }
  if (!out) return kSimpleItemBytes;
  DWORD effective = EffectiveVersion(id, version);
  PutItemU32(out, 4, Setting(context, kSetting_rdmExtOutputPaperRotation));
  if (effective >= 2) PutItemU32(out, 8, Setting(context, kSetting_rdmRotationMode));
  if (effective >= 3) {
    for (size_t i = 0; i < std::size(LayoutSettings); ++i) {
      // Only the disabled test applies here, so a hidden layout is still reported although the set
      // would skip it. For a disabled one the caller's bytes at that offset stay as they were.
      if (IsSettingSelectable(context, LayoutSettings[i], 0, kDisabledTest))
        PutItemU32(out, LayoutAt[i], Setting(context, LayoutSettings[i]));
    }
  }
  return kSimpleItemBytes;
}

// ---- Resolution ------------------------------------------------------------------------------

namespace {

constexpr int kResolutionList = 0;
constexpr int kResolutionValue = 1;

// The resolution kind of the model; -1 (no resolution node) refuses with code 100.
int ResolutionKind(PrinterContext* context) {
  // Callers must treat -1 as a failure whose error code is already set.
  int kind = isResolutionRange(context);
  if (kind == -1) setApiLastError(HandleOfContext(context), KOLTDRV_ERROR_INTERNAL);
  return kind;
}

void SyncFromWidth(PrinterContext* context) {
  SyncResolutionFromWidth(reinterpret_cast<DEVMODEW*>(GetContextDevmode(context)), context);
}

}  // namespace

int SetResolutionItem(PrinterContext* context, DWORD, BYTE* data, BYTE*, int) {
  int kind = ResolutionKind(context);
  DWORD value = ItemU32(data, 4);
  // The first kind takes the resolution number itself; the second takes an id that must be looked
  // up in the resolution table.
  if (kind == kResolutionValue) {
    if (!IsValueAccepted(context, kSetting_rdmDstResolutionBoth, value)) return -1;
    SetItemValue(context, kSetting_rdmDstResolutionBoth, value);
    reapplyResolutionRules(context);
  } else if (kind == kResolutionList) {
    // Only the low 16 bits form the id, so 0x10005 looks up the same row as 5.
    const ResolutionRow* row = FindResolutionRow(static_cast<WORD>(value & 0xFFFF));
    if (!row) {
      setApiLastError(HandleOfContext(context), KOLTDRV_ERROR_INTERNAL);
      return -1;
    }
    // The row's horizontal value stands for the whole resolution: it alone is checked and stored.
    if (!IsValueAccepted(context, kSetting_rdmDstResolutionW, row->xDpi)) return -1;
    SetItemValue(context, kSetting_rdmDstResolutionW, row->xDpi);
  } else {
    return -1;
  }
  // Shared by both kinds and last in order, since it carries the stored resolution into the
  // DEVMODE.
  SyncFromWidth(context);
  return 1;
}

int GetResolutionItem(PrinterContext* context, DWORD, BYTE* out, DWORD) {
  int kind = ResolutionKind(context);
  // Comes before the size query, so a model without a resolution node fails even with a null
  // buffer.
  if (kind == -1) return -1;
  if (!out) return kSimpleItemBytes;
  if (kind == kResolutionValue) {
    PutItemU32(out, 4, Setting(context, kSetting_rdmDstResolutionBoth));
    return kSimpleItemBytes;
  }
  auto dpi = static_cast<WORD>(Setting(context, kSetting_rdmDstResolutionW));
  // The stored width is passed for both directions, so only an id with equal horizontal and
  // vertical resolution is sought. Zero means none was found, and the item is refused.
  WORD id = FindResolutionIdByDpi(dpi, dpi);
  if (id == 0) return -1;
  PutItemU32(out, 4, id);
  return kSimpleItemBytes;
}
