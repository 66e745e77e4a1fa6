// N-up (14), duplex (15), the finishing types of staple, punch and fold (20, 21, 51), shift
// margin (18), sort (19), manual-tray orientation (58), index rotation (62), edge corner (68),
// crops (70), creep margins (71), folding (79), perfect binding (80) and load share (61).
#include "bus/module_bus.h"
#include "drv/api_frame.h"
#include "foundation/context_image.h"
#include "kolt/koltdrv.h"
#include "settings/defaults/devmode_defaults.h"
#include "settings/item_store.h"
#include "settings/length_units.h"
#include "settings/locks/setting_locks.h"
#include "settings/rules/rule_queries.h"
#include "settings/values/value_checks.h"
#include "status/item_fields.h"
#include "status/item_handlers.h"
#include "status/nup_layouts.h"
#include "status/status_dispatch.h"
#include "status/status_support.h"
#include "status/struct_versions.h"
#include "status/switched_value.h"
#include "tables/setting_ids.h"

namespace {

// From this number on a layout carries no line value: 32768 would still have its line checked and
// stored, 32769 has it ignored.
constexpr DWORD kFirstPosterLayout = 32769;
// The capability whose list names the duplex types still permitted while duplex is locked.
constexpr DWORD kDuplexTypesWhileLocked = 104;
constexpr DWORD kTenthMm = 1;

bool LocksOn(PrinterContext* context) { return IsBuildFeatureOn(context, kBuildFeatureLocks, 0) != 0; }

// The type setting of the staple, punch and fold items.
WORD FinishingTypeSetting(DWORD id) {
  switch (id) {
    case 20:
      return kSetting_rdmStapleType;
    case 21:
      return kSetting_rdmPunchType;
    case 51:
      return kSetting_rdmFoldType;
    default:
      return 0;
  }
}

// These types carry an odd and an even margin; for the others SetDuplexItem neither checks nor
// stores the margins.
bool IsBindingDuplex(DWORD type) { return type >= 1 && type <= 3; }

// The devmode has its own duplex field, so this has to follow a write of the duplex settings,
// whether they were switched on or off.
void SyncDuplex(PrinterContext* context) { SyncDevmodeDuplex(GetContextDevmode(context), context); }

}  // namespace

// ---- N-up ------------------------------------------------------------------------------------

int SetNupItem(PrinterContext* context, DWORD id, BYTE* data, BYTE*, int) {
  // The version in the first field decides whether the line value is read, so an unusable one is
  // refused before anything else.
  DWORD version = EffectiveVersion(id, ItemU32(data, 0));
  if (!UsableVersionRow(id, version)) return -1;
  DWORD layout = ItemU32(data, 4);
  DWORD line = ItemU32(data, 8);
  DWORD on = ItemU32(data, kFunctionSwitchAt);
  // This comes before the off switch is looked at: while N-up is locked, layout 0 is refused even
  // in a request to switch it off.
  if (LocksOn(context) && IsNupKindLocked(context) && layout == 0) return -1;
  // Switching off leaves the stored layout and line alone, so they are still there when the
  // function is read or switched on later.
  if (on == 0) {
    SetItemValue(context, kSetting_rdmFuncSelectNup, 0);
    return 1;
  }
  if (!IsValueAccepted(context, kSetting_rdmNUPType, layout)) return -1;
  // Kept so that the kind can be put back: it is the one setting changed before all checks are
  // through.
  INT_PTR previousKind = GetItemValue(context, kSetting_rdmNUPPOSTKind);
  // A layout with a row in the kind table needs that row's API level and an accepted kind. A
  // layout without a row leaves the present kind in place.
  if (const NupLayoutKind* kind = FindNupLayoutKind(layout)) {
    if (currentApiLevel() < kind->minLevel) return -1;
    if (!IsValueAccepted(context, kSetting_rdmNUPPOSTKind, kind->kind)) return -1;
    SetItemValue(context, kSetting_rdmNUPPOSTKind, kind->kind);
  }
  // Version 1 callers have no line value, so whatever stands at offset 8 is neither checked nor
  // stored for them.
  bool lined = version >= 2 && layout < kFirstPosterLayout;
  // These checks run with the new kind already set, and a failure restores the old one, so a
  // refused request leaves no trace.
  if (!TrySwitchedValue(context, kStatusItem_Nup, kSetting_rdmFuncSelectNup, kSetting_rdmNUPType, layout) ||
      (lined && !IsValueAccepted(context, kSetting_rdmNUPLine, line))) {
    SetItemValue(context, kSetting_rdmNUPPOSTKind, previousKind);
    return -1;
  }
  SetItemValue(context, kSetting_rdmNUPType, layout);
  if (lined) SetItemValue(context, kSetting_rdmNUPLine, line);
  // The switch is stored as the caller gave it, not as a plain 1, after the layout and line it
  // applies to.
  SetItemValue(context, kSetting_rdmFuncSelectNup, on);
  return 1;
}

