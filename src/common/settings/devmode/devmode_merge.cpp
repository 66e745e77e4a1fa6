#include "settings/devmode/devmode_merge.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "bus/module_bus.h"
#include "description/desc_queries.h"
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/library_variant.h"
#include "foundation/printer_facts.h"
#include "foundation/registry_values.h"
#include "persistence/device_store.h"
#include "settings/defaults/devmode_defaults.h"
#include "settings/devmode/after_merge.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/devmode/devmode_versions.h"
#include "settings/devmode/public_merge.h"
#include "settings/devmode/text_settings.h"
#include "settings/item_store.h"
#include "settings/locks/locked_values.h"
#include "settings/locks/setting_locks.h"
#include "settings/paper/free_size_cache.h"
#include "settings/paper/free_size_codes.h"
#include "settings/paper/paper_sync.h"
#include "settings/paper/resolution.h"
#include "settings/values/value_checks.h"
#include "tables/setting_ids.h"
#include "winsub/unaligned.h"

namespace {

constexpr DWORD kMergeLoadsLocks = 0xC220004;
constexpr DWORD kMergeRunsForcingRules = 0x1D220004;
constexpr DWORD kJobCredentialMask = 0x389F;
constexpr int kClassOfMergedItems = 1;
constexpr int kResyncWholeDevmode = 2;

// The environment bytes that describe this session, kept through a merge.
constexpr WORD kSessionBytes[] = {
    kSetting_rdmCallSrc,  kSetting_rdmOSKind,       kSetting_rdmBatchInst,        kSetting_rdmPrintLog,
    kSetting_rdmBiDirect, kSetting_rdmNoPermission, kSetting_rdmServerClientMode, kSetting_rdmPropertyType,
    kSetting_rdmTSE,      kSetting_rdmAdmin,        kSetting_rdmBidiFunc};
constexpr int kSessionByteCount = sizeof(kSessionBytes) / sizeof(kSessionBytes[0]);

static_assert(kSetting_rdmLock001InfoBit7 == kFirstLockBit + kLockBitCount - 1);

// What the merge keeps of the context's own private settings.
struct KeptValues {
  BYTE session[kSessionByteCount];
  INT_PTR lockBits[kLockBitCount];
  INT_PTR lockPrintMethod;
  INT_PTR frontFunc;
  INT_PTR supportBits[2];
};

void Remember(PrinterContext* context, KeptValues* kept) {
  for (int i = 0; i < kSessionByteCount; ++i)
    kept->session[i] = GetEnvironmentByte(context, kSessionBytes[i]);
  for (int i = 0; i < kLockBitCount; ++i)
    kept->lockBits[i] = GetItemValue(context, static_cast<WORD>(kFirstLockBit + i));
  kept->lockPrintMethod = GetItemValue(context, kSetting_rdmLockPrnMethod);
  kept->frontFunc = GetItemValue(context, kSetting_rdmFrontFunc);
  kept->supportBits[0] = GetItemValue(context, kSetting_rdmSupportFunc2SelectJobComplete);
  kept->supportBits[1] = GetItemValue(context, kSetting_rdmSupportFunc2SelectJobErr);
}

void PutBack(PrinterContext* context, const KeptValues& kept, DWORD flags) {
  for (int i = 0; i < kSessionByteCount; ++i) SetEnvironmentByte(context, kSessionBytes[i], kept.session[i]);
  // A merge that loads the locked values takes the locks as the printer holds them: a DEVMODE
  // made before a lock was set, or after one was lifted, neither lifts nor sets one.
  if (flags & kMergeLoadsLocks)
    for (int i = 0; i < kLockBitCount; ++i) {
      auto bit = static_cast<WORD>(kFirstLockBit + i);
      if (GetItemValue(context, bit) != kept.lockBits[i]) SetItemValue(context, bit, kept.lockBits[i]);
    }
  if (IsPrintTypeLocked(context) && GetItemValue(context, kSetting_rdmFunc2SelectPreviewFlag) == 0 &&
      !(flags & kMergeUiSession))
    SetItemValue(context, kSetting_rdmLockPrnMethod, kept.lockPrintMethod);
  SetItemValue(context, kSetting_rdmFrontFunc, kept.frontFunc);
  if (flags & kMergeKeepSupportBits) {
    SetItemValue(context, kSetting_rdmSupportFunc2SelectJobComplete, kept.supportBits[0]);
    SetItemValue(context, kSetting_rdmSupportFunc2SelectJobErr, kept.supportBits[1]);
  }
}

// The model's own marks, whatever the incoming private part said.
void StampModelMarks(PrinterContext* context) {
  SetItemValue(context, kSetting_rdmQualityFuncTextBitmapSupport,
               DescItemDefault(kSetting_rdmQualityFuncTextBitmapSupport, context) != 0 ? 1 : 0);
  if (DescItemDefault(kSetting_wdmCustomFunc1, context) != 0)
    SetItemValue(context, kSetting_rdmHidden2Func7, 1);
}

void ApplyImageForm(PrinterContext* context) {
  if (!GetItemValue(context, kSetting_wdmImageFormJob)) return;
  SetItemValue(context, kSetting_rdmFuncSelectScale, 0);
  SetItemValue(context, kSetting_rdmOutPaperSize, kValue_rdmOutPaperSize_SameAsPaper);
  SetItemValue(context, kSetting_rdmExtOutput2A4Fit, 0);
}

// The stored items of the merged class. The class holds the per-user INI's print method, read
// after the locked values and after the caller's DEVMODE: the locked method wins over both, and
// otherwise a DEVMODE of ours keeps the method it asks for (an application's Normal job must not
// become the overlay or held print the person last chose on a sheet).
void LoadMergedItems(PrinterContext* context, bool keepsIncomingMethod) {
  INT_PTR incomingMethod = GetItemValue(context, kSetting_rdmPrnMethod);
  LoadItemsOfClass(context, kClassOfMergedItems);
  if (IsPrintTypeLocked(context))
    SetItemValue(context, kSetting_rdmPrnMethod, GetItemValue(context, kSetting_rdmLockPrnMethod));
  else if (keepsIncomingMethod && GetItemValue(context, kSetting_rdmPrnMethod) != incomingMethod)
    SetItemValue(context, kSetting_rdmPrnMethod, incomingMethod);
}

void LoadLocks(PrinterContext* context) {
  LoadLockedValues(context->printerHandle, context);
  if (!IsConnectionQueue(context)) return;
  BroadcastModuleEvent(context, kModuleEventBeforeLocksChanged, nullptr);
  BroadcastModuleEvent(context, kModuleEventLocksChanged, nullptr);
}

// The public fields that carry a locked group's value.
struct LockedField {
  int (*locked)(PrinterContext* context);
  DWORD field;
};
const LockedField kLockedFields[] = {
    {IsTrayLocked, DM_DEFAULTSOURCE}, {IsMediaLocked, DM_MEDIATYPE},         {IsDuplexLocked, DM_DUPLEX},
    {IsColorLocked, DM_COLOR},        {IsResolutionLocked, DM_PRINTQUALITY},
};

// The locked values just loaded win over the stored DEVMODE and over the caller's: the public
// merge that follows leaves the locked fields alone. The print quality is the locked
// resolution's, so that the merge maps it back to the same resolution.
void KeepLockedFields(BYTE* work, PrinterContext* context) {
  constexpr size_t kFieldsAt = offsetof(DEVMODEW, dmFields);
  DWORD fields = winsub::LoadU32(work + kFieldsAt);
  for (const LockedField& row : kLockedFields)
    if (row.locked(context)) fields &= ~row.field;
  winsub::StoreU32(work + kFieldsAt, fields);
  if (IsResolutionLocked(context) && GetItemValue(context, kSetting_rdmDstResolutionW) > 0)
    SyncResolutionFromWidth(reinterpret_cast<DEVMODEW*>(context->settingsImage), context);
}

// The end of a merge without a whole re-synchronisation: the custom size of the source paper
// and the output paper.
void SyncPapers(PrinterContext* context, DEVMODEW* devmode) {
  auto paper = static_cast<LONG>(GetItemValue(context, kSetting_dmPaperSize));
  if (IsFreeSizeSlotCode(paper, context)) {
    LoadAllFreeSizes(context);
    int slot = PaperCodeToFreeSizeSlot(paper, context);
    CacheUserPaperSlot(context, paper, slot);
    ApplySrcFreeSize(context, slot);
  }
  SyncOutputPaper(static_cast<LONG>(GetItemValue(context, kSetting_rdmOutPaperSize)),
                  kSetting_rdmOutPaperSize, context, devmode);
}

// The compact block is read only from the working copy, and only when the caller's own private
// part of this model reached it there through the whole capability block: a shorter or foreign
// DEVMODE leaves the context's own bytes in the copy, which are no request of the caller's.
bool CarriesCompactBlock(const BYTE* incoming, const BYTE* work, int copied, PrinterContext* context) {
  // The copy answers the public bytes it took (the smaller public size) and the private ones.
  DWORD publicCopied = std::min<DWORD>(winsub::LoadU16(incoming + kDevmodeSizeAt), kPublicDevmodeBytes);
  if (copied < 0 || static_cast<DWORD>(copied) < publicCopied + (kModelSignatureAt - kPublicDevmodeBytes))
    return false;
  return IsPrivateSignatureValid(work, context) != 0;
}

// Class 1: the older private part is upgraded in the place of the current DEVMODE, which is
// restored after.
void UpgradeInPlace(BYTE* work, BYTE* saved, PrinterContext* context) {
  BYTE* image = context->settingsImage;
  std::memcpy(saved, image, kDevmodeBytes);
  std::memcpy(image, work, kDevmodeBytes);
  UpgradePrivateDevmode(image, context);
  std::memcpy(work, image, kDevmodeBytes);
  std::memcpy(image, saved, kDevmodeBytes);
}

}  // namespace

