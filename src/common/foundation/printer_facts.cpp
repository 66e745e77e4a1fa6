/*
 * Fetches spooler information blocks and keeps facts from them in the context's work area, so that
 * repeated questions need no further spooler call. CachePrinterInfo fills just the fields that are
 * still unset, so the first value found stays. In connectionState, 0 means not yet known, 1 a
 * connection and 2 no connection. The block-returning queries hand ownership to the caller, while
 * the yes/no questions free their own block.
 */
#include "foundation/printer_facts.h"

#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/paths.h"
#include "foundation/wide_text.h"

namespace {
enum class InfoSource { kPrinter, kDriver };

BOOL AskSpooler(InfoSource source, HANDLE printer, DWORD level, void* block, DWORD size, DWORD* needed) {
  if (source == InfoSource::kDriver)
    return GetPrinterDriverW(printer, nullptr, level, static_cast<LPBYTE>(block), size, needed);
  return GetPrinterW(printer, level, static_cast<LPBYTE>(block), size, needed);
}

// Two passes: learn the size, then fill a zero-filled block of it.
void* QueryAlloc(InfoSource source, HANDLE printer, DWORD level, bool requireSize) {
  DWORD needed = 0;
  if (AskSpooler(source, printer, level, nullptr, 0, &needed)) return nullptr;
  // Any other error means that needed holds no usable size.
  if (GetLastError() != static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER)) return nullptr;
  // AllocPrinterInfo passes false here, so a reported size of 0 still goes on to the allocation
  // and the second call.
  if (needed == 0 && requireSize) return nullptr;
  void* block = AllocMem(needed);
  if (!block) return nullptr;
  // The information can grow between the two calls; the fill then fails and the caller gets null,
  // without another attempt.
  if (!AskSpooler(source, printer, level, block, needed, &needed)) {
    FreeMem(block);
    return nullptr;
  }
  return block;
}
}  // namespace

void* QueryDriverAlloc(HANDLE printer, DWORD level) {
  return QueryAlloc(InfoSource::kDriver, printer, level, true);
}
void* QueryPrinterAlloc(HANDLE printer, DWORD level) {
  return QueryAlloc(InfoSource::kPrinter, printer, level, true);
}
void* AllocPrinterInfo(HANDLE printer, DWORD level) {
  return QueryAlloc(InfoSource::kPrinter, printer, level, false);
}

void CachePrinterInfo(const PRINTER_INFO_2W* info, PrinterContext* context) {
  if (!info || !context || !context->workArea) return;
  ContextWorkArea* area = context->workArea;
  if (area->connectionState == 0) area->connectionState = info->pServerName ? 1 : 2;
  // A block lacking either name still settles connectionState above, but caches no attributes or
  // names.
  if (!info->pPrinterName || !info->pDriverName) return;
  if (!area->printerName[0]) {
    WideCopy(area->printerName, kPrinterNameChars, info->pPrinterName);
    RebuildConnectionName(context->printerHandle, area->printerName, kPrinterNameChars);
  }
  // A driver name longer than the cache is cut, so that the cache stays terminated.
  if (!area->driverName[0]) WideCopyCut(area->driverName, kDriverNameChars, info->pDriverName);
  if (!area->attributesCached) {
    area->attributes = info->Attributes;
    area->attributesCached = 1;
  }
  // This copy keeps the name as the spooler gave it, whereas printerName may have been rewritten
  // by RebuildConnectionName.
  if (!area->plainPrinterName[0]) WideCopy(area->plainPrinterName, kPrinterNameChars, info->pPrinterName);
}

int TestPrinterAttribute(DWORD mask, PrinterContext* context) {
  if (!context || !context->workArea) return 0;
  ContextWorkArea* area = context->workArea;
  if (area->attributesCached) return (area->attributes & mask) ? 1 : 0;
  auto* info = static_cast<PRINTER_INFO_2W*>(QueryPrinterAlloc(context->printerHandle, 2));
  if (!info) return 0;
  // Stored before CachePrinterInfo, which returns early when a name is missing and would leave the
  // attributes unset for the answer below.
  area->attributes = info->Attributes;
  area->attributesCached = 1;
  CachePrinterInfo(info, context);
  FreeMem(info);
  return (area->attributes & mask) ? 1 : 0;
}

int IsBidiEnabledQueue(PrinterContext* context) {
  return TestPrinterAttribute(PRINTER_ATTRIBUTE_ENABLE_BIDI, context);
}

int IsConnectionQueue(PrinterContext* context) {
  if (!context || !context->workArea) return 0;
  ContextWorkArea* area = context->workArea;
  if (area->connectionState != 0) return area->connectionState == 1 ? 1 : 0;
  auto* info = static_cast<PRINTER_INFO_2W*>(QueryPrinterAlloc(context->printerHandle, 2));
  int connection = 0;
  if (info) {
    CachePrinterInfo(info, context);
    connection = IsConnectionQueueInfo(info);
    FreeMem(info);
  }
  // A failed query is also stored as 2, so later calls answer 0 from the cache.
  area->connectionState = connection ? 1 : 2;
  return connection;
}

int IsConnectionQueueByHandle(HANDLE printer) {
  auto* info = static_cast<PRINTER_INFO_2W*>(QueryPrinterAlloc(printer, 2));
  int connection = IsConnectionQueueInfo(info);
  FreeMem(info);
  return connection;
}

int IsConnectionQueueInfo(const PRINTER_INFO_2W* info) { return (info && info->pServerName) ? 1 : 0; }
