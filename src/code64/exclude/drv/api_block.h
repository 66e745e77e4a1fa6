// A context's API block, read from the context alone without the handle table.
#pragma once
#include "kolt/api_state.h"
#include "winsub/types.h"

struct PrinterContext;

// The API block of a context, or null.
ApiStateBlock* ApiStateOf(const PrinterContext* context);
// The handle a context was registered under, or 0.
DWORD HandleOfContext(const PrinterContext* context);
