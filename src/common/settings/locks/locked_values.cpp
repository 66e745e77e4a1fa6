#include "settings/locks/locked_values.h"

#include <cstring>

#include "bus/module_bus.h"
#include "description/desc_queries.h"
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/item_store.h"
#include "settings/locks/setting_locks.h"
#include "settings/paper/resolution.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"

namespace {
// Module command that captures the locked values into wdmLock001Info .. wdmLock008Info.
constexpr WORD kCaptureLockedValuesCommand = 312;
// The two lock texts are wide text read into this many bytes.
constexpr DWORD kLockTextBytes = 260;
// The list-pointer slots of an image (block-2 bytes 348-379): heap addresses of the process
// that made the image, meaningless anywhere else.
constexpr DWORD kPointerSlotsAt = kSettingsBlockStart[1] + 348;
constexpr DWORD kPointerSlotsBytes = 32;
static_assert(kPointerSlotsAt == 1584 && kPointerSlotsAt + kPointerSlotsBytes - 1 == 1615);

struct LockedValue {
  const WCHAR* valueName;
  WORD settingId;
  WORD alsoSettingId;  // a second setting that takes the same value, or 0
  bool text;           // wide text, stored as the setting's ANSI text
};

struct LockGroup {
  int (*locked)(PrinterContext* context);
  WORD selectFirst;  // a function switch set to 1 before the values, or 0
  const LockedValue* values;
  int count;  // 0: the resolution lock, which reads no printer data
};

const LockedValue kTrayValues[] = {{u"LockTrayData", kSetting_dmDefaultSource, 0, false}};
const LockedValue kMediaValues[] = {{u"LockMediaData", kSetting_rdmMediaType, 0, false}};
const LockedValue kPrintTypeValues[] = {
    {u"LockPrnMethodData", kSetting_rdmPrnMethod, kSetting_rdmLockPrnMethod, false}};
const LockedValue kColorValues[] = {{u"LockColorData", kSetting_dmColor, 0, false}};
const LockedValue kNupValues[] = {
    {u"LockNUPPOSTKindData", kSetting_rdmNUPPOSTKind, 0, false},
    {u"LockNUPTypeData", kSetting_rdmNUPType, 0, false},
};
const LockedValue kDuplexValues[] = {{u"LockDuplexTypeData", kSetting_rdmDuplexType, 0, false}};
const LockedValue kHeaderFooterValues[] = {
    {u"LockHFChoiceDateData", kSetting_rdmHFFuncSelectDate, 0, false},
    {u"LockHFChoiceDatePosData", kSetting_rdmHFDatePosi, 0, false},
    {u"LockHFChoiceDateFormData", kSetting_rdmHFDateForm, 0, false},
    {u"LockHFChoicePageData", kSetting_rdmHFFuncSelectPage, 0, false},
    {u"LockHFChoicePageFormData", kSetting_rdmHFPageForm, 0, false},
    {u"LockHFChoiceStrData", kSetting_rdmHFFuncSelectString, 0, false},
    {u"LockHFChoiceStrPosData", kSetting_rdmHFStrPosi, 0, false},
    {u"LockHFChoiceStrFormData", kSetting_rdmHFStrForm, 0, false},
    {u"LockHFChoiceStrStringData", kSetting_rdmHFString, 0, true},
    {u"LockHFChoiceFontData", kSetting_wdmHFFont, 0, false},
    {u"LockHFChoiceFontDataName", kSetting_rdmHFFontName, 0, true},
    {u"LockHFChoiceSizeData", kSetting_rdmHFFontPoint, 0, false},
};

template <size_t N>
constexpr LockGroup Group(int (*locked)(PrinterContext*), WORD selectFirst, const LockedValue (&values)[N]) {
  return LockGroup{locked, selectFirst, values, static_cast<int>(N)};
}

const LockGroup kLockGroups[] = {
    Group(IsTrayLocked, 0, kTrayValues),
    Group(IsMediaLocked, 0, kMediaValues),
    Group(IsPrintTypeLocked, 0, kPrintTypeValues),
    Group(IsColorLocked, 0, kColorValues),
    Group(IsNupKindLocked, kSetting_rdmFuncSelectNup, kNupValues),
    Group(IsDuplexLocked, kSetting_rdmFuncSelectDuplex, kDuplexValues),
    {IsResolutionLocked, 0, nullptr, 0},
    Group(IsHeaderFooterLocked, kSetting_rdmFuncSelectMargin, kHeaderFooterValues),
};

// One printer-data value into buffer; false when the read fails or the value does not fit.
bool ReadPrinterValue(HANDLE printer, const WCHAR* name, void* buffer, DWORD bytes, DWORD* got) {
  DWORD type = 0;
  DWORD needed = 0;
  if (GetPrinterDataW(printer, const_cast<WCHAR*>(name), &type, static_cast<BYTE*>(buffer), bytes, &needed) !=
      ERROR_SUCCESS)
    return false;
  if (got) *got = needed;
  return true;
}

bool LoadValue(HANDLE printer, PrinterContext* context, const LockedValue& value) {
  if (value.text) {
    WCHAR text[kLockTextBytes / sizeof(WCHAR)] = {};
    if (!ReadPrinterValue(printer, value.valueName, text, kLockTextBytes, nullptr)) return false;
    // A value that fills the buffer carries no terminator of its own.
    text[kLockTextBytes / sizeof(WCHAR) - 1] = 0;
    SetItemText(context, FindItemById(context, value.settingId), text);
    return true;
  }
  int32_t number = 0;
  if (!ReadPrinterValue(printer, value.valueName, &number, sizeof number, nullptr)) return false;
  SetItemValue(context, value.settingId, number);
  if (value.alsoSettingId) SetItemValue(context, value.alsoSettingId, number);
  return true;
}

bool LoadLockedResolution(PrinterContext* context) {
  INT_PTR locked = GetItemValue(context, kSetting_rdmLockDstResolutionBoth);
  int mode = GetResolutionLockMode(context);
  if (mode < 0) return false;
  // The row is found before anything is written, so an unknown id leaves every resolution
  // setting as it was.
  const ResolutionRow* row =
      locked > 0 && locked <= 0xFFFF ? FindResolutionRow(static_cast<WORD>(locked)) : nullptr;
  if (!row) return false;
  if (mode == 1) SetItemValue(context, kSetting_rdmDstResolutionBoth, locked);
  SetItemValue(context, kSetting_rdmDstResolutionW, row->xDpi);
  SetItemValue(context, kSetting_rdmDstResolutionH, row->yDpi);
  return true;
}

// The number a locked value is published as. The print method is the one the administrator
// chose when it can be locked: the lock's own copy (rdmLockPrnMethod) lives only in a DEVMODE, so
// a session that loaded the stored choice would otherwise publish a method nobody chose.
INT_PTR PublishedNumber(PrinterContext* context, const LockedValue& value) {
  if (value.settingId == kSetting_rdmPrnMethod) return LockablePrintMethod(context);
  return GetItemValue(context, value.settingId);
}

bool StoreValue(HANDLE printer, PrinterContext* context, const LockedValue& value) {
  WCHAR* name = const_cast<WCHAR*>(value.valueName);
  if (value.text) {
    // Always the whole 260 bytes, so a reader of any earlier size finds its terminator.
    WCHAR text[kLockTextBytes / sizeof(WCHAR)] = {};
    if (!GetItemTextById(context, value.settingId, text, kLockTextBytes / sizeof(WCHAR))) text[0] = 0;
    return SetPrinterDataW(printer, name, REG_SZ, reinterpret_cast<BYTE*>(text), kLockTextBytes) ==
           ERROR_SUCCESS;
  }
  auto number = static_cast<int32_t>(PublishedNumber(context, value));
  return SetPrinterDataW(printer, name, REG_BINARY, reinterpret_cast<BYTE*>(&number), sizeof number) ==
         ERROR_SUCCESS;
}

void ClearPointerSlots(BYTE* image) { std::memset(image + kPointerSlotsAt, 0, kPointerSlotsBytes); }
}  // namespace

