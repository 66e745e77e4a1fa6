// Ranges, text limits, paper metrics, slot papers, font substitutions and command pairs.
#include <cstring>

#include "description/desc_compiler.h"
#include "tables/model_tables.h"

// The main item of the open block when its base type is the one a statement's records
// belong to; records of one type are never written into the value data of another.
static DescItem* MainItemOfType(DescCompilerState* state, uint16_t baseType) {
  // The block name is the sign of an open block; CloseUI sets the key back to 0, which must not be
  // looked up as if it were a setting.
  if (!state->openBlockName) return nullptr;
  DescItem* main = FindCompiledItem(state->openKey, state);
  // The index keeps the first item added for a key, so inside a variant's block the statement
  // still lands on the item that came first.
  return main && DescBaseType(main->type) == baseType ? main : nullptr;
}

// The entry of the main item whose code is named by option2.
static DescValue* EntryNamedByOption2(DescCompilerState* state, DescStatement* statement, uint16_t baseType) {
  DescItem* main = MainItemOfType(state, baseType);
  if (!main) return nullptr;
  const ValueSymbol* symbol = FindOptionValueByName(statement->option2.text);
  // Null also covers a symbol whose code has no entry yet, so an option's own line must come
  // before the statements that add to it.
  return symbol ? FindValueEntry(symbol->optionCode, static_cast<DescValue*>(main->values)) : nullptr;
}

// Reads up to count integers; stops when the text ends or a double quote follows the digits.
static void ReadQuotedIntegers(DescToken* value, int32_t* const* fields, int count) {
  for (int i = 0; i < count; ++i) {
    char next = 0;
    *fields[i] = NextTokenInteger(value, &next);
    // The integer in hand is already stored here. Fields not reached keep what the caller put in
    // them, so callers zero them beforehand.
    if (next == 0 || next == '"') return;
  }
}

// Answers 1 even when nothing is stored: a statement outside a block, or in one of another type,
// is passed over and does not count as refused.
int HandleNumericValue(DescCompilerState* state, DescStatement* statement) {
  DescItem* main = MainItemOfType(state, kUiNumeric);
  if (!main) return 1;
  if (!main->values) main->values = DescAlloc(state, sizeof(NumericRange));
  auto* range = static_cast<NumericRange*>(main->values);
  if (!range) return 1;
  // The record is reused by a repeated statement, so old numbers are cleared first. Variants
  // copied from the item since it was allocated point to this same record and see the change.
  std::memset(range, 0, sizeof(*range));
  DescToken* value = &statement->value;
  value->length = 0;
  while (HasCharClass(CurrentChar(value), kClassBlank)) ++value->length;
  bool startsQuoted = CurrentChar(value) == '"';
  // An unquoted first word goes to word[0]; a value that opens with the quote leaves it 0.
  if (!startsQuoted) {
    char terminator = 0;
    char* word = NextTokenWord(value, &terminator);
    range->word[0] = static_cast<int16_t>(word ? ParseSignedDecimal(word, nullptr) : 0);
  }
  if (!SkipPastChar(value, '"')) return 1;
  // The reader stores 32-bit integers while the record's words are 16-bit, so they are staged here
  // and narrowed below.
  int32_t words[5] = {};
  // This is the order in the text: "7 20 1 99" gives word[1] = 7, default 20, minimum 1 and
  // maximum 99, and word[2] to word[5] stay 0.
  int32_t* fields[] = {
      &words[0], &range->defaultValue, &range->minimum, &range->maximum, &words[1], &words[2], &words[3],
      &words[4]};
  ReadQuotedIntegers(value, fields, 8);
  for (int i = 0; i < 5; ++i) range->word[i + 1] = static_cast<int16_t>(words[i]);
  return 1;
}

