// Small context services: the printer's name, the tick count and the INI sections.
#include "context/printer_context.h"
#include "foundation/alloc.h"
#include "foundation/languages.h"
#include "foundation/paths.h"
#include "foundation/printer_facts.h"
#include "winsub/windows.h"

// The name is copied because the queried block that holds it is freed before the return; the
// caller owns the copy. A failed query gives null.
WCHAR* PrinterNameAlloc(HANDLE printer) {
  auto* info = static_cast<PRINTER_INFO_2W*>(QueryPrinterAlloc(printer, 2));
  WCHAR* name = info ? AllocWideCopy(info->pPrinterName) : nullptr;
  FreeMem(info);
  return name;
}

// Milliseconds that wrap to 0 after about 49.7 days, so an elapsed time holds across the wrap only
// as an unsigned difference.
DWORD CurrentTickCount() { return GetTickCount(); }

WCHAR* GetPrinterSection(PrinterContext* context) { return PrinterNameWithServer(context); }

WCHAR* GetLanguageSection(PrinterContext* context) { return CopyLanguageCode(context); }

WCHAR* GetLanguageSectionCached(PrinterContext* context) { return CopyLanguageCode(context); }

const char* GetLanguageSectionDirect(PrinterContext* context) { return LanguageCode(context); }
