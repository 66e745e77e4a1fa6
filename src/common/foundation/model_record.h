// The text slots of a context's model record copy. Paths, the image cache and the compiler
// read them below the context layer, through this header only.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

// Model-record slots read by the common library.
enum : int {
  kModelSlotSpecVersion = 0,
  kModelSlotDriverVersion = 1,
  kModelSlotUserIniName = 2,
  kModelSlotSpoolDll = 3,
  kModelSlotMaxCopies = 5,
  kModelSlotDefaultFields = 4,
  kModelSlotLandscapeAngle = 8,
  // The public-field defaults, in field order from dmOrientation to dmCollate.
  kModelSlotFirstPublicDefault = 11,
  kModelSlotDefaultFormName = 24,
  // dmICMMethod, dmICMIntent, dmMediaType and dmDitherType.
  kModelSlotFirstIcmDefault = 25,
  kModelSlotPrivateSignature = 33,
  kModelSlotPrivateVersion = 35,
  kModelSlotMachineId = 36,
  kModelSlotDriverType = 37,
  // Defaults the item default handlers write.
  kModelSlotDefaultResolutionW = 38,
  kModelSlotDefaultResolutionH = 39,
  kModelSlotDefaultLanguage = 40,
  kModelSlotDefaultDspLanguage = 41,
  kModelSlotDefaultDspUnit = 42,
  kModelSlotDefaultPrintArea = 44,
  kModelSlotKoltVersion = 45,
  kModelSlotCdcVersion = 47,
  kModelSlotZpjlVersion = 48,
  kModelSlotFallbackDriverName = 49,
  kModelSlotDriverIniName = 51,
  kModelSlotDescriptionVersion = 57,
  // The custom-size limits, in 1/1200 inch.
  kModelSlotFreeWidthMin = 59,
  kModelSlotFreeWidthMax = 60,
  kModelSlotFreeLengthMin = 61,
  kModelSlotFreeLengthMax = 62,
  kModelSlotModelList = 64,
};

// A text slot of the context's model record; null when the context or record is missing.
const char* ModelRecordText(const PrinterContext* context, int slot);
// A number slot of the context's model record; 0 when the context or record is missing.
uint64_t ModelRecordNumber(const PrinterContext* context, int slot);
// The same slot as wide text in buffer; null when it is missing or does not fit.
const WCHAR* ModelRecordWide(const PrinterContext* context, int slot, WCHAR* buffer, int chars);