int HandleStringValue(DescCompilerState* state, DescStatement* statement) {
  DescItem* main = MainItemOfType(state, kUiString);
  if (!main) return 1;
  if (!main->values) main->values = DescAlloc(state, sizeof(StringSpec));
  auto* spec = static_cast<StringSpec*>(main->values);
  if (!spec) return 1;
  // Only these three fields are cleared. A default line may have created the record already, and
  // wiping all of it would lose that default.
  spec->lengthLimit = 0;
  spec->charClass = 0;
  spec->displayFlags = 0;
  DescToken* value = &statement->value;
  value->length = 0;
  char next = 0;
  spec->lengthLimit = static_cast<uint16_t>(NextTokenInteger(value, &next));
  if (next == 0) return 1;
  char terminator = 0;
  char* word = NextTokenWord(value, &terminator);
  spec->charClass = static_cast<uint16_t>(LookupEnumName(kEnumCharClasses, word));
  // A bar that directly ends the class word is its terminator: flags need a blank first.
  if (terminator == 0 || !SkipPastChar(value, '|')) return 1;
  char* flag = NextTokenWord(value, &terminator);
  spec->displayFlags = static_cast<uint16_t>(LookupEnumName(kEnumDisplayFlags, flag));
  return 1;
}

// Reads the resolution, orientation and condition of a PageValue; false drops the record.
static bool ReadPageValueHead(DescToken* value, PageValueRecord* record) {
  char terminator = 0;
  char* word = NextTokenWord(value, &terminator);
  if (!word) return false;
  const ValueSymbol* symbol = FindOptionValueByName(word);
  // A symbol name takes precedence over a number: a word that names no symbol is read as decimal,
  // and a result of 0 drops the record.
  int32_t resolution = symbol ? symbol->optionCode : ParseSignedDecimal(word, nullptr);
  if (resolution == 0) return false;
  record->resolution = static_cast<uint16_t>(resolution);
  word = NextTokenWord(value, &terminator);
  symbol = word ? FindOptionValueByName(word) : nullptr;
  if (!symbol) return false;
  record->orientation = symbol->optionCode;
  SkipBlanksAndLineEnds(value);
  // Only a double quote means there is no condition: a record cut after its orientation
  // would otherwise be found first, with an empty printable area.
  if (CurrentChar(value) == '"') return true;
  // A condition is a setting name followed by its value, and both words must be present. A value
  // that names no symbol is read as a Boolean word.
  word = NextTokenWord(value, &terminator);
  const RpdNameRow* condition = word ? FindRpdName(word) : nullptr;
  if (!condition) return false;
  char* conditionWord = NextTokenWord(value, &terminator);
  if (!conditionWord) return false;
  symbol = FindOptionValueByName(conditionWord);
  record->conditionKey = condition->key;
  record->conditionValue = static_cast<uint16_t>(symbol ? symbol->optionCode : ParseBoolWord(conditionWord));
  return true;
}

int HandlePageValue(DescCompilerState* state, DescStatement* statement) {
  // The cast relies on the base type check inside the lookup, because chain entries are allocated
  // with the size that belongs to the item's type.
  auto* entry = reinterpret_cast<PageDescValue*>(EntryNamedByOption2(state, statement, kUiPickPage));
  if (!entry) return 1;
  // Built on the stack so that a dropped head leaves the chain untouched, and zeroed so that
  // integers missing from the text read as 0.
  PageValueRecord record = {};
  DescToken* value = &statement->value;
  value->length = 0;
  if (!ReadPageValueHead(value, &record)) return 1;
  if (SkipPastChar(value, '"')) {
    int32_t* fields[] = {&record.x,           &record.y, &record.width, &record.height, &record.paperExtent1,
                         &record.paperExtent2};
    ReadQuotedIntegers(value, fields, 6);
  }
  auto* kept = static_cast<PageValueRecord*>(DescAlloc(state, sizeof(PageValueRecord)));
  if (!kept) return 1;
  *kept = record;
  // Appending at the end keeps the records in the order of their statements, which matters to a
  // search that takes the first match.
  PageValueRecord** tail = &entry->pageValues;
  while (*tail) tail = &(*tail)->next;
  *tail = kept;
  return 1;
}

