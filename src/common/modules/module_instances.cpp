// The per-context feature-module instances. The module table does not exist yet: a
// context gets no instances, only the per-context module state cleared.
#include "foundation/pending.h"
#include "foundation/printer_context.h"
#include "foundation/work_area.h"

void CreateModuleInstances(PrinterContext* context) {
  if (!context || !context->workArea) return;
  context->workArea->chapterEntries = nullptr;
  context->workArea->contextStateFlags = 0;
  context->workArea->moduleInstances = nullptr;
}

void DestroyModuleInstances(PrinterContext*) {}
