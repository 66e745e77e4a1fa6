// The rule evaluator's per-context stack: a 1024-byte block and its top.
#include "foundation/alloc.h"
#include "foundation/pending.h"
#include "foundation/printer_context.h"
#include "foundation/work_area.h"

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