// The layout is not compared: the changed-item bitmap reports a layout the rules replaced.
int VerifyNupItem(PrinterContext* context, DWORD id, BYTE* data, BYTE*, int) {
  // A request to switch off passes without looking at the current state.
  if (ItemU32(data, kFunctionSwitchAt) == 0) return 1;
  if (GetItemValue(context, kSetting_rdmFuncSelectNup) == 0) return -1;
  DWORD version = EffectiveVersion(id, ItemU32(data, 0));
  // The line is compared under the same two conditions under which the set handler stores it;
  // without them a version 1 caller would be failed over a field it never sent.
  if (version >= 2 && ItemU32(data, 4) < kFirstPosterLayout &&
      static_cast<DWORD>(GetItemValue(context, kSetting_rdmNUPLine)) != ItemU32(data, 8))
    return -1;
  return 1;
}

// The version is judged before the null buffer, so even a size query fails for an unknown version.
int GetNupItem(PrinterContext* context, DWORD id, BYTE* out, DWORD version) {
  const StructVersionRow* row = UsableVersionRow(id, version);
  if (!row) {
    setApiLastError(HandleOfContext(context), KOLTDRV_ERROR_VERSION);
    return -1;
  }
  // The size comes from the version's own row, because the structure differs in length between
  // versions.
  if (!out) return static_cast<int>(row->size);
  PutItemU32(out, 4, static_cast<DWORD>(GetItemValue(context, kSetting_rdmNUPType)));
  PutItemU32(out, kFunctionSwitchAt, static_cast<DWORD>(GetItemValue(context, kSetting_rdmFuncSelectNup)));
  // Below version 2 this offset is left untouched.
  if (EffectiveVersion(id, version) >= 2)
    PutItemU32(out, 8, static_cast<DWORD>(GetItemValue(context, kSetting_rdmNUPLine)));
  return static_cast<int>(row->size);
}

// ---- Duplex ----------------------------------------------------------------------------------

int SetDuplexItem(PrinterContext* context, DWORD, BYTE* data, BYTE*, int) {
  // The type is read even for a request to switch off, because the lock test below needs it.
  DWORD type = ItemU32(data, 4);
  DWORD on = ItemU32(data, kFunctionSwitchAt);
  // The lock is tested ahead of the switch, so a locked duplex refuses a type outside the
  // permitted list for off requests too.
  if (LocksOn(context) && IsDuplexLocked(context) &&
      !CapabilityListHolds(context, kDuplexTypesWhileLocked, type))
    return -1;
  if (on == 0) {
    SetItemValue(context, kSetting_rdmFuncSelectDuplex, 0);
    SyncDuplex(context);
    return 1;
  }
  if (!IsValueAccepted(context, kSetting_rdmDuplexType, type)) return -1;
  if (!TrySwitchedValue(context, kStatusItem_Duplex, kSetting_rdmFuncSelectDuplex, kSetting_rdmDuplexType,
                        type))
    return -1;
  // Margins arrive in tenths of a millimetre and are converted before the check, since the
  // accepted range is that of the stored value. The conversion runs for each type, but the result
  // is used only for types 1 to 3.
  DWORD odd = ConvertFromDisplayUnits(kTenthMm, ItemU32(data, 8), kInchBase);
  DWORD even = ConvertFromDisplayUnits(kTenthMm, ItemU32(data, 12), kInchBase);
  if (IsBindingDuplex(type) && (!IsValueAccepted(context, kSetting_rdmMarginOdd, odd) ||
                                !IsValueAccepted(context, kSetting_rdmMarginEven, even)))
    return -1;
  // All refusals lie above this line, so from here on the settings change together.
  SetItemValue(context, kSetting_rdmDuplexType, type);
  SetItemValue(context, kSetting_rdmFuncSelectDuplex, on);
  SyncDuplex(context);
  if (IsBindingDuplex(type)) {
    // Margins have no effect on a read while the margin function is off: GetDuplexItem would
    // report them as 0. Storing them therefore switches it on as well.
    SetItemValue(context, kSetting_rdmFuncSelectMargin, 1);
    SetItemValue(context, kSetting_rdmMarginOdd, odd);
    SetItemValue(context, kSetting_rdmMarginEven, even);
  }
  return 1;
}

int GetDuplexItem(PrinterContext* context, DWORD, BYTE* out, DWORD) {
  if (!out) return kSimpleItemBytes;
  PutItemU32(out, 4, static_cast<DWORD>(GetItemValue(context, kSetting_rdmDuplexType)));
  // The margins share the function switch with the shift margin and others; while it is off both
  // are reported as 0, whatever is stored.
  bool margins = GetItemValue(context, kSetting_rdmFuncSelectMargin) != 0;
  auto tenths = [&](WORD setting) {
    return margins ? ConvertToDisplayUnits(kTenthMm, static_cast<DWORD>(GetItemValue(context, setting)),
                                           kInchBase)
                   : 0;
  };
  PutItemU32(out, 8, tenths(kSetting_rdmMarginOdd));
  PutItemU32(out, 12, tenths(kSetting_rdmMarginEven));
  PutItemU32(out, kFunctionSwitchAt, static_cast<DWORD>(GetItemValue(context, kSetting_rdmFuncSelectDuplex)));
  return kSimpleItemBytes;
}

// ---- Staple, punch, fold ---------------------------------------------------------------------

