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
