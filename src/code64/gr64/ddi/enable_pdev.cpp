// The device instance's life: enable (its heap, context, settings, capabilities and drawing
// state), completion, and disable, which one heap destroy ends.
#include <cstring>

#include "brush/color_transforms.h"
#include "context/printer_context.h"
#include "ddi/device_caps.h"
#include "foundation/model_record.h"
#include "foundation/wide_text.h"
#include "graphics/graphics_state.h"
#include "job/find_driver_directory.h"
#include "pdev/graphics_dll.h"
#include "pdev/hooks.h"
#include "pdev/pdev.h"
#include "plugins/plugin_registry.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/devmode/devmode_merge.h"
#include "settings/item_store.h"
#include "settings/paper/paper_sync.h"
#include "settings/values/value_checks.h"
#include "tables/setting_ids.h"
#include "text/encode_unicode_text.h"
#include "text/text_output_data.h"
#include "winsub/errors.h"
#include "winsub/modules.h"
#include "winsub/sysinfo.h"
#include "winsub/unaligned.h"

namespace {
constexpr DWORD kGraphicsContextMode = 0x10000;
constexpr DWORD kEnableMergeFlags = 0x10008;
constexpr DWORD kLongestPath = 260;
// The host that prints for 32-bit applications.
const WCHAR kPrintHostName[] = u"\\splwow64.exe";

INT_PTR Value(Pdev* pdev, WORD setting) { return GetItemValue(pdev->context, setting); }
int32_t I32(Pdev* pdev, WORD setting) { return static_cast<int32_t>(Value(pdev, setting)); }
uint32_t U32(Pdev* pdev, WORD setting) { return static_cast<uint32_t>(Value(pdev, setting)); }
int16_t I16(Pdev* pdev, WORD setting) { return static_cast<int16_t>(Value(pdev, setting)); }

void ReadPageGeometry(Pdev* pdev) {
  pdev->paperSize = U32(pdev, kSetting_dmPaperSize);
  pdev->physicalWidth = U32(pdev, kSetting_rdmSrcPaperWidthDot);
  pdev->physicalLength = U32(pdev, kSetting_rdmSrcPaperLengthDot);
  pdev->printableWidth = I32(pdev, kSetting_rdmSrcPaperPrnWidthDot);
  pdev->printableLength = I32(pdev, kSetting_rdmSrcPaperPrnLengthDot);
  if (pdev->resolution != 0) {
    pdev->printableWidthMm = static_cast<int32_t>(int64_t{pdev->printableWidth} * 254 / pdev->resolution);
    pdev->printableLengthMm = static_cast<int32_t>(int64_t{pdev->printableLength} * 254 / pdev->resolution);
  }
  pdev->xOffset = I32(pdev, kSetting_rdmSrcXOffset);
  pdev->yOffset = I32(pdev, kSetting_rdmSrcYOffset);
}

uint32_t UnscaledOutput(Pdev* pdev) {
  if (Value(pdev, kSetting_rdmSrcPaperPrnLengthDot) < Value(pdev, kSetting_rdmDstPaperPrnLengthDot) ||
      Value(pdev, kSetting_rdmSrcPaperPrnWidthDot) < Value(pdev, kSetting_rdmDstPaperPrnWidthDot))
    return 0;
  if (Value(pdev, kSetting_rdmFuncSelectNup) && Value(pdev, kSetting_rdmNUPPOSTKind) == 9) return 0;
  if (Value(pdev, kSetting_rdmScaleH) > 100 || Value(pdev, kSetting_rdmScaleV) > 100) return 0;
  if (pdev->printMethod == 7) return 0;
  return pdev->printMethod == 5 ? 0 : 1;
}

// The filter plug-ins registered for the driver directory (empty when it cannot be found);
// false when the instance's heap ran out on the way.
bool ReadFilterPlugins(Pdev* pdev) {
  WCHAR directory[kLongestPath];
  char text[2 * kLongestPath + 1];
  uint32_t bytes = 0;
  SetLastError(0);
  if (FindDriverDirectory(pdev, pdev->printer, directory, kLongestPath, 0))
    bytes =
        EncodeUnicodeText(text, directory, static_cast<uint32_t>(WideLength(directory) * 2), sizeof text - 1);
  else if (GetLastError() == ERROR_NOT_ENOUGH_MEMORY)
    return false;
  text[bytes] = 0;
  pdev->plugins = ReadPluginRegistry(kPluginCategoryFilter, text);
  pdev->filterMode = pdev->plugins ? 1 : 0;
  for (uint32_t i = 0; pdev->plugins && i < pdev->plugins->count; ++i)
    if (pdev->plugins->entries[i] && pdev->plugins->entries[i]->forceRaw) pdev->rawForced = 1;
  return true;
}

// The model record's spool DLL name, copied into the heap; 0 when the copy cannot be made.
int KeepSpoolDllName(Pdev* pdev) {
  WCHAR name[kLongestPath];
  if (!ModelRecordWide(pdev->context, kModelSlotSpoolDll, name, kLongestPath)) return 1;
  size_t bytes = (WideLength(name) + 1) * sizeof(WCHAR);
  pdev->spoolDllName = static_cast<WCHAR*>(PrivateAlloc(pdev->heap, bytes));
  if (!pdev->spoolDllName) return 0;
  std::memcpy(pdev->spoolDllName, name, bytes);
  return 1;
}

// On Windows 8 and later the 32-bit print host spools EMF and never takes RAW.
void ApplyPrintHost(Pdev* pdev) {
  OSVERSIONINFOW version;
  std::memset(&version, 0, sizeof version);
  version.dwOSVersionInfoSize = sizeof version;
  if (!GetVersionExW(&version)) return;
  if (!(version.dwMajorVersion > 6 || (version.dwMajorVersion == 6 && version.dwMinorVersion > 1))) return;
  WCHAR image[kLongestPath];
  WCHAR host[kLongestPath];
  DWORD length = GetModuleFileNameW(nullptr, image, kLongestPath);
  if (length == 0 || length >= kLongestPath) return;
  UINT windows = GetWindowsDirectoryW(host, kLongestPath);
  if (windows == 0 || windows >= kLongestPath || !WideAppend(host, kLongestPath, kPrintHostName)) return;
  if (WideEqualNoCase(image, host)) {
    pdev->emfSpooling = 1;
    pdev->rawForced = 0;
  }
}
}  // namespace

