// The refresh steps the DEVMODE procedures share with the status items: UI-mode reset, macro
// planes, shift and margin resets, resolution rules, the platform byte and the re-merge of the
// current or a caller's DEVMODE.
#include <cstring>

#include "description/desc_queries.h"
#include "drv/api_frame.h"
#include "drv/api_support.h"
#include "drv/devmode_procedures.h"
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/os_env.h"
#include "persistence/device_store.h"
#include "settings/capabilities/capabilities.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/devmode/devmode_merge.h"
#include "settings/devmode/environment_setters.h"
#include "settings/item_store.h"
#include "settings/paper/paper_sync.h"
#include "settings/paper/resolution.h"
#include "settings/rules/rule_eval.h"
#include "settings/rules/rule_queries.h"
#include "settings/services/setting_services.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"

namespace {

constexpr DWORD kChangeBitUiMode = 0x4000000;
// Only callers below this API level get their planes from keepUserMacroPlanes during a flag 0x2
// refresh.
constexpr int kLevelKeepsMacroPlanes = 6;
// User macros 32 to 39 stand for quality entries 0 to 7, so macro 34 loads entry 2.
constexpr INT_PTR kFirstUserMacro = 32;
constexpr INT_PTR kLastUserMacro = 39;
// The two merge flag sets differ only in bit 0x400000, which is set when the source is a copy of
// the context's own image.
constexpr DWORD kMergeOwnDevmode = 0x2260000A;
constexpr DWORD kMergeCallerDevmode = 0x2220000A;
constexpr DWORD kDmPaperPair = kDmPaperLength | kDmPaperWidth;
// A caller's DEVMODE must reach past dmPaperWidth before its paper pair is read.
constexpr DWORD kPaperPairEnd = kDevmodePaperWidthAt + 2;

constexpr WORD kMachineWithDotLimit = 130;
constexpr INT_PTR kDuplexMemoryWithCfUnit = 160;
constexpr INT_PTR kDuplexMemory = 32;
constexpr INT_PTR kResolutionBothHigh = 4;
constexpr LONG kFallbackPrintQuality = 600;

struct SwitchedType {
  WORD switchSetting;
  WORD typeSetting;
};
// reapplyDevmode walks this table with a fixed count of 4 and arrays of that size, so a fifth row
// needs those changed too.
const SwitchedType kHiddenTypes[] = {
    {kSetting_rdmFuncSelectDuplex, kSetting_rdmDuplexType},
    {kSetting_rdmFuncSelectStaple, kSetting_rdmStapleType},
    {kSetting_rdmFuncSelectPunch, kSetting_rdmPunchType},
    {kSetting_rdmFuncSelectFold, kSetting_rdmFoldType},
};

const WORD kMarginFunctionsOff[] = {
    kSetting_rdmShiftMarginX,         kSetting_rdmShiftMarginY,          kSetting_rdmMarginOdd,
    kSetting_rdmMarginEven,           kSetting_rdmHFFuncSelectDate,      kSetting_rdmHFFuncSelectPage,
    kSetting_rdmHFFuncSelectString,   kSetting_rdmFunc2SelectEdgeCorner, kSetting_rdmFuncSelectCrops,
    kSetting_rdmFuncSelectCropsFirst, kSetting_rdmCreepMarginInside,     kSetting_rdmCreepMarginOutside,
};

const WORD kMacroPlanes[] = {kSetting_rdmPlaneUseCMYKCyan, kSetting_rdmPlaneUseCMYKMagenta,
                             kSetting_rdmPlaneUseCMYKYellow, kSetting_rdmPlaneUseCMYKBlack};

// Option 0 is the node as a whole. A setting without a node counts as not hidden, and so does an
// answer other than 1.
bool IsNodeHidden(PrinterContext* context, WORD settingId) {
  const DescItem* node = FindSettingNode(settingId, context);
  return node && IsOptionHidden(node, 0, context) == 1;
}

// A setting without an item in the context is passed over. The default goes through the mapped
// setter, unlike the plain stores that write 0 elsewhere in these steps.
void SetToDescriptionDefault(PrinterContext* context, WORD settingId) {
  if (OptionItem* item = FindItemById(context, settingId))
    SetItemMappedValue(context, item, static_cast<INT_PTR>(DescItemDefault(settingId, context)));
}

}  // namespace

// Flag 0x4 outranks 0x1, and 0x1 outranks 0x2. Flags 0x3 therefore clear the user macro and leave
// the planes alone, while 0x6 touches neither. The UI-mode reset and the closing sync run for
// every combination.
void refreshCommon(PrinterContext* context, DWORD flags) {
  if (!context || !context->settingsImage) return;
  SetItemValue(context, kSetting_rdmUIModeChange, 0);
  SetPresentUIModeOff(context);
  ClearChangeBits(context, kChangeBitUiMode);
  if (!(flags & 0x4)) {
    if (flags & 0x1) {
      SetItemValue(context, kSetting_rdmUseUserMacro, 0);
      SetItemValue(context, kSetting_rdmUserPrintMacro, 0);
    } else if ((flags & 0x2) && currentApiLevel() < kLevelKeepsMacroPlanes) {
      keepUserMacroPlanes(context);
    }
  }
  syncByKind(context, 1);
}

