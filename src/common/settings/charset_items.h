// The settings that carry the system's character set and the driver's identification number.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

// The setting := the character-set code of the system's ANSI code page.
void SetItemToAcpCharset(PrinterContext* context, WORD settingId);
// Bit 0: rdmAuthUserNameCharSet, bit 1: rdmAuthPasswordCharSet := the ANSI code page's code.
void SetCharsetItems(PrinterContext* context, DWORD flags);
// rdmDriverID := "DriverID" of the driver's section in the driver-directory INI; 0 when the INI
// path is not a drive path or the key is missing.
void LoadDriverId(PrinterContext* context);
