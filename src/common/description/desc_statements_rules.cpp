// The seven rule statements: Judge, the five chain statements and Exclusive rows.
#include <cstdio>
#include <cstring>

#include "description/desc_compiler.h"
#include "tables/model_tables.h"
#include "tables/page_tables.h"

uint32_t ResolveRuleReference(const DescCompilerState* state, const char* word, int kind, RuleNameList list) {
  int32_t reference = ParseRuleReference(word);
  if (reference == kRuleNamed) return LookupRuleName(state, word, list);
  if ((static_cast<uint32_t>(reference) >> 16) == static_cast<uint32_t>(kind))
    return static_cast<uint32_t>(reference);
  return 0;
}

void SetRuleReference(DescCompilerState* state, uint64_t* field, const char* word, int kind,
                      RuleNameList list) {
  *field = ResolveRuleReference(state, word, kind, list);
  if (*field != 0 || list == kRuleJudge || ParseRuleReference(word) != kRuleNamed) return;
  if (std::strcmp(word, "NULL") == 0) return;  // the usual empty field, never a name
  size_t length = std::strlen(word);
  auto* deferred = static_cast<DeferredRuleName*>(DescAlloc(state, sizeof(DeferredRuleName)));
  auto* name = static_cast<char*>(DescAlloc(state, length + 1));
  if (!deferred || !name) return;  // the failed allocation fails the parse
  std::memcpy(name, word, length + 1);
  deferred->field = field;
  deferred->list = list;
  deferred->name = name;
  deferred->next = state->deferredNames;
  state->deferredNames = deferred;
}

static const char* const kRuleKindNames[kRuleListCount] = {"Judge",    "Item",        "Action",
                                                           "Transact", "AlertAction", "Alert"};

static const RuleStatement* const* RuleListOf(const DescCompilerState* state, RuleNameList list) {
  const RuleStatement* const* lists[kRuleListCount] = {&state->judges,       &state->items,
                                                       &state->actions,      &state->transacts,
                                                       &state->alertActions, &state->alerts};
  return lists[list];
}

// The earlier statement of the kind whose number a reference cannot tell from this one (the
// image's references compare the low 16 bits), or null. A bit per number makes the usual
// answer, no earlier one, a single test.
static const RuleStatement* EarlierRule(const DescCompilerState* state, RuleNameList list, int32_t number) {
  const uint8_t* taken = state->ruleNumbersTaken[list];
  uint32_t key = static_cast<uint32_t>(number) & 0xFFFF;
  if (!taken || !(taken[key >> 3] & (1u << (key & 7)))) return nullptr;
  for (const RuleStatement* rule = *RuleListOf(state, list); rule; rule = rule->next)
    if ((static_cast<uint32_t>(rule->number) & 0xFFFF) == key) return rule;
  return nullptr;
}

static void TakeRuleNumber(DescCompilerState* state, RuleNameList list, int32_t number) {
  uint8_t*& taken = state->ruleNumbersTaken[list];
  if (!taken) taken = static_cast<uint8_t*>(DescAlloc(state, 0x10000 / 8));
  uint32_t key = static_cast<uint32_t>(number) & 0xFFFF;
  if (taken) taken[key >> 3] = static_cast<uint8_t>(taken[key >> 3] | (1u << (key & 7)));
}

// A second statement of one kind and number could never be referred to (references find the
// first), while the description reads as if it counted: it is refused, and the first such
// refusal is kept with both lines for the description's author.
static bool RefuseRepeatedNumber(DescCompilerState* state, const DescStatement* statement, RuleNameList list,
                                 int32_t number) {
  const RuleStatement* earlier = EarlierRule(state, list, number);
  if (!earlier) return false;
  ++state->repeatedRules;
  if (state->firstProblem[0] == 0) {
    std::snprintf(state->firstProblem, sizeof state->firstProblem,
                  "line %u: a second %s %d (the first is at line %u); this one is ignored",
                  DescLineAt(state, statement->start), kRuleKindNames[list], number,
                  DescLineAt(state, earlier->start));
  }
  return true;
}

// Reads the number and registers the name of a rule statement's option; 0 refuses.
static int32_t ReadNumberAndName(DescCompilerState* state, const DescStatement* statement,
                                 RuleNameList list) {
  const char* option = statement->option.text;
  int32_t number = ReadRuleNumber(option);
  if (number == 0) return 0;
  if (RefuseRepeatedNumber(state, statement, list, number)) return 0;
  const char* equals = std::strchr(option, '=');
  if (equals && equals[1]) RegisterRuleName(state, equals + 1, static_cast<uint16_t>(number), list);
  return number;
}

// The kept tail only ever moves forward, so a description of many statements appends each
// in constant time.
static void AppendStatement(DescCompilerState* state, RuleNameList kind, RuleStatement** head,
                            RuleStatement* record) {
  RuleStatement**& tail = state->ruleTails[kind];
  if (!tail) tail = head;
  while (*tail) tail = &(*tail)->next;
  *tail = record;
  tail = &record->next;
}