int HandlePageMMValue(DescCompilerState* state, DescStatement* statement) {
  auto* entry = reinterpret_cast<PageDescValue*>(EntryNamedByOption2(state, statement, kUiPickPage));
  if (!entry) return 1;
  DescToken* value = &statement->value;
  value->length = 0;
  if (!SkipPastChar(value, '"')) return 1;
  char next = 0;
  entry->width = NextTokenInteger(value, &next);
  // With a single number in the quotes, the length keeps its earlier value.
  if (next != 0 && next != '"') entry->length = NextTokenInteger(value, &next);
  return 1;
}

// Counts the words before a closing brace without changing the text.
static int32_t CountWordsBeforeBrace(const DescToken* value) {
  // Works on a local position, so the token still stands at the first word when the caller reads
  // the words again. "Letter Legal}" counts 2, and a brace straight away counts 0.
  const char* text = value->text;
  uint32_t pos = value->length;
  int32_t count = 0;
  for (;;) {
    while (HasCharClass(text[pos], kClassBlank | kClassLineEnd)) ++pos;
    if (text[pos] == 0 || text[pos] == '}') return count;
    if (text[pos] == '*') ++pos;
    while (text[pos] && !HasCharClass(text[pos], kClassBlank | kClassLineEnd | kClassDelimiter)) ++pos;
    ++count;
    char terminator = text[pos];
    if (terminator == 0 || terminator == '}') return count;
    // Steps over one delimiter only, so a second one directly behind it counts as an empty word.
    ++pos;
  }
}

int HandleSlotPaper(DescCompilerState* state, DescStatement* statement) {
  auto* entry = reinterpret_cast<SlotDescValue*>(EntryNamedByOption2(state, statement, kUiPickSlot));
  if (!entry) return 1;
  DescToken* value = &statement->value;
  value->length = 0;
  if (!SkipPastChar(value, '{')) return 1;
  int32_t count = CountWordsBeforeBrace(value);
  uint16_t* codes = nullptr;
  if (count > 0) {
    codes = static_cast<uint16_t*>(DescAlloc(state, sizeof(uint16_t) * static_cast<size_t>(count)));
    if (!codes) return 1;
    for (int32_t i = 0; i < count; ++i) {
      char terminator = 0;
      char* word = NextTokenWord(value, &terminator);
      const ValueSymbol* symbol = word ? FindOptionValueByName(word) : nullptr;
      // The entry is not written until every word has been resolved, so one unknown name leaves
      // its earlier paper list as it was.
      if (!symbol) return 1;
      codes[i] = symbol->optionCode;
    }
  }
  // Count and array change together; empty braces replace an earlier list with 0 and null.
  entry->paperCount = count;
  entry->paperCodes = codes;
  return 1;
}

int HandleOptionCommand(DescCompilerState* state, DescStatement* statement) {
  // Unlike the value statements, this one targets the open item itself, so a variant can have its
  // own command pair.
  DescItem* item =
      state->openBlockName ? FindCompiledItemVariant(state->openKey, state->openSubKey, state) : nullptr;
  if (!item) return 1;
  DescToken* value = &statement->value;
  value->length = 0;
  if (!SkipPastChar(value, '{')) return 1;
  // A variant starts with its main item's pair pointer, so a new pair is allocated; writing into
  // the old one would change the main item too.
  auto* pair = static_cast<CommandPair*>(DescAlloc(state, sizeof(CommandPair)));
  if (!pair) return 1;
  char next = 0;
  pair->prefix = static_cast<char*>(DescKeep(state, NextQuotedString(value, &next)));
  // A zero here means that the text ended after the first string, which leaves the pair without a
  // suffix.
  if (next != 0) pair->suffix = static_cast<char*>(DescKeep(state, NextQuotedString(value, &next)));
  item->commandPair = pair;
  return 1;
}