int ClassifyIncomingDevmode(const BYTE* devmode, PrinterContext* context) {
  if (!devmode || !ValidatePrivateDevmode(devmode, context)) return 2;
  if (IsDevmodeHeaderCurrent(devmode)) return 0;
  // Only an older version of this model's layout, of our private size, is read; a newer or
  // otherwise different private part is another layout to us.
  if (IsDevmodeSameModelAndSize(devmode) && CompareDevmodeVersion(devmode) == 1) return 1;
  return 2;
}

namespace {

int MergeIntoImage(PrinterContext* context, const BYTE* incoming, DWORD flags) {
  const LibraryVariant* variant = GetLibraryVariant();
  context->workArea->mergeState = flags;
  BYTE* image = context->settingsImage;
  // Every buffer is allocated before the first write, so that a failure leaves the image as it was.
  auto* work = static_cast<BYTE*>(AllocMem(kDevmodeBytes));
  if (!work) return 0;
  std::memcpy(work, image, kDevmodeBytes);
  int incomingClass = 0;
  if (incoming) {
    int copied = CopyDevmodeToSize(incoming, work);
    if (variant && variant->mergeCompactBlock && CarriesCompactBlock(incoming, work, copied, context)) {
      variant->mergeCompactBlock(context, work);
      flags |= context->workArea->mergeState & kMergeStateResyncAll;
      context->workArea->mergeState = flags;
    }
    incomingClass = ClassifyIncomingDevmode(work, context);
  }
  BYTE* saved = nullptr;
  if (incomingClass == 1) {
    saved = static_cast<BYTE*>(AllocMem(kDevmodeBytes));
    if (!saved) {
      FreeMem(work);
      return 0;
    }
  }
  if (!(flags & kMergeNoReload))
    SetItemValue(context, kSetting_wdmCtrlWorkPrompt, (flags & kMergeCheckOnly) ? 1 : 0);
  if (incomingClass == 1) UpgradeInPlace(work, saved, context);
  if (incomingClass == 2)
    std::memcpy(work + kPublicDevmodeBytes, image + kPublicDevmodeBytes, kPrivateDevmodeBytes);
  FreeMem(saved);

  KeptValues kept = {};
  Remember(context, &kept);
  std::memcpy(image + kPublicDevmodeBytes, work + kPublicDevmodeBytes, kPrivateDevmodeBytes);
  PutBack(context, kept, flags);
  StampModelMarks(context);
  if (flags & kMergeImageForm) ApplyImageForm(context);
  if (flags & kMergeLoadsLocks) {
    LoadLocks(context);
    KeepLockedFields(work, context);
  }
  MergePublicFields(image, work, context);
  if (!GetLibraryVariant()->settingsForm.skipsCompanionToolsInMerge) {
    SetSheaferInstalled(context, IsCompanionToolInstalled(kBinderTool, context) ? 1 : 0);
    SetPreviewToolInstalled(context, IsCompanionToolInstalled(kPreviewTool, context) ? 1 : 0);
  }
  if (variant && variant->refreshProviderUserCode) variant->refreshProviderUserCode(context);
  if (variant && variant->readJobCredentials && (flags & kMergeCheckOnly))
    variant->readJobCredentials(context, kJobCredentialMask);
  if (!(flags & kMergeNoReload) && (flags & kMergeLoadsLocks))
    LoadMergedItems(context, incoming && incomingClass != 2);
  LoadUserCodeIfEnabled(context);
  CleanTextSettings(context);
  ApplyMergedPublicFields(image, work, context);
  MergeEventParams event = {flags};
  BroadcastModuleEvent(context, kModuleEventAfterDevmodeMerge, &event);
  SetItemValue(context, kSetting_rdmExtOutputEMFSpool, 1);
  SetItemValue(context, kSetting_wdmUIStart, 0);
  if (flags & kMergeRunsForcingRules) ApplyAllTransactRules(context);
  auto* devmode = reinterpret_cast<DEVMODEW*>(image);
  if ((context->workArea->mergeState & kMergeStateResyncAll) || (flags & kMergeCheckOnly))
    SyncDevmodeFromSettings(image, context, kResyncWholeDevmode);
  else
    SyncPapers(context, devmode);
  FreeMem(work);
  return 1;
}

}  // namespace

int MergeDevmode(PrinterContext* context, const BYTE* incoming, DWORD flags) {
  if (!(flags & kMergeSettings) && !(flags & kMergeApplyOnly)) return 1;
  if (!context || !context->settingsImage || !context->workArea) return 0;
  // The merge flags steer the checks of this merge only: the checks that come after it must
  // not read them.
  DWORD outside = context->workArea->mergeState;
  int answer = MergeIntoImage(context, incoming, flags);
  context->workArea->mergeState = outside;
  return answer;
}
