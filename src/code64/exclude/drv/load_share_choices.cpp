#include <atomic>

#include "drv/api_support.h"
#include "settings/rule_queries.h"
#include "tables/api_tables.h"
#include "tables/setting_ids.h"

namespace {
// One mark per row of the process-wide choice table: set by an enable that finds the choice
// offered, never cleared; atomic, since enables may run on several threads.
std::atomic<int> gAvailable[kLoadShareChoiceCount];
}  // namespace

void fillLoadShareChoices(PrinterContext* context) {
  const LoadShareChoiceRow* rows = GetLoadShareChoiceTable();
  for (int i = 0; i < kLoadShareChoiceCount; ++i) {
    DWORD code = findOptionCodeByValue(context, kSetting_rdmLoadShare, rows[i].value);
    if (IsValueDisabledOrUnlisted(kSetting_rdmLoadShare, code, context) == 0)
      gAvailable[i].store(1, std::memory_order_relaxed);
  }
}

int isLoadShareChoiceAvailable(int index) {
  return index >= 0 && index < kLoadShareChoiceCount && gAvailable[index].load(std::memory_order_relaxed);
}
