#include "foundation/pending.h"

#include "foundation/printer_context.h"

// No settings image exists yet, so no setting has a value and no write marks a change.
DWORD GetItemValue(PrinterContext*, WORD) { return 0; }
DWORD SetItemValue(PrinterContext*, WORD, DWORD) { return 0; }

int GetHelpFileName(WCHAR* buffer, DWORD bytes, PrinterContext* context) {
  if (!buffer || bytes == 0 || !context) return 0;
  DWORD type = 0;
  DWORD needed = 0;
  WCHAR name[] = u"HelpFileName";
  if (GetPrinterDataW(context->printerHandle, name, &type, reinterpret_cast<LPBYTE>(buffer), bytes, &needed) !=
      ERROR_SUCCESS)
    return 0;
  buffer[bytes / sizeof(WCHAR) - 1] = 0;
  return 1;
}
