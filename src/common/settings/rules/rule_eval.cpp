// The rule evaluator over a context's description image and current settings.
#include "settings/rules/rule_eval.h"

#include "description/desc_image.h"
#include "description/desc_queries.h"
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/library_variant.h"
#include "modules/module_conditions.h"
#include "settings/item_store.h"
#include "settings/rules/builtin_conditions.h"
#include "tables/setting_ids.h"

namespace {

constexpr DWORD kRuleStackBytes = kRuleStackEntries * sizeof(LONG);

// Ranges of the computed conditions.
constexpr WORD kBuiltinConditionFirst = 743;
constexpr WORD kBuiltinConditionLast = 934;
// The module range ends right where the core range begins (1461, 1462). IsComputedCondition relies
// on this and tests both as one span, so moving either bound means checking that test.
constexpr WORD kModuleConditionFirst = 1302;
constexpr WORD kModuleConditionLast = 1461;
constexpr WORD kCoreConditionFirst = 1462;
constexpr WORD kCoreConditionLast = 1493;
constexpr WORD kCorePreviewCondition = kSetting_wdmJudgeHookCore00;

// One hook serves every context, not one per context.
RuleConditionHook gConditionHook = nullptr;

// Null stands for a missing context, work area or stack block alike; callers then answer 0 or do
// nothing.
LONG* StackOf(PrinterContext* context) {
  if (!context || !context->workArea) return nullptr;
  return static_cast<LONG*>(context->workArea->ruleStack);
}

// One evaluation's view of the shared stack: it may use the entries from its own start up
// to the end of the block, and nothing below its start.
struct Evaluation {
  PrinterContext* context;
  LONG* stack;
  // The top at entry. Entries below it belong to an enclosing evaluation or to values pushed
  // beforehand.
  SHORT start;
  // Once set it stays set for this evaluation, so one bad push or pop spoils the whole answer.
  bool damaged;

