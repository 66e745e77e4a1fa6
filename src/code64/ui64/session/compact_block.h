// The compact settings block of the interface DLL's private DEVMODE: a 32-byte request with
// which an outside application asks for a handful of common settings by short codes
// (rdmZcomMember), and the 32-byte answer of what the printer offers now (rdmZcomCaps).
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

// Bytes of the request block.
enum : int {
  kCompactKind = 0,
  kCompactValid = 1,
  kCompactDuplex = 2,
  kCompactSort = 3,
  kCompactPunch = 4,
  kCompactStaple = 5,
  kCompactOutputTray = 6,
  kCompactResolution = 7,
  kCompactPrintArea = 8,
  kCompactScale = 10,  // u16
  kCompactNup = 12,
  kCompactPaper = 13,
};
// Request kinds; any other kind applies the codes.
enum : BYTE { kCompactAllDefaults = 2, kCompactAcquire = 3, kCompactDefaultsStoredAcquire = 4 };
constexpr BYTE kCompactRequestValid = 1;

// Applies the request block of a full-size DEVMODE image (kDevmodeBytes) to that image,
// marking the work area's merge state with kMergeStateResyncAll. 1, also for a block whose
// valid byte is not 1 (nothing changes then); 0 when a buffer cannot be allocated or a
// requested acquisition fails.
int ApplyCompactBlock(PrinterContext* context, BYTE* image);
// Applies the codes of a request (kinds other than 2, 3 and 4) to the context's current
// settings and runs the transact rules of the settings they changed; the change mask (bit n
// for row n of the change table; rdmSheafer's bit 0 always set).
DWORD ApplyCompactCodes(PrinterContext* context, const BYTE* request);
// Fills rdmZcomCaps and zero-fills rdmZcomMember in the context's settings image; 1, or 0
// when a buffer cannot be allocated.
int ExportCompactBlock(PrinterContext* context);
// The capability block of the context's current settings into caps (32 bytes); 1, or 0 when a
// buffer cannot be allocated.
int BuildCompactCaps(PrinterContext* context, BYTE* caps);
// SetItemValue and the setting's change-mask bit when the id is in the change table; else 0
// and no change.
DWORD SetCompactItem(PrinterContext* context, WORD settingId, INT_PTR value);
// Runs the transact rules of each change-table setting whose bit is in mask.
void ApplyCompactChanges(PrinterContext* context, DWORD mask);
// The values of the not disabled options of a pick-one setting, in list order, into out (may
// be null); their number, or -1 when the setting has no description node, is not a pick-one
// list, has no value list, has an option without a value row, or has no option left.
int ListAllowedOptionValues(PrinterContext* context, LONG* out, WORD settingId);
int ListAllowedTrayValues(PrinterContext* context, LONG* out);
// The device acquisition of a compact request: a full query without a window; 1 on success.
int AcquireForCompactBlock(PrinterContext* context);
