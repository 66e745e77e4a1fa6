/*
 * Takes the public fields that an incoming DEVMODE declares in dmFields into a destination DEVMODE
 * and replaces values that fail their check. MergePublicFields drives it: a raw copy of the
 * declared fields, then a check of each field or group, with the description's default or the
 * model's value as fallback. Paper size, sides, orientation and form name are settled together,
 * and print quality passes through several steps that rework the value in the destination. Some
 * fallbacks and size lookups go through the context's items, so the destination has to be the
 * image those items stand for.
 */
#include "settings/devmode/public_merge.h"

#include <cstddef>
#include <cstring>
#include <utility>

#include "bus/module_bus.h"
#include "description/desc_image.h"
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/library_variant.h"
#include "foundation/model_record.h"
#include "foundation/no_op_hooks.h"
#include "kolt/description.h"
#include "persistence/device_store.h"
#include "settings/capabilities/capabilities.h"
#include "settings/defaults/item_defaults.h"
#include "settings/item_store.h"
#include "settings/length_units.h"
#include "settings/paper/free_size_cache.h"
#include "settings/paper/free_size_codes.h"
#include "settings/paper/paper_geometry.h"
#include "settings/paper/resolution.h"
#include "settings/rules/rule_queries.h"
#include "settings/values/command_values.h"
#include "settings/values/value_checks.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"
#include "winsub/spooler.h"
#include "winsub/unaligned.h"

