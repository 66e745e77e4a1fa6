// Which model variant of the family a context serves, and the custom-size limit table that
// variant brings.
#include "context/model_record.h"
#include "foundation/context_records.h"
#include "foundation/paths.h"
#include "foundation/wide_text.h"
#include "modules/feature_modules.h"
#include "modules/paper_size_module.h"
#include "tables/paper_limit_tables.h"

namespace {
// A u32 mask names positions 1 to 32.
constexpr int kLastMaskedPosition = 32;
}  // namespace

// Looks the driver's name up in the model record's list and returns the zero-based index of the
// first match, or -1 when there is none or something needed is absent.
int FindModelPosition(PrinterContext* context) {
  if (!context || !context->modelRecord) return -1;
  const auto* list =
      static_cast<const TableVector<ModelEntry>*>(context->modelRecord[kModelSlotModelList].pointer);
  if (!list || !list->rows) return -1;
  const WCHAR* driver = DriverName(context);
  if (!driver || !driver[0]) return -1;
  for (int i = 0; i < static_cast<int16_t>(list->count); ++i)
    if (list->rows[i].name && WideEqual(list->rows[i].name, driver)) return i;
  return -1;
}

const FreeSizeLimitRow* FindModelPaperLimitTable(PrinterContext* context) {
  const ModelFreeSizeLimitTable* tables = GetModelFreeSizeLimitTables();
  if (!tables || !tables->table) return nullptr;
  int position = FindModelPosition(context);
  // Index 0 has no mask bit and gets no table. Index 1 tests bit 0 and 32 tests bit 31; 33 would
  // shift a 32-bit value by its full width, which is undefined.
  if (position < 1 || position > kLastMaskedPosition) return nullptr;
  // An entry with a null table ends the list; the first mask that matches wins.
  for (; tables->table; ++tables)
    if (tables->modelMask & (uint32_t{1} << (position - 1))) return tables->table;
  return nullptr;
}