int GetResolutionLockMode(PrinterContext* context) {
  if (!DescFindItemNode(kSetting_rdmDstResolutionW, context)) return -1;
  WORD type = DescItemType(kSetting_rdmDstResolutionW, context);
  int values = DescItemValueCount(kSetting_rdmDstResolutionW, context);
  if (type == kUiNumeric && GetItemValue(context, kSetting_rdmDstResolutionW) != 0)
    return values <= 0 ? 1 : 0;
  if (type == kUiPickOne && values > 0) return 0;
  return -1;
}

int LoadLockedValues(HANDLE printer, PrinterContext* context) {
  if (!context) return 0;
  for (const LockGroup& group : kLockGroups) {
    if (!group.locked(context)) continue;
    if (!group.count) {
      if (!LoadLockedResolution(context)) return 0;
      continue;
    }
    if (group.selectFirst) SetItemValue(context, group.selectFirst, 1);
    for (int i = 0; i < group.count; ++i)
      if (!LoadValue(printer, context, group.values[i])) return 0;
  }
  SendModuleCommand(context, kCaptureLockedValuesCommand);
  return 1;
}

int StoreLockedValues(HANDLE printer, PrinterContext* context) {
  if (!context) return 0;
  for (const LockGroup& group : kLockGroups) {
    if (!group.count || !group.locked(context)) continue;
    for (int i = 0; i < group.count; ++i)
      if (!StoreValue(printer, context, group.values[i])) return 0;
  }
  return 1;
}

int LoadLockDefaultData(HANDLE printer, PrinterContext* context) {
  BYTE* image = context && context->workArea ? context->workArea->defaultImage : nullptr;
  if (!image) return 0;
  DWORD size = SettingsImageSize();
  auto* read = static_cast<BYTE*>(AllocMem(size));
  if (!read) return 0;
  DWORD got = 0;
  // Only a whole image is taken: a shorter value would leave the image half replaced.
  bool whole = ReadPrinterValue(printer, kLockDefaultValueName, read, size, &got) && got == size;
  if (whole) {
    ClearPointerSlots(read);
    std::memcpy(image, read, size);
  }
  FreeMem(read);
  return whole ? 1 : 0;
}

int SaveLockDefaultData(HANDLE printer, PrinterContext* context) {
  const BYTE* image = context && context->workArea ? context->workArea->defaultImage : nullptr;
  if (!image) return 0;
  DWORD size = SettingsImageSize();
  auto* stored = static_cast<BYTE*>(AllocMem(size));
  if (!stored) return 0;
  std::memcpy(stored, image, size);
  ClearPointerSlots(stored);
  DWORD written =
      SetPrinterDataW(printer, const_cast<WCHAR*>(kLockDefaultValueName), REG_BINARY, stored, size);
  FreeMem(stored);
  return written == ERROR_SUCCESS ? 1 : 0;
}
