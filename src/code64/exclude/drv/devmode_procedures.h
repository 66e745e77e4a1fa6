// The DEVMODE refresh procedures of the API (back to the defaults, reload from the printer,
// refresh, merge a caller's DEVMODE) and the refresh steps they share with the status items.
#pragma once
#include <cstdint>

#include "winsub/types.h"

struct PrinterContext;

// KOLTDrvGetDevmode and KOLTDrvGetDevmodeEx for a handle: 1236 (the DEVMODE copied to out
// when out is not null) or -1 with the handle's last error.
int32_t GetDevmodeProcedure(DWORD handle, DWORD flags, void* out);
int32_t GetDevmodeExProcedure(DWORD handle, DWORD flags, void* out, const void* in);
// The procedure of flag 0x1 (back to the defaults) on a context; the first 1236 bytes of its
// settings image are the result. 1 on success, 0 on failure.
int resetToDefaultsProcedure(PrinterContext* context);

// ---- Shared steps ----------------------------------------------------------------------------

// The UI-mode items and change bit off, the macro items by procedure, then the paper and
// scale items derived again.
void refreshCommon(PrinterContext* context, DWORD flags);
// The four plane items of the selected user quality set (rdmUserPrintMacro 32 to 39).
void keepUserMacroPlanes(PrinterContext* context);
// Shift direction and margin back to their defaults when the model offers no shift margin.
void resetShiftMarginDefaults(PrinterContext* context);
// The shift, margin, header-footer, crop and creep items back to off.
void clearMarginFunctions(PrinterContext* context);
// The transact rules of rdmDstResolutionBoth, run with the work prompt on.
void reapplyResolutionRules(PrinterContext* context);
// rdmOSKind by the system's version.
void applyPlatformBytes(PrinterContext* context);
void setOsKindByVersion(PrinterContext* context);
// Merges devmode (the current DEVMODE for null) keeping hidden finishing types, the adjust
// mode and a user paper size, then sets dmCollate from the sort switch.
void reapplyDevmode(PrinterContext* context, const BYTE* devmode);
void mergeKeepingPaperSize(PrinterContext* context, const BYTE* devmode);
// A user paper size of a DEVMODE: dmFields with DM_PAPERLENGTH and DM_PAPERWIDTH and both
// non-zero; and that size put into the context's DEVMODE in place of its paper size.
bool readPaperPair(const BYTE* devmode, SHORT* width, SHORT* length);
void putPaperPair(PrinterContext* context, SHORT width, SHORT length);
// 1 when machine 130 must fall back to 600 dpi for the paper or the duplex memory.
int needs600DpiFallback(PrinterContext* context);
// 1 when the paper the DEVMODE describes fits the dot limits at the current resolution.
int paperFitsDotLimits(PrinterContext* context);
