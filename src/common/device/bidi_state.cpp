// Whether the caller may write the printer's data, tried on the device configuration's own
// value so that nothing else is touched.
#include "device/bidi_state.h"

#include "foundation/context_records.h"
#include "persistence/device_store.h"

int CanWritePrinterData(PrinterContext* context) {
  if (!context) return 0;
  BYTE flag[4];
  DWORD stored = 0;
  if (ReadPrinterDataSized(context->printerHandle, flag, sizeof(flag), u"BidiFlag", &stored) != ERROR_SUCCESS)
    return 0;
  // The value goes back as it was stored, a shorter one included.
  return WritePrinterDataBinary(context->printerHandle, flag, stored, u"BidiFlag");
}