  void Push(LONG value) {
    // A reference to the context's own top, not a copy: a nested evaluation must see the values
    // already pushed here and start above them.
    SHORT& top = context->workArea->ruleStackTop;
    if (top >= kRuleStackEntries) {
      damaged = true;
      return;
    }
    stack[top++] = value;
  }
  LONG Pop() {
    SHORT& top = context->workArea->ruleStackTop;
    // The floor is the evaluation's start, not 0. With a start of 3 and a top of 3, a pop marks
    // damage instead of taking entry 2, which an outer expression still needs.
    if (top <= start) {
      damaged = true;
      return 0;
    }
    return stack[--top];
  }
};

bool IsTextType(DWORD type) {
  return type == 7 || type == 8 || type == 10 || type == 11 || type == 13 || type == 14 || type == 15;
}

// A text setting reads as the length of its text.
LONG TextLength(PrinterContext* context, OptionItem* item) {
  DWORD chars = DescriptorSize(item->descriptor);
  // GetItemText may write its "wrong" answer whatever the field's size.
  if (chars < 8) chars = 8;
  // One more character than the scan below may read, leaving room for a terminator. When the
  // allocation fails, the text reads as length 0, just like an empty one.
  auto* buffer = static_cast<WCHAR*>(AllocMem((chars + 1) * sizeof(WCHAR)));
  if (!buffer) return 0;
  GetItemText(context, item, buffer);
  // The scan stops at chars even if no terminator turns up, so it stays inside the buffer.
  LONG length = 0;
  while (static_cast<DWORD>(length) < chars && buffer[length]) ++length;
  FreeMem(buffer);
  return length;
}

bool IsComputedCondition(WORD id) {
  return (id >= kBuiltinConditionFirst && id <= kBuiltinConditionLast) ||
         (id >= kModuleConditionFirst && id <= kCoreConditionLast);
}

// The value a setting cell pushes, by the item's own setting id.
LONG SettingCellValue(PrinterContext* context, OptionItem* item) {
  WORD id = static_cast<WORD>(item->id);
  // The hook comes before the range tests so that it can replace all three kinds of condition.
  // Ordinary settings never reach it.
  if (IsComputedCondition(id) && gConditionHook) return gConditionHook(context, id);
  if (id >= kBuiltinConditionFirst && id <= kBuiltinConditionLast) return EvalBuiltinCondition(context, id);
  if (id >= kModuleConditionFirst && id <= kModuleConditionLast) return EvalModuleCondition(context, id);
  if (id >= kCoreConditionFirst && id <= kCoreConditionLast) return EvalCoreCondition(context, id);
  // Reached only by ids outside the computed ranges; a computed condition is never read through
  // its descriptor's type.
  if (IsTextType(DescriptorType(item->descriptor))) return TextLength(context, item);
  return static_cast<LONG>(GetItemMappedValue(context, item));
}

// Comparisons are of unsigned 32-bit values, so -1 is greater than 5.
LONG ApplyOperator(WORD code, LONG left, LONG right) {
  DWORD l = static_cast<DWORD>(left), r = static_cast<DWORD>(right);
  switch (code) {
    case kOpEqual:
      return l == r;
    case kOpNotEqual:
      return l != r;
    // Both sides were computed and pushed before the operator runs, so neither "and" nor "or"
    // spares the reading of a setting.
    case kOpAnd:
      return l != 0 && r != 0;
    case kOpOr:
      return l != 0 || r != 0;
    case kOpGreater:
      return l > r;
    case kOpLess:
      return l < r;
    case kOpGreaterEqual:
      return l >= r;
    case kOpLessEqual:
      return l <= r;
    default:
      return 0;
  }
}

// Relies on the two-value operators lying between kOpEqual and kOpLessEqual. The "not" operator is
// kept out because it takes a single value.
bool IsBinaryOperator(WORD code) { return code >= kOpEqual && code <= kOpLessEqual && code != kOpNot; }

// Runs the cells from the evaluation's start; false when they ended badly.
bool RunCells(Evaluation& run, const RuleCell* cells, LONG* result) {
  // Remembers the last setting read, so "A == 1 or A == 2" computes A once; literals and operators
  // in between do not clear it. Reading another setting replaces it, and it ends with the
  // evaluation, so a later one sees changed settings.
  bool cached = false;
  WORD cachedId = 0;
  LONG cachedValue = 0;
  for (size_t i = 0;; ++i) {
    // The cells are in postfix order and carry no count; the end operator is the normal way out.
    // With a setting worth 7, the cells "setting, 3, greater, end" push 7 and 3, replace them with
    // 1, and answer 1.
    RuleCell cell = ImgCell(cells, i);
    if (cell.kind == kRuleSettingValue) {
      if (!cached || cell.value != cachedId) {
        OptionItem* item = FindItemById(run.context, cell.value);
        if (!item) return false;
        // This may run another evaluation on the same stack. That one starts at the current top
        // and puts it back, so the operands pushed so far survive and the value below lands right
        // above them.
        cachedValue = SettingCellValue(run.context, item);
        cachedId = cell.value;
        cached = true;
      }
      run.Push(cachedValue);
    } else if (cell.kind == kRuleLiteral) {
      run.Push(static_cast<LONG>(cell.value));
    } else if (cell.kind == kRuleOperator) {
      // Values left below the answer (a '!' is checked as if it took two) are dropped when
      // the caller puts the top back.
      if (cell.value == kOpEnd) {
        *result = run.Pop();
        // The pop itself may have marked damage: an end operator with no value on the stack makes
        // the evaluation fail.
        return !run.damaged;
      }
      if (cell.value == kOpNot) {
        run.Push(run.Pop() == 0 ? 1 : 0);
      } else if (IsBinaryOperator(cell.value)) {
        // The right side was pushed last and so comes off first. Swapping the two pops would turn
        // 7 > 3 into 3 > 7.
        LONG right = run.Pop();
        LONG left = run.Pop();
        run.Push(ApplyOperator(cell.value, left, right));
      }
    }
    // Checked after each cell, so damage ends the walk at once. A cell of unknown kind, or an
    // unknown operator, changes nothing and is passed over.
    if (run.damaged) return false;
  }
}

template <typename T>
const T* Link(uint64_t field) {
  return ImgLink<T>(field);
}

const ConstraintRow* RowOf(const DescItem* item) { return item ? ImgRead(item).row : nullptr; }

LONG EvaluateJudge(uint64_t judge, PrinterContext* context) {
  return EvaluateRuleCells(Link<RuleCell>(judge), context);
}

enum class Judge { kDisable, kHide };

// The row's own judge for option 0, else the judge of the option's rule; missingRule is the
// answer when the row or the option's rule is missing.
LONG EvaluateRowJudge(const ConstraintRow* at, DWORD optionCode, PrinterContext* context, Judge which,
                      LONG missingRule) {
  // The caller's missingRule sets the policy: 0 treats an unlisted option as allowed, 1 treats it
  // as disabled.
  if (!at) return missingRule;
  // The whole 32-bit code must be 0 here, while FindOptionRule compares only the low 16 bits. A
  // code of 0x10000 therefore looks for an option rule with code 0 instead of using the row's own
  // judge.
  if (optionCode == 0) {
    ConstraintRow row = ImgRead(at);
    return EvaluateJudge(which == Judge::kDisable ? row.disableJudge : row.hideJudge, context);
  }
  const OptionRule* rule = FindOptionRule(at, optionCode);
  if (!rule) return missingRule;
  OptionRule copy = ImgRead(rule);
  return EvaluateJudge(which == Judge::kDisable ? copy.disableJudge : copy.hideJudge, context);
}

// In a library variant that does not run built-in functions, the same action is an ordinary
// setting write.
bool SetsBuiltInFunction(const TransactAction& action) {
  return action.targetId == kSetting_wdmBuiltInFunc && GetLibraryVariant()->runsBuiltInFunctions;
}

}  // namespace

