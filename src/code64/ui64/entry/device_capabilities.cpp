/*
 * Answers device-capability queries. The worker checks the index and looks it up in kSources,
 * which sends it to the shared template context, to the printer's stored data or to a context
 * created for this one call. The last way opens the printer bracket, makes sure the printer is
 * initialized and, for most of its indexes, merges the caller's DEVMODE first. An index without an
 * answer gives -1. For the lists built here, a null output asks just for the count, so a caller
 * can size its buffer and ask again.
 */
#include "ui64/entry/device_capabilities.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "context/printer_context.h"
#include "foundation/alloc.h"
#include "foundation/ini_access.h"
#include "foundation/model_record.h"
#include "foundation/text_convert.h"
#include "persistence/device_store.h"
#include "settings/capabilities/capabilities.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/devmode/devmode_merge.h"
#include "settings/item_store.h"
#include "settings/paper/free_size_codes.h"
#include "settings/services/decorated_strings.h"
#include "settings/values/command_values.h"
#include "tables/setting_ids.h"
#include "ui64/entry/first_use_gate.h"
#include "ui64/entry/printer_bracket.h"
#include "ui64/entry/settings_check.h"
#include "ui64/install/first_use.h"
#include "ui64/printer/printer_services.h"
#include "ui64/session/context_services.h"
#include "ui64/session/interface_variants.h"
#include "ui64/ui_tables/nup_values.h"

