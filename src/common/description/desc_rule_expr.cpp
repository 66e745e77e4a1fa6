// Rule tokens, the expression compiler to postfix rule cells and its validity walk.
#include <cstring>

#include "description/desc_compiler.h"
#include "tables/model_tables.h"
#include "winsub/memory.h"

// Turns the text of a rule expression into a flat postfix array of RuleCell that ends with a
// kOpEnd cell. CompileRuleExpression rewinds the cursor and runs CompileGroup, which takes tokens
// from ScanRuleToken and pushes cells into a temporary CellBuffer; the finished run is then copied
// into the arena of the compiler state. A judge used by name must already be compiled, because its
// cells are copied in on the spot. IsValidRuleExpression checks the operand balance as a separate
// step, which compiling does not do. The size functions at the end measure cell arrays and record
// chains.
static bool IsOperatorByte(char c) {
  return c == '=' || c == '!' || c == '&' || c == '|' || c == '>' || c == '<';
}

// Copies the run [start, end) into text; false when it does not fit the token buffer.
static bool CopyToken(const char* start, uint32_t length, char* text) {
  // A length equal to kRuleTokenMax still fits, since callers provide one more byte for the
  // terminator.
  if (length > kRuleTokenMax) return false;
  std::memcpy(text, start, length);
  text[length] = 0;
  return true;
}

// Reads one token and moves value->length past it. At the end of the text the cursor stays put, so
// repeated calls keep returning kTokenOther with empty text.
int ScanRuleToken(DescToken* value, char text[kRuleTokenMax + 1]) {
  SkipBlanksAndLineEnds(value);
  text[0] = 0;
  const char* start = value->text + value->length;
  char c = *start;
  if (c == 0) return kTokenOther;
  uint32_t n = 0;
  if (HasCharClass(c, kClassDigit | kClassKeyword)) {
    bool digitsOnly = true;
    while (HasCharClass(start[n], kClassKeyword)) {
      if (!HasCharClass(start[n], kClassDigit)) digitsOnly = false;
      ++n;
    }
    // The cursor passes the whole run even when it is too long to copy; text then stays empty.
    value->length += n;
    if (!CopyToken(start, n, text)) return kTokenTooLong;
    return digitsOnly ? kTokenNumber : kTokenName;
  }
  if (c == '(' || c == ')' || c == '{' || c == '}') {
    ++value->length;
    CopyToken(start, 1, text);
    return kTokenBracket;
  }
  // Adjacent operator bytes form a single token, so "a>=5" yields ">=" and not ">" followed by
  // "=".
  if (IsOperatorByte(c)) {
    while (IsOperatorByte(start[n])) ++n;
    value->length += n;
    return CopyToken(start, n, text) ? kTokenOperator : kTokenTooLong;
  }
  ++value->length;
  CopyToken(start, 1, text);
  return kTokenOther;
}

// A growing cell buffer; its blocks are freed by the compiler, never kept.
struct CellBuffer {
  RuleCell* cells;
  uint32_t count;
  uint32_t capacity;
  bool failed;
};

// Failure is sticky: once an allocation fails, later pushes do nothing, so callers can test the
// flag after several pushes.
static void PushCell(CellBuffer* buffer, uint16_t kind, uint16_t value) {
  if (buffer->failed) return;
  if (buffer->count == buffer->capacity) {
    // Capacity goes 0, 64, 128, 256. The old block is freed only after the copy, so a failed
    // growth leaves it in the buffer for CompileRuleExpression to free.
    uint32_t capacity = buffer->capacity ? buffer->capacity * 2 : 64;
    auto* cells = static_cast<RuleCell*>(GlobalAlloc(GPTR, capacity * sizeof(RuleCell)));
    if (!cells) {
      buffer->failed = true;
      return;
    }
    if (buffer->count) std::memcpy(cells, buffer->cells, buffer->count * sizeof(RuleCell));
    if (buffer->cells) GlobalFree(buffer->cells);
    buffer->cells = cells;
    buffer->capacity = capacity;
  }
  buffer->cells[buffer->count++] = RuleCell{kind, value};
}

// Writes the operator held back until its right operand was emitted; zero means none is waiting.
static void FlushPending(CellBuffer* buffer, uint16_t* pending) {
  if (*pending) PushCell(buffer, kRuleOperator, *pending);
  *pending = 0;
}

const RuleStatement* FindJudgeByNumber(const DescCompilerState* state, int32_t number) {
  for (const RuleStatement* judge = state->judges; judge; judge = judge->next) {
    if (judge->number == number) return judge;
  }
  return nullptr;
}

const RuleStatement* FindJudgeByName(const DescCompilerState* state, const char* name) {
  uint16_t number = LookupRuleName(state, name, kRuleJudge);
  // Number 0 means the name is not registered. A registered name whose judge is not yet in the
  // list also gives null.
  return number ? FindJudgeByNumber(state, number) : nullptr;
}

// A name in an expression: a setting's value, a value symbol, or an earlier named judge
// whose cells (without the end cell) stand in its place.
static bool EmitName(const DescCompilerState* state, CellBuffer* buffer, const char* name) {
  // The lookup order decides clashes: a setting name hides a value symbol, and both hide a judge
  // of the same name.
  if (const RpdNameRow* row = FindRpdName(name)) {
    PushCell(buffer, kRuleSettingValue, row->settingId);
    return true;
  }
  if (const ValueSymbol* symbol = FindOptionValueByName(name)) {
    PushCell(buffer, kRuleLiteral, symbol->optionCode);
    return true;
  }
  const RuleStatement* judge = FindJudgeByName(state, name);
  if (!judge) return false;
  auto* cells = static_cast<const RuleCell*>(judge->data);
  uint32_t count = static_cast<uint32_t>(judge->cellBytes) / sizeof(RuleCell);
  // Comparing i + 1 with count drops the end cell, so a judge of four cells adds three. It also
  // copies nothing for a count of 0, where count - 1 would wrap.
  for (uint32_t i = 0; i + 1 < count; ++i) PushCell(buffer, cells[i].kind, cells[i].value);
  return true;
}