// ---- Stack and evaluation ------------------------------------------------------------------

int AllocRuleStack(PrinterContext* context) {
  if (!context || !context->workArea) return -1;
  context->workArea->ruleStackTop = 0;
  // A block already held is not freed here, so a second call needs FreeRuleStack first.
  context->workArea->ruleStack = AllocMem(kRuleStackBytes);
  return context->workArea->ruleStack ? 0 : -1;
}

void FreeRuleStack(PrinterContext* context) {
  if (!context || !context->workArea) return;
  FreeMem(context->workArea->ruleStack);
  // With the pointer cleared, later evaluations find no stack and answer 0 instead of using the
  // freed block.
  context->workArea->ruleStack = nullptr;
}

// A value pushed here raises the start of the evaluations that follow; they leave it in place and
// cannot pop it.
void PushRuleValue(PrinterContext* context, LONG value) {
  LONG* stack = StackOf(context);
  if (!stack) return;
  SHORT& top = context->workArea->ruleStackTop;
  if (top < 0 || top >= kRuleStackEntries) return;
  stack[top++] = value;
}

// The floor here is 0, not an evaluation's start. Code that runs inside an evaluation must pop no
// more than it pushed, or it takes an operand of the outer expression.
LONG PopRuleValue(PrinterContext* context) {
  LONG* stack = StackOf(context);
  if (!stack) return 0;
  SHORT& top = context->workArea->ruleStackTop;
  if (top <= 0 || top > kRuleStackEntries) return 0;
  return stack[--top];
}

LONG EvaluateRuleCells(const RuleCell* cells, PrinterContext* context) {
  LONG* stack = StackOf(context);
  if (!cells || !stack) return 0;
  SHORT start = context->workArea->ruleStackTop;
  // A start of 256 is accepted: the stack is full, and the first push then marks damage.
  if (start < 0 || start > kRuleStackEntries) return 0;
  Evaluation run{context, stack, start, false};
  LONG result = 0;
  bool ok = RunCells(run, cells, &result);
  // Done on success and failure alike. If the start was 2 and the cells left the top at 5, it
  // returns to 2, which is what lets an outer evaluation go on.
  context->workArea->ruleStackTop = start;
  return ok ? result : 0;
}

