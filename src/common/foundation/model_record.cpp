#include "foundation/printer_context.h"

const WCHAR* ModelRecordText(const PrinterContext* context, int slot) {
  if (!context || !context->modelRecord || slot < 0 || slot >= 67) return nullptr;
  return reinterpret_cast<const WCHAR*>(context->modelRecord[slot]);
}
