// Stub until the rule evaluator: the 1024-byte stack and its top, with nothing evaluated on it.
#include "settings/rule_stack.h"

#include "foundation/alloc.h"
#include "foundation/context_records.h"

namespace {
constexpr DWORD kRuleStackBytes = 1024;
}

int AllocRuleStack(PrinterContext* context) {
  if (!context || !context->workArea) return -1;
  context->workArea->ruleStackTop = 0;
  context->workArea->ruleStack = AllocMem(kRuleStackBytes);
  return context->workArea->ruleStack ? 0 : -1;
}

void FreeRuleStack(PrinterContext* context) {
  if (!context || !context->workArea) return;
  FreeMem(context->workArea->ruleStack);
  context->workArea->ruleStack = nullptr;
}
