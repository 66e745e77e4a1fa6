// Raw access to the few numeric and list-pointer fields of a settings image that context
// creation, parking and the saved snapshot need, through the context's own item copy.
// No change marking and no value mapping: that belongs to the option-item store.
#pragma once
#include "foundation/printer_context.h"
#include "settings/option_items.h"

// Setting ids the context cache reads.
enum : WORD {
  kSettingSheafer = 724,
  kSettingFontTableNum = 10004,
  kSettingFontTable = 10005,
  kSettingDeviceFontNum = 10006,
  kSettingDeviceFont = 10007,
  kSettingOptionFontNum = 10008,
  kSettingOptionFont = 10009,
  kSettingInstOptionFont = 10011,
};

// The context's item of a setting id, or null.
const OptionItem* ContextItem(const PrinterContext* context, WORD settingId);
// The integer value of a setting in an image (types 1 to 6), 0 when it has none.
DWORD ReadImageNumber(const PrinterContext* context, const BYTE* image, WORD settingId);
// Stores the low bits of value into the setting's integer field; 0 when there is none.
int WriteImageNumber(const PrinterContext* context, BYTE* image, WORD settingId, DWORD value);
// The heap-pointer slot of a list item (10005, 10007, 10009, 10011) in an image.
void* ReadListPointer(const BYTE* image, WORD settingId);
void WriteListPointer(BYTE* image, WORD settingId, void* list);
