// CMYK planes (35), reduced font (75, get only), toner save (264), the colour adjustments (39
// to 43, 46), the colour-matching variants (267, 269) and the quality macros (262).
#include "drv/api_frame.h"
#include "kolt/koltdrv.h"
#include "persistence/device_store.h"
#include "persistence/lists/user_lists.h"
#include "settings/item_store.h"
#include "settings/values/value_checks.h"
#include "status/item_fields.h"
#include "status/item_handlers.h"
#include "status/setting_rules.h"
#include "status/status_dispatch.h"
#include "status/status_support.h"
#include "tables/setting_ids.h"

namespace {

// Entry i belongs to the 32-bit field at 4 + 4 * i, so cyan sits at 4 and black at 16. Set, verify
// and get all walk this table, which makes its order part of the item's layout.
const WORD PlaneSettings[] = {kSetting_rdmPlaneUseCMYKCyan, kSetting_rdmPlaneUseCMYKMagenta,
                              kSetting_rdmPlaneUseCMYKYellow, kSetting_rdmPlaneUseCMYKBlack};
constexpr DWORD kPlanesAt = 4;

constexpr int32_t kTonerSaveOnQualityPage = 2;

// Narrows the pointer-sized setting value to 32 bits so that it compares directly with what
// ItemU32 reads. It suits numeric settings only.
DWORD Value(PrinterContext* context, WORD setting) {
  return static_cast<DWORD>(GetItemValue(context, setting));
}

}  // namespace

// Checks all four planes in one loop and writes them in a second, so a refused request leaves
// every plane setting as it was.
int SetCmykPlanesItem(PrinterContext* context, DWORD, BYTE* data, BYTE*, int) {
  DWORD any = 0;
  for (DWORD i = 0; i < 4; ++i) {
    DWORD plane = ItemU32(data, kPlanesAt + 4 * i);
    // Collects the bits of all planes to detect a request with nothing to print: 0, 0, 0, 1 gives
    // 1 and goes on, while 0, 0, 0, 0 is refused even if each zero is an accepted value.
    any |= plane;
    if (!IsValueAccepted(context, PlaneSettings[i], plane)) return -1;
  }
  if (any == 0) return -1;
  for (DWORD i = 0; i < 4; ++i) SetItemValue(context, PlaneSettings[i], ItemU32(data, kPlanesAt + 4 * i));
  return 1;
}

int VerifyCmykPlanesItem(PrinterContext* context, DWORD, BYTE* data, BYTE*, int) {
  for (DWORD i = 0; i < 4; ++i) {
    if (Value(context, PlaneSettings[i]) != ItemU32(data, kPlanesAt + 4 * i)) return -1;
  }
  return 1;
}

int GetCmykPlanesItem(PrinterContext* context, DWORD, BYTE* out, DWORD) {
  if (!out) return kSimpleItemBytes;
  for (DWORD i = 0; i < 4; ++i) PutItemU32(out, kPlanesAt + 4 * i, Value(context, PlaneSettings[i]));
  return kSimpleItemBytes;
}

int GetReduceFontItem(PrinterContext* context, DWORD, BYTE* out, DWORD) {
  if (!out) return kSimpleItemBytes;
  PutItemU32(out, 4, Value(context, kSetting_rdmPrnFuncReduceFont));
  return kSimpleItemBytes;
}

