// Setting blocks: OpenUI and CloseUI, the option and default lines, and the item lookups.
#include <cstring>

#include "description/desc_compiler.h"
#include "description/desc_value_entry.h"
#include "foundation/kolt_assert.h"
#include "tables/model_tables.h"
#include "winsub/memory.h"

// Index ids: one per RPD key and sub-key, one per RPD key whatever its sub-key.
static uint64_t VariantId(int16_t rpdKey, int16_t subKey) {
  return (1ull << 40) | (static_cast<uint64_t>(static_cast<uint16_t>(rpdKey)) << 16) |
         static_cast<uint16_t>(subKey);
}
static uint64_t KeyId(int16_t rpdKey) { return (2ull << 40) | static_cast<uint16_t>(rpdKey); }

static uint32_t IndexHome(uint64_t id, uint32_t capacity) {
  return static_cast<uint32_t>((id * 0x9E3779B97F4A7C15ull) >> 32) & (capacity - 1);
}

static DescItem* IndexLookup(const DescItemIndex& index, uint64_t id) {
  if (!index.slots) return nullptr;
  for (uint32_t at = IndexHome(id, index.capacity);; at = (at + 1) & (index.capacity - 1)) {
    if (index.slots[at].id == id) return index.slots[at].item;
    if (index.slots[at].id == 0) return nullptr;
  }
}

// Adds id unless it is there already; the table never fills beyond half.
static void IndexPlace(DescItemIndexSlot* slots, uint32_t capacity, uint64_t id, DescItem* item,
                       uint32_t* count) {
  uint32_t at = IndexHome(id, capacity);
  while (slots[at].id != 0) {
    if (slots[at].id == id) return;
    at = (at + 1) & (capacity - 1);
  }
  slots[at] = DescItemIndexSlot{id, item};
  ++*count;
}

static bool IndexAdd(DescItemIndex* index, uint64_t id, DescItem* item) {
  if ((index->count + 1) * 2 > index->capacity) {
    uint32_t capacity = index->capacity ? index->capacity * 2 : 256;
    auto* slots = static_cast<DescItemIndexSlot*>(DescRawAlloc(capacity * sizeof(DescItemIndexSlot)));
    if (!slots) return false;
    uint32_t count = 0;
    for (uint32_t i = 0; i < index->capacity; ++i) {
      if (index->slots[i].id) IndexPlace(slots, capacity, index->slots[i].id, index->slots[i].item, &count);
    }
    if (index->slots) GlobalFree(index->slots);
    index->slots = slots;
    index->capacity = capacity;
    index->count = count;
  }
  IndexPlace(index->slots, index->capacity, id, item, &index->count);
  return true;
}

DescItem* FindCompiledItem(int16_t rpdKey, const DescCompilerState* state) {
  return IndexLookup(state->itemIndex, KeyId(rpdKey));
}

DescItem* FindCompiledItemVariant(int16_t rpdKey, int16_t subKey, const DescCompilerState* state) {
  return IndexLookup(state->itemIndex, VariantId(rpdKey, subKey));
}

DescValue* FindValueEntry(uint64_t optionCode, DescValue* first) {
  for (DescValue* entry = first; entry; entry = entry->next) {
    if (entry->optionCode == optionCode) return entry;
  }
  return nullptr;
}

bool AppendValueEntry(DescValue** first, DescValue* entry) {
  DescValue** tail = first;
  for (; *tail; tail = &(*tail)->next) {
    if ((*tail)->optionCode == entry->optionCode) return false;
  }
  *tail = entry;
  return true;
}

uint32_t DescValueSize(uint16_t type) {
  uint16_t base = DescBaseType(type);
  if (base == kUiString) return sizeof(StringSpec);
  return DescValueEntrySize(base);
}

// The list types and PickMany keep a chain of value entries; no other type ever gets one,
// so a record of one kind is never read as another.
bool DescHasValueChain(uint16_t type) { return (type & (kUiPickOne | kUiPickMany)) != 0; }

// Items are only ever appended during a parse, so the index and the tail stay true. An
// index that cannot grow fails the parse (the allocation failure is remembered).
static void AppendItem(DescCompilerState* state, DescItem* item) {
  if (state->lastItem) {
    state->lastItem->next = item;
  } else {
    state->header->firstItem = item;
  }
  state->lastItem = item;
  if (IndexAdd(&state->itemIndex, KeyId(item->rpdKey), item)) {
    IndexAdd(&state->itemIndex, VariantId(item->rpdKey, item->subKey), item);
  }
}