namespace {
constexpr LONG kUnanswered = -1;
constexpr int kBinNameChars = 24;
constexpr int kPaperNameChars = 64;
constexpr int kPersonalityChars = 32;
constexpr char kPersonality[] = "KOLT";
constexpr DWORD kFrontFuncSubstitutes = 0x1;
constexpr int kTrayCount = 32;
// Bits of the default lock byte.
constexpr BYTE kLockDuplexOn = 0x20;
constexpr BYTE kLockNupKind = 0x8;
constexpr BYTE kLockNupKindAll = 0x10;
constexpr LONG kNupLockedCount = 2;

// How an index is answered.
enum Source : BYTE { kNone, kTemplate, kPrinterData, kContext, kContextNoMerge };
// The position is the capability index itself, so entries cannot be reordered. For example,
// position 7 (DC_DUPLEX) reads printer data, and position 15 (DC_TRUETYPE) uses a context but
// leaves the caller's DEVMODE out.
constexpr Source kSources[] = {
    kNone,           kContext,        kContext,  kContext,  kTemplate,    kTemplate,    kContext,   // 0-6
    kPrinterData,    kTemplate,       kTemplate, kTemplate, kTemplate,    kContext,     kContext,   // 7-13
    kTemplate,       kContextNoMerge, kContext,  kTemplate, kTemplate,    kContext,     kContext,   // 14-20
    kContextNoMerge, kContext,        kTemplate, kTemplate, kTemplate,    kTemplate,    kTemplate,  // 21-27
    kTemplate,       kContext,        kContext,  kTemplate, kPrinterData, kPrinterData,             // 28-33
};
// Follows the table's size: 34 entries give 33, which is DC_NUP. The worker's range check relies
// on it.
constexpr WORD kLastIndex = sizeof kSources / sizeof kSources[0] - 1;

LONG DuplexAnswer(HANDLE printer) {
  const OptionItem* item = FindItemById(GetTemplateContext(), kSetting_rdmSourceOptionTypeDuplex);
  if (!item || !item->valueName) return kUnanswered;
  DWORD value = 0;
  if (!ReadPrinterData(printer, &value, sizeof value, item->valueName)) return kUnanswered;
  // A stored nonzero value settles the answer. On zero the lock byte decides: 0x28 contains 0x20
  // and gives 1, 0x08 gives 0. The byte starts at 0, so a read that fills in nothing counts as not
  // locked.
  if (value) return 1;
  BYTE lock = 0;
  ReadLockInfoBitByte(printer, &lock, kSetting_rdmLock000InfoBitDefault);
  return (lock & kLockDuplexOn) ? 1 : 0;
}

LONG PrintRate(HANDLE printer) {
  auto* driverName = static_cast<WCHAR*>(AllocMem(MAX_PATH * sizeof(WCHAR)));
  auto* iniPath = static_cast<WCHAR*>(AllocMem(MAX_PATH * sizeof(WCHAR)));
  // The rate stays 0, not -1, when a buffer cannot be allocated; 0 is also the default handed to
  // the INI read.
  LONG rate = 0;
  if (driverName && iniPath)
    rate = static_cast<LONG>(IniGetInt(DriverNameByHandle(printer, driverName, 0), u"PPM", 0,
                                       DriverIniPathByHandle(printer, iniPath, 0)));
  FreeMem(driverName);
  FreeMem(iniPath);
  return rate;
}

LONG ColorDeviceAnswer(HANDLE printer) {
  BYTE* devmode = CopyPrinterDefaultDevmode(printer);
  // Without a default DEVMODE there is nothing to judge by, so the query is unanswered. The copy
  // belongs to this function and is freed after the test.
  if (!devmode) return kUnanswered;
  BYTE lock = 0;
  ReadLockInfoBitByte(printer, &lock, kSetting_rdmLock001InfoBitColor);
  LONG answer = IsColorDevice(lock, devmode);
  FreeMem(devmode);
  return answer;
}

// The pages-per-sheet values. Locked to one kind (and not to all), the 1-up value and the
// locked kind's: the count pass says 2 even when the locked kind is the 1-up row itself, and
// the fill pass then writes one value, as callers of this driver have always seen it.
LONG NupAnswer(HANDLE printer, DWORD* output) {
  BYTE lock = 0;
  ReadLockInfoBitByte(printer, &lock, kSetting_rdmLock000InfoBitDefault);
  DWORD count = 0;
  const NupValueRow* rows = GetNupValueTable(&count);
  // A lock byte of 0x08 restricts the list to one kind; 0x18 or 0 falls through to the full table.
  if ((lock & kLockNupKind) && !(lock & kLockNupKindAll)) {
    if (!output) return kNupLockedCount;
    BYTE* devmode = CopyPrinterDefaultDevmode(printer);
    // A fill pass that cannot read the default DEVMODE reports 0 values written and leaves output
    // untouched.
    if (!devmode) return 0;
    BYTE kind = GetDmNupPostKind(devmode);
    FreeMem(devmode);
    LONG written = 0;
    for (DWORD i = 0; i < count; ++i)
      if (rows[i].kind == 0 || rows[i].kind == kind) output[written++] = rows[i].pagesPerSheet;
    return written;
  }
  for (DWORD i = 0; output && i < count; ++i) output[i] = rows[i].pagesPerSheet;
  return static_cast<LONG>(count);
}

LONG PersonalityAnswer(WCHAR* output) {
  if (output) {
    // Clears the whole 32-character entry, so the characters after the short name are zero too.
    // The answer is one entry, with or without a buffer.
    std::memset(output, 0, kPersonalityChars * sizeof(WCHAR));
    AnsiToWide(output, kPersonality, kPersonalityChars);
  }
  return 1;
}

LONG TemplateAnswer(WORD capability, void* output) {
  PrinterContext* model = GetTemplateContext();
  switch (capability) {
    case DC_MINEXTENT:
      return static_cast<LONG>(GetCustomSizeExtent(model, nullptr, kCustomExtentMinimum));
    case DC_MAXEXTENT:
      return static_cast<LONG>(GetCustomSizeExtent(model, nullptr, kCustomExtentMaximum));
    case DC_SIZE:
      // This and DC_EXTRA add up to kDevmodeBytes. Both are cut to a WORD, the type of the
      // matching DEVMODE fields dmSize and dmDriverExtra.
      return static_cast<WORD>(kPublicDevmodeBytes);
    case DC_EXTRA:
      return static_cast<WORD>(kDevmodeBytes - kPublicDevmodeBytes);
    case DC_VERSION:
      return static_cast<LONG>(ModelRecordNumber(model, kModelSlotSpecVersion));
    case DC_DRIVER:
      return static_cast<LONG>(ModelRecordNumber(model, kModelSlotDriverVersion));
    case DC_FILEDEPENDENCIES:
      return 0;
    case DC_ORIENTATION:
      return GetLandscapeAngle(model);
    case DC_COPIES:
      return static_cast<LONG>(ModelRecordNumber(model, kModelSlotMaxCopies));
    case DC_PERSONALITY:
      return PersonalityAnswer(static_cast<WCHAR*>(output));
    case DC_PRINTRATEUNIT:
      return PRINTRATEUNIT_PPM;
    default:
      return kUnanswered;
  }
}

// The distinct papers loaded in the trays, each named in a 64-character entry.
LONG MediaReadyAnswer(PrinterContext* context, WCHAR* output) {
  // Parallel arrays: the code serves the duplicate and free-size tests, the mapped value becomes
  // the string's resource number. A tray adds at most one entry, so kTrayCount is enough.
  WORD codes[kTrayCount];
  WORD names[kTrayCount];
  LONG count = 0;
  for (WORD tray = 0; tray < kTrayCount; ++tray) {
    auto status = static_cast<WORD>(GetItemValue(context, static_cast<WORD>(kSetting_rdmTrayField0 + tray)));
    WORD paperId = static_cast<WORD>(kSetting_rdmTray1Paper + tray);
    auto paper = static_cast<WORD>(GetItemValue(context, paperId));
    // Skips a tray with no status, no paper, or a paper already listed: codes 9, 1, 9 yield two
    // entries. The search stops at count, so the unfilled rest of the array is not read.
    if (!status || !paper || std::find(codes, codes + count, paper) != codes + count) continue;
    codes[count] = paper;
    names[count++] = static_cast<WORD>(GetMappedValue(context, paperId));
  }
  bool sizesLoaded = false;
  for (LONG i = 0; output && i < count; ++i) {
    WCHAR* entry = output + static_cast<ptrdiff_t>(i) * kPaperNameChars;
    // Cleared first, so a free size without a valid slot leaves an empty name. Its entry stays,
    // which keeps the count equal in both passes.
    std::memset(entry, 0, kPaperNameChars * sizeof(WCHAR));
    if (!IsFreeSizePaperCode(codes[i])) {
      LoadResourceString(context, names[i], entry, kPaperNameChars, 1);
      continue;
    }
    // The free sizes are loaded at the first paper that needs them, and once per call.
    if (!sizesLoaded) LoadAllFreeSizes(context);
    sizesLoaded = true;
    int slot = PaperCodeToFreeSizeSlot(codes[i], context);
    // The slot indexes the cache in the work area, so it has to pass both bounds first.
    if (slot >= 0 && slot < kFreeSizeCacheSlots)
      AnsiToWide(entry, context->workArea->freeSizes[slot].name, kPaperNameChars);
  }
  return count;
}

LONG AnswerFromContext(PrinterContext* context, WORD capability, void* output) {
  switch (capability) {
    case DC_FIELDS: {
      DWORD fields = 0;
      // The image is a plain run of bytes, so the field is copied out by its offset and not read
      // through a cast pointer.
      std::memcpy(&fields, context->settingsImage + offsetof(DEVMODEW, dmFields), sizeof fields);
      return static_cast<LONG>(fields);
    }
    case DC_PAPERS:
      return GetPapers(context, static_cast<WORD*>(output), kSetting_dmPaperSize);
    case DC_PAPERSIZE:
      return GetPaperSizes(context, static_cast<PaperSizePair*>(output), kSetting_dmPaperSize);
    case DC_BINS:
      return GetBins(context, static_cast<WORD*>(output), kSetting_dmDefaultSource);
    case DC_BINNAMES:
      return GetBinNames(context, static_cast<WCHAR*>(output), kBinNameChars, kSetting_dmDefaultSource);
    case DC_ENUMRESOLUTIONS:
      return EnumResolutions(context, static_cast<LONG*>(output));
    case DC_TRUETYPE:
      return (GetDmFrontFunc(nullptr, context) & kFrontFuncSubstitutes) ? DCTT_BITMAP | DCTT_SUBDEV
                                                                        : DCTT_BITMAP;
    case DC_PAPERNAMES:
      return GetPaperNames(context, static_cast<WCHAR*>(output), kPaperNameChars, kSetting_dmPaperSize);
    case DC_COLLATE:
      return HasSortChoice(context) ? 1 : 0;
    case DC_MEDIAREADY:
      return MediaReadyAnswer(context, static_cast<WCHAR*>(output));
    case DC_STAPLE:
      return HasAllowedValues(context, kSetting_rdmStapleType);
    // Indexes 19 and 20 are marked for a context in kSources but have no case here, so they end as
    // unanswered.
    default:
      return kUnanswered;
  }
}
}  // namespace

