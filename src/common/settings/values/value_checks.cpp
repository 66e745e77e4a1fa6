// The core value check, set-with-check and the lighter checks of the public DEVMODE fields.
#include "settings/values/value_checks.h"

#include "description/desc_image.h"
#include "description/desc_queries.h"
#include "foundation/context_records.h"
#include "foundation/library_variant.h"
#include "settings/defaults/item_defaults.h"
#include "settings/item_store.h"
#include "settings/paper/free_size_codes.h"
#include "settings/rules/rule_eval.h"
#include "settings/rules/rule_queries.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"

namespace {
// Compared with the node's whole type word, not with its base type, so a type with further bits
// set does not count as unknown.
constexpr WORD kTypeUnknownAlone = kUiTypeUnknown;
// Stored preset numbers at most this are kept; 255 stands for "none".
constexpr DWORD kPresetLastValid = 127;
// Colour-matching values every node accepts.
constexpr DWORD kColorMatchingFirstFixed = 200;
// Both ends belong to the range. It is compared with the stored value, not with the option code
// the value maps to.
constexpr DWORD kColorMatchingLastFixed = 215;
// Values accepted whatever the node lists, outside the interface DLL.
constexpr DWORD kColorModeAlwaysValid = 255;

struct NupKindRow {
  DWORD type;
  int kind;
};
// Media values from here up are the driver's own (the public field's user range).
constexpr LONG kFirstDriverMediaType = 256;

// A type without a row here has kind 0 in NupKindOfType, and AdjustNupSettings then leaves the
// kind alone. A new layout therefore needs its row before choosing it can switch rdmNUPPOSTKind.
const NupKindRow kNupKinds[] = {
    {1, 1},     {2, 1},     {3, 1},    {33, 2},   {34, 2},   {37, 2},   {38, 2},   {65, 3},
    {66, 3},    {69, 3},    {70, 3},   {97, 4},   {98, 4},   {101, 4},  {102, 4},  {32769, 9},
    {32770, 9}, {32771, 9}, {161, 10}, {162, 10}, {163, 10}, {164, 10}, {129, 11}, {130, 11},
};

// Type settings that count as disabled only while their switch is on.
struct SwitchedSetting {
  WORD settingId;
  WORD switchId;
};
// CheckBySetting stops at the first row whose setting matches, so a second row for the same
// setting would have no effect.
const SwitchedSetting kSwitchedSettings[] = {
    {kSetting_rdmDuplexType, kSetting_rdmFuncSelectDuplex},
    {kSetting_rdmPunchType, kSetting_rdmFuncSelectPunch},
    {kSetting_rdmStapleType, kSetting_rdmFuncSelectStaple},
    {kSetting_rdmFoldType, kSetting_rdmFuncSelectFold},
    {kSetting_rdmCopyProtectTileMask, kSetting_rdmCopyProtectFuncSelectMaskPattern},
};

// The types whose values are judged against a list of option codes. In CheckCore and
// CheckOptionValueLite, a type that is neither numeric, boolean nor one of these passes without a
// look at its value.
bool IsListBase(WORD base) {
  return base == kUiPickOne || base == kUiPickMany || base == kUiPickPage || base == kUiPickSlot;
}

bool IsColorMatchingSetting(WORD settingId) {
  return settingId == kSetting_rdmColorMatchingMode || settingId == kSetting_wdmColorMatchingText ||
         settingId == kSetting_wdmColorMatchingLine || settingId == kSetting_wdmColorMatchingImage;
}

// A switch node that exists, is neither disabled nor hidden, and whose setting is on.
bool SwitchIsAvailableAndOn(PrinterContext* context, WORD switchId) {
  const DescItem* node = DescItemNode(switchId, context);
  if (!node || IsOptionDisabled(node, 0, context) || IsOptionHidden(node, 0, context)) return false;
  return GetItemValue(context, switchId) != 0;
}

// A node's values pointer leads to a range only when the base type is numeric; a list node keeps
// its chain of values there. The type test must come before the cast, and the null it yields also
// tells callers that the node is not numeric.
const NumericRange* RangeOf(const DescItem* node) {
  if (!node) return nullptr;
  DescItem item = ImgRead(node);
  return DescBaseType(item.type) == kUiNumeric ? static_cast<const NumericRange*>(item.values) : nullptr;
}

// The N-up type that a layout of this kind takes in portrait or landscape.
void SetNupType(PrinterContext* context, bool portrait, DWORD portraitType, DWORD landscapeType) {
  SetItemValue(context, kSetting_rdmNUPType, portrait ? portraitType : landscapeType);
}

// A value of another N-up kind switches rdmNUPPOSTKind to it; a kind whose value is disabled
// falls back to the kind's first layout. The layout decides: the model's kinds are numbered as
// the layout table numbers them.
void AdjustNupSettings(PrinterContext* context, const DescItem* node, DWORD passed, DWORD code) {
  // With the switch off, disabled or hidden, no N-up setting is touched, and CheckBySetting still
  // answers valid.
  if (!SwitchIsAvailableAndOn(context, kSetting_rdmFuncSelectNup)) return;
  auto kind = static_cast<int>(GetItemValue(context, kSetting_rdmNUPPOSTKind));
  // Found from the stored value, while the disabled tests below use the option code, since that is
  // what the node's values are named by.
  int wanted = NupKindOfType(passed);
  bool portrait = GetItemValue(context, kSetting_dmOrientation) == 1;
  switch (kind) {
    case 1:
      // Leaving kind 1 changes the kind alone: a passed 33 sets rdmNUPPOSTKind to 2 and leaves
      // rdmNUPType to the caller. Within kind 1 the kind stays, and a disabled layout becomes type
      // 1 in portrait or 3 in landscape.
      if (wanted == 1 && IsOptionDisabled(node, code, context))
        SetNupType(context, portrait, 1, 3);
      else if (wanted != 1 && wanted != 0)
        SetItemValue(context, kSetting_rdmNUPPOSTKind, wanted);
      return;
    case 10:
    case 11:
      // Kinds 10 and 11 replace a disabled layout of their own kind: a disabled 162 becomes 161 in
      // portrait or 163 in landscape, a disabled 129 becomes 129 or 130. Kinds 2, 3, 4 and 9 have
      // no such fallback.
      if (wanted == kind) {
        if (IsOptionDisabled(node, code, context))
          SetNupType(context, portrait, kind == 10 ? 161 : 129, kind == 10 ? 163 : 130);
        return;
      }
      // A value of another kind is handled as it is for kinds 2, 3, 4 and 9, so only the kind's
      // own values had to be settled above.
      [[fallthrough]];
    case 2:
    case 3:
    case 4:
    case 9:
      if (wanted == kind) return;
      if (wanted != 0) SetItemValue(context, kSetting_rdmNUPPOSTKind, wanted);
      // A change to kind 1 also writes a type, unlike a change to any other kind. With kind 2 set,
      // a passed 2 gives kind 1 and then type 1 in portrait or 3 in landscape, whichever kind 1
      // layout was passed.
      if (wanted == 1) SetNupType(context, portrait, 1, 3);
      return;
    default:
      return;
  }
}

// The last stage of CheckCore: the option code is already known to be in the node's list, so what
// is left is whether the listed value may be used now.
int CheckBySetting(OptionItem*, WORD settingId, DWORD passed, DWORD code, PrinterContext* context,
                   const DescItem* node) {
  // This check writes settings: it fits the kind, or the layout, to the value instead of refusing
  // it. Whoever merely asks whether an rdmNUPType value is allowed through CheckOptionValue, as
  // IsValueAllowed does, can change the N-up settings.
  if (settingId == kSetting_rdmNUPType) {
    AdjustNupSettings(context, node, passed, code);
    return kCheckValid;
  }
  // With its switch off, a disabled type still passes, so the choice is not reset while the
  // function is unused: a disabled rdmStapleType is valid until rdmFuncSelectStaple is on. These
  // settings return here and are thus never reported as hidden.
  for (const SwitchedSetting& switched : kSwitchedSettings) {
    if (switched.settingId != settingId) continue;
    return SwitchIsAvailableAndOn(context, switched.switchId) && IsOptionDisabled(node, code, context)
               ? kCheckDisabled
               : kCheckValid;
  }
  // The fixed values are spared the disabled and hidden tests, but not the list test that
  // CheckCore made before.
  if (IsColorMatchingSetting(settingId) && passed >= kColorMatchingFirstFixed &&
      passed <= kColorMatchingLastFixed)
    return kCheckValid;
  // Disabled is asked first, because callers accept a hidden value but not a disabled one; a value
  // that is both must answer disabled.
  if (IsOptionDisabled(node, code, context)) return kCheckDisabled;
  if (IsOptionHidden(node, code, context)) return kCheckHidden;
  return kCheckValid;
}

int CheckCore(OptionItem* item, WORD settingId, DWORD value, PrinterContext* context, const DescItem* node) {
  WORD base = node ? DescBaseType(ImgRead(node).type) : 0;
  // The 1 or 0 of the range and boolean tests goes out directly as the check's answer, so
  // kCheckValid and kCheckInvalid have to agree with those numbers.
  if (base == kUiNumeric) return IsInNodeRange(RangeOf(node), static_cast<LONG>(value));
  if (base == kUiBoolean) return IsBooleanValue(value);
  if (!IsListBase(base)) return kCheckValid;
  DWORD code = value;
  bool hasList = item && item->side && item->side->valueList;
  if (hasList) {
    // The value comes in its stored form while the node lists option codes, so it is mapped first.
    // A result equal to the value does not prove a mapping, as an entry may map to itself; the
    // item's own list then decides whether the value is known.
    code = static_cast<DWORD>(MapValueOut(context, item, value));
    if (code == value && !IsValueInItemList(context, item, value)) return kCheckInvalid;
  }
  const void* values = ImgRead(node).values;
  // A list node without values cannot judge the code. A value the item's own list maps to a code
  // other than 0 is still accepted; without that list nothing is.
  if (!values) return hasList && code != 0 ? kCheckValid : kCheckInvalid;
  if (!IsCodeInValueList(values, code)) return kCheckInvalid;
  return CheckBySetting(item, settingId, value, code, context, node);
}

DWORD MergeFlags(PrinterContext* context) {
  // Without a context or a work area no flag is set, so SetValidatedValue neither keeps disabled
  // values nor clamps scales and goes on to the reset.
  return context && context->workArea ? context->workArea->mergeState : 0;
}

// Answers 2 or 3 of the set-with-check family, or 0 when the setting has an item and a node.
int SetPrecondition(PrinterContext* context, WORD settingId, OptionItem** item, const DescItem** node) {
  *item = FindItemById(context, settingId);
  // An item with key 0 is answered like a missing one.
  if (!*item || (*item)->key == 0) return kSetNoItem;
  *node = DescItemNode(settingId, context);
  if (!*node || ImgRead(*node).type == kTypeUnknownAlone) return kSetNoNode;
  return 0;
}

// rdmPresetNo is repaired by its own rule: an out-of-range preset number becomes option code 0.
void RepairPresetNumber(PrinterContext* context, DWORD value) {
  // Works on a copy: a number that passes leaves the setting as it stands, offset included. The
  // offset comes off before the limit is tested. A reduced number of 127 passes, 130 is replaced
  // by option code 0, and one whose low byte is kNoPreset passes whatever its upper bytes hold.
  DWORD preset = value;
  if (preset >= kPresetNumberFirst && preset <= kPresetNumberLast) preset -= kPresetNumberFirst;
  if (preset == kPresetNumberNone) preset = kNoPreset;
  if (preset <= kPresetLastValid || (preset & 0xFF) == kNoPreset) return;
  SetMappedValue(context, kSetting_rdmPresetNo, 0);
}

bool InRangeOrListed(LONG value, LONG first, LONG last, WORD settingId) {
  // The model's list widens the range rather than replacing it: for the tray codes, 1 to 15 pass
  // on any model and 20 only where the model lists it. A settingId of 0 leaves the range alone to
  // decide.
  return (value >= first && value <= last) || (settingId != 0 && IsModelValue(settingId, value));
}

// The node's answer; the fallback when the setting is not described (2 or 3).
int PublicFieldCheck(int answer, bool fallback) {
  // These two answers are not zero, so they must be caught before the last line, which would turn
  // them into a yes.
  if (answer == kSetNoItem || answer == kSetNoNode) return fallback ? 1 : 0;
  return answer ? 1 : 0;
}
}  // namespace

