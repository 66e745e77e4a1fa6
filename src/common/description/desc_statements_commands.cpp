// Numbered command strings and the five job and page command blocks.
#include <cstring>

#include "description/desc_compiler.h"
#include "tables/model_tables.h"

// Stores numbered command strings and parses job and page command groups into trees of
// CommandBlock. HandleCommandGroup picks a header slot and calls ParseBlock, whose ParseItems loop
// hands each item to ParseConditionalElement or ParseTypeElement; a conditional item leads back
// into ParseBlock. These steps share one cursor, value->length, and a BlockParse that carries the
// depth. Records come from the arena, so a branch that gives up halfway needs no cleanup.
int HandleCommandString(DescCompilerState* state, DescStatement* statement) {
  DescToken* value = &statement->value;
  value->length = 0;
  char next = 0;
  char* text = static_cast<char*>(DescKeep(state, NextQuotedString(value, &next)));
  if (!text) return 0;
  auto* record = static_cast<CommandStringRecord*>(DescAlloc(state, sizeof(CommandStringRecord)));
  if (!record) return 0;
  record->number = ReadRuleNumber(statement->option.text);
  // The stored length includes the terminating zero: "abc" gives 4.
  record->length = static_cast<int32_t>(std::strlen(text) + 1);
  record->text = text;
  CommandStringRecord** tail = &state->commandStrings;
  while (*tail) tail = &(*tail)->next;
  *tail = record;
  return 1;
}

// One parse of a command block tree; deeper nesting than the limit fails the statement.
struct BlockParse {
  DescCompilerState* state;
  DescToken* value;
  int depth;
  // Kept apart from the null result, because a null block can also mean an empty one, which is not
  // an error.
  bool tooDeep;
};

// Declared early because ParseBlock and ParseConditionalElement call each other.
static CommandBlock* ParseBlock(BlockParse* parse, bool conditional, uint64_t judge);

static int ReadCommandItemKind(DescToken* value) {
  char terminator = 0;
  char* word = NextTokenWord(value, &terminator);
  return word ? LookupEnumName(kEnumCommandItemKinds, word) : 0;
}

// The judge number of a reference word: JudgeN, or a name registered for a Judge.
static uint64_t JudgeNumber(const DescCompilerState* state, const char* word) {
  int32_t reference = ParseRuleReference(word);
  if (reference == kRuleNamed) return LookupRuleName(state, word, kRuleJudge);
  // Only kind 1 is a judge: 0x00010005 gives 5, and a reference of another kind gives 0.
  if ((static_cast<uint32_t>(reference) >> 16) == 1) return static_cast<uint16_t>(reference);
  return 0;
}

static CommandElement* ParseConditionalElement(BlockParse* parse) {
  DescToken* value = parse->value;
  char terminator = 0;
  char* word = NextTokenWord(value, &terminator);
  if (!word) return nullptr;
  uint64_t judge = JudgeNumber(parse->state, word);
  // The brace may have ended the word, as in "Judge1{", or may follow blanks or line ends, as in
  // "Judge1 {".
  if (terminator != '{') {
    SkipBlanksAndLineEnds(value);
    if (CurrentChar(value) != '{') return nullptr;
    ++value->length;
  }
  // With judge 0 the nested block is unconditional, so ParseBlock does not look for an Else after
  // it.
  CommandBlock* nested = ParseBlock(parse, judge != 0, judge);
  if (!nested) return nullptr;
  auto* element = static_cast<CommandBlockElement*>(DescAlloc(parse->state, sizeof(CommandBlockElement)));
  if (!element) return nullptr;
  element->head.kind = kElementBlock;
  element->block = nested;
  // Elements of different types are chained through their common head; kind tells which record
  // surrounds it.
  return &element->head;
}

static void SkipRestOfLine(DescToken* value) {
  while (CurrentChar(value) && !HasCharClass(CurrentChar(value), kClassLineEnd)) ++value->length;
  if (CurrentChar(value)) ++value->length;
}

static CommandElement* ParseGroupType(BlockParse* parse) {
  DescToken* value = parse->value;
  char terminator = 0;
  char* name = NextTokenWord(value, &terminator);
  const RpdNameRow* row = name ? FindRpdName(name) : nullptr;
  if (!row) {
    // Skips what is left after an unknown name, so its argument is not read as the next item. If
    // the word already ended at the line end, skipping would swallow the following line.
    if (!HasCharClass(terminator, kClassLineEnd)) SkipRestOfLine(value);
    return nullptr;
  }
  int16_t argument = 0;
  // The argument is optional and stays 0 when the name ends its line.
  if (terminator && !HasCharClass(terminator, kClassLineEnd)) {
    while (HasCharClass(CurrentChar(value), kClassBlank)) ++value->length;
    uint32_t used = 0;
    argument = static_cast<int16_t>(ParseSignedDecimal(value->text + value->length, &used));
    value->length += used;
  }
  auto* element = static_cast<CommandGroupElement*>(DescAlloc(parse->state, sizeof(CommandGroupElement)));
  if (!element) return nullptr;
  element->head.kind = kElementGroupType;
  element->rpdKey = row->key;
  element->argument = argument;
  return &element->head;
}

