// Stub until the per-user lists: the section is the server-qualified printer name; nothing else of the lists
// is read.
#include "foundation/context_records.h"
#include "foundation/paths.h"
#include "persistence/device_store.h"

WCHAR* GetUserIniSection(PrinterContext* context) {
  if (!context || !context->workArea) return nullptr;
  return PrinterNameWithServerEx(context, context->workArea->printerInfo);
}
