// The custom paper limits of the context's model variant into its model record copy, where
// the length conversions and capability ranges read them.
#include "foundation/context_records.h"
#include "modules/feature_modules.h"
#include "modules/paper_size_module.h"
#include "tables/paper_limit_tables.h"
#include "tables/shared_tables.h"

namespace {
// Slots 59 to 62: minimum width, maximum width, minimum length, maximum length.
constexpr int kFirstPaperLimitSlot = 59;
}  // namespace

int ApplyModelFreeSizeLimits(PrinterContext* context) {
  // The static record is shared by every context: only a context's own copy takes the limits.
  if (!context || !context->modelRecord || context->modelRecord == GetModelRecord()) return 0;
  int position = FindModelPosition(context);
  if (position < 1) return 0;
  for (const ModelPaperLimitRow* row = GetModelPaperLimitTable(); row->limits; ++row) {
    if (row->modelPosition != position) continue;
    auto* record = const_cast<ModelSlot*>(context->modelRecord);
    for (int i = kPaperLimitWidthMin; i <= kPaperLimitLengthMax; ++i)
      record[kFirstPaperLimitSlot + i].value = static_cast<uint64_t>(row->limits[i]);
    return 1;
  }
  return 0;
}