static CommandElement* ParseTypeElement(BlockParse* parse) {
  DescToken* value = parse->value;
  char terminator = 0;
  char* word = NextTokenWord(value, &terminator);
  switch (word ? LookupEnumName(kEnumElementTypes, word) : 0) {
    case kElementGroupType:
      return ParseGroupType(parse);
    case kElementStringType: {
      char* number = NextTokenWord(value, &terminator);
      int32_t n = number ? ReadRuleNumber(number) : 0;
      // A missing number and an explicit 0 both produce no element.
      if (n == 0) return nullptr;
      auto* element =
          static_cast<CommandStringElement*>(DescAlloc(parse->state, sizeof(CommandStringElement)));
      if (!element) return nullptr;
      element->head.kind = kElementStringType;
      // Widening through int64_t extends the sign, so -1 is stored with all 64 bits set.
      element->length = static_cast<uint64_t>(static_cast<int64_t>(n));
      return &element->head;
    }
    case kElementFontType: {
      auto* element = static_cast<CommandElement*>(DescAlloc(parse->state, sizeof(CommandElement)));
      if (element) element->kind = kElementFontType;
      return element;
    }
    default:
      return nullptr;
  }
}

static void AppendElement(CommandElement** chain, CommandElement* element) {
  while (*chain) chain = &(*chain)->next;
  *chain = element;
}

// Reads items up to the closing brace (passed) or the end of the text.
static void ParseItems(BlockParse* parse, CommandElement** chain) {
  DescToken* value = parse->value;
  for (;;) {
    int kind = ReadCommandItemKind(value);
    // An unknown item kind or a missing colon ends the list without looking for the closing brace.
    if (kind == 0 || !SkipPastChar(value, ':')) return;
    CommandElement* element = kind == 1 ? ParseConditionalElement(parse) : ParseTypeElement(parse);
    // Stops at once so that the levels unwind without reading more text.
    if (parse->tooDeep) return;
    // An item that yields no element is dropped and parsing goes on with the next one.
    if (element) AppendElement(chain, element);
    SkipBlanksAndLineEnds(value);
    if (CurrentChar(value) == '}') {
      ++value->length;
      return;
    }
    if (CurrentChar(value) == 0) return;
  }
}

// True when the text at the cursor is the word, followed by no further keyword byte.
static bool AtWord(const DescToken* value, const char* word) {
  size_t length = std::strlen(word);
  const char* text = value->text + value->length;
  return std::strncmp(text, word, length) == 0 && !HasCharClass(text[length], kClassKeyword);
}

// Expects the cursor just after the opening brace. Depth rises on entry and falls on exit, except
// when the limit is hit, where the whole parse is abandoned.
static CommandBlock* ParseBlock(BlockParse* parse, bool conditional, uint64_t judge) {
  if (++parse->depth > kMaxCommandBlockDepth) {
    parse->tooDeep = true;
    return nullptr;
  }
  auto* block = static_cast<CommandBlock*>(DescAlloc(parse->state, sizeof(CommandBlock)));
  if (block) {
    block->judge = judge;
    ParseItems(parse, &block->thenChain);
  }
  if (block && conditional && !parse->tooDeep) {
    DescToken* value = parse->value;
    SkipBlanksAndLineEnds(value);
    if (AtWord(value, "ElseIf")) {
      value->length += 6;
      // An ElseIf becomes one nested block in elseChain, with its own judge and its own possible
      // Else. For A, ElseIf B, Else C, the C items hang under B, and each ElseIf uses one more
      // depth level.
      if (SkipPastChar(value, ':')) block->elseChain = ParseConditionalElement(parse);
    } else if (AtWord(value, "Else")) {
      value->length += 4;
      if (SkipPastChar(value, '{')) ParseItems(parse, &block->elseChain);
    }
  }
  --parse->depth;
  // A block with both chains empty counts as absent, so an empty nested block adds no element to
  // its parent.
  if (!block || parse->tooDeep || (!block->thenChain && !block->elseChain)) return nullptr;
  return block;
}

// The cursor must already be past the opening brace. The root block carries judge 0 even when
// conditional is true; the flag only enables reading Else parts. Null can mean an empty block,
// failed memory or excess nesting.
CommandBlock* ParseCommandBlock(DescCompilerState* state, DescToken* value, bool conditional) {
  BlockParse parse = {state, value, 0, false};
  return ParseBlock(&parse, conditional, 0);
}

int HandleCommandGroup(DescCompilerState* state, DescStatement* statement) {
  DescToken* value = &statement->value;
  value->length = 0;
  char terminator = 0;
  char* word = NextTokenWord(value, &terminator);
  int32_t which = word ? LookupEnumName(kEnumCommandBlocks, word) : 0;
  // An unknown group name is skipped and still reported as success; in this handler only excess
  // nesting returns 0.
  if (which == 0) return 1;
  if (terminator != '{' && !SkipPastChar(value, '{')) return 1;
  BlockParse parse = {state, value, 0, false};
  CommandBlock* block = ParseBlock(&parse, false, 0);
  if (parse.tooDeep) return 0;
  DescImageHeader* header = state->header;
  // The enum value is the index, so the table values must stay in this order. Entry 0 is a
  // placeholder, since 0 returned earlier. A repeated group replaces the earlier block, and an
  // empty one sets the slot to null.
  CommandBlock** slots[] = {nullptr,          &header->jobStart, &header->jobEnd, &header->pageStart,
                            &header->pageEnd, &header->docReset};
  *slots[which] = block;
  return 1;
}
