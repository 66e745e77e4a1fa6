// The module condition items: the colour-profile list's and the print type's ranges go to
// their modules; every other item reads 0.
#include "modules/cmm_module.h"
#include "modules/module_conditions.h"
#include "modules/print_type_module.h"

namespace {
constexpr WORD kCmmConditionFirst = 1334;
constexpr WORD kCmmConditionLast = 1349;
constexpr WORD kPrintTypeConditionFirst = 1446;
constexpr WORD kPrintTypeConditionLast = 1461;
}  // namespace

int EvalModuleCondition(PrinterContext* context, WORD conditionId) {
  if (conditionId >= kCmmConditionFirst && conditionId <= kCmmConditionLast)
    return EvalCmmCondition(context, conditionId);
  if (conditionId >= kPrintTypeConditionFirst && conditionId <= kPrintTypeConditionLast)
    return EvalPrintTypeCondition(context, conditionId);
  return 0;
}
