// Small printer-data and INI helpers of the interface DLL: a wide text value, a section name
// made safe, and one option item stored under its setting name.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;
struct OptionItem;

// SetPrinterDataW REG_SZ of bytes bytes; 0 without writing when any argument is null or zero.
int WritePrinterDataText(HANDLE printer, const WCHAR* text, DWORD bytes, const WCHAR* valueName);
// Every '[' and ']' of the section name becomes ',' in place; answers the name (null stays null).
WCHAR* SanitizeIniSectionNameUi(WCHAR* name);
// One item read from or written to printer data under its setting name instead of its value
// name, for the length of the call. 0 without access for a null item or one without a setting
// name; else the store's answer.
int ReadItemFromPrinterDataByName(HANDLE printer, PrinterContext* context, OptionItem* item);
int WriteItemToPrinterDataByName(HANDLE printer, PrinterContext* context, OptionItem* item);
