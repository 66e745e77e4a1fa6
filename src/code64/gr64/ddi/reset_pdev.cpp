// DrvResetPDEV: a running job moves from the old instance to the new one between pages.
#include <cstring>

#include "brush/color_transforms.h"
#include "bus/module_bus.h"
#include "glyph/glyph_cache.h"
#include "pdev/hooks.h"
#include "pdev/pdev.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/item_store.h"
#include "stream/record_stream.h"
#include "tables/setting_ids.h"
#include "winsub/errors.h"

namespace {
// The page-level settings a taken-over DEVMODE keeps from the new one.
constexpr WORD kPageLevelSettings[] = {
    kSetting_dmOrientation,
    kSetting_dmPaperSize,
    kSetting_dmCopies,
    kSetting_rdmScaleH,
    kSetting_rdmScaleV,
    kSetting_rdmExtPrintArea,
    kSetting_rdmImagePrint,
    kSetting_rdmColorProcess,
    kSetting_rdmExtOutputEMFSpool,
    kSetting_rdmColorMatching,
    kSetting_rdmColorMatchingMode,
    kSetting_rdmICMType,
    kSetting_rdmICMIntent,
    kSetting_rdmAdjustMode,
    kSetting_rdmAdjustObject,
    kSetting_rdmColorMode,
    kSetting_rdmCharBlack,
    kSetting_rdmAutoCorrectPhoto,
    kSetting_rdmDitherType,
    kSetting_rdmBrightness,
    kSetting_rdmContrast,
    kSetting_rdmSaturation,
    kSetting_rdmColorBalanceR,
    kSetting_rdmColorBalanceG,
    kSetting_rdmColorBalanceB,
    kSetting_rdmDstResolutionBoth,
    kSetting_rdmUseUserMacro,
    kSetting_rdmPrintMacro,
    kSetting_rdmBalanceMacro,
    kSetting_rdmUserPrintMacro,
    kSetting_rdmTTFont,
    kSetting_rdmResBorder,
    kSetting_rdmSmoothing,
    kSetting_rdmExtOutputprinterSide,
    kSetting_rdmCosmeticLine,
    kSetting_rdmFuncSelectTonerSave,
    kSetting_rdmTonerSave,
    kSetting_rdmTonerSaveDensityType,
    kSetting_rdmTonerSaveDensityText,
    kSetting_rdmTonerSaveDensityLine,
    kSetting_rdmTonerSaveDensityImage,
};
// Kept from the new DEVMODE too when the old one prints on a fit paper size.
constexpr WORD kOutputPaperSettings[] = {kSetting_rdmOutPaperSize, kSetting_dmDefaultSource,
                                         kSetting_dmMediaType, kSetting_rdmMediaType,
                                         kSetting_rdmOutputTrayID};
// The plane-use bits share one byte; the quality functions are one word.
constexpr DWORD kPlaneUseByteSetting = kSetting_rdmPlaneUseCMYKCyan;
constexpr DWORD kQualityFuncBytes = 2;

// A setting's field inside a DEVMODE copy of `bytes` bytes, or null when it lies outside.
BYTE* FieldIn(BYTE* devmode, DWORD bytes, const OptionItem* item) {
  BYTE* at = ItemFieldAddress(devmode, item);
  if (!at || at < devmode) return nullptr;
  uint64_t end = static_cast<uint64_t>(at - devmode) + DescriptorSize(item->descriptor);
  return end <= bytes ? at : nullptr;
}

// Copies one setting's value from `from` into `to` (both DEVMODE copies of the instance
// model); a bit setting copies only its bit.
void CopySetting(PrinterContext* context, WORD setting, const BYTE* from, DWORD fromBytes, BYTE* to,
                 DWORD toBytes) {
  const OptionItem* item = FindItemById(context, setting);
  if (!item) return;
  BYTE* source = FieldIn(const_cast<BYTE*>(from), fromBytes, item);
  BYTE* target = FieldIn(to, toBytes, item);
  if (!source || !target) return;
  DWORD type = DescriptorType(item->descriptor);
  if (type >= kItemTypeFirstBit && type <= kItemTypeLastBit) {
    DWORD bit = type - kItemTypeFirstBit;
    BYTE mask = static_cast<BYTE>(1u << (bit % 8));
    target[bit / 8] = static_cast<BYTE>((target[bit / 8] & ~mask) | (source[bit / 8] & mask));
    return;
  }
  std::memmove(target, source, DescriptorSize(item->descriptor));
}

INT_PTR DevmodeValue(PrinterContext* context, const BYTE* devmode, DWORD bytes, WORD setting) {
  const OptionItem* item = FindItemById(context, setting);
  if (!item || !FieldIn(const_cast<BYTE*>(devmode), bytes, item)) return 0;
  return DecodeItemValue(devmode, item);
}

// Both copies are whole DEVMODEs of this model; a foreign or short one has no private
// fields to compare or take.
bool SameModelCopies(const Pdev* oldPdev, const Pdev* newPdev) {
  return oldPdev->devmode && newPdev->devmode && oldPdev->devmodeBytes >= kDevmodeBytes &&
         newPdev->devmodeBytes >= kDevmodeBytes && IsDevmodeSameModel(oldPdev->devmode) &&
         IsDevmodeSameModel(newPdev->devmode);
}

// The new instance's DEVMODE becomes the old one's but for the page-level settings.
bool TakeOverDevmode(Pdev* oldPdev, Pdev* newPdev) {
  PrinterContext* context = newPdev->context;
  const BYTE* oldCopy = oldPdev->devmode;
  BYTE* newCopy = newPdev->devmode;
  DWORD oldBytes = oldPdev->devmodeBytes, newBytes = newPdev->devmodeBytes;
  for (WORD setting :
       {WORD{kSetting_dmColor}, WORD{kSetting_dmPrintQuality}, WORD{kSetting_rdmFuncSelectDuplex}})
    if (DevmodeValue(context, oldCopy, oldBytes, setting) !=
        DevmodeValue(context, newCopy, newBytes, setting))
      return false;
  DWORD scratchBytes = newBytes > kDevmodeBytes ? newBytes : kDevmodeBytes;
  auto* scratch = static_cast<BYTE*>(PrivateAlloc(newPdev->heap, scratchBytes));
  if (!scratch) return false;
  std::memset(scratch, 0, scratchBytes);
  std::memcpy(scratch, oldCopy, oldBytes < scratchBytes ? oldBytes : scratchBytes);
  for (WORD setting : kPageLevelSettings)
    CopySetting(context, setting, newCopy, newBytes, scratch, scratchBytes);
  // The plane-use byte and the quality-function word go whole.
  if (const OptionItem* item = FindItemById(context, kPlaneUseByteSetting)) {
    BYTE* from = FieldIn(newCopy, newBytes, item);
    BYTE* to = FieldIn(scratch, scratchBytes, item);
    if (from && to) *to = *from;
  }
  std::memcpy(scratch + kQualityFuncBitsAt, newCopy + kQualityFuncBitsAt, kQualityFuncBytes);
  if (DevmodeValue(context, oldCopy, oldBytes, kSetting_rdmOutPaperSize) ==
      kValue_rdmOutPaperSize_SameAsPaper)
    for (WORD setting : kOutputPaperSettings)
      CopySetting(context, setting, newCopy, newBytes, scratch, scratchBytes);
  std::memcpy(newCopy, scratch, newBytes);
  PrivateFree(newPdev->heap, scratch);
  return true;
}

// The job's user information goes with the job to a banded instance.
void CopyJobUserItems(Pdev* oldPdev, Pdev* newPdev) {
  WORD items[16];
  int n = 0;
  items[n++] = kSetting_rdmUserCode;
  items[n++] = kSetting_rdmOwnerName;
  items[n++] = TestFeatureBit(14) ? kSetting_wdmJOBPassword : kSetting_rdmJOBPassword;
  items[n++] = kSetting_rdmUserID;
  items[n++] = kSetting_rdmDocumentName;
  items[n++] = kSetting_rdmTelNo;
  items[n++] = kSetting_rdmTelLine;
  items[n++] = TestFeatureBit(14) ? kSetting_wdmStoredPassword : kSetting_rdmStoredPassword;
  if (IsBuildFeatureOn(newPdev->context, 0, 0)) {
    items[n++] = kSetting_wdmAuthenticationUserName;
    items[n++] = kSetting_wdmAuthenticationNetworkKey;
    items[n++] = kSetting_wdmAuthenticationPassword;
  }
  for (int i = 0; i < n; ++i) {
    OptionItem* item = nullptr;
    INT_PTR value = GetItemValue(oldPdev->context, items[i]);
    GetItemValue(newPdev->context, items[i], &item);
    if (item) WriteItemValue(newPdev->context, item, value);
  }
}
}  // namespace