// The capability and macro checks come before the switch is read, so they can refuse a request to
// turn toner save off as well. The value field counts only when the switch is nonzero; with a zero
// switch the stored value stays as it is.
int SetTonerSaveItem(PrinterContext* context, DWORD, BYTE* data, BYTE*, int) {
  DWORD handle = HandleOfContext(context);
  int32_t place = CapabilityKeepingPrinter(context, kCapability_TonerSavePlace);
  if (place == 0) return -1;
  // Place 2 ties toner save to the quality macro state. This refusal also sets a last error,
  // unlike the plain -1 for place 0.
  if (place == kTonerSaveOnQualityPage && !isApiQualityMacro(context)) {
    setApiLastError(handle, KOLTDRV_ERROR_MACRO_STATE);
    return -1;
  }
  DWORD on = ItemU32(data, kFunctionSwitchAt);
  DWORD value = ItemU32(data, 4);
  if (on != 0) {
    // A model with a single toner-save value takes only that one.
    if (CapabilityKeepingPrinter(context, kCapability_TonerSaveValues) == 1) {
      // The stored value is the only one allowed here, so it is compared and not written.
      if (Value(context, kSetting_rdmTonerSave) != value) return -1;
    } else {
      if (!IsValueAccepted(context, kSetting_rdmTonerSave, value)) return -1;
      SetItemValue(context, kSetting_rdmTonerSave, value);
    }
  }
  // The switch is stored as given, not reduced to 0 or 1, and the verify compares it with the same
  // raw number.
  SetItemValue(context, kSetting_rdmFuncSelectTonerSave, on);
  return 1;
}

int VerifyTonerSaveItem(PrinterContext* context, DWORD, BYTE* data, BYTE*, int) {
  DWORD on = ItemU32(data, kFunctionSwitchAt);
  // A request to switch off passes without a look at the store; only a request to switch on is
  // compared.
  if (on == 0) return 1;
  return Value(context, kSetting_rdmFuncSelectTonerSave) == on &&
                 Value(context, kSetting_rdmTonerSave) == ItemU32(data, 4)
             ? 1
             : -1;
}

int GetTonerSaveItem(PrinterContext* context, DWORD, BYTE* out, DWORD) {
  if (!out) return kSimpleItemBytes;
  PutItemU32(out, 4, Value(context, kSetting_rdmTonerSave));
  PutItemU32(out, kFunctionSwitchAt, Value(context, kSetting_rdmFuncSelectTonerSave));
  return kSimpleItemBytes;
}

// ---- Colour adjustments and their per-object variants -----------------------------------------

namespace {

// The colour items carry signed 16-bit values from this offset, unlike the 32-bit fields of the
// items above.
constexpr DWORD kValueAt = 8;
constexpr DWORD kSpecialColorMode = 255;
constexpr INT_PTR kAdjustByObject = 1;
constexpr INT_PTR kImageObject = 2;
// Matching modes from 200 upwards stand for profiles, limited by the count from getCmmCountApi:
// with 3 profiles, 202 passes the limit and 203 does not.
constexpr LONG kFirstProfileMode = 200;

// Returns 0 for an id without a setting, which the colour adjustment handlers treat as a refusal.
// The matching variant handlers do not test for it, so they must be reached with 267 or 269 only.
// The colour balance has its own table, as it spans three settings.
WORD AdjustSetting(DWORD id) {
  switch (id) {
    case 39:
      return kSetting_rdmColorMode;
    case 40:
      return kSetting_rdmBrightness;
    case 41:
      return kSetting_rdmContrast;
    case 42:
      return kSetting_rdmSaturation;
    case 46:
      return kSetting_rdmQualityFuncColorRevision;
    case 267:
      return kSetting_rdmICMIntent;
    case 269:
      return kSetting_rdmColorMatchingMode;
    default:
      return 0;
  }
}

const WORD BalanceSettings[] = {kSetting_rdmColorBalanceR, kSetting_rdmColorBalanceG,
                                kSetting_rdmColorBalanceB};

SHORT ItemI16(const BYTE* data, DWORD at) { return winsub::LoadI16(data + at); }
void PutItemI16(BYTE* out, DWORD at, INT_PTR value) {
  winsub::StoreI16(out + at, static_cast<int16_t>(value));
}
// Keeps the sign while widening: -5 becomes 0xFFFFFFFB, not 0x0000FFFB, so the value check sees
// the same number.
DWORD AsValue(SHORT value) { return static_cast<DWORD>(static_cast<LONG>(value)); }

// The setting and its Text, Line and Image variants, as four i16 from at.
void PutVariants(PrinterContext* context, BYTE* out, DWORD at, WORD setting, DWORD stride) {
  PutItemI16(out, at, GetItemValue(context, setting));
  // Object 0 lands one stride after the base value. A stride of 2 from offset 8 gives 8, 10, 12
  // and 14; the colour balance uses 6 so that its three channels interleave.
  for (int object = 0; object < 3; ++object)
    PutItemI16(out, at + stride * static_cast<DWORD>(object + 1),
               GetItemValue(context, remapByAdjustObject(context, setting, object)));
}

// Reads through remapAdjustValue, the same mapping the set handlers write through, so a verify
// looks at the setting that the set changed. Both sides are compared as 16-bit values.
bool SameAsI16(PrinterContext* context, WORD setting, SHORT value) {
  return static_cast<SHORT>(GetItemValue(context, remapAdjustValue(context, setting))) == value;
}

}  // namespace