// ---- Core checks ----------------------------------------------------------------------------

int NupKindOfType(DWORD nupType) {
  for (const NupKindRow& row : kNupKinds)
    if (row.type == nupType) return row.kind;
  return 0;
}

int IsBooleanValue(DWORD value) { return value <= 1 ? 1 : 0; }

int IsInNodeRange(const NumericRange* range, LONG value) {
  // Both limits are allowed values, and a missing range refuses everything. Callers cast a DWORD
  // to LONG, so 0xFFFFFFFF is compared as -1.
  if (!range) return 0;
  NumericRange r = ImgRead(range);
  return value >= r.minimum && value <= r.maximum ? 1 : 0;
}

int IsCodeInValueList(const void* values, DWORD optionCode) {
  // Only the low 16 bits are compared, so 0x10005 matches a listed 5. An empty list matches
  // nothing.
  for (auto* v = static_cast<const DescValue*>(values); v; v = ImgRead(v).next)
    if (static_cast<WORD>(ImgRead(v).optionCode) == static_cast<WORD>(optionCode)) return 1;
  return 0;
}

int CheckOptionValue(OptionItem* item, WORD settingId, DWORD value, PrinterContext* context,
                     const DescItem* node) {
  int result = CheckCore(item, settingId, value, context, node);
  // Stands after the core check so that it overrides any answer, invalid and disabled included. A
  // variant with checksAlwaysValidValues set judges these two values by the node like any other.
  if (!GetLibraryVariant()->settingsForm.checksAlwaysValidValues &&
      ((settingId == kSetting_rdmUserPrintMacro && value == kUserMacroCustomQuality) ||
       (settingId == kSetting_rdmColorMode && value == kColorModeAlwaysValid)))
    return kCheckValid;
  return result;
}

