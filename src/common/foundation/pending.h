// Calls into parts of the common library that are not built yet. Each is given the least
// true behaviour in pending_stubs.cpp; the owner of the real operation removes its entry.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

// Option-item store: the raw value of a setting, and a write with change marking.
// Without a settings image there is no value to read and nothing to mark.
DWORD GetItemValue(PrinterContext* context, WORD settingId);
DWORD SetItemValue(PrinterContext* context, WORD settingId, DWORD value);
// Context cache: the static template context, and emptying both cache tables at attach.
PrinterContext* GetTemplateContext();
void ResetContextCache();
// Description-image cache: the interface resource DLL name that the image carries.
const WCHAR* GetImageUiResDllName(PrinterContext* context);
// Description-image cache: writes the unrelocated image to the BCS file beside the data
// file; failures are ignored.
void WriteBcsFile(const void* image, LPCWSTR dataFilePath);
// Device settings store: printer data "HelpFileName" into buffer; 0 on failure.
int GetHelpFileName(WCHAR* buffer, DWORD bytes, PrinterContext* context);