int SetFinishingTypeItem(PrinterContext* context, DWORD id, BYTE* data, BYTE*, int) {
  // The key is the on/off setting of the item, and the second setting holds its type. Both must be
  // known, so an id missing from either lookup is refused.
  WORD key = findStatusKey(static_cast<int32_t>(id), nullptr);
  WORD setting = FinishingTypeSetting(id);
  if (!key || !setting) return -1;
  DWORD on = ItemU32(data, kFunctionSwitchAt);
  // Only the switch is cleared; the type stays stored, and a later read still reports it.
  if (on == 0) {
    SetItemValue(context, key, 0);
    return 1;
  }
  DWORD type = ItemU32(data, 4);
  // The type must be accepted by itself and also pass the trial together with its switch before
  // either of them is stored.
  if (!IsValueAccepted(context, setting, type) || !TrySwitchedValue(context, id, key, setting, type))
    return -1;
  SetItemValue(context, setting, type);
  SetItemValue(context, key, on);
  return 1;
}

int GetFinishingTypeItem(PrinterContext* context, DWORD id, BYTE* out, DWORD) {
  WORD key = findStatusKey(static_cast<int32_t>(id), nullptr);
  WORD setting = FinishingTypeSetting(id);
  // Tested before the null buffer, so a size query for an id without settings fails as well.
  if (!key || !setting) return -1;
  if (!out) return kSimpleItemBytes;
  PutItemU32(out, 4, static_cast<DWORD>(GetItemValue(context, setting)));
  PutItemU32(out, kFunctionSwitchAt, static_cast<DWORD>(GetItemValue(context, key)));
  return kSimpleItemBytes;
}

// ---- Shift margin, sort ------------------------------------------------------------------------

namespace {

// Settings are held pointer-wide, while the items carry 32-bit fields; this cuts the value to the
// field's width.
DWORD Value(PrinterContext* context, WORD setting) {
  return static_cast<DWORD>(GetItemValue(context, setting));
}

// These two are each other's inverse for the margin items: set handlers convert from tenths of a
// millimetre, get handlers back to them.
DWORD FromTenths(DWORD value) { return ConvertFromDisplayUnits(kTenthMm, value, kInchBase); }
DWORD ToTenths(DWORD value) { return ConvertToDisplayUnits(kTenthMm, value, kInchBase); }

}  // namespace

// A set always switches the margin function on; the switch field is for the verify step.
int SetShiftMarginItem(PrinterContext* context, DWORD, BYTE* data, BYTE*, int) {
  // Direction and both distances are checked before the first is stored, so a refused item changes
  // none of them.
  DWORD direction = ItemU32(data, 4);
  DWORD x = FromTenths(ItemU32(data, 8));
  DWORD y = FromTenths(ItemU32(data, 12));
  if (!IsValueAccepted(context, kSetting_rdmShiftDir, direction) ||
      !IsValueAccepted(context, kSetting_rdmShiftMarginX, x) ||
      !IsValueAccepted(context, kSetting_rdmShiftMarginY, y))
    return -1;
  SetItemValue(context, kSetting_rdmShiftDir, direction);
  SetItemValue(context, kSetting_rdmShiftMarginX, x);
  SetItemValue(context, kSetting_rdmShiftMarginY, y);
  SetItemValue(context, kSetting_rdmFuncSelectMargin, 1);
  return 1;
}

int GetShiftMarginItem(PrinterContext* context, DWORD, BYTE* out, DWORD) {
  if (!out) return kSimpleItemBytes;
  // The distances read as 0 while the margin function is off, but the direction is reported either
  // way.
  bool on = GetItemValue(context, kSetting_rdmFuncSelectMargin) != 0;
  PutItemU32(out, 4, Value(context, kSetting_rdmShiftDir));
  PutItemU32(out, 8, on ? ToTenths(Value(context, kSetting_rdmShiftMarginX)) : 0);
  PutItemU32(out, 12, on ? ToTenths(Value(context, kSetting_rdmShiftMarginY)) : 0);
  return kSimpleItemBytes;
}

int SetSortItem(PrinterContext* context, DWORD id, BYTE* data, BYTE*, int) {
  // As with N-up, the version decides which fields count: the separation sheet and its cycle exist
  // from version 2 on.
  DWORD version = EffectiveVersion(id, ItemU32(data, 0));
  if (!UsableVersionRow(id, version)) return -1;
  DWORD on = ItemU32(data, kFunctionSwitchAt);
  if (on == 0) {
    SetItemValue(context, kSetting_rdmFuncSelectSort, 0);
    return 1;
  }
  DWORD type = ItemU32(data, 4);
  DWORD sheet = ItemU32(data, 8);
  DWORD cycle = ItemU32(data, 12);
  // Without the capability the two separation fields are ignored, not refused, so the same request
  // still sets the sort type on such a model.
  bool separation = version >= 2 && IsCapabilityAvailable(context, kCapability_Separation);
  if (!IsValueAccepted(context, kSetting_rdmSortType, type)) return -1;
  // The cycle counts only when the sheet value is 1. With sheet 0 and an odd cycle the request
  // passes and the stored cycle stays as it was.
  if (separation && (!IsValueAccepted(context, kSetting_rdmExtOutput2SeparationSheet, sheet) ||
                     (sheet == 1 && !IsValueAccepted(context, kSetting_rdmSeparationSheetCycle, cycle))))
    return -1;
  SetItemValue(context, kSetting_rdmSortType, type);
  if (separation) {
    SetItemValue(context, kSetting_rdmExtOutput2SeparationSheet, sheet);
    if (sheet == 1) SetItemValue(context, kSetting_rdmSeparationSheetCycle, cycle);
  }
  SetItemValue(context, kSetting_rdmFuncSelectSort, on);
  return 1;
}

