// The text slots of a context's model record copy. Paths, the image cache and the compiler
// read them below the context layer, through this header only.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

// Model-record slots read by the common library.
enum : int {
  kModelSlotUserIniName = 2,
  kModelSlotFallbackDriverName = 49,
  kModelSlotDriverIniName = 51,
  kModelSlotDescriptionVersion = 57,
  kModelSlotModelList = 64,
};

// A text slot of the context's model record; null when the context or record is missing.
const char* ModelRecordText(const PrinterContext* context, int slot);
// The same slot as wide text in buffer; null when it is missing or does not fit.
const WCHAR* ModelRecordWide(const PrinterContext* context, int slot, WCHAR* buffer, int chars);
