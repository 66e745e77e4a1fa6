// Rows of the description vocabulary (RPD names, value symbols, messages) and the name
// lookups over them. The description compiler turns every name of a description file
// into a number through these lookups; the option-item store uses them at run time.
// The layouts and declarations are those of the model tables.
#pragma once
#include <cstddef>
#include <cstdint>

#include "winsub/types.h"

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

// Name lookups compare the whole name exactly, case included; every lookup answers the first
// match in table order (value symbols: first part, then second), or null.
const RpdNameRow* FindRpdName(const char* name);
const RpdNameRow* FindRpdNameByKey(WORD key);
const ValueSymbol* FindOptionValue(WORD settingId, WORD optionCode);
const ValueSymbol* FindOptionValueByName(const char* name);
const MessageRow* FindMessage(WORD messageId);
const MessageRow* FindMessageByName(const char* name);
