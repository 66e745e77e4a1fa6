// Record layouts of the static model tables that every part of the system shares: the
// option-item catalogue row, its value-list entry, the RPD name, value-symbol and message rows,
// and the {u16 count, rows} vector header through which each table is reached.
#pragma once
#include <cstddef>
#include <cstdint>

#include "winsub/types.h"

// One entry of an item's value list; a zero option code ends the list. Option code 0xFFFF
// marks a stored value that has no option.
struct OptionValueEntry {
  DWORD storedValue;
  WORD optionCode;
  WORD zero;
};
static_assert(sizeof(OptionValueEntry) == 8);

// Static catalogue row: eleven 64-bit fields. The descriptor holds the field size in bits 0-15,
// the type code in bits 24-29 and the block in bits 30-31.
struct OptionItemRow {
  uint64_t id;
  uint64_t key;
  uint64_t descriptor;
  uint64_t offset;
  uint64_t storageKind;  // 1 printer data, 2 INI, 0 not kept by the device store
  const WCHAR* iniSection;
  const WCHAR* valueName;
  const OptionValueEntry* valueList;
  uint64_t specialCode;
  uint64_t attributes;  // only bits 0-9 reach the run-time flags
  const WCHAR* settingName;
};
static_assert(sizeof(OptionItemRow) == 88);
static_assert(offsetof(OptionItemRow, descriptor) == 16);
static_assert(offsetof(OptionItemRow, iniSection) == 40);
static_assert(offsetof(OptionItemRow, valueList) == 56);
static_assert(offsetof(OptionItemRow, settingName) == 80);

struct RpdNameRow {
  WORD settingId;  // 0 for a name that is no setting
  WORD key;
  DWORD zero;
  const char* name;
};
static_assert(sizeof(RpdNameRow) == 16);
static_assert(offsetof(RpdNameRow, name) == 8);

struct ValueSymbol {
  WORD settingId;
  WORD ownerKey;
  WORD optionCode;  // for resource symbols, the resource id
  WORD zero;
  uint64_t valueFlag;  // 1 a value of its setting, 0 a resource or auxiliary symbol
  const char* name;
  int64_t storedValue;
};
static_assert(sizeof(ValueSymbol) == 32);
static_assert(offsetof(ValueSymbol, valueFlag) == 8);
static_assert(offsetof(ValueSymbol, name) == 16);
static_assert(offsetof(ValueSymbol, storedValue) == 24);

struct MessageRow {
  WORD messageId;  // equal to the RPD key of the row's name
  WORD stringId;
  DWORD zero;
  const char* name;
  uint64_t zero2;
};
static_assert(sizeof(MessageRow) == 24);
static_assert(offsetof(MessageRow, name) == 8);

// Vector header of a static table.
template <typename Row>
struct TableVector {
  WORD count;
  const Row* rows;
};
static_assert(sizeof(TableVector<RpdNameRow>) == 16);
static_assert(offsetof(TableVector<RpdNameRow>, rows) == 8);

// Descriptor fields.
inline constexpr DWORD DescriptorSize(uint64_t d) { return static_cast<DWORD>(d & 0xFFFF); }
inline constexpr DWORD DescriptorType(uint64_t d) { return static_cast<DWORD>((d >> 24) & 0x3F); }
inline constexpr DWORD DescriptorBlock(uint64_t d) { return static_cast<DWORD>((d >> 30) & 0x3); }

// One 64-bit slot of the model record: a number, an ANSI text or a pointer.
union ModelSlot {
  uint64_t value;
  const char* text;
  const void* pointer;
};
static_assert(sizeof(ModelSlot) == 8);

// Entry of the model list (model record slot 64): a driver name and its model flag word.
struct ModelEntry {
  const WCHAR* name;
  uintptr_t reserved;  // always 0
  DWORD flags;
  DWORD reserved2;  // always 0
};
static_assert(sizeof(ModelEntry) == 24);
static_assert(offsetof(ModelEntry, flags) == 16);

struct ResetCommandRow {
  int16_t commandId;
  int16_t settingId;
};
static_assert(sizeof(ResetCommandRow) == 4);

struct SettingControlLink {
  int16_t settingId;
  int16_t pageId;
  int16_t controlId;
};
static_assert(sizeof(SettingControlLink) == 6);

struct IdGroupRow {
  DWORD tag;  // 0xFFFF
  DWORD count;
  const int32_t* values;
};
static_assert(sizeof(IdGroupRow) == 16);

// Row of the custom media table: slot, media option value, then the slot's quotation, name and
// name character-set settings.
struct CustomMediaRow {
  WORD slot;
  WORD mediaValue;
  WORD quotSetting;
  WORD nameSetting;
  WORD charSetSetting;
};
static_assert(sizeof(CustomMediaRow) == 10);

// Device code map row: a setting id or a value, and the device's code for it.
struct DeviceCodeRow {
  WORD value;
  WORD zero;
  int32_t deviceCode;
};
static_assert(sizeof(DeviceCodeRow) == 8);

struct OptionCodeRow {
  WORD settingId;
  WORD zero;
  int32_t deviceCode;
};
static_assert(sizeof(OptionCodeRow) == 8);

struct AdjustRangeRow {
  int16_t settingId;
  int16_t metricMin;
  int16_t metricMax;
  int16_t inchMin;
  int16_t inchMax;
};
static_assert(sizeof(AdjustRangeRow) == 10);

struct ValueRemapRow {
  WORD listedCode;
  WORD replacementCode;
  WORD conditionSetting;
  WORD zero;
};
static_assert(sizeof(ValueRemapRow) == 8);

// Row of the model value-list table: the values the model supports for one setting.
struct ModelValueRow {
  DWORD settingId;
  DWORD count;
  const int32_t* values;
};
static_assert(sizeof(ModelValueRow) == 16);

struct ResolutionRow {
  WORD id;
  WORD xDpi;
  WORD yDpi;
};
static_assert(sizeof(ResolutionRow) == 6);

// Language row; the table ends with number 0xFFFF and a null code.
struct LanguageRow {
  WORD number;
  WORD primaryLanguage;
  WORD subLanguage;
  WORD reserved;
  const char* code;
};
static_assert(sizeof(LanguageRow) == 16);
static_assert(offsetof(LanguageRow, code) == 8);