int ReadPdevSettings(Pdev* pdev) {
  pdev->flags = 0;
  pdev->pageCount = 0;
  uint32_t quality = U32(pdev, kSetting_dmPrintQuality);
  pdev->resolution = static_cast<uint16_t>(quality == 0 ? 600 : quality);
  pdev->orientation = static_cast<int16_t>(I16(pdev, kSetting_dmOrientation) - 1);
  pdev->colorProcess = I16(pdev, kSetting_rdmColorProcess);
  pdev->imagePrint = I16(pdev, kSetting_rdmImagePrint);
  pdev->language = I16(pdev, kSetting_rdmLanguageID);
  if (Value(pdev, kSetting_rdmSheafer) & 1) {
    // PASSTHROUGH allowed: the application may send the page itself, so no bands.
    pdev->rawMode = 1;
    pdev->imagePrint = 0;
  }
  pdev->copies = I16(pdev, kSetting_dmCopies);
  pdev->colorMachine = U32(pdev, kSetting_rdmMachineTypeColor);
  pdev->emfSpooling = U32(pdev, kSetting_rdmExtOutputEMFSpool);
  pdev->color = U32(pdev, kSetting_dmColor);
  pdev->extPrintArea = I16(pdev, kSetting_rdmExtPrintArea);
  pdev->defaultDeviceFont = U32(pdev, kSetting_rdmHiddenFunc4);
  pdev->eudcSwitch =
      (Value(pdev, kSetting_rdmHiddenFunc15) || (Value(pdev, kSetting_rdmFrontFunc) & 0x80)) ? 1 : 0;
  pdev->dropDrawing = U32(pdev, kSetting_rdmHiddenFunc18);
  pdev->monoSurface = I16(pdev, kSetting_rdmHiddenFunc30);
  pdev->noStretchRopHook = I16(pdev, kSetting_rdmHiddenFunc5);
  pdev->clipPathLimit = U32(pdev, kSetting_rdmHidden2Func11);
  pdev->colorMatching = static_cast<uint8_t>(Value(pdev, kSetting_rdmColorMatching));
  pdev->icmType = static_cast<uint8_t>(Value(pdev, kSetting_rdmICMType));
  pdev->textAsBitmap = Value(pdev, kSetting_rdmQualityFuncTextBitmapSupport)
                           ? (Value(pdev, kSetting_rdmQualityFuncTextBitmap) ? 1 : 0)
                           : (Value(pdev, kSetting_rdmHiddenFunc26) ? 1 : 0);
  pdev->printMethod = U32(pdev, kSetting_rdmPrnMethod);
  pdev->printMethod7 = pdev->printMethod == 7 ? 1 : 0;
  pdev->takeOver = Value(pdev, kSetting_rdmPrnFuncTakeOver) ? 1 : 0;
  if (pdev->imagePrint == 0 && pdev->colorProcess == 0 && Value(pdev, kSetting_rdmHidden2Func9))
    pdev->colorProcess = 2;
  ReadPageGeometry(pdev);
  pdev->unscaledOutput = UnscaledOutput(pdev);
  if (!ReadFilterPlugins(pdev) || !KeepSpoolDllName(pdev)) return 0;
  ApplyPrintHost(pdev);
  pdev->stream.owner = pdev;
  return 1;
}