// ---- Lookups -------------------------------------------------------------------------------

int CountListNodes(const void* first) {
  int count = 0;
  // Each node's first field must be the next pointer, and the chain must end in null or the count
  // never finishes.
  for (const void* at = first; at; at = ImgLoad<const void*>(at)) ++count;
  return count;
}

const DescItem* FindDescItemByKey(WORD key, PrinterContext* context) {
  if (!context || !context->descImage) return nullptr;
  auto* image = static_cast<const DescImage*>(context->descImage);
  for (const DescItem* at = ImgFirstItem(image); at;) {
    DescItem item = ImgRead(at);
    // Only the low 16 bits of the stored key count; the first match in list order wins.
    if (static_cast<WORD>(item.rpdKey) == key) return at;
    at = item.next;
  }
  return nullptr;
}

const DescItem* FindControlNode(WORD key, PrinterContext* context) { return FindDescItemByKey(key, context); }

const ConstraintRow* FindConstraintRow(WORD key, PrinterContext* context) {
  if (!context || !context->descImage) return nullptr;
  auto* image = static_cast<const DescImage*>(context->descImage);
  for (const ConstraintRow* at = ImgFirstRow(image); at;) {
    ConstraintRow row = ImgRead(at);
    if (static_cast<WORD>(row.rpdKey) == key) return at;
    at = row.next;
  }
  return nullptr;
}

const OptionRule* FindOptionRule(const ConstraintRow* row, DWORD optionCode) {
  if (!row) return nullptr;
  for (const OptionRule* at = Link<OptionRule>(ImgRead(row).optionRules); at;) {
    OptionRule rule = ImgRead(at);
    if (static_cast<int16_t>(rule.optionCode) == static_cast<int16_t>(optionCode)) return at;
    at = rule.next;
  }
  return nullptr;
}

// ---- Disabled and hidden -------------------------------------------------------------------

LONG EvaluateDisableJudge(const ConstraintRow* row, DWORD optionCode, PrinterContext* context) {
  return EvaluateRowJudge(row, optionCode, context, Judge::kDisable, 0);
}

LONG EvaluateDisableJudgeStrict(const ConstraintRow* row, DWORD optionCode, PrinterContext* context) {
  return EvaluateRowJudge(row, optionCode, context, Judge::kDisable, 1);
}

LONG EvaluateHideJudge(const ConstraintRow* row, DWORD optionCode, PrinterContext* context) {
  return EvaluateRowJudge(row, optionCode, context, Judge::kHide, 0);
}

LONG IsOptionDisabled(const DescItem* item, DWORD optionCode, PrinterContext* context) {
  return item ? EvaluateDisableJudge(RowOf(item), optionCode, context) : 0;
}

LONG IsOptionHidden(const DescItem* item, DWORD optionCode, PrinterContext* context) {
  return item ? EvaluateHideJudge(RowOf(item), optionCode, context) : 0;
}

LONG IsOptionDisabledByKey(WORD key, DWORD optionCode, PrinterContext* context) {
  const ConstraintRow* row = FindConstraintRow(key, context);
  // -1 is nonzero, so a caller must tell it from "disabled" before using the answer as a flag.
  // IsOptionDisabled instead answers 0 for a missing row.
  return row ? EvaluateDisableJudge(row, optionCode, context) : -1;
}

LONG IsOptionHiddenByKey(WORD key, DWORD optionCode, PrinterContext* context) {
  const ConstraintRow* row = FindConstraintRow(key, context);
  return row ? EvaluateHideJudge(row, optionCode, context) : -1;
}

// ---- Alerts ---------------------------------------------------------------------------------