int VerifySortItem(PrinterContext* context, DWORD id, BYTE* data, BYTE*, int) {
  if (ItemU32(data, kFunctionSwitchAt) == 0) return 1;
  if (GetItemValue(context, kSetting_rdmFuncSelectSort) == 0) return -1;
  // Where the set handler ignores the separation fields, the check must ignore them too; the
  // switch alone then decides.
  if (EffectiveVersion(id, ItemU32(data, 0)) < 2 || !IsCapabilityAvailable(context, kCapability_Separation))
    return 1;
  // Neither the sort type nor the cycle is compared, only the separation sheet.
  return Value(context, kSetting_rdmExtOutput2SeparationSheet) == ItemU32(data, 8) ? 1 : -1;
}

int GetSortItem(PrinterContext* context, DWORD id, BYTE* out, DWORD version) {
  if (!UsableVersionRow(id, version)) {
    setApiLastError(HandleOfContext(context), KOLTDRV_ERROR_VERSION);
    return -1;
  }
  if (!out) return kSimpleItemBytes;
  PutItemU32(out, 4, Value(context, kSetting_rdmSortType));
  // A version 1 caller keeps offsets 8 and 12 unchanged. From version 2 on they are always
  // written, with 0 standing for a missing capability.
  if (EffectiveVersion(id, version) >= 2) {
    bool separation = IsCapabilityAvailable(context, kCapability_Separation) != 0;
    PutItemU32(out, 8, separation ? Value(context, kSetting_rdmExtOutput2SeparationSheet) : 0);
    PutItemU32(out, 12, separation ? Value(context, kSetting_rdmSeparationSheetCycle) : 0);
  }
  PutItemU32(out, kFunctionSwitchAt, Value(context, kSetting_rdmFuncSelectSort));
  return kSimpleItemBytes;
}

// ---- Manual-tray orientation, index rotation ---------------------------------------------------

int SetManualTrayItem(PrinterContext* context, DWORD, BYTE* data, BYTE*, int) {
  // This item has its switch at offset 4, not at the common switch offset, and its orientation at
  // offset 8.
  DWORD on = ItemU32(data, 4);
  if (on == 0) {
    SetItemValue(context, kSetting_rdmExtOutput2OrientationManualTray, 0);
    return 1;
  }
  DWORD orientation = ItemU32(data, 8);
  // The switch value itself is checked as well as the orientation, as it is stored the way the
  // caller gave it.
  if (!IsValueAccepted(context, kSetting_rdmExtOutput2OrientationManualTray, on) ||
      !IsValueAccepted(context, kSetting_rdmOrientationManualTray, orientation))
    return -1;
  SetItemValue(context, kSetting_rdmExtOutput2OrientationManualTray, on);
  SetItemValue(context, kSetting_rdmOrientationManualTray, orientation);
  return 1;
}

int VerifyManualTrayItem(PrinterContext* context, DWORD, BYTE* data, BYTE*, int) {
  DWORD on = ItemU32(data, 4);
  if (Value(context, kSetting_rdmExtOutput2OrientationManualTray) != on) return -1;
  // The switch must match exactly, but the orientation counts only when it is on, because an off
  // request never stores one.
  return on == 0 || Value(context, kSetting_rdmOrientationManualTray) == ItemU32(data, 8) ? 1 : -1;
}

int GetManualTrayItem(PrinterContext* context, DWORD, BYTE* out, DWORD) {
  if (!out) return kSimpleItemBytes;
  PutItemU32(out, 4, Value(context, kSetting_rdmExtOutput2OrientationManualTray));
  PutItemU32(out, 8, Value(context, kSetting_rdmOrientationManualTray));
  return kSimpleItemBytes;
}

namespace {

// The media type that must be set before an index mode can be chosen.
constexpr DWORD kIndexMedia = 272;

// Index modes 0, 1 and 2 as {rotation, shift print}.
bool IndexPair(DWORD mode, DWORD* rotation, DWORD* shift) {
  // A mode above 2 leaves both outputs alone, which is why the callers start them at 0.
  if (mode > 2) return false;
  *rotation = mode >= 1 ? 1 : 0;
  *shift = mode == 2 ? 1 : 0;
  return true;
}

}  // namespace

