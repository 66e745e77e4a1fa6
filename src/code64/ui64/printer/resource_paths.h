// Names of the interface DLL's files: the second UI resource DLL beside the first, and the
// file-name part of the driver's help file.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

// The driver directory and the description's UI resource DLL name with the characters 8, 6
// and 5 places before the end replaced by 'C', 'X' and 'X' ("KOLTFLUS.DLL" gives
// "KOLTCLXX.DLL"). Written into the context's driver-directory buffer; null without a
// context, a name, or a name too short to carry the letters.
WCHAR* SecondResourceDllPath(PrinterContext* context);
// The text after the last backslash of the driver's help file (DRIVER_INFO_3 pHelpFile) into
// dst of capacity characters; 1 when written, 0 when it cannot be read or is empty.
int HelpFileBaseName(WCHAR* dst, DWORD capacity, PrinterContext* context);
