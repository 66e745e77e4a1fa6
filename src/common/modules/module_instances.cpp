// Stub until the feature-module table: a context gets no instances, only its module state cleared.
#include "foundation/context_records.h"
#include "modules/feature_modules.h"

void CreateModuleInstances(PrinterContext* context) {
  if (!context || !context->workArea) return;
  context->workArea->chapterEntries = nullptr;
  context->workArea->contextStateFlags = 0;
  context->workArea->moduleInstances = nullptr;
}

void DestroyModuleInstances(PrinterContext*) {}
