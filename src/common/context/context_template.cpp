// The static template context of the model: the shared tables every context starts from,
// and what lookups without a context read.
#include <atomic>

#include "context/printer_context.h"
#include "foundation/context_records.h"
#include "tables/model_tables.h"
#include "tables/page_tables.h"
#include "tables/shared_tables.h"

namespace {
// The template's tables are the static ones; every context gets its own copies of the
// items, pages and model record, so nothing ever writes through these pointers. The static
// catalogue rows have another layout than run-time items (GetOptionItemTable reaches them),
// and the template's work area is all zero, which AllocMem gives every context anyway.
constinit PrinterContext gTemplate = {};
constinit std::atomic<bool> gTemplateFilled{false};

void FillTemplate() {
  gTemplate.pages = const_cast<TableVector<PageRecord>*>(GetPageTable());
  gTemplate.rpdNames = GetRpdNameTable();
  gTemplate.valueSymbols1 = GetValueSymbolTable(1);
  gTemplate.valueSymbols2 = GetValueSymbolTable(2);
  gTemplate.messages = GetMessageTable();
  gTemplate.modelRecord = GetModelRecord();
}
}  // namespace

PrinterContext* GetTemplateContext() {
  // The fields are addresses of constant tables, so concurrent first calls write the same
  // values; the flag publishes them to the threads that find it set.
  if (!gTemplateFilled.load(std::memory_order_acquire)) {
    FillTemplate();
    gTemplateFilled.store(true, std::memory_order_release);
  }
  return &gTemplate;
}
