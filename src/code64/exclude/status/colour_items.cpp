// CMYK planes (35), reduced font (75, get only) and toner save (264).
#include "drv/api_exports.h"
#include "drv/api_frame.h"
#include "kolt/koltdrv.h"
#include "settings/item_store.h"
#include "status/item_fields.h"
#include "status/item_handlers.h"
#include "status/pending_api_support.h"
#include "tables/setting_ids.h"

namespace {

const WORD PlaneSettings[] = {kSetting_rdmPlaneUseCMYKCyan, kSetting_rdmPlaneUseCMYKMagenta,
                              kSetting_rdmPlaneUseCMYKYellow, kSetting_rdmPlaneUseCMYKBlack};
constexpr DWORD kPlanesAt = 4;

constexpr DWORD kTonerSavePlaceCapability = 274;
constexpr DWORD kTonerSaveValuesCapability = 275;
constexpr int32_t kTonerSaveOnQualityPage = 2;

DWORD Value(PrinterContext* context, WORD setting) {
  return static_cast<DWORD>(GetItemValue(context, setting));
}

}  // namespace

int SetCmykPlanesItem(PrinterContext* context, DWORD, BYTE* data, BYTE*, int) {
  DWORD any = 0;
  for (DWORD i = 0; i < 4; ++i) {
    DWORD plane = ItemU32(data, kPlanesAt + 4 * i);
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

int SetTonerSaveItem(PrinterContext* context, DWORD, BYTE* data, BYTE*, int) {
  DWORD handle = HandleOfContext(context);
  int32_t place = getCapsById(handle, kTonerSavePlaceCapability, nullptr);
  if (place == 0) return -1;
  if (place == kTonerSaveOnQualityPage && !isApiQualityMacro(context)) {
    setApiLastError(handle, KOLTDRV_ERROR_MACRO_STATE);
    return -1;
  }
  DWORD on = ItemU32(data, kFunctionSwitchAt);
  DWORD value = ItemU32(data, 4);
  if (on != 0) {
    // A model with a single toner-save value takes only that one.
    if (getCapsById(handle, kTonerSaveValuesCapability, nullptr) == 1) {
      if (Value(context, kSetting_rdmTonerSave) != value) return -1;
    } else {
      if (!IsValueAccepted(context, kSetting_rdmTonerSave, value)) return -1;
      SetItemValue(context, kSetting_rdmTonerSave, value);
    }
  }
  SetItemValue(context, kSetting_rdmFuncSelectTonerSave, on);
  return 1;
}

int VerifyTonerSaveItem(PrinterContext* context, DWORD, BYTE* data, BYTE*, int) {
  DWORD on = ItemU32(data, kFunctionSwitchAt);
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
