// Raw access to the few numeric and list-pointer fields of a settings image that context
// creation, parking and the saved snapshot need, through the context's own item copy.
// No change marking and no value mapping: that belongs to the option-item store.
#pragma once
#include "kolt/option_item.h"
#include "tables/setting_ids.h"
#include "winsub/windows.h"

struct PrinterContext;

// Setting ids the context cache reads, under the names its callers use.
enum : WORD {
  kSettingSheafer = kSetting_rdmSheafer,
  kSettingFontTableNum = kSetting_rdmFontTableNum,
  kSettingFontTable = kSetting_rdmFontTable,
  kSettingDeviceFontNum = kSetting_rdmDeviceFontNum,
  kSettingDeviceFont = kSetting_rdmDeviceFont,
  kSettingOptionFontNum = kSetting_rdmOptionFontNum,
  kSettingOptionFont = kSetting_rdmOptionFont,
  kSettingInstOptionFont = kSetting_rdmInstOptionFont,
};

// Image layout: the DEVMODE's dmSize and dmDriverExtra words, and the words that hold the
// offsets of settings blocks 1, 2 and 3.
constexpr DWORD kDevmodeSizeAt = 68;
constexpr DWORD kDevmodeExtraAt = 70;
constexpr DWORD kImageBlockOffsetAt[3] = {361, 363, 365};

// The context's item of a setting id, or null.
const OptionItem* ContextItem(const PrinterContext* context, WORD settingId);
// The integer value of a setting in an image (types 1 to 6), 0 when it has none.
DWORD ReadImageNumber(const PrinterContext* context, const BYTE* image, WORD settingId);
// Stores the low bits of value into the setting's integer field; 0 when there is none.
int WriteImageNumber(const PrinterContext* context, BYTE* image, WORD settingId, DWORD value);
// The heap-pointer slot of a list item (the font tables and font lists) in an image.
void* ReadListPointer(const BYTE* image, WORD settingId);
void WriteListPointer(BYTE* image, WORD settingId, void* list);
