// Rows of the description vocabulary (RPD names, value symbols, messages) and the name
// lookups over them. The description compiler turns every name of a description file
// into a number through these lookups; the option-item store uses them at run time.
#pragma once
#include <cstddef>
#include <cstdint>

struct PrinterContext;

// One RPD name: the number under which the image, pages, controls and rules know a name.
struct RpdNameRow {
  uint16_t settingId;  // 0 for a name that is no setting (pages, controls, messages, buttons)
  uint16_t rpdKey;     // 1..1932, each used once
  uint32_t reserved;
  const char* name;
};
static_assert(sizeof(RpdNameRow) == 16);
static_assert(offsetof(RpdNameRow, rpdKey) == 2 && offsetof(RpdNameRow, name) == 8);

// One value symbol. Names repeat across owners; a lookup by name answers the first row.
struct ValueSymbol {
  uint16_t settingId;  // the setting the value belongs to, or 0
  uint16_t ownerKey;   // RPD key of the owning setting, control or condition
  uint16_t optionCode;
  uint16_t reserved;
  uint64_t valueFlag;  // 1 for a value of its setting, 0 for a resource or auxiliary symbol
  const char* name;
  int64_t storedValue;
};
static_assert(sizeof(ValueSymbol) == 32);
static_assert(offsetof(ValueSymbol, optionCode) == 4 && offsetof(ValueSymbol, valueFlag) == 8 &&
              offsetof(ValueSymbol, name) == 16 && offsetof(ValueSymbol, storedValue) == 24);

// One message box text of the rules; the message id equals the RPD key of its name.
struct MessageRow {
  uint16_t messageId;
  uint16_t stringId;  // resource string id in the per-language resource DLL
  uint32_t reserved;
  const char* name;
  uint64_t reserved2;
};
static_assert(sizeof(MessageRow) == 24);
static_assert(offsetof(MessageRow, name) == 8);

// Exact, case-sensitive lookups; each answers the first matching row or null.
const RpdNameRow* FindRpdName(const char* name);
const RpdNameRow* FindRpdNameByKey(uint16_t key);
// First part of the value-symbol table, then the second.
const ValueSymbol* FindOptionValue(uint16_t settingId, uint16_t optionCode);
const ValueSymbol* FindOptionValueByName(const char* name);
// The context may be null: the template's table is used then.
const MessageRow* FindMessage(PrinterContext* context, uint16_t messageId);
const MessageRow* FindMessageByName(PrinterContext* context, const char* name);
