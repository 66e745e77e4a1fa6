// The compiler's few calls into the platform: file mapping, the spooler's driver query
// and the ANSI code page. Kept in one place so that the rest of the compiler works on
// bytes in memory.
#pragma once
#include "winsub/types.h"

// A read-only view of a whole file: read into a block when small, mapped when large. The
// view stays valid until UnmapDescFileView. Answers 1 or 0; an empty file gives no view.
int MapFileReadOnly(LPCWSTR path, const BYTE** view, const BYTE** cursor, DWORD* size);
void UnmapDescFileView(const BYTE* view);
// The driver's data file of a printer (GetPrinterDriverW level 2), or null. The caller
// frees it with FreeMem.
LPWSTR GetDescriptionFilePath(HANDLE printer);
// Fills a 256-bit set of the lead bytes of the active ANSI code page.
void GetActiveLeadBytes(uint8_t set[32]);
// Converts count ANSI bytes into out (at most outChars characters, no terminator added);
// answers the characters written.
int AnsiToWideChars(const char* text, int count, WCHAR* out, int outChars);
