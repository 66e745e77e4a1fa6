/*
 * Produces the printer and driver names in the forms the driver needs, caching them in the
 * context's work area. A context getter returns its cached text when there is one, and otherwise
 * takes the name from a PRINTER_INFO_2W block and passes that block to CachePrinterInfo where it
 * can, so one query fills several caches. Connection names are rebuilt as \\server\printer from
 * values the queue publishes under DsSpooler. The returned pointers refer to the work area, so
 * they last no longer than it does.
 */
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/model_record.h"
#include "foundation/os_env.h"
#include "foundation/paths.h"
#include "foundation/printer_facts.h"
#include "foundation/wide_text.h"

namespace {
constexpr DWORD kDsValueBytes = 260;
constexpr size_t kDsValueChars = kDsValueBytes / sizeof(WCHAR);
const WCHAR kCsrPrefix[] = u"\\\\CSR|";

// A published DsSpooler string, terminated within its 260-byte buffer; false when the
// read fails or the value is empty.
bool ReadDsSpoolerValue(HANDLE printer, const WCHAR* valueName, WCHAR (&value)[kDsValueChars + 1]) {
  // The read fills at most 130 characters, so the zero in the 131st terminates even a value stored
  // without a terminator.
  for (WCHAR& c : value) c = 0;
  DWORD type = 0;
  DWORD needed = 0;
  if (GetPrinterDataExW(printer, u"DsSpooler", valueName, &type, reinterpret_cast<LPBYTE>(value),
                        kDsValueBytes, &needed) != ERROR_SUCCESS)
    return false;
  return value[0] != 0;
}

// "\\server\printer" into name when it fits with its terminator; else the name stays.
void WriteServerPrinter(WCHAR* name, DWORD capacity, const WCHAR* server, const WCHAR* printer) {
  // The 3 counts the two leading backslashes and the one between the names. For "srv" and "lp1"
  // the length is 9, so a capacity of 10 is the smallest that passes.
  size_t length = WideLength(server) + WideLength(printer) + 3;
  if (length >= capacity) return;
  name[0] = 0;
  WideAppend(name, capacity, u"\\\\");
  WideAppend(name, capacity, server);
  WideAppend(name, capacity, u"\\");
  WideAppend(name, capacity, printer);
}

ContextWorkArea* AreaOf(PrinterContext* context) { return context ? context->workArea : nullptr; }

// Fills the printer-name-with-server cache from a block; a queried block is freed here.
void FillPrinterNameCache(PrinterContext* context, const PRINTER_INFO_2W* given) {
  ContextWorkArea* area = context->workArea;
  const PRINTER_INFO_2W* info = given;
  void* queried = nullptr;
  if (!info)
    info = static_cast<const PRINTER_INFO_2W*>(queried = QueryPrinterAlloc(context->printerHandle, 2));
  if (!info) return;
  // Done before CachePrinterInfo, which leaves a filled printerName alone and so does not repeat
  // the rebuild's registry reads.
  if (info->pPrinterName && WideCopy(area->printerName, kPrinterNameChars, info->pPrinterName))
    RebuildConnectionName(context->printerHandle, area->printerName, kPrinterNameChars);
  CachePrinterInfo(info, context);
  FreeMem(queried);
}
}  // namespace

// Replaces a name starting with two backslashes by the published short server name and printer
// name, in place. Both values are read before name is touched, so a failed read leaves the old
// name whole.
void RebuildConnectionName(HANDLE printer, WCHAR* name, DWORD capacity) {
  if (!name || name[0] != u'\\' || name[1] != u'\\' || !IsVistaOrLater()) return;
  WCHAR server[kDsValueChars + 1];
  WCHAR printerName[kDsValueChars + 1];
  if (!ReadDsSpoolerValue(printer, u"shortServerName", server)) return;
  if (!ReadDsSpoolerValue(printer, u"printerName", printerName)) return;
  WriteServerPrinter(name, capacity, server, printerName);
}

WCHAR* PrinterNameWithServer(PrinterContext* context) { return PrinterNameWithServerEx(context, nullptr); }

WCHAR* PrinterNameWithServerEx(PrinterContext* context, const PRINTER_INFO_2W* info) {
  ContextWorkArea* area = AreaOf(context);
  if (!area) return nullptr;
  // info matters only while the cache is empty; once a name is held, a different block does not
  // change it.
  if (!area->printerName[0]) FillPrinterNameCache(context, info);
  return area->printerName;
}