uint16_t ParseUiType(DescToken* value, DescItem* item) {
  value->length = 0;
  char terminator = 0;
  char* word = NextTokenWord(value, &terminator);
  uint16_t type = static_cast<uint16_t>(LookupEnumName(kEnumUiTypes, word));
  if (!word || terminator == 0) return type;
  if (type == kUiIdentity) {
    while (HasCharClass(CurrentChar(value), kClassBlank)) ++value->length;
    if (CurrentChar(value) == '*') {
      char* source = NextTokenWord(value, &terminator);
      const RpdNameRow* row = source ? FindRpdName(source) : nullptr;
      if (row) item->subKey = static_cast<int16_t>(row->key);
    }
    return type;
  }
  if (terminator != '|' && !SkipPastChar(value, '|')) return type;
  // An empty second word is one that no row names: it gives 1 like any other.
  char* flag = NextTokenWord(value, &terminator);
  return static_cast<uint16_t>(type | LookupEnumName(kEnumUiTypes, flag));
}

static char* CopyText(const char* text) {
  size_t length = std::strlen(text);
  auto* copy = static_cast<char*>(DescRawAlloc(length + 1));
  if (copy) std::memcpy(copy, text, length + 1);
  return copy;
}

int HandleOpenUI(DescCompilerState* state, DescStatement* statement) {
  if (state->openBlockName || statement->option.text[0] != '*') return 0;
  const char* name = statement->option.text + 1;
  const RpdNameRow* row = FindRpdName(name);
  if (!row) return 0;
  auto* item = static_cast<DescItem*>(DescAlloc(state, sizeof(DescItem)));
  char* blockName = item ? CopyText(name) : nullptr;
  if (!blockName) return 0;
  int16_t key = static_cast<int16_t>(row->key);
  DescItem* main = statement->option2.text[0] ? FindCompiledItem(key, state) : nullptr;
  if (main) {
    // A variant shares its main item's command pair, value data and default as they are now.
    *item = *main;
    item->subKey = static_cast<int16_t>(ParseSignedDecimal(statement->option2.text, nullptr));
    item->next = nullptr;
  } else {
    item->rpdKey = key;
    item->settingId = row->settingId;
    item->type = ParseUiType(&statement->value, item);
    DescItem* source = item->subKey ? FindCompiledItem(item->subKey, state) : nullptr;
    if (source) {
      item->type = static_cast<uint16_t>(item->type | source->type);
      item->defaultValue = source->defaultValue;
      item->values = source->values;
    }
    if (DescItem** slot = DescHeaderSlot(state->header, item->settingId)) *slot = item;
  }
  state->openBlockName = blockName;
  state->openKey = item->rpdKey;
  state->openSubKey = item->subKey;
  AppendItem(state, item);
  return 1;
}

static int16_t CountValueEntries(const DescItem* item) {
  int16_t count = 0;
  for (auto* entry = static_cast<const DescValue*>(item->values); entry; entry = entry->next) ++count;
  return count;
}

// The default of a list type becomes the index of the entry with that code.
static void ConvertDefaultToIndex(DescItem* item) {
  int16_t index = 0;
  for (auto* entry = static_cast<const DescValue*>(item->values); entry; entry = entry->next, ++index) {
    // Compare as u16: option codes above 0x7FFF are kept in the i16 field.
    if (static_cast<uint16_t>(entry->optionCode) == static_cast<uint16_t>(item->defaultValue)) {
      item->defaultValue = index;
      return;
    }
  }
  // A variant already holds the index it copied from its main item.
  bool keep = item->subKey != 0 && item->defaultValue >= 0 && item->defaultValue < CountValueEntries(item);
  if (!keep) item->defaultValue = 0;
}

int HandleCloseUI(DescCompilerState* state, DescStatement*) {
  DescItem* item =
      state->openBlockName ? FindCompiledItemVariant(state->openKey, state->openSubKey, state) : nullptr;
  if (item && (item->type & kUiPickOne)) ConvertDefaultToIndex(item);
  if (state->openBlockName) GlobalFree(state->openBlockName);
  state->openBlockName = nullptr;
  state->openKey = 0;
  state->openSubKey = 0;
  state->statementHint = 0;
  return 1;
}

static BooleanValues* BooleanRecord(DescCompilerState* state, DescItem* item) {
  if (!item->values) item->values = DescAlloc(state, sizeof(BooleanValues));
  return static_cast<BooleanValues*>(item->values);
}

int HandleDefaultLine(DescCompilerState* state, DescStatement* statement) {
  DescItem* item = FindCompiledItemVariant(state->openKey, state->openSubKey, state);
  if (!item) return 1;
  char* value = statement->value.text;
  for (char* p = value; *p; ++p) {
    if (HasCharClass(*p, kClassBlank)) {
      *p = 0;
      break;
    }
  }
  uint16_t base = DescBaseType(item->type);
  if (item->type & kUiPickOne) {
    if (const ValueSymbol* symbol = FindOptionValueByName(value)) {
      item->defaultValue = static_cast<int16_t>(symbol->optionCode);
    }
  } else if (item->type & kUiBoolean) {
    // Only a Boolean item's value data is a BooleanValues record.
    if (base != kUiBoolean) return 1;
    if (BooleanValues* record = BooleanRecord(state, item)) record->defaultValue = ParseBoolWord(value);
  } else if (item->type & kUiString) {
    const ValueSymbol* symbol = FindOptionValueByName(value);
    if (!symbol || base != kUiString) return 1;
    if (!item->values) item->values = DescAlloc(state, sizeof(StringSpec));
    if (auto* spec = static_cast<StringSpec*>(item->values)) spec->defaultValue = symbol->optionCode;
  }
  return 1;
}

