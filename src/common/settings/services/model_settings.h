// The operations beside the shared model tables that read or write a context's settings: the
// large-paper rule of the user's region, the balance macro that follows the resolution, and
// the driver's identification code.
#pragma once
#include "kolt/model_records.h"

struct PrinterContext;

// Bytes of rdmOther, which holds the identification code.
inline constexpr DWORD kDriverIdCodeBytes = 33;

// rdmBalanceMacro for the resolution, unless the resolution is locked or a user macro is on.
void SetBalanceMacroForResolution(LONG resolution, PrinterContext* context);
// The balance macro a resolution takes: 17 for 200, 300, 400 and 600 dpi, else 18.
DWORD BalanceMacroForResolution(LONG resolution);
// rdmOther := the identification code of the context's driver type.
void StoreDriverIdCode(PrinterContext* context);
// The identification code of a driver type in a zero-filled field of rdmOther's size.
void FillDriverIdCode(DWORD driverType, char field[kDriverIdCodeBytes]);