WCHAR* PlainPrinterName(PrinterContext* context) {
  ContextWorkArea* area = AreaOf(context);
  if (!area) return nullptr;
  if (area->plainPrinterName[0]) return area->plainPrinterName;
  auto* info = static_cast<PRINTER_INFO_2W*>(QueryPrinterAlloc(context->printerHandle, 2));
  if (!info) return area->plainPrinterName;
  // Copied here first because CachePrinterInfo skips the names when the block has no driver name.
  if (info->pPrinterName) WideCopy(area->plainPrinterName, kPrinterNameChars, info->pPrinterName);
  CachePrinterInfo(info, context);
  FreeMem(info);
  return area->plainPrinterName;
}

// Returns null only for a null buffer or when no printer name can be had. In other cases it
// returns buffer even if nothing was written, so callers empty the buffer beforehand and test its
// first character.
WCHAR* ResolveCsrPrinterName(HANDLE printer, WCHAR* buffer, DWORD capacity, const PRINTER_INFO_2W* given) {
  if (!buffer) return nullptr;
  const PRINTER_INFO_2W* info = given;
  void* queried = nullptr;
  if (!info) info = static_cast<const PRINTER_INFO_2W*>(queried = QueryPrinterAlloc(printer, 2));
  if (!info || !info->pPrinterName) {
    FreeMem(queried);
    return nullptr;
  }
  const WCHAR* name = info->pPrinterName;
  if (IsVistaOrLater() && IsConnectionQueueInfo(info) && WideStartsWithNoCase(name, kCsrPrefix)) {
    const WCHAR* rest = name + WideLength(kCsrPrefix);
    size_t serverLength = 0;
    while (rest[serverLength] && rest[serverLength] != u'\\') ++serverLength;
    WCHAR server[kDsValueChars + 1] = {};
    WCHAR printerName[kDsValueChars + 1];
    // With \\CSR|srv\lp1, rest is srv\lp1 and serverLength is 3. The server comes from this text,
    // but the printer part comes from the published printerName, not from lp1. A missing
    // backslash, an empty server or one above 130 characters leaves buffer as it was.
    if (rest[serverLength] == u'\\' && serverLength > 0 && serverLength <= kDsValueChars) {
      for (size_t i = 0; i < serverLength; ++i) server[i] = rest[i];
      if (ReadDsSpoolerValue(printer, u"printerName", printerName))
        WriteServerPrinter(buffer, capacity, server, printerName);
    }
  }
  FreeMem(queried);
  return buffer;
}

WCHAR* CsrPrinterName(PrinterContext* context) {
  ContextWorkArea* area = AreaOf(context);
  if (!area) return nullptr;
  if (area->csrPrinterName[0]) return area->csrPrinterName;
  if (!ResolveCsrPrinterName(context->printerHandle, area->csrPrinterName, kPrinterNameChars,
                             area->printerInfo))
    return area->csrPrinterName;
  // The plain name is returned without being stored in csrPrinterName, so the next call tries to
  // resolve again.
  return area->csrPrinterName[0] ? area->csrPrinterName : PlainPrinterName(context);
}

WCHAR* CsrPrinterNameEx(HANDLE printer, WCHAR* buffer, DWORD capacity, const PRINTER_INFO_2W* info) {
  if (!buffer || capacity == 0) return buffer;
  buffer[0] = 0;
  WCHAR* resolved = ResolveCsrPrinterName(printer, buffer, capacity, info);
  // The fallback uses only the caller's block; with a null info an unresolved name stays empty.
  if (resolved == buffer && !buffer[0] && info && info->pPrinterName)
    WideCopy(buffer, capacity, info->pPrinterName);
  return buffer;
}

WCHAR* DriverName(PrinterContext* context) {
  ContextWorkArea* area = AreaOf(context);
  if (!area) return nullptr;
  if (!area->driverName[0]) {
    const PRINTER_INFO_2W* info = area->printerInfo;
    void* queried = nullptr;
    if (!info)
      info = static_cast<const PRINTER_INFO_2W*>(queried = QueryPrinterAlloc(context->printerHandle, 2));
    if (info && info->pDriverName) {
      WideCopyCut(area->driverName, kDriverNameChars, info->pDriverName);
      CachePrinterInfo(info, context);
    }
    FreeMem(queried);
  }
  // The model record's fallback name is used only when neither the cache nor the spooler gave one.
  // If that fails too, the result is an empty text, not null.
  if (!area->driverName[0] &&
      !ModelRecordWide(context, kModelSlotFallbackDriverName, area->driverName, kDriverNameChars))
    area->driverName[0] = 0;
  return area->driverName;
}