namespace {
// Frees everything an instance holds, the instance last (its heap holds it).
void DestroyPdev(Pdev* pdev) {
  ReleaseColorTransforms(pdev);
  FreeGraphicsState(pdev);
  if (pdev->palette) EngDeletePalette(pdev->palette);
  pdev->palette = nullptr;
  FreeTextOutputData(pdev);
  FreePluginList(pdev->plugins);
  pdev->plugins = nullptr;
  FreePluginIdList(pdev->filterChain);
  pdev->filterChain = nullptr;
  pdev->module = nullptr;
  if (pdev->context) ReleasePrinterContext(pdev->context);
  pdev->context = nullptr;
  // Clear the magic so that a stale pointer is refused rather than read.
  pdev->magic = pdev->magicEnd = 0;
  DestroyPrivateHeap(pdev->heap);
}

// The document start runs the model's forcing rules over the job's settings, and the job's
// command text reads what they leave. They run here too, before the page geometry is read:
// GDI sizes its surface from that geometry and the application lays its pages out on it,
// so a paper a rule moves at the document start would leave the drawing on one paper and
// the job header on another. A rule sets the paper code alone; its dot sizes follow it here.
void ApplyForcingRules(PrinterContext* context) {
  const INT_PTR paper = GetItemValue(context, kSetting_dmPaperSize);
  ApplyAllTransactRules(context);
  const INT_PTR forced = GetItemValue(context, kSetting_dmPaperSize);
  if (forced != paper)
    SyncSourcePaper(static_cast<LONG>(forced), kSetting_dmPaperSize, context,
                    reinterpret_cast<DEVMODEW*>(context->settingsImage));
}

// A copy of GDI's DEVMODE, dmSize + dmDriverExtra bytes; true without one.
bool KeepDevmode(Pdev* pdev, const DEVMODEW* devmode) {
  if (!devmode) return true;
  const auto* bytes = reinterpret_cast<const BYTE*>(devmode);
  uint32_t size =
      uint32_t{winsub::LoadU16(bytes + kDevmodeSizeAt)} + winsub::LoadU16(bytes + kDevmodeExtraAt);
  pdev->devmode = static_cast<BYTE*>(PrivateAlloc(pdev->heap, size == 0 ? 1 : size));
  if (!pdev->devmode) return false;
  std::memcpy(pdev->devmode, bytes, size);
  pdev->devmodeBytes = size;
  return true;
}
}  // namespace

DHPDEV WINAPI DrvEnablePDEV(DEVMODEW* pdm, LPWSTR, ULONG cPat, HSURF* phsurfPatterns, ULONG cjCaps,
                            ULONG* pdevcaps, ULONG cjDevInfo, DEVINFO* pdi, HDEV, LPWSTR, HANDLE hDriver) {
  PrivateHeap* heap = CreatePrivateHeap();
  if (!heap) return nullptr;
  auto* pdev = static_cast<Pdev*>(PrivateAlloc(heap, sizeof(Pdev)));
  if (!pdev) {
    DestroyPrivateHeap(heap);
    return nullptr;
  }
  std::memset(pdev, 0, sizeof *pdev);
  pdev->heap = heap;
  pdev->magic = pdev->magicEnd = kPdevMagic;
  pdev->printer = hDriver;
  pdev->stream.printer = hDriver;
  pdev->stream.owner = pdev;
  ResetStream(&pdev->stream);
  pdev->module = GraphicsModule();
  bool ok = pdev->module != nullptr;
  if (ok) {
    pdev->context = AcquirePrinterContext(hDriver, hDriver, nullptr, kGraphicsContextMode);
    ok = pdev->context && MergeDevmode(pdev->context, reinterpret_cast<const BYTE*>(pdm), kEnableMergeFlags);
  }
  if (ok) ApplyForcingRules(pdev->context);
  ok = ok && KeepDevmode(pdev, pdm) && ReadPdevSettings(pdev);
  if (ok) {
    FillGdiInfo(pdev, cjCaps, pdevcaps);
    ok = FillDevInfo(pdev, cjDevInfo, pdi, HalftonePatternSize(pdev->resolution, pdev->resolution));
  }
  if (ok) {
    // The driver supplies no patterns and no device fonts.
    pdev->fontTable = nullptr;
    if (pdi && cjDevInfo >= offsetof(DEVINFO, cFonts) + sizeof(ULONG)) pdi->cFonts = 0;
    if (phsurfPatterns)
      for (ULONG i = 0; i < cPat; ++i) phsurfPatterns[i] = nullptr;
    ok = CreateGraphicsState(pdev) != 0;
  }
  if (!ok) {
    DestroyPdev(pdev);
    return nullptr;
  }
  pdev->osVersion.dwOSVersionInfoSize = sizeof pdev->osVersion;
  GetVersionExW(&pdev->osVersion);
  return reinterpret_cast<DHPDEV>(pdev);
}

void WINAPI DrvCompletePDEV(DHPDEV dhpdev, HDEV hdev) {
  Pdev* pdev = CheckedPdev(dhpdev);
  if (pdev) pdev->hdev = hdev;
}

void WINAPI DrvDisablePDEV(DHPDEV dhpdev) {
  Pdev* pdev = CheckedPdev(dhpdev);
  if (pdev) DestroyPdev(pdev);
}