WORD FirstTrueAlertInList(const AlertRule* first, PrinterContext* context) {
  for (const AlertRule* at = first; at;) {
    AlertRule rule = ImgRead(at);
    // List order is priority: later alerts are not evaluated once one holds.
    if (rule.judge && EvaluateJudge(rule.judge, context) != 0) return rule.messageId;
    at = rule.next;
  }
  return 0;
}

WORD GetFirstTrueAlert(const DescItem* item, PrinterContext* context) {
  const ConstraintRow* row = RowOf(item);
  return row ? FirstTrueAlertInList(Link<AlertRule>(ImgRead(row).alerts), context) : 0;
}

// ---- Forcing rules --------------------------------------------------------------------------

WORD RunTransactRows(const TransactRule* first, PrinterContext* context) {
  // The judge and answer of the last rule that was not skipped. They let a run of neighbouring
  // rules share one failed answer.
  uint64_t previousJudge = 0;
  bool previousHeld = true;
  for (const TransactRule* at = first; at;) {
    TransactRule rule = ImgRead(at);
    // Step on before the tests: both "continue" statements below would otherwise come back to the
    // same rule forever.
    at = rule.next;
    // A rule without a judge always applies.
    bool holds = true;
    if (rule.judge) {
      // A run of rules on one judge asks it again only while it holds.
      if (rule.judge == previousJudge && !previousHeld) continue;
      // Asked again after a rule that held, since its actions may have changed a setting the judge
      // reads. After a failed one nothing has changed, so if three neighbours share a judge that
      // fails for the first, the other two are skipped unasked. Judges count as the same by their
      // link, not by their cells.
      holds = EvaluateJudge(rule.judge, context) != 0;
    }
    previousJudge = rule.judge;
    previousHeld = holds;
    if (!holds) continue;
    for (const TransactAction* act = Link<TransactAction>(rule.action); act;) {
      TransactAction action = ImgRead(act);
      // Stops everything: the rule's remaining actions and all later rules do not run, but
      // settings already written stay written.
      if (action.kind == kActionPage) return action.targetId;
      if (SetsBuiltInFunction(action)) {
        // The change goes through ApplyChangeClass in place of a direct write, with the value cut
        // to 16 bits.
        ApplyChangeClass(context, static_cast<WORD>(action.value));
      } else {
        SetItemValueOrText(context, action.targetId, action.value);
      }
      act = action.next;
    }
  }
  return 0;
}

WORD ApplyTransactRules(const DescItem* item, PrinterContext* context) {
  const ConstraintRow* row = RowOf(item);
  // A missing row answers 0, the same as rules that ran to the end without a page action.
  return row ? RunTransactRows(Link<TransactRule>(ImgRead(row).transact), context) : 0;
}

WORD ApplyTransactRulesByKey(WORD key, int, PrinterContext* context) {
  const ConstraintRow* row = FindConstraintRow(key, context);
  return row ? RunTransactRows(Link<TransactRule>(ImgRead(row).transact), context) : 0;
}

// ---- Conditions -----------------------------------------------------------------------------

LONG EvalCoreCondition(PrinterContext* context, WORD settingId) {
  if (settingId != kCorePreviewCondition) return 0;
  // All five tests must pass. The masks matter: one bit decides for the first and third settings,
  // the low byte for the last two, and other bits are ignored.
  return (GetItemValue(context, kSetting_rdmFrontFunc) & 0x100) != 0 &&
         GetItemValue(context, kSetting_rdmAPIUseFlag) == 0 &&
         (GetItemValue(context, kSetting_rdmSheafer) & 1) == 0 &&
         (GetItemValue(context, kSetting_rdmPreviewPrint) & 0xFF) != 0 &&
         (GetItemValue(context, kSetting_rdmMGInstalled) & 0xFF) != 0;
}

// Takes effect at the next computed condition read, in any context, and stays until replaced or
// cleared with null.
void OverrideRuleConditions(RuleConditionHook hook) { gConditionHook = hook; }
