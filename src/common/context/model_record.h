// The text slots of a context's model record copy. Paths, the image cache and the compiler
// read them below the context layer, through this header only.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

// Model-record slots read by the common library.
enum : int {
  kModelSlotUserIniName = 2,
  kModelSlotMaxCopies = 5,
  // Defaults of the public DEVMODE fields.
  kModelSlotDefaultOrientation = 11,
  kModelSlotDefaultPaperSize = 12,
  kModelSlotDefaultScale = 15,
  kModelSlotDefaultCopies = 16,
  kModelSlotDefaultSource = 17,
  kModelSlotDefaultPrintQuality = 18,
  kModelSlotDefaultColor = 19,
  kModelSlotDefaultDuplex = 20,
  kModelSlotDefaultTTOption = 22,
  kModelSlotDefaultICMMethod = 25,
  kModelSlotDefaultICMIntent = 26,
  kModelSlotDefaultMediaType = 27,
  kModelSlotDefaultDitherType = 28,
  kModelSlotPrivateSignature = 33,
  kModelSlotPrivateVersion = 35,
  kModelSlotMachineId = 36,
  kModelSlotDriverType = 37,
  kModelSlotCdcVersion = 47,
  kModelSlotZpjlVersion = 48,
  kModelSlotFallbackDriverName = 49,
  kModelSlotDriverIniName = 51,
  kModelSlotDescriptionVersion = 57,
  kModelSlotModelList = 64,
};

// A text slot of the context's model record; null when the context or record is missing.
const char* ModelRecordText(const PrinterContext* context, int slot);
// A number slot of the context's model record; 0 when the context or record is missing.
uint64_t ModelRecordNumber(const PrinterContext* context, int slot);
// The same slot as wide text in buffer; null when it is missing or does not fit.
const WCHAR* ModelRecordWide(const PrinterContext* context, int slot, WCHAR* buffer, int chars);