int SetIndexRotationItem(PrinterContext* context, DWORD, BYTE* data, BYTE*, int) {
  DWORD rotation = 0, shift = 0;
  if (!IndexPair(ItemU32(data, 4), &rotation, &shift)) return -1;
  // The media type is required for each mode, mode 0 included. The request fails as a conflict,
  // not as a bad value, since a change of media type would let it pass.
  if (Value(context, kSetting_rdmMediaType) != kIndexMedia) {
    setApiLastError(HandleOfContext(context), KOLTDRV_ERROR_CONFLICT);
    return -1;
  }
  SetItemValue(context, kSetting_rdmExtOutputIndexRotation, rotation);
  SetItemValue(context, kSetting_rdmExtOutputShiftPrint, shift);
  return 1;
}

int VerifyIndexRotationItem(PrinterContext* context, DWORD, BYTE* data, BYTE*, int) {
  DWORD rotation = 0, shift = 0;
  // A mode with no pair passes here, as there is nothing to compare; the set handler is what
  // refuses it.
  if (!IndexPair(ItemU32(data, 4), &rotation, &shift)) return 1;
  // Both sides are reduced to on or off first, so a stored value other than 1 still matches as on.
  return (Value(context, kSetting_rdmExtOutputIndexRotation) != 0) == (rotation != 0) &&
                 (Value(context, kSetting_rdmExtOutputShiftPrint) != 0) == (shift != 0)
             ? 1
             : -1;
}

int GetIndexRotationItem(PrinterContext* context, DWORD, BYTE* out, DWORD) {
  if (!out) return kSimpleItemBytes;
  bool rotation = Value(context, kSetting_rdmExtOutputIndexRotation) != 0;
  bool shift = Value(context, kSetting_rdmExtOutputShiftPrint) != 0;
  // The reverse of IndexPair: rotation with shift print gives 2, rotation alone 1. Shift print
  // without rotation reads as 0, for no mode describes it.
  PutItemU32(out, 4, rotation && shift ? 2 : rotation ? 1 : 0);
  return kSimpleItemBytes;
}

// ---- Edge corner, crops, creep margins: margin functions ---------------------------------------

int SetEdgeCornerItem(PrinterContext* context, DWORD, BYTE* data, BYTE*, int) {
  // The margin rule is asked first and so guards switching off as well as on.
  if (!MarginRuleHolds(context)) return -1;
  DWORD on = ItemU32(data, kFunctionSwitchAt);
  if (on == 0) {
    SetItemValue(context, kSetting_rdmFunc2SelectEdgeCorner, 0);
    return 1;
  }
  DWORD corner = ItemU32(data, 4);
  if (!IsValueAccepted(context, kSetting_rdmCornerPosi, corner)) return -1;
  // Edge corner is one of the margin functions, so the margin switch goes on with it. Switching
  // the corner off above does not turn that switch off again, as other items share it.
  SetItemValue(context, kSetting_rdmFuncSelectMargin, 1);
  SetItemValue(context, kSetting_rdmFunc2SelectEdgeCorner, on);
  SetItemValue(context, kSetting_rdmCornerPosi, corner);
  return 1;
}

int VerifyEdgeCornerItem(PrinterContext* context, DWORD, BYTE* data, BYTE*, int) {
  if (ItemU32(data, kFunctionSwitchAt) == 0) return 1;
  // The switch needs only to be non-zero, while the corner must be exactly the one asked for.
  return Value(context, kSetting_rdmFunc2SelectEdgeCorner) != 0 &&
                 Value(context, kSetting_rdmCornerPosi) == ItemU32(data, 4)
             ? 1
             : -1;
}

int GetEdgeCornerItem(PrinterContext* context, DWORD, BYTE* out, DWORD) {
  if (!out) return kSimpleItemBytes;
  PutItemU32(out, 4, Value(context, kSetting_rdmCornerPosi));
  PutItemU32(out, kFunctionSwitchAt, Value(context, kSetting_rdmFunc2SelectEdgeCorner));
  return kSimpleItemBytes;
}

int SetCropsItem(PrinterContext* context, DWORD, BYTE* data, BYTE*, int) {
  if (!MarginRuleHolds(context)) return -1;
  // Offset 4 is both switch and value here; there is no separate on/off field to read.
  DWORD crops = ItemU32(data, 4);
  DWORD first = ItemU32(data, 8);
  // The first value is used only with a crops value of 1; for others it is neither checked nor
  // stored, and the stored one stays.
  if (!IsValueAccepted(context, kSetting_rdmFuncSelectCrops, crops) ||
      (crops == 1 && !IsValueAccepted(context, kSetting_rdmFuncSelectCropsFirst, first)))
    return -1;
  SetItemValue(context, kSetting_rdmFuncSelectCrops, crops);
  if (crops == 1) SetItemValue(context, kSetting_rdmFuncSelectCropsFirst, first);
  SetItemValue(context, kSetting_rdmFuncSelectMargin, 1);
  return 1;
}

int VerifyCropsItem(PrinterContext* context, DWORD, BYTE* data, BYTE*, int) {
  DWORD crops = ItemU32(data, 4);
  if (Value(context, kSetting_rdmFuncSelectCrops) != crops) return -1;
  // Mirrors the set handler: the first value is compared only when crops is 1.
  return crops != 1 || Value(context, kSetting_rdmFuncSelectCropsFirst) == ItemU32(data, 8) ? 1 : -1;
}