// Adds an entry with the symbol's code unless the chain already has that code.
static void AddValueEntry(DescCompilerState* state, DescItem* main, const ValueSymbol* symbol,
                          char* commandText) {
  auto** first = reinterpret_cast<DescValue**>(&main->values);
  if (FindValueEntry(symbol->optionCode, *first)) return;
  auto* entry = static_cast<DescValue*>(DescAlloc(state, DescValueSize(main->type)));
  if (!entry) return;
  entry->optionCode = symbol->optionCode;
  entry->commandText = commandText;
  // The search above found no entry of this code, so the append cannot refuse it.
  [[maybe_unused]] bool appended = AppendValueEntry(first, entry);
  KOLT_ASSERT(appended);
}

static char* KeptQuotedString(DescCompilerState* state, DescToken* token, char* next) {
  return static_cast<char*>(DescKeep(state, NextQuotedString(token, next)));
}

// The IDList form: bare value symbols or braced pairs of a symbol and its command text.
static void ReadIdList(DescCompilerState* state, DescItem* main, DescToken* value) {
  value->length = 0;
  char terminator = 0;
  char* word = NextTokenWord(value, &terminator);
  if (!word || std::strcmp(word, "IDList") != 0 || terminator == 0) return;
  if (terminator != '{' && !SkipPastChar(value, '{')) return;
  for (;;) {
    SkipBlanksAndLineEnds(value);
    char c = CurrentChar(value);
    if (c == 0) return;
    if (c == '}') {
      ++value->length;
      return;
    }
    bool braced = c == '{';
    if (braced) ++value->length;
    char* name = NextTokenWord(value, &terminator);
    const ValueSymbol* symbol = name ? FindOptionValueByName(name) : nullptr;
    if (!symbol) return;
    if (!braced) {
      AddValueEntry(state, main, symbol, nullptr);
      if (terminator == 0 || terminator == '}') return;
      continue;
    }
    char next = 0;
    AddValueEntry(state, main, symbol, KeptQuotedString(state, value, &next));
    SkipBlanksAndLineEnds(value);
    if (CurrentChar(value) != '}') return;
    ++value->length;
  }
}

int HandleOptionLine(DescCompilerState* state, DescStatement* statement) {
  DescItem* main = FindCompiledItem(state->openKey, state);
  if (!main) return 1;
  DescToken* value = &statement->value;
  const char* option = statement->option.text;
  if (!option[0]) {
    if (DescHasValueChain(main->type)) ReadIdList(state, main, value);
    return 1;
  }
  value->length = 0;
  char next = 0;
  if (DescHasValueChain(main->type)) {
    const ValueSymbol* symbol = FindOptionValueByName(option);
    if (!symbol || FindValueEntry(symbol->optionCode, static_cast<DescValue*>(main->values))) return 1;
    AddValueEntry(state, main, symbol, KeptQuotedString(state, value, &next));
    return 1;
  }
  // A text pointer written into a range or a text spec would corrupt it.
  if (DescBaseType(main->type) != kUiBoolean) return 1;
  BooleanValues* record = BooleanRecord(state, main);
  if (!record || !value->text[0]) return 1;
  char* text = KeptQuotedString(state, value, &next);
  if (ParseBoolWord(option) == 1) {
    record->trueText = text;
  } else {
    record->falseText = text;
  }
  return 1;
}

static DescItem* FindItemForDefault(uint16_t settingId, DescImageHeader* header) {
  if (DescItem** slot = DescHeaderSlot(header, settingId)) return *slot;
  for (DescItem* item = header->firstItem; item; item = item->next) {
    if (item->settingId == settingId) return item;
  }
  return nullptr;
}

uint32_t DescItemDefaultValue(uint16_t settingId, DescImageHeader* header) {
  DescItem* item = FindItemForDefault(settingId, header);
  if (!item || !item->values) return 0;
  uint16_t base = DescBaseType(item->type);
  switch (item->type & 0xFF) {
    case kUiPickOne: {
      auto* entry = static_cast<const DescValue*>(item->values);
      for (int16_t i = 0; entry && i < item->defaultValue; ++i) entry = entry->next;
      // An index past the end of the chain (or a negative one) has no code.
      return entry && item->defaultValue >= 0 ? static_cast<uint32_t>(entry->optionCode) : 0;
    }
    case kUiBoolean:
      return base == kUiBoolean
                 ? static_cast<uint32_t>(static_cast<BooleanValues*>(item->values)->defaultValue)
                 : 0;
    case kUiNumeric:
      return base == kUiNumeric
                 ? static_cast<uint32_t>(static_cast<NumericRange*>(item->values)->defaultValue)
                 : 0;
    case kUiString:
      return base == kUiString ? static_cast<StringSpec*>(item->values)->defaultValue : 0;
    default:
      return 0;
  }
}
