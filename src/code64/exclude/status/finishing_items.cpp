// N-up (14), duplex (15), and the finishing types of staple, punch and fold (20, 21, 51).
#include "drv/api_frame.h"
#include "foundation/context_image.h"
#include "kolt/koltdrv.h"
#include "modules/feature_modules.h"
#include "settings/devmode_defaults.h"
#include "settings/item_store.h"
#include "settings/length_units.h"
#include "settings/setting_locks.h"
#include "status/item_fields.h"
#include "status/item_handlers.h"
#include "status/nup_layouts.h"
#include "status/pending_api_support.h"
#include "status/struct_versions.h"
#include "status/switched_value.h"
#include "tables/setting_ids.h"

namespace {

constexpr WORD kBuildFeatureLocks = 2;
constexpr DWORD kNupItem = 14;
constexpr DWORD kDuplexItem = 15;
constexpr DWORD kFirstPosterLayout = 32769;
constexpr DWORD kDuplexTypesWhileLocked = 104;
constexpr DWORD kTenthMm = 1;
constexpr DWORD kInchBase = 1200;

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

bool IsBindingDuplex(DWORD type) { return type >= 1 && type <= 3; }

void SyncDuplex(PrinterContext* context) { SyncDevmodeDuplex(GetContextDevmode(context), context); }

}  // namespace

// ---- N-up ------------------------------------------------------------------------------------

int SetNupItem(PrinterContext* context, DWORD id, BYTE* data, BYTE*, int) {
  DWORD version = EffectiveVersion(id, ItemU32(data, 0));
  if (!UsableVersionRow(id, version)) return -1;
  DWORD layout = ItemU32(data, 4);
  DWORD line = ItemU32(data, 8);
  DWORD on = ItemU32(data, kFunctionSwitchAt);
  if (LocksOn(context) && IsNupKindLocked(context) && layout == 0) return -1;
  if (on == 0) {
    SetItemValue(context, kSetting_rdmFuncSelectNup, 0);
    return 1;
  }
  if (!IsValueAccepted(context, kSetting_rdmNUPType, layout)) return -1;
  INT_PTR previousKind = GetItemValue(context, kSetting_rdmNUPPOSTKind);
  if (const NupLayoutKind* kind = FindNupLayoutKind(layout)) {
    if (currentApiLevel() < kind->minLevel) return -1;
    if (!IsValueAccepted(context, kSetting_rdmNUPPOSTKind, kind->kind)) return -1;
    SetItemValue(context, kSetting_rdmNUPPOSTKind, kind->kind);
  }
  bool lined = version >= 2 && layout < kFirstPosterLayout;
  if (!TrySwitchedValue(context, kNupItem, kSetting_rdmFuncSelectNup, kSetting_rdmNUPType, layout) ||
      (lined && !IsValueAccepted(context, kSetting_rdmNUPLine, line))) {
    SetItemValue(context, kSetting_rdmNUPPOSTKind, previousKind);
    return -1;
  }
  SetItemValue(context, kSetting_rdmNUPType, layout);
  if (lined) SetItemValue(context, kSetting_rdmNUPLine, line);
  SetItemValue(context, kSetting_rdmFuncSelectNup, on);
  return 1;
}

// The layout is not compared: the changed-item bitmap reports a layout the rules replaced.
int VerifyNupItem(PrinterContext* context, DWORD id, BYTE* data, BYTE*, int) {
  if (ItemU32(data, kFunctionSwitchAt) == 0) return 1;
  if (GetItemValue(context, kSetting_rdmFuncSelectNup) == 0) return -1;
  DWORD version = EffectiveVersion(id, ItemU32(data, 0));
  if (version >= 2 && ItemU32(data, 4) < kFirstPosterLayout &&
      static_cast<DWORD>(GetItemValue(context, kSetting_rdmNUPLine)) != ItemU32(data, 8))
    return -1;
  return 1;
}

