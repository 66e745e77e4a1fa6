// The text slots of a context's model record copy. Paths, the image cache and the compiler
// read them below the context layer, through this header only.
#pragma once
#include "foundation/model_slots.h"
#include "winsub/windows.h"

struct PrinterContext;

// A text slot of the context's model record; null when the context or record is missing.
const char* ModelRecordText(const PrinterContext* context, int slot);
// A number slot of the context's model record; 0 when the context or record is missing.
uint64_t ModelRecordNumber(const PrinterContext* context, int slot);
// The same slot as wide text in buffer; null when it is missing or does not fit.
const WCHAR* ModelRecordWide(const PrinterContext* context, int slot, WCHAR* buffer, int chars);
