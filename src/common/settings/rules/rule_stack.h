// The rule evaluator's per-context stack, allocated with the context and freed with it.
#pragma once

struct PrinterContext;

// 0, or -1 when the stack cannot be allocated; the top starts at 0.
int AllocRuleStack(PrinterContext* context);
void FreeRuleStack(PrinterContext* context);