int CheckOptionValueById(OptionItem* item, WORD settingId, DWORD value, PrinterContext* context) {
  return CheckOptionValue(item, settingId, value, context, DescItemNode(settingId, context));
}

// Differs from CheckOptionValue in more than its 1 or 0: a hidden value is not told apart, a
// disabled type is refused even with its switch off, the fixed colour-matching values get no
// exception, and rdmNUPType is judged without AdjustNupSettings touching the N-up settings.
int CheckOptionValueLite(OptionItem* item, WORD settingId, DWORD value, PrinterContext* context) {
  const DescItem* node = DescItemNode(settingId, context);
  const void* values = DescItemValues(settingId, context, nullptr);
  WORD base = DescItemType(settingId, context);
  if (base == kUiNumeric) return IsInNodeRange(RangeOf(node), static_cast<LONG>(value));
  if (base == kUiBoolean) return IsBooleanValue(value);
  if (!IsListBase(base)) return 1;
  DWORD code = value;
  bool hasList = item && item->side && item->side->valueList;
  if (hasList) {
    code = static_cast<DWORD>(MapValueOut(context, item, value));
    if (code == value && !IsValueInItemList(context, item, value)) return 0;
  }
  if (!node || !values) return hasList && code != 0 ? 1 : 0;
  if (!IsCodeInValueList(values, code) || IsOptionDisabled(node, code, context)) return 0;
  return 1;
}