// The value is checked against the base setting, but written to whichever setting remapAdjustValue
// returns for it.
int SetColorAdjustItem(PrinterContext* context, DWORD id, BYTE* data, BYTE*, int) {
  WORD setting = AdjustSetting(id);
  SHORT value = ItemI16(data, kValueAt);
  if (!setting || !IsValueAccepted(context, setting, AsValue(value))) return -1;
  // Mode 255 needs more than an accepted value: the model must list it, and when adjustment is by
  // object the selected object must be the image. With adjust mode 1, object 0 is refused and
  // object 2 passes.
  if (id == kStatusItem_ColorMode && AsValue(value) == kSpecialColorMode &&
      (!CapabilityListHolds(context, kCapability_ColorModes, kSpecialColorMode) ||
       (GetItemValue(context, kSetting_rdmAdjustMode) == kAdjustByObject &&
        GetItemValue(context, kSetting_rdmAdjustObject) != kImageObject)))
    return -1;
  SetItemValue(context, remapAdjustValue(context, setting), value);
  return 1;
}

int VerifyColorAdjustItem(PrinterContext* context, DWORD id, BYTE* data, BYTE*, int) {
  WORD setting = AdjustSetting(id);
  return setting && SameAsI16(context, setting, ItemI16(data, kValueAt)) ? 1 : -1;
}

int GetColorAdjustItem(PrinterContext* context, DWORD id, BYTE* out, DWORD) {
  WORD setting = AdjustSetting(id);
  // An unknown id is refused before the size query, so a null buffer yields a size only for ids
  // that have a setting.
  if (!setting) return -1;
  if (!out) return kSimpleItemBytes;
  PutVariants(context, out, kValueAt, setting, 2);
  return kSimpleItemBytes;
}

// All three channels are checked before the first is written, so a bad blue value cannot leave red
// and green changed.
int SetColorBalanceItem(PrinterContext* context, DWORD, BYTE* data, BYTE*, int) {
  for (DWORD i = 0; i < 3; ++i) {
    if (!IsValueAccepted(context, BalanceSettings[i], AsValue(ItemI16(data, kValueAt + 2 * i)))) return -1;
  }
  for (DWORD i = 0; i < 3; ++i)
    SetItemValue(context, remapAdjustValue(context, BalanceSettings[i]), ItemI16(data, kValueAt + 2 * i));
  return 1;
}

int VerifyColorBalanceItem(PrinterContext* context, DWORD, BYTE* data, BYTE*, int) {
  for (DWORD i = 0; i < 3; ++i) {
    if (!SameAsI16(context, BalanceSettings[i], ItemI16(data, kValueAt + 2 * i))) return -1;
  }
  return 1;
}

