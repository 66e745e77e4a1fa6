// The DEVMODE refresh procedures of the API and the enable-time environment steps.
#pragma once
#include <cstdint>

#include "winsub/types.h"

struct PrinterContext;

// KOLTDrvGetDevmode and KOLTDrvGetDevmodeEx for a live handle's context.
int32_t GetDevmodeProcedure(DWORD handle, DWORD flags, void* out);
int32_t GetDevmodeExProcedure(DWORD handle, DWORD flags, void* out, const void* in);
// Shift direction and margin back to their defaults when the model offers no shift margin.
void resetShiftMarginDefaults(PrinterContext* context);
// The environment bytes of the private DEVMODE.
void InitEnvironmentItems(PrinterContext* context);
void setOsKindByVersion(PrinterContext* context);
// The procedure of flag 0x1 (back to the defaults) on a context; the first 1236 bytes of its
// settings image are the result. 1 on success, 0 on failure.
int resetToDefaultsProcedure(PrinterContext* context);