// ---- Set and test by setting id -------------------------------------------------------------

int SetValidatedValue(WORD settingId, DWORD value, PrinterContext* context) {
  // An acceptable value is not stored here; the function writes only to repair. Once the setting
  // has an item and a node, each path answers kSetAccepted, so that answer does not tell whether
  // the value was kept, clamped or reset.
  OptionItem* item = nullptr;
  const DescItem* node = nullptr;
  if (int answer = SetPrecondition(context, settingId, &item, &node)) return answer;
  int check = CheckOptionValue(item, settingId, value, context, node);
  if (check == kCheckValid || check == kCheckHidden) return kSetAccepted;
  // Must come before the general reset at the end, which would put the default in place of preset
  // numbers that RepairPresetNumber keeps.
  if (settingId == kSetting_rdmPresetNo) {
    RepairPresetNumber(context, value);
    return kSetAccepted;
  }
  DWORD flags = MergeFlags(context);
  if (check == kCheckDisabled && (flags & kMergeKeepDisabledValues)) return kSetAccepted;
  const NumericRange* range = RangeOf(node);
  // Scales go to the nearer limit instead of the default: with a range of 25 to 400, 500 becomes
  // 400 and 10 becomes 25. The comparison is signed, so a negative scale lands on the minimum.
  if ((flags & kMergeClampScales) && range &&
      (settingId == kSetting_rdmScaleH || settingId == kSetting_rdmScaleV)) {
    NumericRange r = ImgRead(range);
    auto signedValue = static_cast<LONG>(value);
    if (signedValue < r.minimum) {
      SetItemMappedValue(context, item, r.minimum);
      return kSetAccepted;
    }
    if (signedValue > r.maximum) {
      SetItemMappedValue(context, item, r.maximum);
      return kSetAccepted;
    }
  }
  ResetItemToDefault(context, item);
  return kSetAccepted;
}

