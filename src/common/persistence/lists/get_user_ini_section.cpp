// The user-list section of the per-user INI: the server-qualified printer name, built from the
// context's cached printer information. The INI access turns its brackets into commas.
#include "foundation/context_records.h"
#include "foundation/paths.h"
#include "persistence/device_store.h"

WCHAR* GetUserIniSection(PrinterContext* context) {
  if (!context || !context->workArea) return nullptr;
  return PrinterNameWithServerEx(context, context->workArea->printerInfo);
}