int GetNupItem(PrinterContext* context, DWORD id, BYTE* out, DWORD version) {
  const StructVersionRow* row = UsableVersionRow(id, version);
  if (!row) {
    setApiLastError(HandleOfContext(context), KOLTDRV_ERROR_VERSION);
    return -1;
  }
  if (!out) return static_cast<int>(row->size);
  PutItemU32(out, 4, static_cast<DWORD>(GetItemValue(context, kSetting_rdmNUPType)));
  PutItemU32(out, kFunctionSwitchAt, static_cast<DWORD>(GetItemValue(context, kSetting_rdmFuncSelectNup)));
  if (EffectiveVersion(id, version) >= 2)
    PutItemU32(out, 8, static_cast<DWORD>(GetItemValue(context, kSetting_rdmNUPLine)));
  return static_cast<int>(row->size);
}

// ---- Duplex ----------------------------------------------------------------------------------

int SetDuplexItem(PrinterContext* context, DWORD, BYTE* data, BYTE*, int) {
  DWORD type = ItemU32(data, 4);
  DWORD on = ItemU32(data, kFunctionSwitchAt);
  if (LocksOn(context) && IsDuplexLocked(context) &&
      !CapabilityListHolds(context, kDuplexTypesWhileLocked, type))
    return -1;
  if (on == 0) {
    SetItemValue(context, kSetting_rdmFuncSelectDuplex, 0);
    SyncDuplex(context);
    return 1;
  }
  if (!IsValueAccepted(context, kSetting_rdmDuplexType, type)) return -1;
  if (!TrySwitchedValue(context, kDuplexItem, kSetting_rdmFuncSelectDuplex, kSetting_rdmDuplexType, type))
    return -1;
  DWORD odd = ConvertFromDisplayUnits(kTenthMm, ItemU32(data, 8), kInchBase);
  DWORD even = ConvertFromDisplayUnits(kTenthMm, ItemU32(data, 12), kInchBase);
  if (IsBindingDuplex(type) && (!IsValueAccepted(context, kSetting_rdmMarginOdd, odd) ||
                                !IsValueAccepted(context, kSetting_rdmMarginEven, even)))
    return -1;
  SetItemValue(context, kSetting_rdmDuplexType, type);
  SetItemValue(context, kSetting_rdmFuncSelectDuplex, on);
  SyncDuplex(context);
  if (IsBindingDuplex(type)) {
    SetItemValue(context, kSetting_rdmFuncSelectMargin, 1);
    SetItemValue(context, kSetting_rdmMarginOdd, odd);
    SetItemValue(context, kSetting_rdmMarginEven, even);
  }
  return 1;
}

int GetDuplexItem(PrinterContext* context, DWORD, BYTE* out, DWORD) {
  if (!out) return kSimpleItemBytes;
  PutItemU32(out, 4, static_cast<DWORD>(GetItemValue(context, kSetting_rdmDuplexType)));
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
  WORD key = findStatusKey(id, nullptr);
  WORD setting = FinishingTypeSetting(id);
  if (!key || !setting) return -1;
  DWORD on = ItemU32(data, kFunctionSwitchAt);
  if (on == 0) {
    SetItemValue(context, key, 0);
    return 1;
  }
  DWORD type = ItemU32(data, 4);
  if (!IsValueAccepted(context, setting, type) || !TrySwitchedValue(context, id, key, setting, type))
    return -1;
  SetItemValue(context, setting, type);
  SetItemValue(context, key, on);
  return 1;
}

int GetFinishingTypeItem(PrinterContext* context, DWORD id, BYTE* out, DWORD) {
  WORD key = findStatusKey(id, nullptr);
  WORD setting = FinishingTypeSetting(id);
  if (!key || !setting) return -1;
  if (!out) return kSimpleItemBytes;
  PutItemU32(out, 4, static_cast<DWORD>(GetItemValue(context, setting)));
  PutItemU32(out, kFunctionSwitchAt, static_cast<DWORD>(GetItemValue(context, key)));
  return kSimpleItemBytes;
}