// Copies the four CMYK plane switches out of the quality entry behind the selected user macro. The
// entry is loaded into the context itself, so a snapshot is pushed first and popped once the
// planes are read. Nothing happens unless the macro is switched on and lies in 32 to 39.
void keepUserMacroPlanes(PrinterContext* context) {
  INT_PTR macro = GetItemValue(context, kSetting_rdmUserPrintMacro);
  if (GetItemValue(context, kSetting_rdmUseUserMacro) != 1 || macro < kFirstUserMacro ||
      macro > kLastUserMacro)
    return;
  INT_PTR planes[4];
  PushDevmodeSnapshot(context);
  LoadQualityEntry(context, static_cast<int>(macro - kFirstUserMacro));
  for (int i = 0; i < 4; ++i) planes[i] = GetItemValue(context, kMacroPlanes[i]);
  PopDevmodeSnapshot(context, 1);
  // The planes are written only after the pop, which would otherwise take them away with the rest
  // of the loaded entry.
  for (int i = 0; i < 4; ++i) SetItemValue(context, kMacroPlanes[i], planes[i]);
}

// Capability 34 (the shift-margin range exists) is asked of the context directly: enable runs
// this before the handle is registered.
void resetShiftMarginDefaults(PrinterContext* context) {
  if (!context || !context->settingsImage) return;
  LONG maximum = 0;
  // A nonzero answer means the range exists, and the user's shift settings then stay as they are.
  if (GetShiftMarginRanges(context, nullptr, nullptr, nullptr, &maximum)) return;
  SetToDescriptionDefault(context, kSetting_rdmShiftDir);
  SetToDescriptionDefault(context, kSetting_rdmShiftMarginX);
}

// The direction returns to its description default, but the listed functions are stored as plain
// 0, whatever default the description gives them.
void clearMarginFunctions(PrinterContext* context) {
  if (!context || !context->settingsImage) return;
  SetToDescriptionDefault(context, kSetting_rdmShiftDir);
  for (WORD id : kMarginFunctionsOff) SetItemValue(context, id, 0);
}

void reapplyResolutionRules(PrinterContext* context) {
  // The prompt control is 1 only while the rules run and is 0 afterwards, whatever it held before
  // the call.
  SetItemValue(context, kSetting_wdmCtrlWorkPrompt, 1);
  if (const DescItem* node = DescItemNode(kSetting_rdmDstResolutionBoth, context))
    ApplyTransactRules(node, context);
  SetItemValue(context, kSetting_wdmCtrlWorkPrompt, 0);
}

void applyPlatformBytes(PrinterContext* context) { setOsKindByVersion(context); }

void setOsKindByVersion(PrinterContext* context) {
  if (!context || !context->settingsImage) return;
  if (IsNt5OrLater())
    SetOsKindNt5(context);
  else
    SetOsKindNt4(context);
}

// The pair is read only from a DEVMODE whose own size covers it.
bool readPaperPair(const BYTE* devmode, SHORT* width, SHORT* length) {
  // The size test comes first, so the field bits of a structure too short for the pair are not
  // looked at. Both bits must be set, since one measure without the other is not a usable paper
  // size.
  if (!devmode || winsub::LoadU16(devmode + kDevmodeSizeAt) < kPaperPairEnd ||
      (DevmodeFields(devmode) & kDmPaperPair) != kDmPaperPair)
    return false;
  *width = DevmodeShort(devmode, kDevmodePaperWidthAt);
  *length = DevmodeShort(devmode, kDevmodePaperLengthAt);
  // A zero on either side means no pair. The outputs are already written by then, so callers must
  // go by the result.
  return *width != 0 && *length != 0;
}

void putPaperPair(PrinterContext* context, SHORT width, SHORT length) {
  BYTE* image = context ? context->settingsImage : nullptr;
  if (!image) return;
  // With the paper-size bit cleared and both measure bits set, the image says that its explicit
  // width and length describe the paper, not a form number.
  SetDevmodeFields(image, (DevmodeFields(image) | kDmPaperPair) & ~kDmPaperSize);
  SetDevmodeShort(image, kDevmodePaperWidthAt, width);
  SetDevmodeShort(image, kDevmodePaperLengthAt, length);
}