int GetCropsItem(PrinterContext* context, DWORD, BYTE* out, DWORD) {
  if (!out) return kSimpleItemBytes;
  PutItemU32(out, 4, Value(context, kSetting_rdmFuncSelectCrops));
  PutItemU32(out, 8, Value(context, kSetting_rdmFuncSelectCropsFirst));
  return kSimpleItemBytes;
}

int SetCreepMarginItem(PrinterContext* context, DWORD, BYTE* data, BYTE*, int) {
  if (!MarginRuleHolds(context)) return -1;
  // Converted ahead of the checks, so that both margins are judged and stored in the same unit.
  DWORD inside = FromTenths(ItemU32(data, 4));
  DWORD outside = FromTenths(ItemU32(data, 8));
  if (!IsValueAccepted(context, kSetting_rdmCreepMarginInside, inside) ||
      !IsValueAccepted(context, kSetting_rdmCreepMarginOutside, outside))
    return -1;
  SetItemValue(context, kSetting_rdmCreepMarginInside, inside);
  SetItemValue(context, kSetting_rdmCreepMarginOutside, outside);
  // GetCreepMarginItem reports 0 for both margins unless this switch is on.
  SetItemValue(context, kSetting_rdmFuncSelectMargin, 1);
  return 1;
}

int VerifyCreepMarginItem(PrinterContext* context, DWORD, BYTE* data, BYTE*, int) {
  // The stored margins are brought back to tenths of a millimetre and compared there with the
  // caller's numbers. The margin switch plays no part in the check.
  return ToTenths(Value(context, kSetting_rdmCreepMarginInside)) == ItemU32(data, 4) &&
                 ToTenths(Value(context, kSetting_rdmCreepMarginOutside)) == ItemU32(data, 8)
             ? 1
             : -1;
}

int GetCreepMarginItem(PrinterContext* context, DWORD, BYTE* out, DWORD) {
  if (!out) return kSimpleItemBytes;
  // One switch serves all margin items, so turning it off makes these read as 0 while the stored
  // values remain.
  bool on = GetItemValue(context, kSetting_rdmFuncSelectMargin) != 0;
  PutItemU32(out, 4, on ? ToTenths(Value(context, kSetting_rdmCreepMarginInside)) : 0);
  PutItemU32(out, 8, on ? ToTenths(Value(context, kSetting_rdmCreepMarginOutside)) : 0);
  return kSimpleItemBytes;
}

// ---- Folding ----------------------------------------------------------------------------------

namespace {

// Folding has no switch field; this value in the type field stands for off, both in a set and in a
// read.
constexpr DWORD kFoldingOff = 255;

struct FoldingFlag {
  DWORD bit;
  WORD setting;
};
// Each flag bit maps to its own setting, and the set, check and read loops all run over this
// table, so a new flag needs only a row. Flags of 5 mean punch and stamp on, corner off.
const FoldingFlag FoldingFlags[] = {
    {0x1, kSetting_rdmFunc2SelectFoldingPunch},
    {0x2, kSetting_rdmFunc2SelectFoldingCorner},
    {0x4, kSetting_rdmFunc2SelectFoldingStamp},
};

// The sub-type setting of folding types 5 to 7, or 0.
WORD FoldingSubTypeSetting(DWORD type) {
  // The 0 tells callers that the type has no sub-type, so the sub-type field is then ignored on a
  // set and reported as 0.
  switch (type) {
    case 5:
      return kSetting_rdmFoldingLongFanType;
    case 6:
      return kSetting_rdmFoldingCustomType;
    case 7:
      return kSetting_rdmFoldingProgramType;
    default:
      return 0;
  }
}

}  // namespace

int SetFoldingItem(PrinterContext* context, DWORD, BYTE* data, BYTE*, int) {
  DWORD type = ItemU32(data, 4);
  // Only the folding switch is cleared; type, sub-type and flags keep their stored values.
  if (type == kFoldingOff) {
    SetItemValue(context, kSetting_rdmFunc2SelectFolding, 0);
    return 1;
  }
  DWORD subType = ItemU32(data, 8);
  DWORD flags = ItemU32(data, 12);
  WORD subSetting = FoldingSubTypeSetting(type);
  // Switch, flags, type and sub-type are all checked before the first store, so a refusal halfway
  // leaves the old folding complete.
  if (!IsValueAccepted(context, kSetting_rdmFunc2SelectFolding, 1)) return -1;
  for (const FoldingFlag& flag : FoldingFlags) {
    // A cleared bit is checked too, as the value 0, because it will be stored as such.
    if (!IsValueAccepted(context, flag.setting, (flags & flag.bit) ? 1 : 0)) return -1;
  }
  if (!IsValueAccepted(context, kSetting_rdmFoldingType, type) ||
      (subSetting && !IsValueAccepted(context, subSetting, subType)))
    return -1;
  SetItemValue(context, kSetting_rdmFunc2SelectFolding, 1);
  // Each flag is written, set or not, so flags left from an earlier request do not survive.
  for (const FoldingFlag& flag : FoldingFlags)
    SetItemValue(context, flag.setting, (flags & flag.bit) ? 1 : 0);
  SetItemValue(context, kSetting_rdmFoldingType, type);
  if (subSetting) SetItemValue(context, subSetting, subType);
  return 1;
}