namespace {

// The merge tests both flags together: an incoming length without a width, or the reverse, does
// not count as a custom size.
constexpr DWORD kPaperSides = DM_PAPERLENGTH | DM_PAPERWIDTH;
// The model's scale and copy ranges where the description gives no numeric node.
constexpr LONG kModelScaleMin = 1, kModelScaleMax = 1000;
constexpr LONG kModelCopiesMin = 1;
// Merge flags the print-quality step reads.
constexpr DWORD kMergeQualitySet = 0x2000000 | 0x4;
// rdmUserPrintMacro values that name a user quality set.
constexpr LONG kFirstUserQuality = 32, kLastUserQuality = 39;
// The count includes the terminating zero, so a name keeps at most 31 characters in its 64 bytes.
constexpr DWORD kFormNameChars = 32;

// Model slots of the public-field defaults.
constexpr int kModelSlotDefaultOrientation = kModelSlotFirstPublicDefault;
// The offsets follow the field order of DEVMODEW, which is why 2 and 3 (length and width) and 10
// (y resolution) are left out: those fields have no model default here.
constexpr int kModelSlotDefaultPaperSize = kModelSlotFirstPublicDefault + 1;
constexpr int kModelSlotDefaultScale = kModelSlotFirstPublicDefault + 4;
constexpr int kModelSlotDefaultCopies = kModelSlotFirstPublicDefault + 5;
constexpr int kModelSlotDefaultSource = kModelSlotFirstPublicDefault + 6;
constexpr int kModelSlotDefaultPrintQuality = kModelSlotFirstPublicDefault + 7;
constexpr int kModelSlotDefaultColor = kModelSlotFirstPublicDefault + 8;
constexpr int kModelSlotDefaultDuplex = kModelSlotFirstPublicDefault + 9;
constexpr int kModelSlotDefaultTTOption = kModelSlotFirstPublicDefault + 11;
constexpr int kModelSlotDefaultICMMethod = kModelSlotFirstIcmDefault;
constexpr int kModelSlotDefaultICMIntent = kModelSlotFirstIcmDefault + 1;
constexpr int kModelSlotDefaultMediaType = kModelSlotFirstIcmDefault + 2;
constexpr int kModelSlotDefaultDitherType = kModelSlotFirstIcmDefault + 3;

// Fields are reached by byte offset with unaligned loads and stores, so a DEVMODE may start at any
// address.
constexpr size_t kOrientationAt = offsetof(DEVMODEW, dmOrientation);
constexpr size_t kPaperSizeAt = offsetof(DEVMODEW, dmPaperSize);
constexpr size_t kPaperLengthAt = offsetof(DEVMODEW, dmPaperLength);
constexpr size_t kPaperWidthAt = offsetof(DEVMODEW, dmPaperWidth);
constexpr size_t kScaleAt = offsetof(DEVMODEW, dmScale);
constexpr size_t kCopiesAt = offsetof(DEVMODEW, dmCopies);
constexpr size_t kDefaultSourceAt = offsetof(DEVMODEW, dmDefaultSource);
constexpr size_t kPrintQualityAt = offsetof(DEVMODEW, dmPrintQuality);
constexpr size_t kColorAt = offsetof(DEVMODEW, dmColor);
constexpr size_t kDuplexAt = offsetof(DEVMODEW, dmDuplex);
constexpr size_t kYResolutionAt = offsetof(DEVMODEW, dmYResolution);
constexpr size_t kTTOptionAt = offsetof(DEVMODEW, dmTTOption);
constexpr size_t kCollateAt = offsetof(DEVMODEW, dmCollate);
constexpr size_t kFormNameAt = offsetof(DEVMODEW, dmFormName);
constexpr size_t kICMMethodAt = offsetof(DEVMODEW, dmICMMethod);
constexpr size_t kICMIntentAt = offsetof(DEVMODEW, dmICMIntent);
constexpr size_t kMediaTypeAt = offsetof(DEVMODEW, dmMediaType);
// Windows keeps the lower numbers for its predefined media types and leaves 256 and up to drivers.
constexpr DWORD kFirstDriverMediaType = 256;
constexpr size_t kDitherTypeAt = offsetof(DEVMODEW, dmDitherType);

// The fields of the raw copy: their flag, offset and width.
struct RawField {
  DWORD flag;
  size_t at;
  size_t bytes;
};
// The form name is not in the table: MergePaper decides whether it is taken, and a raw copy would
// overwrite the destination's name that TakeFormName tests first.
constexpr RawField kRawFields[] = {
    {DM_ORIENTATION, kOrientationAt, 2},
    {DM_PAPERSIZE, kPaperSizeAt, 2},
    {DM_PAPERLENGTH, kPaperLengthAt, 2},
    {DM_PAPERWIDTH, kPaperWidthAt, 2},
    {DM_SCALE, kScaleAt, 2},
    {DM_COPIES, kCopiesAt, 2},
    {DM_DEFAULTSOURCE, kDefaultSourceAt, 2},
    {DM_PRINTQUALITY, kPrintQualityAt, 2},
    {DM_COLOR, kColorAt, 2},
    {DM_DUPLEX, kDuplexAt, 2},
    {DM_YRESOLUTION, kYResolutionAt, 2},
    {DM_TTOPTION, kTTOptionAt, 2},
    {DM_COLLATE, kCollateAt, 2},
    {DM_ICMMETHOD, kICMMethodAt, 4},
    {DM_ICMINTENT, kICMIntentAt, 4},
    {DM_MEDIATYPE, kMediaTypeAt, 4},
    {DM_DITHERTYPE, kDitherTypeAt, 4},
};

// The load extends the sign, so the 16-bit value 0xFFFC comes back as -4 and reaches a check as
// 0xFFFFFFFC. SetShort keeps the low 16 bits alone.
LONG Short(const BYTE* devmode, size_t at) { return winsub::LoadI16(devmode + at); }
void SetShort(BYTE* devmode, size_t at, LONG value) {
  winsub::StoreU16(devmode + at, static_cast<uint16_t>(value));
}
DWORD Word(const BYTE* devmode, size_t at) { return winsub::LoadU32(devmode + at); }
void SetWord(BYTE* devmode, size_t at, DWORD value) { winsub::StoreU32(devmode + at, value); }
DWORD Fields(const BYTE* devmode) { return Word(devmode, offsetof(DEVMODEW, dmFields)); }
void SetFields(BYTE* devmode, DWORD fields) { SetWord(devmode, offsetof(DEVMODEW, dmFields), fields); }
void AddFields(BYTE* devmode, DWORD flags) { SetFields(devmode, Fields(devmode) | flags); }
void DropFields(BYTE* devmode, DWORD flags) { SetFields(devmode, Fields(devmode) & ~flags); }

LONG ModelDefault(PrinterContext* context, int slot) {
  return static_cast<LONG>(ModelRecordNumber(context, slot));
}

// A failed field takes its description default when the description has its node, else the
// model's value.
void ResetOrModel(BYTE* destination, PrinterContext* context, WORD settingId, size_t at, int slot) {
  // The first branch resets the item through the context and does not touch the destination
  // pointer. The rejected raw value is overwritten just because both stand for the same image.
  if (DescItemNode(settingId, context))
    ResetItemToDefault(context, FindItemById(context, settingId));
  else
    SetShort(destination, at, ModelDefault(context, slot));
}

using FieldCheck = int (*)(WORD, DWORD, PrinterContext*);

// A short field: the incoming value when the check accepts it, else the description default
// or the model's; the flag is set either way.
void MergeCheckedShort(BYTE* destination, const BYTE* incoming, PrinterContext* context, WORD settingId,
                       size_t at, int slot, DWORD flag, FieldCheck check) {
  LONG value = Short(incoming, at);
  if (check(settingId, static_cast<DWORD>(value), context))
    SetShort(destination, at, value);
  else
    ResetOrModel(destination, context, settingId, at, slot);
  AddFields(destination, flag);
}

// A short field that falls back to the model's value alone.
void MergeOrModelShort(BYTE* destination, const BYTE* incoming, PrinterContext* context, WORD settingId,
                       size_t at, int slot, FieldCheck check) {
  // The flag is left to the caller, which declares duplex and color even when the model's value
  // was used.
  LONG value = Short(incoming, at);
  SetShort(destination, at,
           check(settingId, static_cast<DWORD>(value), context) ? value : ModelDefault(context, slot));
}

// A 32-bit field: the incoming value with its flag set, or the model's value with the flag
// left as it is.
void MergeOrModelWord(BYTE* destination, const BYTE* incoming, PrinterContext* context, WORD settingId,
                      size_t at, int slot, DWORD flag, FieldCheck check) {
  DWORD value = Word(incoming, at);
  if (check(settingId, value, context)) {
    SetWord(destination, at, value);
    AddFields(destination, flag);
  } else {
    // When the destination already had the flag, the model's value is now the declared one.
    SetWord(destination, at, static_cast<DWORD>(ModelDefault(context, slot)));
  }
}

// A numeric field inside the range of its numeric node (with value data), else the model's.
void MergeRanged(BYTE* destination, const BYTE* incoming, PrinterContext* context, WORD settingId, size_t at,
                 int slot, LONG modelMin, LONG modelMax) {
  // A value outside the range is replaced by the model's default, not pulled to the nearest end as
  // IntoNodeRange does. With a node range of 25 to 400, 400 is kept and 401 becomes the default.
  LONG value = Short(incoming, at);
  LONG minimum = modelMin, maximum = modelMax;
  if (const DescItem* node = DescItemNode(settingId, context)) {
    DescItem item = ImgRead(node);
    // A node of another type, or one without value data, leaves the model's range in force.
    if (DescBaseType(item.type) == kUiNumeric && item.values) {
      NumericRange range = ImgRead(static_cast<const NumericRange*>(item.values));
      minimum = range.minimum;
      maximum = range.maximum;
    }
  }
  SetShort(destination, at, value >= minimum && value <= maximum ? value : ModelDefault(context, slot));
}

bool Landscape(const BYTE* devmode) {
  return Short(devmode, kOrientationAt) == kValue_dmOrientation_Landscape;
}

// Neither the orientation nor the field flags change, so a second call undoes the first. Callers
// must make sure it runs once for each change of view.
void ExchangeSides(BYTE* devmode) {
  LONG length = Short(devmode, kPaperLengthAt);
  SetShort(devmode, kPaperLengthAt, Short(devmode, kPaperWidthAt));
  SetShort(devmode, kPaperWidthAt, length);
}

// A length pulled into the numeric range of the setting's node, when it has one.
LONG IntoNodeRange(PrinterContext* context, WORD settingId, LONG value) {
  const DescItem* at = DescItemNode(settingId, context);
  if (!at) return value;
  DescItem node = ImgRead(at);
  // Without a numeric range there is nothing to pull the value into, and it goes back unchanged.
  if (!node.values || DescBaseType(node.type) != kUiNumeric) return value;
  NumericRange range = ImgRead(static_cast<const NumericRange*>(node.values));
  if (value > range.maximum) return range.maximum;
  if (value < range.minimum) return range.minimum;
  return value;
}

// The custom size in 0.1 mm becomes the inch custom size of the settings. A side whose
// conversion lands just past its setting's range is stored at the range's end: left past it,
// the settings' check would refuse it and the page print at another size.
void StoreCustomSize(const BYTE* destination, PrinterContext* context) {
  // The settings count in 1/1200 inch: 254 tenths of a millimetre become 1200, and a side of 2970
  // becomes about 14031. The sides are read from the destination, so an exchange for landscape has
  // to come before this call.
  auto side = [&](size_t at, WORD settingId) {
    auto value = static_cast<LONG>(
        ConvertFromDisplayUnits(kDisplayTenthMm, static_cast<DWORD>(Short(destination, at)), 1200));
    SetItemValue(context, settingId, IntoNodeRange(context, settingId, value));
  };
  side(kPaperLengthAt, kSetting_rdmPaperFreeSizeLength);
  side(kPaperWidthAt, kSetting_rdmPaperFreeSizeWidth);
}

bool SetCurrentPaperSize(BYTE* destination, PrinterContext* context) {
  PaperSizePair size = {};
  // The size is looked up through the context, so the paper code must be in the image before the
  // call. When the lookup fails, the destination keeps the sides it had. The field flags are not
  // touched in either case.
  if (!GetPaperDimensions(context, &size, 0)) return false;
  SetShort(destination, kPaperLengthAt, size.length);
  SetShort(destination, kPaperWidthAt, size.width);
  return true;
}

// The sides are signed 16-bit values, so one stored as 40000 reads as negative and fails here.
bool PositiveSides(const BYTE* devmode) {
  return Short(devmode, kPaperLengthAt) > 0 && Short(devmode, kPaperWidthAt) > 0;
}

// Case 1: the incoming custom size.
void TakeCustomSize(BYTE* destination, const BYTE* incoming, PrinterContext* context, bool asPrinted) {
  LONG code = Short(incoming, kPaperSizeAt);
  // When paper is merged as printed, a code that is not a user paper becomes the user size, so
  // that the code does not name a standard paper beside custom sides.
  if (asPrinted && !IsUserPaperCode(code, context)) code = kValue_dmPaperSize_UserSize;
  SetShort(destination, kPaperSizeAt, code);
  SetShort(destination, kPaperLengthAt, Short(incoming, kPaperLengthAt));
  SetShort(destination, kPaperWidthAt, Short(incoming, kPaperWidthAt));
  AddFields(destination, kPaperSides);
  // Without DM_PAPERSIZE the sides alone declare the paper. NameFormOfPaper then leaves the form
  // name empty, and a later orientation merge takes the sides as a custom size.
  if (GetItemValue(context, kSetting_rdmHidden2Func24))
    AddFields(destination, DM_PAPERSIZE);
  else
    DropFields(destination, DM_PAPERSIZE);
  // The orientation was merged before the paper, so this tests the new one. A landscape sheet with
  // length 2100 and width 2970 is kept as length 2970 and width 2100.
  if (asPrinted && Landscape(destination)) ExchangeSides(destination);
  // The modules get the destination before the conversion, so sides that a handler changes are the
  // ones stored in the settings.
  DevmodeSizeEventParams params = {reinterpret_cast<DEVMODEW*>(destination), 0};
  BroadcastModuleEvent(context, kModuleEventDevmodeToInchSize, &params);
  StoreCustomSize(destination, context);
}

// Case 2: the incoming paper code.
void TakePaperCode(BYTE* destination, const BYTE* incoming, PrinterContext* context, bool over,
                   bool asPrinted) {
  LONG code = Short(incoming, kPaperSizeAt);
  if (IsFreeSizeSlotCode(code, context)) {
    SetShort(destination, kPaperSizeAt, code);
    // In this mode the code alone declares the paper, so the stored slot sizes are not looked up.
    if (over) {
      DropFields(destination, kPaperSides);
    } else {
      // The slot's sizes are loaded and cached before they are read. They are in 1/1200 inch, so
      // 1200 becomes 254 tenths of a millimetre. A slot without an entry gives sides of 0, which
      // PositiveSides turns down in a later merge.
      LoadAllFreeSizes(context);
      int slot = PaperCodeToFreeSizeSlot(code, context);
      CacheUserPaperSlot(context, code, slot);
      const FreeSizeSlot* sizes = GetFreeSizeCacheSlot(context, slot);
      auto tenths = [](LONG inch1200) {
        return static_cast<LONG>(ConvertToDisplayUnits(kDisplayTenthMm, static_cast<DWORD>(inch1200), 1200));
      };
      SetShort(destination, kPaperLengthAt, sizes ? tenths(sizes->length) : 0);
      SetShort(destination, kPaperWidthAt, sizes ? tenths(sizes->width) : 0);
      if (asPrinted && Landscape(destination)) ExchangeSides(destination);
      AddFields(destination, kPaperSides);
    }
  } else if (IsValidDmPaperSize(kSetting_dmPaperSize, static_cast<DWORD>(code), context)) {
    SetShort(destination, kPaperSizeAt, code);
    // The code of a known paper settles its size, so the sides are refreshed for readers but no
    // longer declared.
    DropFields(destination, kPaperSides);
    if (!over) SetCurrentPaperSize(destination, context);
  } else {
    ResetOrModel(destination, context, kSetting_dmPaperSize, kPaperSizeAt, kModelSlotDefaultPaperSize);
    DropFields(destination, kPaperSides);
  }
  // Set for a replaced code too, since the destination then holds the default paper.
  AddFields(destination, DM_PAPERSIZE);
}

// Case 3: the paper seen in the new orientation.
void FollowOrientation(BYTE* destination, PrinterContext* context, bool asPrinted) {
  // The incoming DEVMODE brought an orientation but no paper that was taken, so the decision rests
  // on the flags and sides already in the destination.
  DWORD fields = Fields(destination);
  bool sides = (fields & kPaperSides) == kPaperSides && PositiveSides(destination);
  LONG code = Short(destination, kPaperSizeAt);
  if (asPrinted) {
    // A custom size is recognised by two positive sides with either no declared paper code or a
    // user paper code. Its exchanged sides also have to go to the custom size items, or the
    // settings would keep the old ones.
    if (sides && (!(fields & DM_PAPERSIZE) || IsUserPaperCode(code, context))) {
      if (Landscape(destination)) ExchangeSides(destination);
      StoreCustomSize(destination, context);
    } else if (fields & DM_PAPERSIZE) {
      // A free size slot has its sides turned in the destination alone; the custom size items are
      // not written.
      if (IsFreeSizeSlotCode(code, context)) {
        if (Landscape(destination)) ExchangeSides(destination);
      } else {
        SetCurrentPaperSize(destination, context);
      }
    }
    return;
  }
  // When paper is not merged as printed, custom sides do not depend on the orientation and stay as
  // they are.
  if (sides && !(fields & DM_PAPERSIZE)) return;
  if ((fields & DM_PAPERSIZE) && !IsFreeSizeSlotCode(code, context))
    SetCurrentPaperSize(destination, context);
}

// Case 4: the form name, only when nothing else about the paper came along.
void TakeFormName(BYTE* destination, const BYTE* incoming) {
  WCHAR name[kFormNameChars];
  std::memcpy(name, incoming + kFormNameAt, sizeof(name));
  // An incoming name replaces a name the destination already holds, but is not taken into an empty
  // one. An empty incoming name clears the field.
  WCHAR current = static_cast<WCHAR>(winsub::LoadU16(destination + kFormNameAt));
  if (name[0] == 0) {
    std::memset(destination + kFormNameAt, 0, sizeof(name));
    DropFields(destination, DM_FORMNAME);
  } else if (current == 0) {
    DropFields(destination, DM_FORMNAME);
  } else {
    // The whole field is cleared first, so a shorter name leaves no tail of the old one and the
    // last character stays zero.
    std::memset(destination + kFormNameAt, 0, sizeof(name));
    DWORD chars = 0;
    while (chars < kFormNameChars - 1 && name[chars]) ++chars;
    std::memcpy(destination + kFormNameAt, name, chars * sizeof(WCHAR));
    AddFields(destination, DM_FORMNAME);
  }
}

void MergePaper(BYTE* destination, const BYTE* incoming, DWORD& flags, PrinterContext* context) {
  bool asPrinted = GetLibraryVariant()->settingsForm.mergesPaperAsPrinted;
  LONG code = Short(incoming, kPaperSizeAt);
  // The user size code counts as a custom size even when the side flags are missing. If a side is
  // below 1, the custom branch is refused, and with DM_PAPERSIZE cleared the merge goes on to the
  // orientation or the form name.
  if (code == kValue_dmPaperSize_UserSize) flags = (flags | kPaperSides) & ~DWORD{DM_PAPERSIZE};
  // This setting comes after the user size rule and overrides it: the side flags go and
  // DM_PAPERSIZE is set, so the paper code branch runs whatever the incoming flags were.
  bool over = GetItemValue(context, kSetting_rdmFuncSelectFreeShortOver) == 1;
  if (over) flags = (flags & ~kPaperSides) | DM_PAPERSIZE;
  bool incomingSides = Short(incoming, kPaperWidthAt) >= 1 && Short(incoming, kPaperLengthAt) >= 1;
  // A declared paper code normally wins over declared sides. When paper is merged as printed, a
  // user paper code lets the sides win.
  bool codeOpen = !(flags & DM_PAPERSIZE) || (asPrinted && IsUserPaperCode(code, context));
  if ((flags & kPaperSides) == kPaperSides && incomingSides && codeOpen) {
    TakeCustomSize(destination, incoming, context, asPrinted);
    NameFormOfPaper(destination, context);
  } else if (flags & DM_PAPERSIZE) {
    TakePaperCode(destination, incoming, context, over, asPrinted);
    NameFormOfPaper(destination, context);
  } else if (flags & DM_ORIENTATION)
    FollowOrientation(destination, context, asPrinted);
  else if (flags & DM_FORMNAME)
    TakeFormName(destination, incoming);
}

void MergeCollate(BYTE* destination, const BYTE* incoming, PrinterContext* context) {
  // Flag and value are cleared first, because the raw copy may have brought a value. A model
  // without a sort choice therefore ends with collate 0 and undeclared.
  DropFields(destination, DM_COLLATE);
  SetShort(destination, kCollateAt, 0);
  if (!HasSortChoice(context)) return;
  AddFields(destination, DM_COLLATE);
  // An incoming DEVMODE that does not declare collate leaves the choice to the sort setting. A
  // declared value turns it on just when it is 1; other numbers mean off.
  bool on = (Fields(incoming) & DM_COLLATE) ? Short(incoming, kCollateAt) == 1
                                            : GetItemValue(context, kSetting_rdmFuncSelectSort) != 0;
  SetShort(destination, kCollateAt, on ? 1 : 0);
}

// Without a work area no flag counts as set, so the user quality step is skipped and the
// resolution drop is allowed.
DWORD MergeFlags(PrinterContext* context) {
  return context && context->workArea ? context->workArea->mergeState : 0;
}

// Event 32: a module may replace a rejected print-quality candidate.
DWORD AskModules(BYTE* destination, PrinterContext* context, const OptionItem* item, DWORD candidate) {
  // The candidate goes in and comes out in the same member, so it is returned unchanged when no
  // module writes it.
  PrintQualityEventParams params = {reinterpret_cast<DEVMODEW*>(destination), item, candidate};
  BroadcastModuleEvent(context, kModuleEventPrintQualityRejected, &params);
  return params.candidate;
}

// The incoming print quality, or what replaces it.
void TakePrintQuality(BYTE* destination, const BYTE* incoming, PrinterContext* context) {
  LONG quality = Short(incoming, kPrintQualityAt);
  // This test comes before the validity check, so a device-independent quality is replaced by the
  // default even if the check would accept it.
  if (IsDeviceIndependentQuality(quality, context)) {
    ResetOrModel(destination, context, kSetting_dmPrintQuality, kPrintQualityAt,
                 kModelSlotDefaultPrintQuality);
  } else if (IsValidDmPrintQuality(kSetting_dmPrintQuality, static_cast<DWORD>(quality), context)) {
    SetShort(destination, kPrintQualityAt, quality);
  } else if (OptionItem* item = FindItemById(context, kSetting_rdmDstResolutionW)) {
    // The modules' answer is stored without a check at this point; CheckResolution reads it from
    // the destination next.
    SetShort(destination, kPrintQualityAt,
             static_cast<LONG>(AskModules(destination, context, item, static_cast<DWORD>(quality))));
  } else {
    SetShort(destination, kPrintQualityAt, ModelDefault(context, kModelSlotDefaultPrintQuality));
  }
}

bool UsesUserMacro(PrinterContext* context) { return GetItemValue(context, kSetting_rdmUseUserMacro) == 1; }

// The resolution id that stands for the print quality: the current one under a user macro
// when it has that x dpi, else the first id of that x dpi the settings accept.
DWORD ResolutionCandidate(PrinterContext* context, OptionItem* item, LONG quality) {
  if (UsesUserMacro(context)) {
    // Several resolution ids can share one x dpi. Keeping the current id when its x dpi matches
    // stops the search below from moving a user macro to another id of the same dpi.
    auto current = static_cast<WORD>(GetItemValue(context, kSetting_rdmDstResolutionBoth));
    const ResolutionRow* row = FindResolutionRow(current);
    if (row && row->xDpi == quality) return current;
  }
  auto xDpi = static_cast<WORD>(quality);
  WORD id = FindResolutionIdByXDpi(xDpi);
  while (id && !CheckOptionValueLite(item, kSetting_rdmDstResolutionBoth, id, context))
    id = FindNextResolutionIdByXDpi(xDpi, id);
  // With no accepted id the dpi number itself becomes the candidate, and that number is what the
  // modules see if it is rejected.
  return id ? id : static_cast<DWORD>(quality);
}

void CheckResolution(BYTE* destination, PrinterContext* context) {
  const DescItem* widthNode = DescItemNode(kSetting_rdmDstResolutionW, context);
  // A numeric node for the width means that the dpi has to be checked as a resolution id under the
  // combined setting. Otherwise the dpi is checked directly against the width setting.
  bool both = widthNode && DescBaseType(ImgRead(widthNode).type) == kUiNumeric;
  WORD settingId = both ? WORD{kSetting_rdmDstResolutionBoth} : WORD{kSetting_rdmDstResolutionW};
  OptionItem* item = FindItemById(context, settingId);
  LONG quality = Short(destination, kPrintQualityAt);
  DWORD candidate = both ? ResolutionCandidate(context, item, quality) : static_cast<DWORD>(quality);
  if (!item || CheckOptionValueLite(item, settingId, candidate, context)) return;
  DWORD answer = AskModules(destination, context, item, candidate);
  if (!both) {
    SetShort(destination, kPrintQualityAt, static_cast<LONG>(answer));
  } else if (const ResolutionRow* row = FindResolutionRow(static_cast<WORD>(answer))) {
    SetShort(destination, kPrintQualityAt, row->xDpi);
  }
}

// The settings as they stand, kept aside while a quality set is only read: the whole image,
// the items' change marks and the change words. Not an undo level, so the undo images and
// the marks of the merge in progress stay as they are.
struct SettingsAside {
  BYTE* image = nullptr;
  TableVector<OptionItem>* items = nullptr;
  DWORD modified = 0;
  DWORD changes = 0;
};

// After a false answer the context is unchanged and the image buffer is already freed, so PutBack
// must not be called. After true, PutBack has to run once, as it also releases what was saved.
bool PutAside(PrinterContext* context, SettingsAside* aside) {
  aside->image = static_cast<BYTE*>(AllocMem(SettingsImageSize()));
  aside->items = SaveItemTable(context);
  if (!aside->image || !aside->items || !aside->items->rows) {
    FreeMem(aside->image);
    RestoreItemTable(nullptr, aside->items);
    return false;
  }
  std::memcpy(aside->image, context->settingsImage, SettingsImageSize());
  aside->modified = context->workArea->modifiedFlag;
  aside->changes = context->workArea->changeState[0];
  return true;
}

// The change words go back last, so they end with the saved values whatever the steps before did
// to them.
void PutBack(PrinterContext* context, SettingsAside* aside) {
  std::memcpy(context->settingsImage, aside->image, SettingsImageSize());
  RestoreItemTable(context, aside->items);
  context->workArea->modifiedFlag = aside->modified;
  context->workArea->changeState[0] = aside->changes;
  FreeMem(aside->image);
}

// The resolution of a user quality set, when one applies to the merge. Without memory to put
// the settings aside the set cannot be read, and the print quality stays.
void ApplyUserQuality(BYTE* destination, PrinterContext* context) {
  LONG macro = static_cast<LONG>(GetItemValue(context, kSetting_rdmUserPrintMacro));
  bool quality =
      (macro >= kFirstUserQuality && macro <= kLastUserQuality) || macro == kUserMacroCustomQuality;
  // Both bits of kMergeQualitySet must be set; one of them alone leaves the print quality as it
  // is.
  if (!UsesUserMacro(context) || (MergeFlags(context) & kMergeQualitySet) != kMergeQualitySet || !quality)
    return;
  if (!context->workArea || !context->settingsImage) return;
  // Read before the quality set is loaded, since loading works on the current settings and may
  // change the value in the destination.
  LONG remembered = Short(destination, kPrintQualityAt);
  SettingsAside aside;
  if (!PutAside(context, &aside)) return;
  // Entries count from 0, so macro 35 loads entry 3. The load overwrites current settings, so the
  // resolution has to be read before PutBack brings the old ones back.
  LoadQualityEntry(context, static_cast<int>(macro - kFirstUserQuality));
  auto resolution = static_cast<LONG>(GetItemValue(context, kSetting_rdmDstResolutionW));
  PutBack(context, &aside);
  // Written after PutBack, because the restored image would otherwise wipe out the new value.
  if (resolution != remembered) SetShort(destination, kPrintQualityAt, resolution);
}

}  // namespace