// The index goes into kSources unchecked, so a direct caller must keep it within the table as
// DeviceCapabilitiesWorker does.
LONG ContextCapability(HANDLE printer, WORD capability, void* output, const DEVMODEW* devmode) {
  PrinterEntryBracket bracket(printer, -1);
  if (!bracket.printerInfo) return kUnanswered;
  // A renamed printer skips the initialization; for others a result other than 1 ends the query
  // before a context is created.
  if (!IsPrinterRenamed(printer, bracket.printerInfo) &&
      EnsurePrinterInitialized(printer, 0, bracket.printerInfo, bracket.driverInfo) != 1)
    return kUnanswered;
  PrinterContext* context = CreateContextForMode(printer, printer, nullptr, kModeCapabilities,
                                                 bracket.printerInfo, bracket.driverInfo);
  if (!context) return kUnanswered;
  LONG answer = kUnanswered;
  bool merge = kSources[capability] == kContext;
  // A failed merge leaves the answer at -1, so the caller does not get values that ignore its
  // DEVMODE. The kContextNoMerge indexes do not look at the DEVMODE.
  if (context->settingsImage && (!merge || MergeDevmode(context, reinterpret_cast<const BYTE*>(devmode),
                                                        kMergeCapabilityQuery | kMergeSettings)))
    answer = AnswerFromContext(context, capability, output);
  // Reached whether or not an answer was found, so the context does not outlive the call.
  DestroyPrinterContext(context, kReleaseCapabilityReason);
  return answer;
}

LONG DeviceCapabilitiesWorker(HANDLE printer, LPWSTR, WORD capability, void* output,
                              const DEVMODEW* devmode) {
  // Must come before the table lookup, which has no bounds of its own.
  if (capability == 0 || capability > kLastIndex) return kUnanswered;
  switch (kSources[capability]) {
    case kTemplate:
      // The print rates are taken out first because they need the printer's handle, which
      // TemplateAnswer does not get.
      if (capability == DC_PRINTRATE || capability == DC_PRINTRATEPPM) return PrintRate(printer);
      return TemplateAnswer(capability, output);
    case kPrinterData:
      if (capability == DC_DUPLEX) return DuplexAnswer(printer);
      if (capability == DC_COLORDEVICE) return ColorDeviceAnswer(printer);
      // The remaining kPrinterData index is DC_NUP; a new one in the table needs its own test
      // above this line.
      return NupAnswer(printer, static_cast<DWORD*>(output));
    case kContext:
    case kContextNoMerge:
      return ContextCapability(printer, capability, output, devmode);
    default:
      return kUnanswered;
  }
}
