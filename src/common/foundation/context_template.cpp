// The static template context of the model: the shared tables every context starts from,
// and what lookups without a context read.
#include <sched.h>

#include <atomic>

#include "foundation/printer_context.h"
#include "foundation/work_area.h"
#include "tables/model_tables.h"
#include "tables/page_tables.h"
#include "tables/shared_tables.h"

namespace {
// The template's tables are the static ones; every context gets its own copies of the
// items, pages and model record, so nothing ever writes through these pointers. The static
// catalogue rows have another layout than run-time items (GetOptionItemTable reaches them),
// and the template's work area is all zero, which AllocMem gives every context anyway.
constinit PrinterContext gTemplate = {};
// Empty, being filled by one thread, filled.
constexpr int kTemplateEmpty = 0;
constexpr int kTemplateFilling = 1;
constexpr int kTemplateFilled = 2;
constinit std::atomic<int> gTemplateState{kTemplateEmpty};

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
  // One thread fills the template; a thread that finds it being filled waits for the
  // publication, so nobody reads a half-filled template.
  int state = gTemplateState.load(std::memory_order_acquire);
  while (state != kTemplateFilled) {
    if (state == kTemplateEmpty &&
        gTemplateState.compare_exchange_strong(state, kTemplateFilling, std::memory_order_acquire)) {
      FillTemplate();
      gTemplateState.store(kTemplateFilled, std::memory_order_release);
      break;
    }
    sched_yield();
    state = gTemplateState.load(std::memory_order_acquire);
  }
  return &gTemplate;
}
