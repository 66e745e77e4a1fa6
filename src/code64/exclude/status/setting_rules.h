// The forcing rules of a setting: those of every description node of it, in node-list order.
#pragma once
#include <cstddef>

#include "winsub/types.h"

struct PrinterContext;

// Runs the rules of every node whose setting is one of settings (0 entries are skipped), in
// one pass over the node list.
void RunSettingNodeRules(PrinterContext* context, const WORD* settings, size_t count);
inline void RunSettingNodeRules(PrinterContext* context, WORD setting) {
  RunSettingNodeRules(context, &setting, 1);
}
