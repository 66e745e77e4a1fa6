// Stub until the per-user lists: the server-qualified printer name, as the lists will name the section.
#include "foundation/context_records.h"
#include "foundation/paths.h"
#include "persistence/device_store.h"

WCHAR* GetUserIniSection(PrinterContext* context) {
  if (!context || !context->workArea) return nullptr;
  return PrinterNameWithServerEx(context, context->workArea->printerInfo);
}
