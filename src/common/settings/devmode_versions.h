// DEVMODE versions, the printer's default DEVMODE and the default section, and copies of a
// DEVMODE between the public sizes of the versions.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

// 1 when the printer's stored default DEVMODE was copied into the context's current image and
// is of this model and size.
int LoadPrinterDefaultDevmode(PrinterContext* context);
// -1 for no DEVMODE, else how its private version compares with the model's: 1 one minor
// version older, 0 not older, 2 other.
int CompareDevmodeVersion(const BYTE* devmode);
