// Spooler queries that return zero-filled blocks (freed with FreeMem), and the printer
// facts each context caches from them: connection state, attributes and names.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

void* QueryDriverAlloc(HANDLE printer, DWORD level);
void* QueryPrinterAlloc(HANDLE printer, DWORD level);
void* AllocPrinterInfo(HANDLE printer, DWORD level);

void CachePrinterInfo(const PRINTER_INFO_2W* info, PrinterContext* context);
int TestPrinterAttribute(DWORD mask, PrinterContext* context);
int IsBidiEnabledQueue(PrinterContext* context);
int IsConnectionQueue(PrinterContext* context);
int IsConnectionQueueByHandle(HANDLE printer);
int IsConnectionQueueInfo(const PRINTER_INFO_2W* info);
