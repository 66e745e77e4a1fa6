// The interface DLL's small reads of printer data, INI files and DEVMODE bytes that its entry
// points ask by printer handle; each is one read.
#pragma once
#include "winsub/spooler.h"
#include "winsub/windows.h"

// 1 when printer data "BatchInstallDone" (4 bytes) can be read and is not 0.
int IsBatchInstallDone(HANDLE printer);
// Writes "BatchInstallDone" = value into the section of an INI; 1 when written.
int WriteBatchInstallDone(const WCHAR* iniPath, const WCHAR* section, int value);
// On Vista or later: 1 when the printer data "printerName" of key "DsSpooler" cannot be read
// into 260 bytes. 0 otherwise and for a null printer.
int IsDsPrinterNameMissing(HANDLE printer);
// On Vista or later: 1 when the printer's name (of info, else queried) begins with the client-
// side rendering prefix, without regard to case.
int IsCsrQueue(HANDLE printer, const PRINTER_INFO_2W* info);
// One byte of the stored lock bytes: "rdmLock000InfoBit" for rdmLock000InfoBitDefault,
// "rdmLock001InfoBit" for rdmLock001InfoBitColor. 0 (and *out 0) for another id, a null out
// or a failed read; else 1.
int ReadLockInfoBitByte(HANDLE printer, BYTE* out, WORD settingId);
// Printer data "HelpFileName" into dst (size in bytes); 0 for a null or zero-sized buffer or
// a failed read.
int GetHelpFileNameOfPrinter(WCHAR* dst, DWORD size, HANDLE printer);
// Printer data "AuthenticationMode" (DWORD); 1 when read.
int ReadAuthenticationMode(HANDLE printer, DWORD* out);
// 1 when the printer's information carries a default DEVMODE.
int HasPrinterDefaultDevmode(HANDLE printer);
// The printer's default DEVMODE, at most 1236 bytes, in a zeroed 1236-byte block (FreeMem);
// null without one.
BYTE* CopyPrinterDefaultDevmode(HANDLE printer);
