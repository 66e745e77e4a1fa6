// Rule statement numbers, references and the six name lists of one parse.
#include <cstring>

#include "description/desc_compiler.h"
#include "winsub/memory.h"

struct RuleName {
  RuleName* next;
  char* name;
  uint16_t number;
};

// Process-wide, as the parse that fills them runs under the global mutex.
static RuleName* g_ruleNames[kRuleListCount];

int32_t ReadRuleNumber(const char* text) {
  uint32_t value = 0;
  bool negative = false;
  for (; *text && *text != '=' && !HasCharClass(*text, kClassBlank); ++text) {
    if (HasCharClass(*text, kClassDigit)) {
      value = value * 10u + static_cast<uint32_t>(*text - '0');
    } else if (*text == '-') {
      negative = true;
    }
  }
  return static_cast<int32_t>(negative ? 0u - value : value);
}

int32_t ParseRuleReference(const char* word) {
  const DescEnumRow* row = DescEnumTables[kEnumReferencePrefixes];
  for (; row->name; ++row) {
    if (std::strncmp(word, row->name, std::strlen(row->name)) == 0) break;
  }
  if (!row->name) return kRuleNamed;
  return static_cast<int32_t>((static_cast<uint32_t>(row->value) << 16) |
                              static_cast<uint32_t>(ReadRuleNumber(word)));
}

bool RegisterRuleName(const char* name, uint16_t number, RuleNameList list) {
  auto* entry = static_cast<RuleName*>(GlobalAlloc(GPTR, sizeof(RuleName)));
  size_t length = std::strlen(name);
  char* copy = static_cast<char*>(GlobalAlloc(GPTR, length + 1));
  if (!entry || !copy) {
    if (entry) GlobalFree(entry);
    if (copy) GlobalFree(copy);
    return false;
  }
  std::memcpy(copy, name, length);
  entry->name = copy;
  entry->number = number;
  RuleName** tail = &g_ruleNames[list];
  while (*tail) tail = &(*tail)->next;
  *tail = entry;
  return true;
}

uint16_t LookupRuleName(const char* name, RuleNameList list) {
  for (RuleName* entry = g_ruleNames[list]; entry; entry = entry->next) {
    if (std::strcmp(entry->name, name) == 0) return entry->number;
  }
  return 0;
}

void ClearRuleNameLists() {
  for (RuleName*& head : g_ruleNames) head = nullptr;
}

void FreeRuleNameLists() {
  for (RuleName*& head : g_ruleNames) {
    while (head) {
      RuleName* next = head->next;
      GlobalFree(head->name);
      GlobalFree(head);
      head = next;
    }
  }
}

// Frees rather than forgets, so that names of an earlier parse never leak.
void BeginRuleNames() { FreeRuleNameLists(); }

void EndRuleNames() { FreeRuleNameLists(); }