int IsValueAllowed(WORD settingId, DWORD value, PrinterContext* context) {
  OptionItem* item = nullptr;
  const DescItem* node = nullptr;
  // An undescribed setting answers kSetNoItem or kSetNoNode, neither of them zero, so a caller
  // must compare with 1 rather than test for truth.
  if (int answer = SetPrecondition(context, settingId, &item, &node)) return answer;
  int check = CheckOptionValue(item, settingId, value, context, node);
  return check == kCheckValid || check == kCheckHidden ? 1 : 0;
}

int IsValueAllowedAlt(WORD settingId, DWORD value, PrinterContext* context) {
  OptionItem* item = nullptr;
  const DescItem* node = nullptr;
  if (int answer = SetPrecondition(context, settingId, &item, &node)) return answer;
  // Judges numeric ranges alone. Any value of a list or boolean node is allowed, even one that is
  // unlisted, disabled or hidden.
  const NumericRange* range = RangeOf(node);
  if (range && !IsInNodeRange(range, static_cast<LONG>(value))) return 0;
  return 1;
}

namespace {
// Answers 2 or 3 for ValidateOrResetValue and IsValueAllowedByNode, else 0.
int NodePrecondition(PrinterContext* context, WORD settingId, OptionItem** item) {
  *item = FindItemById(context, settingId);
  if (!*item || (*item)->key == 0) return kSetNoItem;
  WORD raw = DescItemRawType(settingId, context);
  if (!DescItemNode(settingId, context) || raw == kTypeUnknownAlone) return kSetNoNode;
  return 0;
}
}  // namespace

int ValidateOrResetValue(WORD settingId, DWORD value, PrinterContext* context) {
  OptionItem* item = nullptr;
  if (int answer = NodePrecondition(context, settingId, &item)) return answer;
  if (CheckOptionValueLite(item, settingId, value, context) == 1) return kSetAccepted;
  WORD raw = DescItemRawType(settingId, context);
  // For these types the item's own list has the last word: the answer says whether it knows the
  // value, and the setting is not reset even when it does not.
  if (item->side && item->side->valueList && (raw & 0x3)) return IsValueInItemList(context, item, value);
  if (settingId == kSetting_rdmPresetNo)
    RepairPresetNumber(context, value);
  else
    ResetItemToDefault(context, item);
  return kSetAccepted;
}

int IsValueAllowedByNode(WORD settingId, DWORD value, PrinterContext* context) {
  OptionItem* item = nullptr;
  if (int answer = NodePrecondition(context, settingId, &item)) return answer;
  // Writes no repair, unlike ValidateOrResetValue, but shares its answers for an undescribed
  // setting, which PublicFieldCheck turns into the field's fallback.
  return CheckOptionValueLite(item, settingId, value, context);
}