int HandleJudge(DescCompilerState* state, DescStatement* statement) {
  int32_t number = ReadNumberAndName(state, statement, kRuleJudge);
  if (number == 0) return 0;
  RuleCell* cells = CompileRuleExpression(state, &statement->value);
  if (!IsValidRuleExpression(cells)) return 0;
  auto* record = static_cast<RuleStatement*>(DescAlloc(state, sizeof(RuleStatement)));
  if (!record) return 0;
  record->number = number;
  record->cellBytes = static_cast<int32_t>(RuleCellBytes(cells));
  record->data = cells;
  record->start = statement->start;
  AppendStatement(state, kRuleJudge, &state->judges, record);
  TakeRuleNumber(state, kRuleJudge, number);
  return 1;
}

// ---- Braced field blocks ---------------------------------------------------------------

// Calls field(context, index, text) for every field of a braced block. Answers 1 when the
// outer brace closed, 0 when the value ended first, a token was too long or field failed.
template <typename Fn>
static int ReadFieldBlock(DescToken* value, Fn&& field) {
  value->length = 0;
  char text[kRuleTokenMax + 1];
  int depth = 0;
  uint32_t index = 0;
  for (;;) {
    int type = ScanRuleToken(value, text);
    if (type == kTokenTooLong) return 0;
    if (type == kTokenOther && text[0] == 0) return 0;  // the value ended inside the block
    if (type == kTokenBracket && text[0] == '{') {
      ++depth;
    } else if (type == kTokenBracket && text[0] == '}') {
      if (--depth <= 0) return depth == 0 ? 1 : 0;
    } else if (!field(index++, text)) {
      return 0;
    }
  }
}

// Appends a zero-filled chain entry of Record to the chain ending at *tail.
template <typename Record>
static Record* NewChainEntry(DescCompilerState* state, Record*** tail) {
  auto* entry = static_cast<Record*>(DescAlloc(state, sizeof(Record)));
  if (!entry) return nullptr;
  **tail = entry;
  *tail = &entry->next;
  return entry;
}

// A chain statement: number and name from the option, entries of `width` fields each;
// fill stores one field of the entry in hand.
template <typename Record>
using FillField = void (*)(DescCompilerState* state, Record* entry, uint32_t field, const char* text);

template <typename Record>
static int HandleChain(DescCompilerState* state, DescStatement* statement, RuleNameList list,
                       RuleStatement** out, uint32_t width, FillField<Record> fill) {
  int32_t number = ReadNumberAndName(state, statement, list);
  if (number == 0) return 0;
  auto* record = static_cast<RuleStatement*>(DescAlloc(state, sizeof(RuleStatement)));
  if (!record) return 0;
  record->number = number;
  Record* first = nullptr;
  Record** tail = &first;
  Record* entry = nullptr;
  int accepted = ReadFieldBlock(&statement->value, [&](uint32_t index, const char* text) {
    if (index % width == 0) {
      entry = NewChainEntry(state, &tail);
      if (!entry) return false;
    }
    fill(state, entry, index % width, text);
    return true;
  });
  if (!accepted) return 0;
  record->data = first;
  record->start = statement->start;
  AppendStatement(state, list, out, record);
  TakeRuleNumber(state, list, number);
  return 1;
}

static uint16_t OptionCodeOf(const char* word) {
  const ValueSymbol* symbol = FindOptionValueByName(word);
  return symbol ? symbol->optionCode : 0;
}

static uint32_t JudgeReference(const DescCompilerState* state, const char* text) {
  return ResolveRuleReference(state, text, 1, kRuleJudge);
}

// Item: option, disable judge, hide judge, lock judge.
static void FillOptionRule(DescCompilerState* state, OptionRule* e, uint32_t field, const char* text) {
  if (field == 0) e->optionCode = OptionCodeOf(text);
  if (field == 1) e->disableJudge = JudgeReference(state, text);
  if (field == 2) e->hideJudge = JudgeReference(state, text);
  if (field == 3) e->lockJudge = JudgeReference(state, text);
}

// The value of an Action: digits, Default (the target setting's default so far), or a
// value symbol; anything else is 0.
static int32_t ActionValue(const DescCompilerState* state, const TransactAction* action, const char* text) {
  if (IsAllDigits(text)) return ReadRuleNumber(text);
  if (std::strcmp(text, "Default") == 0) {
    if (action->kind != kActionSetting || action->targetId == 0) return 0;
    return static_cast<int32_t>(DescItemDefaultValue(action->targetId, state->header));
  }
  return OptionCodeOf(text);
}

// Action: target (a page stops, a setting is set), value.
static void FillAction(DescCompilerState* state, TransactAction* e, uint32_t field, const char* text) {
  if (field == 1) {
    e->value = ActionValue(state, e, text);
  } else if (const PageRecord* page = FindPageRecordByName(text)) {
    e->targetId = page->pageId;
    e->kind = kActionPage;
  } else if (const RpdNameRow* row = FindRpdName(text)) {
    e->targetId = row->settingId;
    e->kind = kActionSetting;
  }
}