// Compiles up to the closing parenthesis of a group (inGroup) or the end of the
// expression; operators apply strictly left to right. False fails the expression.
static bool CompileGroup(const DescCompilerState* state, DescToken* value, CellBuffer* buffer, int depth) {
  bool inGroup = depth > 0;
  // Holds the operator seen last. "A == 1 && B == 2" becomes A 1 == B && 2 ==, that is ((A == 1)
  // && B) == 2, while "A == 1 && (B == 2)" becomes A 1 == B 2 == &&.
  uint16_t pending = 0;
  char text[kRuleTokenMax + 1];
  for (;;) {
    int type = ScanRuleToken(value, text);
    switch (type) {
      case kTokenName:
        if (!EmitName(state, buffer, text)) return false;
        FlushPending(buffer, &pending);
        break;
      case kTokenNumber:
        // A literal keeps the low 16 bits of the number, so 65537 is stored as 1.
        PushCell(buffer, kRuleLiteral, static_cast<uint16_t>(ReadRuleNumber(text)));
        FlushPending(buffer, &pending);
        break;
      case kTokenOperator:
        // An operator can still be waiting here when its right operand was a group: in "A && (B)
        // || C" the && is written when || arrives.
        FlushPending(buffer, &pending);
        pending = static_cast<uint16_t>(LookupEnumName(kEnumOperators, text));
        break;
      case kTokenBracket:
        if (text[0] == '(') {
          if (depth + 1 > kMaxRuleGroupDepth) return false;
          // The nested call shares the cursor and the buffer but has its own pending operator. The
          // outer one stays pending until a later token flushes it.
          if (!CompileGroup(state, value, buffer, depth + 1)) return false;
          break;
        }
        if (text[0] == ')') {
          // A closing parenthesis with no group open is unbalanced.
          if (!inGroup) return false;
          FlushPending(buffer, &pending);
          return true;
        }
        // A brace ends a top-level expression like any other foreign byte, and the scan has
        // already passed it.
        [[fallthrough]];
      default:
        // A group that ends without its closing parenthesis, or an over-long token.
        if (inGroup || type == kTokenTooLong) return false;
        FlushPending(buffer, &pending);
        PushCell(buffer, kRuleOperator, kOpEnd);
        return true;
    }
    if (buffer->failed) return false;
  }
}

// Returns an exactly sized arena copy, or null when the syntax, the nesting depth or memory fails.
// The caller must not free it.
RuleCell* CompileRuleExpression(DescCompilerState* state, DescToken* value) {
  value->length = 0;
  CellBuffer buffer = {};
  bool ok = CompileGroup(state, value, &buffer, 0) && !buffer.failed;
  RuleCell* cells = nullptr;
  if (ok) {
    cells = static_cast<RuleCell*>(DescAlloc(state, buffer.count * sizeof(RuleCell)));
    if (cells) std::memcpy(cells, buffer.cells, buffer.count * sizeof(RuleCell));
  }
  if (buffer.cells) GlobalFree(buffer.cells);
  return cells;
}

// Walks the cells with a running operand count. A 1 == B 2 == && gives 1, 2, 1, 2, 3, 2, 1 and is
// valid because one value remains at the end cell.
bool IsValidRuleExpression(const RuleCell* cells) {
  if (!cells) return false;
  int count = 0;
  for (;; ++cells) {
    if (cells->kind == kRuleSettingValue || cells->kind == kRuleLiteral) {
      // At most 127 values may be waiting at once; the 128th rejects the expression.
      if (++count >= 128) return false;
    } else if (cells->kind == kRuleOperator && cells->value == kOpEnd) {
      return count == 1;
    } else if (cells->kind == kRuleOperator && cells->value >= kOpEqual && cells->value <= kOpLessEqual) {
      // Every operator, the unary one included, takes two values here.
      if (count < 2) return false;
      // Two values are taken and one result is put back.
      --count;
    } else {
      return false;
    }
  }
}

uint32_t RuleCellBytes(const RuleCell* cells) {
  // Starts at 1 to include the end cell. The loop has no other bound, so the array must be
  // non-null and hold an end cell.
  uint32_t count = 1;
  while (!(cells->kind == kRuleOperator && cells->value == kOpEnd)) ++cells, ++count;
  return count * sizeof(RuleCell);
}

template <typename Record>
static uint32_t CountChain(const Record* first) {
  uint32_t count = 0;
  for (; first; first = first->next) ++count;
  return count;
}

// An empty chain gives 0 and three rules give 120.
uint32_t ChainBytes40(const OptionRule* first) { return 40 * CountChain(first); }
uint32_t ChainBytes24(const void* first) {
  // The void pointer carries no type check, so the caller must pass the head of a TransactAction
  // chain.
  return 24 * CountChain(static_cast<const TransactAction*>(first));
}
uint32_t ChainBytes32(const void* first) { return 32 * CountChain(static_cast<const AlertRule*>(first)); }