// ---- Public-field value tests ----------------------------------------------------------------

int IsValidDmOrientation(WORD settingId, DWORD value, PrinterContext* context) {
  // The one public-field test that goes through ValidateOrResetValue: asking about a bad
  // orientation can reset the setting, while the tests below leave it alone.
  return PublicFieldCheck(ValidateOrResetValue(settingId, value, context), value == 1 || value == 2);
}
int IsValidDmPaperSize(WORD settingId, DWORD value, PrinterContext* context) {
  // No fallback range here: a paper size the model does not describe is refused, even a code
  // IsKnownPaperCode would accept.
  return PublicFieldCheck(IsValueAllowedByNode(settingId, value, context), false);
}
int IsValidDmDefaultSource(WORD settingId, DWORD value, PrinterContext* context) {
  return PublicFieldCheck(IsValueAllowedByNode(settingId, value, context),
                          IsKnownTrayCode(static_cast<LONG>(value), context));
}
int IsValidDmPrintQuality(WORD settingId, DWORD value, PrinterContext* context) {
  return PublicFieldCheck(IsValueAllowedByNode(settingId, value, context),
                          IsModelPrintQuality(static_cast<LONG>(value), context));
}
int IsValidDmColor(WORD settingId, DWORD value, PrinterContext* context) {
  return PublicFieldCheck(IsValueAllowedByNode(settingId, value, context), value == 1 || value == 2);
}
int IsValidDmDuplex(WORD settingId, DWORD value, PrinterContext* context) {
  return PublicFieldCheck(IsValueAllowedByNode(settingId, value, context), value >= 1 && value <= 3);
}
int IsValidDmTTOption(WORD settingId, DWORD value, PrinterContext* context) {
  return PublicFieldCheck(IsValueAllowedByNode(settingId, value, context), value >= 1 && value <= 4);
}
int IsValidDmICMMethod(WORD settingId, DWORD value, PrinterContext* context) {
  return PublicFieldCheck(IsValueAllowedByNode(settingId, value, context),
                          InRangeOrListed(static_cast<LONG>(value), 1, 4, kSetting_dmICMMethod));
}
int IsValidDmICMIntent(WORD settingId, DWORD value, PrinterContext* context) {
  return PublicFieldCheck(IsValueAllowedByNode(settingId, value, context),
                          InRangeOrListed(static_cast<LONG>(value), 1, 2, kSetting_dmICMIntent));
}
// The driver writes its own media into the public field as driver-defined values (256 and up),
// where applications read the media: one the model lists is kept, not repaired to plain paper.
int IsValidDmMediaType(WORD settingId, DWORD value, PrinterContext* context) {
  auto v = static_cast<LONG>(value);
  // Driver media are looked up in the list of rdmMediaType, the public values in that of
  // dmMediaType. Both count only when the field is not described; otherwise the node's answer
  // stands.
  bool driverMedia = v >= kFirstDriverMediaType && IsModelValue(kSetting_rdmMediaType, v);
  return PublicFieldCheck(IsValueAllowedByNode(settingId, value, context),
                          driverMedia || InRangeOrListed(v, 1, 3, kSetting_dmMediaType));
}
int IsValidDmDitherType(WORD settingId, DWORD value, PrinterContext* context) {
  auto v = static_cast<LONG>(value);
  // 10 lies apart from the range, so it is named by itself; 5 to 9 pass only where the model lists
  // them.
  return PublicFieldCheck(IsValueAllowedByNode(settingId, value, context),
                          v == 10 || InRangeOrListed(v, 1, 4, kSetting_dmDitherType));
}