// Merges a caller's DEVMODE, or the context's own image when none is given, and then puts the
// source's explicit paper pair back. The media type rules run last, on the merged settings.
void mergeKeepingPaperSize(PrinterContext* context, const BYTE* devmode) {
  if (!context || !context->settingsImage) return;
  BYTE* copy = nullptr;
  const BYTE* source = devmode;
  DWORD flags = kMergeCallerDevmode;
  if (!devmode) {
    copy = static_cast<BYTE*>(AllocMem(kDevmodeBytes));
    if (!copy) return;
    // The merge writes into the settings image, so the image cannot serve as its own source while
    // that happens.
    std::memcpy(copy, context->settingsImage, kDevmodeBytes);
    source = copy;
    flags = kMergeOwnDevmode;
  }
  SHORT width = 0, length = 0;
  // Taken before the merge and stored after it, so that the pair stands whatever the merge makes
  // of the paper fields.
  bool keepPair = readPaperPair(source, &width, &length);
  MergeDevmode(context, source, flags);
  if (keepPair) putPaperPair(context, width, length);
  const SettingControlLink* links = GetSettingControlLinks();
  // The media type rules run once for each link row that names the setting. A null table ends the
  // loop at once.
  for (WORD i = 0; links && i < SettingControlLinkCount; ++i) {
    if (links[i].settingId != kSetting_rdmMediaType) continue;
    if (const DescItem* node = DescItemNode(kSetting_rdmMediaType, context))
      ApplyTransactRules(node, context);
  }
  // Only the private copy is freed and a caller's DEVMODE stays the caller's; copy is null in that
  // case.
  FreeMem(copy);
}

// Protects the finishing types behind hidden switches from the merge. Their values are collected
// first, the merge runs with adjust mode off, and afterwards the types are put back and collation
// is set from sorting.
void reapplyDevmode(PrinterContext* context, const BYTE* devmode) {
  if (!context || !context->settingsImage) return;
  bool kept[4] = {};
  INT_PTR types[4] = {};
  for (int i = 0; i < 4; ++i) {
    if (!IsNodeHidden(context, kHiddenTypes[i].switchSetting)) continue;
    kept[i] = true;
    types[i] = GetItemValue(context, kHiddenTypes[i].typeSetting);
  }
  bool adjusting = GetItemValue(context, kSetting_rdmAdjustMode) == 1;
  // Adjust mode is turned off for the merge only if it was exactly 1, and only then turned on
  // again.
  if (adjusting) SetItemValue(context, kSetting_rdmAdjustMode, 0);
  mergeKeepingPaperSize(context, devmode);
  if (adjusting) SetItemValue(context, kSetting_rdmAdjustMode, 1);
  // A type returns only if its switch was hidden before the merge and still is. If the merge made
  // the switch visible, the merged type stands.
  for (int i = 0; i < 4; ++i)
    if (kept[i] && IsNodeHidden(context, kHiddenTypes[i].switchSetting))
      SetItemValue(context, kHiddenTypes[i].typeSetting, types[i]);
  // Collation is derived last from the merged sort setting and reduced to 0 or 1, so a sort value
  // of 2 stores 1.
  SetItemValue(context, kSetting_dmCollate, GetItemValue(context, kSetting_rdmFuncSelectSort) != 0 ? 1 : 0);
}

// This is more than a test: it first brings resolution, source paper and output paper in the
// context up to date, because the limit checks work from those. Without an image the answer is 0.
int paperFitsDotLimits(PrinterContext* context) {
  BYTE* image = context ? context->settingsImage : nullptr;
  if (!image) return 0;
  auto* devmode = reinterpret_cast<DEVMODEW*>(image);
  SyncResolutionFromWidth(devmode, context);
  // Explicit measures win over the form number when both are marked as present.
  if ((DevmodeFields(image) & kDmPaperPair) == kDmPaperPair)
    SyncSourcePaperFromDevmode(devmode, context);
  else
    SyncSourcePaper(DevmodeShort(image, kDevmodePaperSizeAt), kSetting_dmPaperSize, context, devmode);
  SyncOutputPaper(static_cast<LONG>(GetItemValue(context, kSetting_rdmOutPaperSize)),
                  kSetting_rdmOutPaperSize, context, devmode);
  // At 600 the limits are not asked, so needs600DpiFallback does not call for a resolution that is
  // already set.
  if (DevmodeShort(image, kDevmodePrintQualityAt) == kFallbackPrintQuality) return 1;
  return IsOutputPaperWithinDotLimit(context) && IsScaledPaperWithinDotLimit(context) ? 1 : 0;
}

int needs600DpiFallback(PrinterContext* context) {
  if (GetItemValue(context, kSetting_rdmMachineID) != kMachineWithDotLimit) return 0;
  // The memory size that counts depends on the CF unit: 160 when both of its settings are nonzero,
  // otherwise 32.
  INT_PTR memory = GetItemValue(context, kSetting_rdmOutOptionSupportCFUnit) != 0 &&
                           GetItemValue(context, kSetting_rdmOutputOptionTypeCFUnit) != 0
                       ? kDuplexMemoryWithCfUnit
                       : kDuplexMemory;
  if (!paperFitsDotLimits(context)) return 1;
  // The second reason needs all four conditions together. With no CF unit, duplex installed and
  // switched on, resolution 4 and memory 32, the answer is 1; memory 64 gives 0.
  return IsDuplexUnitInstalled(context) && GetItemValue(context, kSetting_rdmFuncSelectDuplex) != 0 &&
                 GetItemValue(context, kSetting_rdmPrinterMemory) == memory &&
                 GetItemValue(context, kSetting_rdmDstResolutionBoth) == kResolutionBothHigh
             ? 1
             : 0;
}
