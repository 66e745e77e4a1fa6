// The lifecycle of a printer context: creation from the template, release into and reuse
// from the cache, destruction, the saved snapshot, the model list and the context's names.
// The records themselves are in foundation/context_records.h.
#pragma once
#include "context/template_context.h"
#include "foundation/context_records.h"
#include "foundation/model_record.h"
#include "winsub/windows.h"

PrinterContext* CreatePrinterContext(HANDLE printer, HANDLE secondPrinter, void* opaque, WORD flags,
                                     DWORD mode, int variant, const PRINTER_INFO_2W* printerInfo,
                                     const DRIVER_INFO_3W* driverInfo);
PrinterContext* AcquirePrinterContextEx(HANDLE printer, HANDLE secondPrinter, void* opaque, WORD flags,
                                        DWORD mode, int variant, const PRINTER_INFO_2W* printerInfo);
PrinterContext* AcquirePrinterContext(HANDLE printer, HANDLE secondPrinter, void* opaque, DWORD mode);
void ReleasePrinterContext(PrinterContext* context);
void DestroyPrinterContext(PrinterContext* context, WORD reason);

int TakeSavedImage(PrinterContext* context);
int FreeSavedImageLists(PrinterContext* context);

// The model list of model record slot 64.
const ModelEntry* FindModelEntry(PrinterContext* context, const WCHAR* name);
const ModelEntry* GetModelEntry(PrinterContext* context, int index);
int GetModelEntryCount(PrinterContext* context);
DWORD ModelEntryFlags(const ModelEntry* entry);

WCHAR* PrinterNameAlloc(HANDLE printer);
DWORD CurrentTickCount();
WCHAR* GetPrinterSection(PrinterContext* context);
WCHAR* GetLanguageSection(PrinterContext* context);
WCHAR* GetLanguageSectionCached(PrinterContext* context);
const char* GetLanguageSectionDirect(PrinterContext* context);
