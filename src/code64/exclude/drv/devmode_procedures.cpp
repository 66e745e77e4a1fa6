// KOLTDrvGetDevmode and KOLTDrvGetDevmodeEx: the four procedures that bring a handle's settings
// into a known state, and the copy of the resulting DEVMODE.
#include "drv/devmode_procedures.h"

#include <cstring>

#include "bus/module_bus.h"
#include "device/bidi_acquire.h"
#include "device/bidi_state.h"
#include "device/device_mapping.h"
#include "drv/api_frame.h"
#include "drv/api_support.h"
#include "drv/quality_list_refresh.h"
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/languages.h"
#include "foundation/os_env.h"
#include "foundation/print_notification.h"
#include "kolt/koltdrv.h"
#include "persistence/device_store.h"
#include "persistence/lists/user_lists.h"
#include "settings/defaults/devmode_defaults.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/devmode/devmode_versions.h"
#include "settings/item_store.h"
#include "settings/locks/setting_locks.h"
#include "settings/settings_image.h"
#include "settings/values/value_checks.h"
#include "tables/setting_ids.h"
#include "winsub/spooler.h"
#include "winsub/unaligned.h"

namespace {

constexpr DWORD kFlagDefaults = KOLTDRV_DEVMODE_DEFAULTS;
constexpr DWORD kFlagReload = KOLTDRV_DEVMODE_RELOAD;
constexpr DWORD kFlagRefresh = KOLTDRV_DEVMODE_REFRESH;
constexpr DWORD kFlagMerge = KOLTDRV_DEVMODE_MERGE;
constexpr DWORD kFlagFromDevice = KOLTDRV_DEVMODE_FROM_DEVICE;
constexpr DWORD kFlagNotify = KOLTDRV_DEVMODE_NOTIFY;
constexpr DWORD kFlagQualityList = KOLTDRV_DEVMODE_QUALITY_LIST;
constexpr DWORD kProcedureFlags = kFlagDefaults | kFlagReload | kFlagRefresh;

constexpr int kLevelNotify = 10;
constexpr int kLevelQualityList = 11;
constexpr int kStoredClassesOneAndThree = 1;
constexpr DWORD kJobCredentialsAll = 0x389F;
constexpr DWORD kNotifyCapabilitiesOnly = 1;
constexpr INT_PTR kFallbackDpi = 600;
constexpr INT_PTR kFallbackResolutionBoth = 3;
constexpr int kSyncResolution = 3;
// The smallest DEVMODE a caller may hand in: one that holds its own size words.
constexpr DWORD kDevmodeHeaderEnd = kDevmodeExtraAt + 2;

// Steps after the settings are rebuilt: the device configuration (procedures 0x1 and 0x2
// only), the print notification and the quality list.
void RunOptionalSteps(PrinterContext* context, DWORD flags, bool fromDevice) {
  if (fromDevice && (flags & kFlagFromDevice)) {
    if (IsUserBidiFlagSet(context)) LoadUserBidiSettings(context);
    if (AcquireBidiNow(context)) CopyAcquiredTrayDefaults(context);
  }
  if ((flags & kFlagNotify) && currentApiLevel() >= kLevelNotify)
    QueryPrintNotification(context, kNotifyCapabilitiesOnly);
  if ((flags & kFlagQualityList) && currentApiLevel() >= kLevelQualityList)
    RefreshQualityListFromDefaults(context);
}

int BackToDefaults(PrinterContext* context, HANDLE printer, DWORD flags, DWORD handle) {
  setApiLastError(handle, KOLTDRV_ERROR_NONE);
  bool locked = IsBuildFeatureOn(context, kBuildFeatureLocks, 0) && IsDefaultLocked(context);
  if (locked) {
    ResetToDefaults(context);
  } else {
    ApplyAllDefaults(context);
    applyPlatformBytes(context);
    refreshCommon(context, flags);
    FreeFontTables(context);
    LoadPrinterSettings(context);
  }
  RunOptionalSteps(context, flags, true);
  if (!locked) {
    LoadStoredSettings(printer, kStoredClassesOneAndThree, context);
    readJobCredentialItems(context, kJobCredentialsAll);
    ApplyLocaleDefaults(context);
    reapplyDevmode(context, nullptr);
  }
  return 1;
}

// The new default image is built before the old one is given up, so that a failed allocation
// leaves the handle's settings as they were.
int ReloadFromPrinter(PrinterContext* context, HANDLE printer, DWORD flags, DWORD handle) {
  setApiLastError(handle, KOLTDRV_ERROR_NONE);
  FreeFontTables(context);
  BYTE* image = BuildDefaultDevmode(context, context->workArea->contextKind);
  if (!image) {
    setApiLastError(handle, KOLTDRV_ERROR_INTERNAL);
    return 0;
  }
  FreeMem(context->settingsImage);
  context->settingsImage = image;
  LoadPrinterSettings(context);
  refreshCommon(context, flags);
  RunOptionalSteps(context, flags, true);
  resetShiftMarginDefaults(context);
  if (GetItemValue(context, kSetting_rdmFuncSelectMargin) == 0) clearMarginFunctions(context);
  readJobCredentialItems(context, kJobCredentialsAll);
  SetTse(context, IsTerminalServices(printer) ? 1 : 0);
  SetAdmin(context, IsCallerAdministrator() ? 1 : 0);
  reapplyDevmode(context, nullptr);
  return 1;
}

int RefreshCurrent(PrinterContext* context, DWORD flags) {
  refreshCommon(context, flags);
  RunOptionalSteps(context, flags, false);
  if (isResolutionRange(context) == 1) reapplyResolutionRules(context);
  if (needs600DpiFallback(context)) {
    SetItemValue(context, kSetting_rdmDstResolutionW, kFallbackDpi);
    SetItemValue(context, kSetting_rdmDstResolutionH, kFallbackDpi);
    SetItemValue(context, kSetting_rdmDstResolutionBoth, kFallbackResolutionBoth);
    SyncDevmodeFromSettings(context->settingsImage, context, kSyncResolution);
  }
  reapplyDevmode(context, nullptr);
  if (GetItemValue(context, kSetting_rdmUseUserMacro) == 1 &&
      GetItemValue(context, kSetting_rdmUserPrintMacro) == kUserMacroCustomQuality)
    SaveQualityEntry(context, kApiQualitySlot);
  return 1;
}

// A caller's DEVMODE too short to hold its own size words cannot be read safely.
bool IsReadableDevmode(const BYTE* devmode) {
  return winsub::LoadU16(devmode + kDevmodeSizeAt) >= kDevmodeHeaderEnd;
}

int MergeCallerDevmode(PrinterContext* context, const BYTE* in, DWORD handle, INT_PTR* uiMode) {
  if (!in || !IsReadableDevmode(in)) {
    setApiLastError(handle, KOLTDRV_ERROR_NULL_POINTER);
    return 0;
  }
  SHORT width = 0, length = 0;
  bool keepPair = readPaperPair(in, &width, &length);
  reapplyDevmode(context, in);
  *uiMode = GetItemValue(context, kSetting_rdmUIModeChange);
  refreshCommon(context, kFlagMerge);
  resetShiftMarginDefaults(context);
  if (GetItemValue(context, kSetting_rdmFuncSelectMargin) == 0) clearMarginFunctions(context);
  readJobCredentialItems(context, kJobCredentialsAll);
  reapplyDevmode(context, nullptr);
  // The paper items derived again above describe the paper by its code; the caller's own size
  // is what the caller asked for.
  if (keepPair) putPaperPair(context, width, length);
  return 1;
}

// The frame of every call: the printer opened again for the call, the UI mode kept, the
// procedure, and the copy handed out.
int32_t RunProcedure(DWORD handle, DWORD flags, void* out, const void* in) {
  PrinterContext* context = ContextOfHandle(handle);
  if (!context || !context->workArea || !context->settingsImage) return -1;
  HANDLE printer = nullptr;
  if (!openHandlePrinter(context, &printer)) {
    setApiLastError(handle, KOLTDRV_ERROR_INTERNAL);
    return -1;
  }
  INT_PTR uiMode = GetItemValue(context, kSetting_rdmUIModeChange);
  context->workArea->contextStateFlags &= ~kStateWorkItemsLoaded;
  int done = 0;
  if (flags & kFlagDefaults) {
    done = BackToDefaults(context, printer, flags, handle);
  } else if (flags & kFlagReload) {
    done = ReloadFromPrinter(context, printer, flags, handle);
  } else if (flags & kFlagRefresh) {
    done = RefreshCurrent(context, flags);
  } else if (flags == kFlagMerge && in != nullptr) {
    done = MergeCallerDevmode(context, static_cast<const BYTE*>(in), handle, &uiMode);
  } else if (flags == kFlagMerge) {
    setApiLastError(handle, KOLTDRV_ERROR_NULL_POINTER);
  } else {
    setApiLastError(handle, KOLTDRV_ERROR_NO_MODE);
  }
  int32_t result = -1;
  if (done) {
    SetItemValue(context, kSetting_rdmUIModeChange, uiMode);
    if (out) std::memcpy(out, context->settingsImage, kDevmodeBytes);
    result = static_cast<int32_t>(kDevmodeBytes);
  }
  ClosePrinter(printer);
  return result;
}

}  // namespace

int32_t GetDevmodeProcedure(DWORD handle, DWORD flags, void* out) {
  // Only the Ex form merges a caller's DEVMODE.
  if (!(flags & kProcedureFlags)) flags &= ~kFlagMerge;
  return RunProcedure(handle, flags, out, nullptr);
}

int32_t GetDevmodeExProcedure(DWORD handle, DWORD flags, void* out, const void* in) {
  if (flags & kProcedureFlags) return RunProcedure(handle, flags, out, nullptr);
  return RunProcedure(handle, flags, out, in);
}

int resetToDefaultsProcedure(PrinterContext* context) {
  if (!context || !context->workArea || !context->settingsImage) return 0;
  return BackToDefaults(context, context->printerHandle, kFlagDefaults, HandleOfContext(context));
}