// Transact: judge, action.
static void FillTransact(DescCompilerState* state, TransactRule* e, uint32_t field, const char* text) {
  if (field == 0) e->judge = JudgeReference(state, text);
  if (field == 1) SetRuleReference(state, &e->action, text, 3, kRuleAction);
}

// Icon, button and timing words; a word no row names stores 0xFFFF.
static uint16_t StyleWord(DescEnumGroup group, const char* word) {
  return static_cast<uint16_t>(LookupEnumName(group, word));
}

// Alert: judge, message, icon, buttons, timing, alert action.
static void FillAlert(DescCompilerState* state, AlertRule* e, uint32_t field, const char* text) {
  const MessageRow* message = field == 1 ? FindMessageByName(text) : nullptr;
  if (field == 0) e->judge = JudgeReference(state, text);
  if (field == 1) e->messageId = message ? message->messageId : 0;
  if (field == 2) e->iconStyle = StyleWord(kEnumIcons, text);
  if (field == 3) e->buttonStyle = StyleWord(kEnumButtons, text);
  if (field == 4) e->alertTiming = StyleWord(kEnumAlertTimings, text);
  if (field == 5) SetRuleReference(state, &e->alertAction, text, 6, kRuleAlertAction);
}

// AlertAction: answer button, transact, page, control.
static void FillAlertAction(DescCompilerState* state, AlertActionRow* e, uint32_t field, const char* text) {
  if (field == 0) {
    const RpdNameRow* row = FindRpdName(text);
    e->answerKey = row ? row->key : 0;
  } else if (field == 1) {
    SetRuleReference(state, &e->transact, text, 4, kRuleTransact);
  } else if (field == 2) {
    const PageRecord* page = FindPageRecordByName(text);
    e->pageId = page ? page->pageId : 0;
  } else {
    const ControlRecord* control = FindControlByName(nullptr, text);
    e->controlId = control ? control->controlId : 0;
  }
}

int HandleItem(DescCompilerState* state, DescStatement* statement) {
  return HandleChain<OptionRule>(state, statement, kRuleItem, &state->items, 4, FillOptionRule);
}

int HandleAction(DescCompilerState* state, DescStatement* statement) {
  return HandleChain<TransactAction>(state, statement, kRuleAction, &state->actions, 2, FillAction);
}

int HandleTransact(DescCompilerState* state, DescStatement* statement) {
  return HandleChain<TransactRule>(state, statement, kRuleTransact, &state->transacts, 2, FillTransact);
}

int HandleAlert(DescCompilerState* state, DescStatement* statement) {
  return HandleChain<AlertRule>(state, statement, kRuleAlert, &state->alerts, 6, FillAlert);
}

int HandleAlertAction(DescCompilerState* state, DescStatement* statement) {
  return HandleChain<AlertActionRow>(state, statement, kRuleAlertAction, &state->alertActions, 4,
                                     FillAlertAction);
}

static void FillRowField(DescCompilerState* state, ConstraintRow* row, uint32_t field, const char* text) {
  switch (field) {
    case 0: {
      const RpdNameRow* name = FindRpdName(text);
      row->rpdKey = static_cast<int16_t>(name ? name->key : 0);
      break;
    }
    case 1:
      row->disableJudge = ResolveRuleReference(state, text, 1, kRuleJudge);
      break;
    case 2:
      row->hideJudge = ResolveRuleReference(state, text, 1, kRuleJudge);
      break;
    case 3:
      SetRuleReference(state, &row->optionRules, text, 2, kRuleItem);
      break;
    case 4:
      SetRuleReference(state, &row->alerts, text, 5, kRuleAlert);
      break;
    case 5:
      SetRuleReference(state, &row->transact, text, 4, kRuleTransact);
      break;
    case 6:
      SetRuleReference(state, &row->transact2, text, 4, kRuleTransact);
      break;
    default:
      row->lockJudge = ResolveRuleReference(state, text, 1, kRuleJudge);
      break;
  }
}

int HandleExclusive(DescCompilerState* state, DescStatement* statement) {
  ConstraintRow**& end = state->exclusivesTail;
  if (!end) end = &state->exclusives;
  while (*end) end = &(*end)->next;
  // Rows of this statement hang behind the earlier ones; a refusal cuts them off there.
  ConstraintRow** tail = end;
  ConstraintRow** start = tail;
  ConstraintRow* row = nullptr;
  int accepted = ReadFieldBlock(&statement->value, [&](uint32_t index, const char* text) {
    if (index % 8 == 0) {
      row = NewChainEntry(state, &tail);
      if (!row) return false;
    }
    FillRowField(state, row, index % 8, text);
    return true;
  });
  if (!accepted) {
    *start = nullptr;
    return 0;
  }
  end = tail;
  return accepted;
}
