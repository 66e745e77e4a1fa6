// The values an administrator lock fixes: read from the printer's data into the settings,
// and the locked default settings image kept there whole.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

// The printer-data value of the locked default image and its one valid size.
inline constexpr WCHAR kLockDefaultValueName[] = u"LockDefaultData";

// For each set lock, in the order tray, media, print type, colour, N-up kind, duplex,
// resolution, header/footer, stores the locked values; then raises module command 312.
// 1 when every needed value was read; 0 at the first that was not (values stored before it
// stay, nothing after it is stored and the command is not raised).
int LoadLockedValues(HANDLE printer, PrinterContext* context);
// The reverse of LoadLockedValues from the same table: for each set lock, in the same order,
// writes the group's values from the current settings (numbers as 4 bytes REG_BINARY, the two
// texts as UTF-16 REG_SZ of 260 bytes). The resolution lock publishes nothing. 0 at the first
// failed write, the values before it kept; else 1.
int StoreLockedValues(HANDLE printer, PrinterContext* context);
// How the locked resolution applies, from the description node of rdmDstResolutionW: 1 a
// numeric node while that setting is not 0 (rdmDstResolutionBoth takes the locked value too),
// 0 a pick-one node with values, -1 anything else (the lock cannot be applied).
int GetResolutionLockMode(PrinterContext* context);

// The context's default image from "LockDefaultData". 0 without a default image, when the
// read fails or the value is not one whole image; the image is then left as it was.
int LoadLockDefaultData(HANDLE printer, PrinterContext* context);
// The default image to "LockDefaultData" (REG_BINARY). 0 without one or when the write fails.
int SaveLockDefaultData(HANDLE printer, PrinterContext* context);