int VerifyFoldingItem(PrinterContext* context, DWORD, BYTE* data, BYTE*, int) {
  // Only the switch is verified; a type, sub-type or flag that differs from the request is not
  // noticed here.
  return ItemU32(data, 4) == kFoldingOff || GetItemValue(context, kSetting_rdmFunc2SelectFolding) != 0 ? 1
                                                                                                       : -1;
}

int GetFoldingItem(PrinterContext* context, DWORD, BYTE* out, DWORD) {
  if (!out) return kSimpleItemBytes;
  bool on = GetItemValue(context, kSetting_rdmFunc2SelectFolding) != 0;
  // While folding is off the type reads as 255, for which there is no sub-type setting, so the
  // sub-type reads as 0. The flags below still show what is stored.
  DWORD type = on ? Value(context, kSetting_rdmFoldingType) : kFoldingOff;
  WORD subSetting = FoldingSubTypeSetting(type);
  DWORD flags = 0;
  for (const FoldingFlag& flag : FoldingFlags) {
    if (Value(context, flag.setting) == 1) flags |= flag.bit;
  }
  PutItemU32(out, 4, type);
  PutItemU32(out, 8, subSetting ? Value(context, subSetting) : 0);
  PutItemU32(out, 12, flags);
  return kSimpleItemBytes;
}

// ---- Perfect binding --------------------------------------------------------------------------

namespace {

// The last field lies at offset 52 and takes 4 bytes, which makes 56.
constexpr int kPerfectBindItemBytes = 56;

// One row ties a field of the item to its setting and says how to convert and check it. The set,
// verify and get handlers all work from these rows, so a field described here is treated alike in
// the three.
struct BindField {
  // Byte offset of the field within the item.
  DWORD at;
  // A 0 here marks an unused slot in the rows of KindBindFields.
  WORD setting;
  bool length;  // in display units, kept in 1/1200 inch
  bool alt;     // checked with the alternative value check
};

// The fields every kind carries, then those of each cut kind (1 to 4).
const BindField CommonBindFields[] = {
    {8, kSetting_rdmBodyPrint, false, false},        {12, kSetting_rdmPerfectBindPos, false, false},
    {24, kSetting_rdmPerfectBindTray, false, false}, {28, kSetting_rdmAjstPosVer, true, true},
    {32, kSetting_rdmAjstPosHor, true, true},        {16, kSetting_rdmPerfectBindOpt, false, false},
};
// Row 0 is kind 1. Kinds with fewer than three fields leave the remaining slots zero-filled, and
// the empty setting ends the walk in EachBindField. A kind with a fourth field would need the
// array and that loop widened together.
const BindField KindBindFields[4][3] = {
    {{44, kSetting_rdmCutPosFore, true, false}},
    {{48, kSetting_rdmCutPosWidth, true, false}},
    {{36, kSetting_rdmCutPosHead, true, false},
     {40, kSetting_rdmCutPosTail, true, false},
     {44, kSetting_rdmCutPosFore, true, false}},
    {{20, kSetting_rdmPfectBindFinSize, false, false}, {52, kSetting_rdmCutPosAdjst, true, true}},
};

// Other kinds have no fields of their own and get a null, which EachBindField takes as nothing to
// visit.
const BindField* KindFields(DWORD kind) {
  return kind >= 1 && kind <= 4 ? KindBindFields[kind - 1] : nullptr;
}

// Lengths are checked in the units they are stored in: display units brought to 1/1200 inch.
DWORD Stored(PrinterContext* context, const BindField& field, const BYTE* data) {
  DWORD value = ItemU32(data, field.at);
  return field.length ? static_cast<DWORD>(SetItemFromDisplayUnits(context, 0, static_cast<LONG>(value)))
                      : value;
}

bool FieldAccepted(PrinterContext* context, const BindField& field, const BYTE* data) {
  DWORD value = Stored(context, field, data);
  if (!field.alt) return IsValueAccepted(context, field.setting, value);
  // The alternative check answers with a code, not a yes or no: 0, 2 and 3 count as refusals, any
  // other value as accepted.
  int check = IsValueAllowedAlt(field.setting, value, context);
  return check != 0 && check != 2 && check != 3;
}

DWORD Reported(PrinterContext* context, const BindField& field) {
  // The way back from Stored: lengths are returned in display units, other values as they are
  // held.
  auto value = static_cast<LONG>(GetItemValue(context, field.setting));
  return static_cast<DWORD>(field.length ? GetItemInDisplayUnits(context, 0, value) : value);
}

// Walks the common fields and then those of the kind, and stops at the first one for which the
// visitor returns false. The result is true only if no visitor objected, so it serves both as a
// check of all fields and, with a visitor that always returns true, as a plain loop.
template <typename Visit>
bool EachBindField(DWORD kind, Visit visit) {
  for (const BindField& field : CommonBindFields) {
    if (!visit(field)) return false;
  }
  const BindField* fields = KindFields(kind);
  // The conditions are ordered so that a null row and the end of the array are caught before a
  // slot is read.
  for (int i = 0; fields && i < 3 && fields[i].setting; ++i) {
    if (!visit(fields[i])) return false;
  }
  return true;
}

}  // namespace

