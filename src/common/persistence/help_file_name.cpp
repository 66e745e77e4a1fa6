// The help file's name as the printer data keeps it; the language lookups read its letters.
#include "foundation/context_records.h"
#include "persistence/device_store.h"

int GetHelpFileName(WCHAR* buffer, DWORD bytes, PrinterContext* context) {
  if (!buffer || bytes == 0 || !context) return 0;
  DWORD type = 0;
  DWORD needed = 0;
  WCHAR name[] = u"HelpFileName";
  if (GetPrinterDataW(context->printerHandle, name, &type, reinterpret_cast<LPBYTE>(buffer), bytes,
                      &needed) != ERROR_SUCCESS)
    return 0;
  buffer[bytes / sizeof(WCHAR) - 1] = 0;
  return 1;
}
