/*
 * Reaches the API block through the context's work area; a missing context, work area or block
 * gives null and handle 0.
 */
#include "drv/api_block.h"

#include "foundation/context_records.h"

ApiStateBlock* ApiStateOf(const PrinterContext* context) {
  if (!context || !context->workArea) return nullptr;
  return static_cast<ApiStateBlock*>(context->workArea->apiState);
}

DWORD HandleOfContext(const PrinterContext* context) {
  const ApiStateBlock* block = ApiStateOf(context);
  return block ? block->handle : 0;
}