int SetPerfectBindItem(PrinterContext* context, DWORD, BYTE* data, BYTE*, int) {
  if (ItemU32(data, 4) == 0) {
    SetItemValue(context, kSetting_rdmFunc2SelectPerfectBind, 0);
    return 1;
  }
  // The kind at offset 16 is also one of the common fields, so it is checked and stored like the
  // rest and needs no range test here.
  DWORD kind = ItemU32(data, 16);
  // The first pass only checks; the second, below, only stores. Merging them would leave half of a
  // refused binding in the settings.
  if (!EachBindField(kind, [&](const BindField& field) { return FieldAccepted(context, field, data); }))
    return -1;
  SetItemValue(context, kSetting_rdmFunc2SelectPerfectBind, 1);
  // The conversion is done again for each field, since the checking pass keeps no values.
  EachBindField(kind, [&](const BindField& field) {
    SetItemValue(context, field.setting, Stored(context, field, data));
    return true;
  });
  return 1;
}

int VerifyPerfectBindItem(PrinterContext* context, DWORD, BYTE* data, BYTE*, int) {
  if (ItemU32(data, 4) == 0) return 1;
  if (GetItemValue(context, kSetting_rdmFunc2SelectPerfectBind) == 0) return -1;
  // The comparison is made in the caller's units, and only over the fields that the requested kind
  // uses.
  bool same = EachBindField(ItemU32(data, 16), [&](const BindField& field) {
    return Reported(context, field) == ItemU32(data, field.at);
  });
  return same ? 1 : -1;
}

int GetPerfectBindItem(PrinterContext* context, DWORD, BYTE* out, DWORD) {
  if (!out) return kPerfectBindItemBytes;
  PutItemU32(out, 4, Value(context, kSetting_rdmFunc2SelectPerfectBind));
  for (const BindField& field : CommonBindFields) PutItemU32(out, field.at, Reported(context, field));
  // Unlike the set, a read fills in the fields of every kind, not just the current one. The field
  // at offset 44 belongs to kinds 1 and 3 and is written twice with the same setting.
  for (const auto& fields : KindBindFields) {
    for (const BindField& field : fields) {
      if (field.setting) PutItemU32(out, field.at, Reported(context, field));
    }
  }
  return kPerfectBindItemBytes;
}

// ---- Load share -------------------------------------------------------------------------------

int SetLoadShareItem(PrinterContext* context, DWORD, BYTE* data, BYTE*, int) {
  const LoadShareChoiceRow* choices = GetLoadShareChoiceTable();
  DWORD group = ItemU32(data, 4);
  const LoadShareChoiceRow* chosen = nullptr;
  // The loop ends with the first available row of the group, so the table's order decides which
  // variant a group stands for. If rows 2 and 3 share the group and only row 3 is available, row 3
  // is taken.
  for (int i = 0; i < kLoadShareChoiceCount && !chosen; ++i) {
    if (choices[i].group == group && isLoadShareChoiceAvailable(context, i)) chosen = &choices[i];
  }
  if (!chosen) return -1;
  INT_PTR old = GetItemValue(context, kSetting_rdmLoadShare);
  // The choice is put in place before the paper condition is asked, so that the condition is
  // judged with the new value set. A non-zero answer means a conflict, and the old value is then
  // restored before the error is recorded.
  SetItemValue(context, kSetting_rdmLoadShare, chosen->value);
  if (!paperCondition883(context)) return 1;
  SetItemValue(context, kSetting_rdmLoadShare, old);
  setApiLastError(HandleOfContext(context), KOLTDRV_ERROR_CONFLICT);
  return -1;
}

// Any offered choice of the group will do, so a group that offers both of its variants can be
// set as well.
int VerifyLoadShareItem(PrinterContext* context, DWORD, BYTE* data, BYTE*, int) {
  const LoadShareChoiceRow* choices = GetLoadShareChoiceTable();
  DWORD group = ItemU32(data, 4);
  DWORD now = Value(context, kSetting_rdmLoadShare);
  // Group, stored value and availability must agree in the same row; a matching value under
  // another group does not count.
  for (int i = 0; i < kLoadShareChoiceCount; ++i) {
    if (choices[i].group == group && choices[i].value == now && isLoadShareChoiceAvailable(context, i))
      return 1;
  }
  return -1;
}

int GetLoadShareItem(PrinterContext* context, DWORD, BYTE* out, DWORD) {
  if (!out) return kSimpleItemBytes;
  const LoadShareChoiceRow* choices = GetLoadShareChoiceTable();
  DWORD now = Value(context, kSetting_rdmLoadShare);
  // The stored value is translated back to its group. The loop does not stop at a match, so a
  // later available row with the same value wins, and without a match the group field is left as
  // the caller passed it.
  for (int i = 0; i < kLoadShareChoiceCount; ++i) {
    if (choices[i].value == now && isLoadShareChoiceAvailable(context, i))
      PutItemU32(out, 4, choices[i].group);
  }
  return kSimpleItemBytes;
}