// Red, green and blue, then the three of each of the Text, Line and Image variants.
int GetColorBalanceItem(PrinterContext* context, DWORD, BYTE* out, DWORD) {
  if (!out) return kSimpleItemBytes;
  // Red goes to 8, 14, 20 and 26, green to 10, 16, 22 and 28, and blue to 12, 18, 24 and 30.
  for (DWORD i = 0; i < 3; ++i) PutVariants(context, out, kValueAt + 2 * i, BalanceSettings[i], 6);
  return kSimpleItemBytes;
}

int SetColorMatchingVariantItem(PrinterContext* context, DWORD id, BYTE* data, BYTE*, int) {
  WORD setting = AdjustSetting(id);
  SHORT value = ItemI16(data, kValueAt);
  bool matching = GetItemValue(context, kSetting_rdmColorMatching) != 0;
  // The two ids exclude each other: the intent (267) needs colour matching on, the matching mode
  // (269) needs it off. The latter must also stay below the end of the profile range.
  if (id == 267) {
    if (!IsCapabilityAvailable(context, kCapability_IcmIntent) || !matching) return -1;
  } else if (!IsCapabilityAvailable(context, kCapability_MatchingMode) || matching ||
             value >= kFirstProfileMode + getCmmCountApi(context)) {
    return -1;
  }
  if (!IsValueAccepted(context, setting, AsValue(value))) return -1;
  SetItemValue(context, remapAdjustValue(context, setting), value);
  return 1;
}

int VerifyColorMatchingVariantItem(PrinterContext* context, DWORD id, BYTE* data, BYTE*, int) {
  WORD setting = AdjustSetting(id);
  // Both sides are cut to 16 unsigned bits, so a negative value matches however the store widened
  // it.
  auto now = static_cast<uint16_t>(GetItemValue(context, remapAdjustValue(context, setting)));
  return now == static_cast<uint16_t>(ItemI16(data, kValueAt)) ? 1 : -1;
}

int GetColorMatchingVariantItem(PrinterContext* context, DWORD id, BYTE* out, DWORD) {
  DWORD capability = id == 267 ? kCapability_IcmIntent : kCapability_MatchingMode;
  // The capability is tested before the size query, so an unsupported item reports -1 even for a
  // null buffer.
  if (!IsCapabilityAvailable(context, capability)) return -1;
  if (!out) return kSimpleItemBytes;
  PutVariants(context, out, kValueAt, AdjustSetting(id), 2);
  return kSimpleItemBytes;
}

// ---- Quality macros ---------------------------------------------------------------------------

namespace {

constexpr int kDriverQualityEntry = 128;
// User macro numbers start here, and the entry index is the number minus 32: macro 33 loads entry
// 1. As a balance macro, 32 itself means that a user set is in use.
constexpr DWORD kFirstUserSet = 32;

// Records which macro families the model offers; a family that is not offered is neither checked,
// written nor verified.
struct MacroOffer {
  bool print;
  bool balance;
};

MacroOffer Offered(PrinterContext* context) {
  return {IsCapabilityAvailable(context, kCapability_PrintMacros) != 0,
          IsCapabilityAvailable(context, kCapability_BalanceMacros) != 0};
}

// The custom quality macro saves to entry 128, while any other number loads its own entry and must
// be on the sheet. Both refusals come before the first save, load or write.
int SetUserMacro(PrinterContext* context, DWORD use, DWORD userMacro, MacroOffer offer) {
  if (!IsValueAccepted(context, kSetting_rdmUserPrintMacro, userMacro)) return -1;
  if (userMacro == kUserMacroCustomQuality) {
    SaveQualityEntry(context, kDriverQualityEntry);
  } else {
    if (!isSettingOnSheet(context, kSetting_rdmUserPrintMacro)) return -1;
    LoadQualityEntry(context, static_cast<int>(userMacro - kFirstUserSet));
  }
  SetItemValue(context, kSetting_rdmUseUserMacro, use);
  SetItemValue(context, kSetting_rdmUserPrintMacro, userMacro);
  // On a model with balance macros only, the balance setting has to show that a user set is
  // active, so it gets 32.
  if (!offer.print && offer.balance) SetItemValue(context, kSetting_rdmBalanceMacro, kFirstUserSet);
  return 1;
}

}  // namespace