int IsKnownTrayCode(LONG value, PrinterContext*) {
  return InRangeOrListed(value, 1, 15, kSetting_dmDefaultSource);
}
int IsKnownPaperCode(LONG value, PrinterContext*) {
  return InRangeOrListed(value, 1, 118, kSetting_dmPaperSize);
}
int IsModelPrintQuality(LONG value, PrinterContext*) {
  return IsModelValue(kSetting_dmPrintQuality, value) ? 1 : 0;
}
// The negative DEVMODE qualities, DMRES_HIGH (-4) to DMRES_DRAFT (-1), which name a level instead
// of a resolution.
int IsDeviceIndependentQuality(LONG value, PrinterContext*) { return value >= -4 && value <= -1 ? 1 : 0; }
int IsValidDmFormName(const WCHAR*, PrinterContext*) { return 1; }

int IsFreeSizeSlotCode(LONG paperCode, PrinterContext* context) {
  // 0 is turned away before the search, so it never counts as a slot's code, whatever the slots
  // map to.
  if (paperCode == 0) return 0;
  int rows = GetFreeSizeCodeCount(context);
  for (int slot = 0; slot < rows; ++slot)
    if (FreeSizeSlotToPaperCode(slot, rows, context) == paperCode) return 1;
  return 0;
}

int IsSameAsSourcePaper(LONG paperCode, PrinterContext*) { return paperCode == 1024 ? 1 : 0; }

int IsUserPaperCode(LONG paperCode, PrinterContext*) {
  return (paperCode >= 384 && paperCode <= 393) || paperCode == 448 || paperCode == 256 ? 1 : 0;
}

int GetSourceFreeSizeSlot(PrinterContext* context) {
  auto paper = static_cast<LONG>(GetItemValue(context, kSetting_dmPaperSize));
  // Slots count from 0, so -1 can stand for a paper that is not a free size.
  return IsFreeSizePaperCode(paper) ? PaperCodeToFreeSizeSlot(paper, context) : -1;
}

int GetOutputFreeSizeSlot(PrinterContext* context) {
  auto paper = static_cast<LONG>(GetItemValue(context, kSetting_rdmOutPaperSize));
  return IsFreeSizePaperCode(paper) ? PaperCodeToFreeSizeSlot(paper, context) : -1;
}

// ---- Node operations -------------------------------------------------------------------------

const DescItem* FindNodeByKey(PrinterContext* context, WORD key) { return FindDescItemByKey(key, context); }

int IsNodeDisabledByKey(PrinterContext* context, WORD key) {
  // Key 0 and a key without a node both answer 0, so "not disabled" does not prove that the node
  // exists.
  if (key == 0) return 0;
  const DescItem* node = FindDescItemByKey(key, context);
  return node ? static_cast<int>(IsOptionDisabled(node, 0, context)) : 0;
}

const DescValue* NextListValue(const DescItem* node, const DescValue* value) {
  if (!node || !value) return nullptr;
  // The walk goes on only for types whose low byte is pick-one or pick-many; for other nodes the
  // null looks like the end of the list.
  auto low = static_cast<BYTE>(ImgRead(node).type & 0xFF);
  return low == kUiPickOne || low == kUiPickMany ? ImgRead(value).next : nullptr;
}

WORD ApplyTransactRulesById(PrinterContext* context, WORD settingId) {
  // 0 is also the answer for a setting without an item or a node, so it does not show that rules
  // ran.
  if (!FindItemById(context, settingId)) return 0;
  const DescItem* node = DescItemNode(settingId, context);
  return node ? ApplyTransactRules(node, context) : 0;
}

int ApplyAllTransactRules(PrinterContext* context) {
  if (!context || !context->optionItems || !context->optionItems->rows) return 0;
  // The count is read once, before any rule runs, and returned as it is: it includes rows with id
  // 0 and settings without a node, so it is not the number of rule sets applied.
  int count = context->optionItems->count;
  for (int i = 0; i < count; ++i) {
    auto id = static_cast<WORD>(context->optionItems->rows[i].id);
    if (id == 0) continue;
    // Rules run in item-table order, so a later row's rules meet what earlier ones forced. The
    // stop page each reaches is dropped, and one does not end the loop.
    if (const DescItem* node = DescItemNode(id, context)) ApplyTransactRules(node, context);
  }
  return count;
}
