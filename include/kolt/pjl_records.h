// Record layouts of the command-base tables: PJL command rows, their value rows, condition
// chains and value-list headers, the watermark command rows, and the {count, rows} headers of
// the small tables the settings API walks.
#pragma once
#include <cstddef>
#include <cstdint>

#include "winsub/types.h"

// A setting-value pair; as a condition, connector 1 joins the node to the next one as a
// conjunction and 0 as a disjunction.
struct PjlConditionChain {
  const PjlConditionChain* next;
  DWORD connector;
  DWORD settingId;
  int32_t value;
};
static_assert(sizeof(PjlConditionChain) == 24);
static_assert(offsetof(PjlConditionChain, value) == 16);

// Value-row flags.
inline constexpr uint64_t kPjlValueFallback = 0x1;
inline constexpr uint64_t kPjlValueAlias = 0x10;
inline constexpr uint64_t kPjlValueNever = 0x100;

struct PjlValueRow {
  uint64_t flags;
  int64_t value;
  const char* keyword;
  const char* commandName;
  const PjlConditionChain* implied;
  const PjlConditionChain* available;
  const void* extraLines;
};
static_assert(sizeof(PjlValueRow) == 56);

struct PjlValueList {
  DWORD count;
  const PjlValueRow* rows;
};
static_assert(sizeof(PjlValueList) == 16);

struct PjlRangeHeader {
  DWORD maximum;
  DWORD minimum;
  DWORD textFactor;
  DWORD settingFactor;
  const PjlConditionChain* available;
};
static_assert(sizeof(PjlRangeHeader) == 24);

// Command-row flags, classes and value types.
inline constexpr uint64_t kPjlOwnList = 0x1;
inline constexpr uint64_t kPjlDescItem = 0x2;
inline constexpr uint64_t kPjlJobCommand = 0x1;
inline constexpr uint64_t kPjlOptionList = 0x2;
inline constexpr uint64_t kPjlPrinterValue = 0x4;
inline constexpr uint64_t kPjlPickOne = 1;
inline constexpr uint64_t kPjlBoolean = 4;
inline constexpr uint64_t kPjlNumeric = 8;
inline constexpr uint64_t kPjlString = 16;

struct PjlCommandRow {
  uint64_t settingId;
  uint64_t subKey;
  uint64_t flags;
  uint64_t commandClass;
  uint64_t valueType;
  const char* name;
  const PjlConditionChain* implied;
  const void* values;  // PjlValueList for PickOne and Boolean rows, PjlRangeHeader for Numeric
  const PjlConditionChain* installedOption;
};
static_assert(sizeof(PjlCommandRow) == 72);
static_assert(offsetof(PjlCommandRow, name) == 40);
static_assert(offsetof(PjlCommandRow, values) == 56);

struct WatermarkCommandRow {
  int32_t kindMask;  // 0 text, 1 image, 16 both
  int32_t skipWhenZero;
  int32_t valueType;  // 1, 4, 8, 16; 256 a literal pair
  int32_t settingId;
};
static_assert(sizeof(WatermarkCommandRow) == 16);

struct CommandSubstituteRow {
  int32_t settingId;
  int32_t carrierSettingId;
};
static_assert(sizeof(CommandSubstituteRow) == 8);

// {count, rows} headers, read by the settings API like the value-list headers.
struct RequiredSettingList {
  DWORD count;
  const DWORD* settingIds;
};
static_assert(sizeof(RequiredSettingList) == 16);
static_assert(offsetof(RequiredSettingList, settingIds) == 8);

struct CommandSubstituteTable {
  DWORD count;
  const CommandSubstituteRow* rows;
};
static_assert(sizeof(CommandSubstituteTable) == 16);
static_assert(offsetof(CommandSubstituteTable, rows) == 8);

struct WatermarkCommandTable {
  DWORD count;
  const WatermarkCommandRow* rows;
};
static_assert(sizeof(WatermarkCommandTable) == 16);
static_assert(offsetof(WatermarkCommandTable, rows) == 8);
