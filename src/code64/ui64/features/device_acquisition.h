// The device configuration on the interface side: whether the document sheets acquire it now
// or reuse the stored result, the query-only pass of the print-type page, and the one-time use
// of the acquired default trays, guarded by the BidiExFlag of the device-result INI or of
// printer data.
#pragma once
#include "winsub/user.h"

struct PrinterContext;

// At document-sheet start: acquires now or marks the stored result; the acquisition's or the
// marking's answer, 1 when acquisition is switched off (nothing touched then).
int RefreshBidiStateUi(PrinterContext* context, HWND parent);
// The versions alone, read with the progress window; 1 when read (also when acquisition is
// switched off). On 0 both version settings are emptied, unless their buffers could not be had.
int QueryBidiDeviceOnly(PrinterContext* context, HWND parent);
// The warning that a device read failed; the box's answer.
int ShowBidiWarning(PrinterContext* context, HWND parent);
// Broadcasts the acquisition event; the result the answering module wrote (0 when none did).
int AcquireViaModules(PrinterContext* context, HWND parent);
// Asks the feature modules whether the device must be read again; their answer, 0 when none.
int AskModulesForBidiRefresh(PrinterContext* context);

// The BidiExFlag of the selected store; 1 also for a user who may not write printer data, so
// that the acquired trays never reach such a user's settings.
int IsBidiExFlagSet(PrinterContext* context);
// Sets the BidiExFlag in the selected store.
void SetBidiExFlag(PrinterContext* context);
// Gives the tray settings the acquired default trays while the BidiExFlag stays clear.
void ApplyAcquiredTrayDefaults(PrinterContext* context);
// The source-tray, output-tray and paper-size choices of the open pages rebuilt after the
// device values changed.
void RefreshDeviceChoices(PrinterContext* context);

// Printer data "BidiFunc": 1 with the byte when the value is exactly one byte, else 0 and
// *bidiFunc untouched.
int ReadBidiFunc(HANDLE printer, BYTE* bidiFunc);
// Printer data "BidiExFlag" (up to 4 bytes, a shorter value zero-extended); 1 when read.
int ReadPrinterBidiExFlag(HANDLE printer, DWORD* flag);
// Bit 0 of printer data "BidiExFlag"; 0 when it cannot be read.
int IsPrinterBidiExFlagSet(HANDLE printer);
// 1 when the device-result INI holds "BidiExFlag" for the printer, whatever its value.
int HasIniBidiExFlag(PrinterContext* context);
// 1 when the device-result INI's "BidiExFlag" for the printer reads non-zero.
int IsIniBidiExFlagSet(PrinterContext* context);
