#include "foundation/pending.h"

#include "foundation/printer_context.h"

// No settings image exists yet, so no setting has a value and no write marks a change.
DWORD GetItemValue(PrinterContext*, WORD) { return 0; }
DWORD SetItemValue(PrinterContext*, WORD, DWORD) { return 0; }

// No static template context exists yet.
PrinterContext* GetTemplateContext() { return nullptr; }

// No context cache exists yet: there is nothing to empty.
void ResetContextCache() {}

// No description image exists yet, so no resource DLL is named.
const WCHAR* GetImageUiResDllName(PrinterContext*) { return nullptr; }

// No BCS file exists yet: the cache that names, trusts and deletes it is not built, so an
// image is compiled in every process.
void WriteBcsFile(const void*, LPCWSTR) {}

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