BOOL WINAPI DrvResetPDEV(DHPDEV dhpdevOld, DHPDEV dhpdevNew) {
  auto* oldPdev = reinterpret_cast<Pdev*>(dhpdevOld);
  auto* newPdev = reinterpret_cast<Pdev*>(dhpdevNew);
  if (!ValidPdev(oldPdev) || !ValidPdev(newPdev)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!(oldPdev->flags & kPdevDocumentStarted)) return TRUE;
  newPdev->pageCount = oldPdev->pageCount;
  oldPdev->flags |= kPdevResetInDocument;
  newPdev->flags |= kPdevResetInDocument | kPdevDocumentStarted;
  newPdev->jobId = oldPdev->jobId;

  if (!FlushStream(&oldPdev->stream)) return FALSE;
  newPdev->stream.module = oldPdev->stream.module;
  newPdev->stream.spoolHandle = oldPdev->stream.spoolHandle;
  newPdev->stream.write = oldPdev->stream.write;
  newPdev->filterMode = oldPdev->filterMode;
  newPdev->filterInterface = oldPdev->filterInterface;
  newPdev->getInterface = oldPdev->getInterface;
  newPdev->disposeInterface = oldPdev->disposeInterface;

  if (oldPdev->jobName) {
    size_t bytes = static_cast<size_t>(oldPdev->jobNameLength < 0 ? 0 : oldPdev->jobNameLength) + 1;
    auto* name = static_cast<char*>(PrivateAlloc(newPdev->heap, bytes));
    if (name) {
      std::memcpy(name, oldPdev->jobName, bytes - 1);
      name[bytes - 1] = 0;
      PrivateFree(newPdev->heap, newPdev->jobName);
      newPdev->jobName = name;
      newPdev->jobNameLength = oldPdev->jobNameLength;
    }
  }
  // The transforms move: the old instance's disable must not release them.
  HandOverColorTransforms(oldPdev, newPdev);

  if (newPdev->imagePrint) CopyJobUserItems(oldPdev, newPdev);

  ClearGlyphCache(oldPdev);
  newPdev->glyphCacheGeneration = oldPdev->glyphCacheGeneration;

  newPdev->takeOver = oldPdev->takeOver;
  if (newPdev->takeOver && SameModelCopies(oldPdev, newPdev) && TakeOverDevmode(oldPdev, newPdev)) {
    newPdev->rawMode = oldPdev->rawMode;
    newPdev->printMethod = oldPdev->printMethod;
  }
  return TRUE;
}
