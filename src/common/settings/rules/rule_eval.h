// The rule evaluator: the description's judges run against a context's current settings,
// the disabled and hidden tests of settings and their options, the first alert a change
// raises, and the forcing rules that set dependent settings.
//
// Every evaluation shares the context's stack. It starts at the stack's current top and
// always leaves the top where it found it, so an evaluation may run inside another (a
// condition that itself asks a judge). A judge answers 0 when its context has no stack,
// when it names a setting that has no item, and when its cells are damaged: an operator
// without its values, or more than the stack's 256 entries.
#pragma once
#include "kolt/description.h"
#include "settings/rules/rule_stack.h"
#include "winsub/windows.h"

struct PrinterContext;

// ---- Stack and evaluation ------------------------------------------------------------------

constexpr int kRuleStackEntries = 256;

// Outside an evaluation: a push onto a full stack and a pop from an empty one do nothing
// (the pop answers 0).
void PushRuleValue(PrinterContext* context, LONG value);
LONG PopRuleValue(PrinterContext* context);
// The value of a compiled expression (cells end with the end operator); 0 for null cells.
LONG EvaluateRuleCells(const RuleCell* cells, PrinterContext* context);

// ---- Lookups (first match in list order) ---------------------------------------------------

// Nodes of a chain whose first field links the next node.
int CountListNodes(const void* first);
const DescItem* FindDescItemByKey(WORD key, PrinterContext* context);
const DescItem* FindControlNode(WORD key, PrinterContext* context);
const ConstraintRow* FindConstraintRow(WORD key, PrinterContext* context);
// The option rule of the row with that code (compared as 16-bit signed); null when none.
const OptionRule* FindOptionRule(const ConstraintRow* row, DWORD optionCode);

// ---- Disabled and hidden (option code 0: the setting itself) -------------------------------

LONG EvaluateDisableJudge(const ConstraintRow* row, DWORD optionCode, PrinterContext* context);
// As EvaluateDisableJudge, but a null row or an option the row has no rule for gives 1.
LONG EvaluateDisableJudgeStrict(const ConstraintRow* row, DWORD optionCode, PrinterContext* context);
LONG EvaluateHideJudge(const ConstraintRow* row, DWORD optionCode, PrinterContext* context);
LONG IsOptionDisabled(const DescItem* item, DWORD optionCode, PrinterContext* context);
LONG IsOptionHidden(const DescItem* item, DWORD optionCode, PrinterContext* context);
// -1 when no row has the key.
LONG IsOptionDisabledByKey(WORD key, DWORD optionCode, PrinterContext* context);
LONG IsOptionHiddenByKey(WORD key, DWORD optionCode, PrinterContext* context);

// ---- Alerts ---------------------------------------------------------------------------------

// The message id of the first alert whose judge holds; 0 when none does. An alert without a
// judge never fires.
WORD FirstTrueAlertInList(const AlertRule* first, PrinterContext* context);
WORD GetFirstTrueAlert(const DescItem* item, PrinterContext* context);

// ---- Forcing rules --------------------------------------------------------------------------

// Runs the rules in order; the page id of the first stop action reached, else 0.
WORD RunTransactRows(const TransactRule* first, PrinterContext* context);
WORD ApplyTransactRules(const DescItem* item, PrinterContext* context);
WORD ApplyTransactRulesByKey(WORD key, int unused, PrinterContext* context);

// ---- Conditions -----------------------------------------------------------------------------

// The core's own computed condition (1462); every other id gives 0.
LONG EvalCoreCondition(PrinterContext* context, WORD settingId);

// Test seam: while set, the hook answers every computed condition (743-934, 1302-1493) in
// place of the built-in, module and core conditions; null restores them.
using RuleConditionHook = LONG (*)(PrinterContext* context, WORD settingId);
void OverrideRuleConditions(RuleConditionHook hook);