// Takes the paper code as a position, counted from 1, in the spooler's form list, so code 9 reads
// entry 8. The name is empty when the paper is not declared by code, there is no printer handle,
// or the code lies past the list.
void NameFormOfPaper(BYTE* destination, PrinterContext* context) {
  std::memset(destination + kFormNameAt, 0, kFormNameChars * sizeof(WCHAR));
  LONG code = Short(destination, kPaperSizeAt);
  DWORD chars = 0;
  DWORD needed = 0, count = 0;
  if ((Fields(destination) & DM_PAPERSIZE) && code >= 1 && context->printerHandle)
    EnumFormsW(context->printerHandle, 1, nullptr, 0, &needed, &count);
  // The call without a buffer reports the bytes needed. When it was skipped or reported none,
  // nothing is allocated and the name stays empty.
  auto* forms = needed ? static_cast<BYTE*>(AllocMem(needed)) : nullptr;
  if (forms && EnumFormsW(context->printerHandle, 1, forms, needed, &needed, &count) &&
      static_cast<DWORD>(code) <= count) {
    const WCHAR* name = reinterpret_cast<const FORM_INFO_1W*>(forms)[code - 1].pName;
    while (name && chars < kFormNameChars - 1 && name[chars]) ++chars;
    // The name lies inside the forms buffer, so it is copied before that buffer is freed. The
    // cleared field supplies the terminating zero.
    std::memcpy(destination + kFormNameAt, name, chars * sizeof(WCHAR));
  }
  FreeMem(forms);
  // A found name leaves the flag as it was.
  if (chars == 0) DropFields(destination, DM_FORMNAME);
}

