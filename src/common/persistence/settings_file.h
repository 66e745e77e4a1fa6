// Settings files: the item walk and the device-item ranges that write the printer's settings
// into an INI section and read them back. The settings core reaches them for the default
// section of the per-user INI.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

// Settings-file mask bits the default section uses.
constexpr DWORD kSettingsFileLoad = 0x1;
constexpr DWORD kSettingsFileSave = 0x2;
// Flags of an item range: read, write, and the log-code items left out.
constexpr DWORD kItemRangeRead = 0x1;
constexpr DWORD kItemRangeWrite = 0x2;
constexpr DWORD kItemRangeSkipLogCode = 0x8;

// The item walk over the section the context's printer name names in the INI at path; the
// mask says load or save and which items. 0 when the walk could not run or a write failed.
int SerializeItems(HANDLE printer, const WCHAR* path, DWORD mask, PrinterContext* context);
// Reads (or, with kItemRangeWrite, writes) the items first..last under their setting names in
// section of the INI at path; keyBuffer holds 261 characters. 0 when a read or write failed.
int WriteItemRange(const WCHAR* path, DWORD flags, PrinterContext* context, const WCHAR* section,
                   WCHAR* keyBuffer, DWORD first, DWORD last);
