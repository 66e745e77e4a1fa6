/*
 * Keeps one availability bit for each row of the load-share choice table in the context's state
 * block, filled from the description and read back by row index, so the fill has to come before
 * the questions.
 */
#include "drv/api_frame.h"
#include "drv/api_support.h"
#include "settings/rules/rule_queries.h"
#include "tables/api_tables.h"
#include "tables/setting_ids.h"

// The marks are the printer's own: another model's enable must not offer this one's choices.
void fillLoadShareChoices(PrinterContext* context) {
  ApiStateBlock* block = ApiStateOf(context);
  if (!block) return;
  const LoadShareChoiceRow* rows = GetLoadShareChoiceTable();
  DWORD marks = 0;
  for (int i = 0; i < kLoadShareChoiceCount; ++i) {
    DWORD code = findOptionCodeByValue(context, kSetting_rdmLoadShare, rows[i].value);
    // Row i owns bit i, so rows 0 and 1 alone give 0x3. A value without an option is checked as
    // code 0.
    if (IsValueDisabledOrUnlisted(kSetting_rdmLoadShare, code, context) == 0) marks |= 1u << i;
  }
  block->loadShareChoices = marks;
}

int isLoadShareChoiceAvailable(const PrinterContext* context, int index) {
  const ApiStateBlock* block = ApiStateOf(context);
  if (!block || index < 0 || index >= kLoadShareChoiceCount) return 0;
  return static_cast<int>((block->loadShareChoices >> index) & 1u);
}