void MergePrintQuality(BYTE* destination, const BYTE* incoming, PrinterContext* context) {
  if (!destination || !incoming || !context) return;
  // The hook slot of a model-forced print quality; no model of this build forces one.
  if (ModelForcedPrintQuality()) NoOpHook(static_cast<DWORD>(Short(incoming, kPrintQualityAt)), context);
  // The order matters: each step reads the print quality that the step before left in the
  // destination. The user quality set can therefore replace a checked value, and the resolution
  // drop has the last word.
  TakePrintQuality(destination, incoming, context);
  CheckResolution(destination, context);
  ApplyUserQuality(destination, context);
  // An answer of 0 means no lower resolution, and the value stays.
  if (!(MergeFlags(context) & kMergeNoResolutionDrop))
    if (WORD down = GetResolutionDown(context, 0)) SetShort(destination, kPrintQualityAt, down);
  AddFields(destination, DM_PRINTQUALITY);
}

void MergePublicFields(BYTE* destination, const BYTE* incoming, PrinterContext* context) {
  if (!destination || !incoming || !context) return;
  // The flags are a local copy, which MergePaper may change without altering the incoming DEVMODE.
  DWORD flags = Fields(incoming);
  // The declared fields all land before the checks, so a step that reads another field from the
  // image finds the incoming value. The copy sets no flags; the steps below do that.
  for (const RawField& field : kRawFields)
    if (flags & field.flag) std::memcpy(destination + field.at, incoming + field.at, field.bytes);
  if (flags & DM_DEFAULTSOURCE)
    MergeCheckedShort(destination, incoming, context, kSetting_dmDefaultSource, kDefaultSourceAt,
                      kModelSlotDefaultSource, DM_DEFAULTSOURCE, IsValidDmDefaultSource);
  // Has to come before MergePaper, which reads the orientation from the destination to decide
  // whether the sides are exchanged.
  if (flags & DM_ORIENTATION)
    MergeCheckedShort(destination, incoming, context, kSetting_dmOrientation, kOrientationAt,
                      kModelSlotDefaultOrientation, DM_ORIENTATION, IsValidDmOrientation);
  MergePaper(destination, incoming, flags, context);
  if (flags & DM_SCALE)
    MergeRanged(destination, incoming, context, kSetting_dmScale, kScaleAt, kModelSlotDefaultScale,
                kModelScaleMin, kModelScaleMax);
  DropFields(destination, DM_SCALE);  // in every merge: callers read the scale only from the settings
  if (flags & DM_COPIES) {
    // The upper limit is the model's own maximum unless the description has a numeric range. With
    // the model's range, 0 copies fall below the minimum of 1 and give the default.
    MergeRanged(destination, incoming, context, kSetting_dmCopies, kCopiesAt, kModelSlotDefaultCopies,
                kModelCopiesMin, ModelDefault(context, kModelSlotMaxCopies));
    AddFields(destination, DM_COPIES);
  }
  if (flags & DM_MEDIATYPE) {
    // A rejected media type becomes the model's value, and the flag stays as it was.
    DWORD media = Word(incoming, kMediaTypeAt);
    bool valid = IsValidDmMediaType(kSetting_dmMediaType, media, context) != 0;
    SetWord(destination, kMediaTypeAt,
            valid ? media : static_cast<DWORD>(ModelDefault(context, kModelSlotDefaultMediaType)));
    // The driver's own media stays declared, as the driver wrote it.
    if (valid && media >= kFirstDriverMediaType) AddFields(destination, DM_MEDIATYPE);
  }
  if (flags & DM_PRINTQUALITY) MergePrintQuality(destination, incoming, context);
  // Both resolutions are kept equal, so an incoming y resolution from the raw copy is overwritten.
  // This must follow the print quality merge, or it would copy a value that is still to change.
  SetShort(destination, kYResolutionAt, Short(destination, kPrintQualityAt));
  AddFields(destination, DM_YRESOLUTION);
  if (flags & DM_DUPLEX) {
    MergeOrModelShort(destination, incoming, context, kSetting_dmDuplex, kDuplexAt, kModelSlotDefaultDuplex,
                      IsValidDmDuplex);
    AddFields(destination, DM_DUPLEX);
  }
  if (flags & DM_COLOR) {
    MergeOrModelShort(destination, incoming, context, kSetting_dmColor, kColorAt, kModelSlotDefaultColor,
                      IsValidDmColor);
    AddFields(destination, DM_COLOR);
  }
  if (flags & DM_TTOPTION) {
    // A rejected option takes the model's value but is not newly declared, unlike duplex and color
    // above.
    LONG option = Short(incoming, kTTOptionAt);
    if (IsValidDmTTOption(kSetting_dmTTOption, static_cast<DWORD>(option), context)) {
      SetShort(destination, kTTOptionAt, option);
      AddFields(destination, DM_TTOPTION);
    } else {
      SetShort(destination, kTTOptionAt, ModelDefault(context, kModelSlotDefaultTTOption));
    }
  }
  // Runs in each merge, whether or not collate was declared, because the sort setting can supply
  // the value.
  MergeCollate(destination, incoming, context);
  // The two ICM fields and the dither type are 32 bits wide, so they need the word version of the
  // merge; a short store would leave half of the raw value behind.
  if (flags & DM_ICMMETHOD)
    MergeOrModelWord(destination, incoming, context, kSetting_dmICMMethod, kICMMethodAt,
                     kModelSlotDefaultICMMethod, DM_ICMMETHOD, IsValidDmICMMethod);
  if (flags & DM_ICMINTENT)
    MergeOrModelWord(destination, incoming, context, kSetting_dmICMIntent, kICMIntentAt,
                     kModelSlotDefaultICMIntent, DM_ICMINTENT, IsValidDmICMIntent);
  if (flags & DM_DITHERTYPE)
    MergeOrModelWord(destination, incoming, context, kSetting_dmDitherType, kDitherTypeAt,
                     kModelSlotDefaultDitherType, DM_DITHERTYPE, IsValidDmDitherType);
}