int SetQualityMacroItem(PrinterContext* context, DWORD, BYTE* data, BYTE*, int) {
  MacroOffer offer = Offered(context);
  DWORD print = ItemU32(data, 4);
  DWORD balance = ItemU32(data, 8);
  DWORD use = ItemU32(data, kFunctionSwitchAt);
  // A nonzero switch hands the whole request to the user macro path, and the print and balance
  // fields are ignored.
  if (use != 0) return SetUserMacro(context, use, ItemU32(data, 12), offer);
  if ((offer.print && !IsValueAccepted(context, kSetting_rdmPrintMacro, print)) ||
      (offer.balance && !IsValueAccepted(context, kSetting_rdmBalanceMacro, balance)))
    return -1;
  SetItemValue(context, kSetting_rdmUseUserMacro, 0);
  if (offer.print) SetItemValue(context, kSetting_rdmPrintMacro, print);
  if (offer.balance) {
    // wdmUIStart is held at 1 only while the media type rules run, and ends at 0 whatever it was
    // before. The balance macro is written after the rules, so the requested value stands even if
    // they change that setting.
    SetItemValue(context, kSetting_wdmUIStart, 1);
    SetItemValue(context, kSetting_rdmUserPrintMacro, kFirstUserSet);
    RunSettingNodeRules(context, kSetting_rdmMediaType);
    SetItemValue(context, kSetting_wdmUIStart, 0);
    SetItemValue(context, kSetting_rdmBalanceMacro, balance);
    // The user macro was set to 32 before the rules ran and is read again here; if they left it
    // alone, 32 - 32 loads entry 0.
    if (balance == kFirstUserSet)
      LoadQualityEntry(context, static_cast<int>(Value(context, kSetting_rdmUserPrintMacro) - kFirstUserSet));
  }
  return 1;
}

int VerifyQualityMacroItem(PrinterContext* context, DWORD, BYTE* data, BYTE*, int) {
  MacroOffer offer = Offered(context);
  DWORD use = ItemU32(data, kFunctionSwitchAt);
  if (use != 0) {
    if (Value(context, kSetting_rdmUserPrintMacro) != ItemU32(data, 12)) return -1;
  } else {
    if (offer.print && Value(context, kSetting_rdmPrintMacro) != ItemU32(data, 4)) return -1;
    if (offer.balance) {
      // A balance of 32 passes at once, without comparing the stored balance macro or the user
      // macro switch.
      if (ItemU32(data, 8) == kFirstUserSet) return 1;
      if (Value(context, kSetting_rdmBalanceMacro) != ItemU32(data, 8)) return -1;
    }
  }
  return Value(context, kSetting_rdmUseUserMacro) == use ? 1 : -1;
}

int GetQualityMacroItem(PrinterContext* context, DWORD, BYTE* out, DWORD) {
  if (!out) return kSimpleItemBytes;
  MacroOffer offer = Offered(context);
  DWORD userMacro = Value(context, kSetting_rdmUserPrintMacro);
  PutItemU32(out, 4, Value(context, kSetting_rdmPrintMacro));
  PutItemU32(out, 8, Value(context, kSetting_rdmBalanceMacro));
  PutItemU32(out, 12, userMacro);
  // With balance macros only, a user set is reported through the balance field as 32 and the
  // switch reads 0, except for the custom quality macro, which keeps its stored switch.
  bool balanceOnly = !offer.print && offer.balance && userMacro != kUserMacroCustomQuality;
  PutItemU32(out, kFunctionSwitchAt, balanceOnly ? 0 : Value(context, kSetting_rdmUseUserMacro));
  return kSimpleItemBytes;
}
