// Rule statement numbers, references and the six name lists of one parse, kept in its
// compiler state.
#include <cstring>

#include "description/desc_compiler.h"
#include "winsub/memory.h"

// Reads numbers out of rule words and keeps the lists that map statement names to numbers.
// RegisterRuleName appends an owned copy of a name, LookupRuleName searches one list, and
// ResolveDeferredRuleNames fills in fields whose names were recorded for later. Resolving must
// therefore happen before EndRuleNames frees the lists.
int32_t ReadRuleNumber(const char* text) {
  uint32_t value = 0;
  bool negative = false;
  // Bytes other than digits and the minus sign are skipped, so "Judge12" reads as 12. Reading
  // stops at a blank or "=".
  for (; *text && *text != '=' && !HasCharClass(*text, kClassBlank); ++text) {
    if (HasCharClass(*text, kClassDigit)) {
      // Unsigned arithmetic makes an overlong number wrap instead of overflowing a signed value.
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
  // The prefix kind goes in the high half and the number in the low half: kind 1 with number 5
  // gives 0x00010005. The number must fit 16 bits to keep the halves apart.
  return static_cast<int32_t>((static_cast<uint32_t>(row->value) << 16) |
                              static_cast<uint32_t>(ReadRuleNumber(word)));
}

// Names are added at the tail, so with duplicates the first registration is the one LookupRuleName
// finds.
bool RegisterRuleName(DescCompilerState* state, const char* name, uint16_t number, RuleNameList list) {
  auto* entry = static_cast<RuleName*>(DescRawAlloc(sizeof(RuleName)));
  size_t length = std::strlen(name);
  char* copy = static_cast<char*>(DescRawAlloc(length + 1));
  // Either allocation may have succeeded alone, so each is released separately.
  if (!entry || !copy) {
    if (entry) GlobalFree(entry);
    if (copy) GlobalFree(copy);
    return false;
  }
  std::memcpy(copy, name, length + 1);
  entry->name = copy;
  entry->number = number;
  RuleName** tail = &state->ruleNames[list];
  while (*tail) tail = &(*tail)->next;
  *tail = entry;
  return true;
}

uint16_t LookupRuleName(const DescCompilerState* state, const char* name, RuleNameList list) {
  for (const RuleName* entry = state->ruleNames[list]; entry; entry = entry->next) {
    if (std::strcmp(entry->name, name) == 0) return entry->number;
  }
  return 0;
}

// A name that was never registered writes 0 into its field.
void ResolveDeferredRuleNames(DescCompilerState* state) {
  for (DeferredRuleName* deferred = state->deferredNames; deferred; deferred = deferred->next)
    *deferred->field = LookupRuleName(state, deferred->name, deferred->list);
  state->deferredNames = nullptr;  // the records live in the arena
}

void ClearRuleNameLists(DescCompilerState* state) {
  for (RuleName*& head : state->ruleNames) head = nullptr;
}

void FreeRuleNameLists(DescCompilerState* state) {
  // The loop variable is a reference to the head in the state, so each list ends up null and a
  // second call does nothing.
  for (RuleName*& head : state->ruleNames) {
    while (head) {
      RuleName* next = head->next;
      GlobalFree(head->name);
      GlobalFree(head);
      head = next;
    }
  }
}

// The lists belong to the compiler state, so two compilations never see each other's
// names; freeing rather than forgetting keeps a reused state from leaking.
void BeginRuleNames(DescCompilerState* state) { FreeRuleNameLists(state); }

void EndRuleNames(DescCompilerState* state) { FreeRuleNameLists(state); }
