// Small context services: the printer's name, the tick count and the INI sections.
#include <cstring>

#include "foundation/alloc.h"
#include "foundation/languages.h"
#include "foundation/paths.h"
#include "foundation/printer_context.h"
#include "foundation/printer_facts.h"
#include "foundation/wide_text.h"
#include "winsub/windows.h"

// The name lies in the same block as the level 2 record, so it is copied out before that block is
// freed. The caller releases the copy with FreeMem; null means the query, the name or the
// allocation was missing.
WCHAR* PrinterNameAlloc(HANDLE printer) {
  auto* info = static_cast<PRINTER_INFO_2W*>(QueryPrinterAlloc(printer, 2));
  WCHAR* name = nullptr;
  if (info && info->pPrinterName) {
    size_t chars = WideLength(info->pPrinterName) + 1;
    name = static_cast<WCHAR*>(AllocMem(static_cast<DWORD>(chars * sizeof(WCHAR))));
    if (name) std::memcpy(name, info->pPrinterName, chars * sizeof(WCHAR));
  }
  FreeMem(info);
  return name;
}

// Wraps to 0 after about 49.7 days, so compare ticks by unsigned difference.
DWORD CurrentTickCount() { return GetTickCount(); }

WCHAR* GetPrinterSection(PrinterContext* context) { return PrinterNameWithServer(context); }

WCHAR* GetLanguageSection(PrinterContext* context) { return CopyLanguageCode(context); }

// Makes the same call as GetLanguageSection; nothing is cached here.
WCHAR* GetLanguageSectionCached(PrinterContext* context) { return CopyLanguageCode(context); }

const char* GetLanguageSectionDirect(PrinterContext* context) { return LanguageCode(context); }
