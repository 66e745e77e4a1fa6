// Reading and writing the fields of a caller's item structure, and the small questions the
// handlers share: the value check, the version a structure is handled as, and capability lists.
#pragma once
#include "winsub/types.h"
#include "winsub/unaligned.h"

struct PrinterContext;
struct StructVersionRow;

// Lengths the status items carry are in 1/1200 inch.
constexpr LONG kInchBase = 1200;
constexpr DWORD kSimpleItemBytes = 32;
constexpr DWORD kFunctionSwitchAt = 28;
// The preset item's name and comment fields, and the driver-info mask bit of the user code.
constexpr DWORD kPresetNameAt = 264;
constexpr DWORD kPresetNameWidth = 37;
constexpr DWORD kPresetCommentAt = 301;
constexpr DWORD kPresetCommentWidth = 513;
constexpr DWORD kMaskUserCode = 1;

inline DWORD ItemU32(const BYTE* data, DWORD at) { return winsub::LoadU32(data + at); }
inline void PutItemU32(BYTE* data, DWORD at, DWORD value) { winsub::StoreU32(data + at, value); }

// Results 0, 2 and 3 of the value check refuse a value, and so does a value no list offers (the
// model names it only by its number).
bool IsValueAccepted(PrinterContext* context, WORD setting, DWORD value);
// The version a handler works with: the structure's version, a newer one as the item's
// newest, 0 as 1.
DWORD EffectiveVersion(DWORD id, DWORD version);
// The version's row when the current API level reaches it, else null.
const StructVersionRow* UsableVersionRow(DWORD id, DWORD version);
// The margin function may be used: the switch of the shift-margin item has a node that is not
// hidden.
bool MarginRuleHolds(PrinterContext* context);
// 1 when the u32 list of capability id holds value; an empty list or a failed answer holds
// nothing, and a failed allocation gives code 100.
int CapabilityListHolds(PrinterContext* context, DWORD id, DWORD value);

// The context's two printer-handle slots. A nested query that opens the printer again leaves
// its own (closed) handle there; a handler puts the call's handle back.
struct PrinterSlots {
  HANDLE first;
  HANDLE second;
};
PrinterSlots SavePrinterSlots(const PrinterContext* context);
void RestorePrinterSlots(PrinterContext* context, PrinterSlots slots);
// A capability answer asked from inside a call: the call's printer handle stays in the
// context, so what the call does next still reaches the printer and its driver directory.
int32_t CapabilityKeepingPrinter(PrinterContext* context, DWORD id, void* data = nullptr);
