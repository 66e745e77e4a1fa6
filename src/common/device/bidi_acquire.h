// Reading the printer's configuration through the port monitor's bidirectional DLL: the
// switches that turn it off, the binding of the DLL for one probe or one pass, the
// acquisition with its model check, and the failure status it leaves for the settings API.
#pragma once
#include "kolt/bidi_api.h"
#include "winsub/windows.h"

struct PrinterContext;

// Flags of AcquireDeviceConfiguration, ProbeBidiDevice and QueryBidiDevice.
constexpr DWORD kBidiInteractive = 0x1;  // from a sheet: a progress window in the interface DLL
constexpr DWORD kBidiQueryOnly = 0x2;    // only the versions are read
constexpr DWORD kBidiAutomatic = 0x8;

// ---- Switches ------------------------------------------------------------------------------

// A switch of the per-user INI's language section (default 1); 0 when the per-user INI path
// is not a drive path.
int ReadBidiSupportSwitch(PrinterContext* context, const WCHAR* switchName);
// "bIsBIDISupportForKOLT": acquisition on.
int IsBidiSupported(PrinterContext* context);
// "bIsBIDISupportForKOLTModel": the device model is checked against the driver's list.
int IsBidiSupportedForModel(PrinterContext* context);

// ---- Binding -------------------------------------------------------------------------------

// The DLL loaded for one probe or one pass, with the table its initializer filled. The table
// belongs to the binding, so two passes never share slots.
struct BidiBinding {
  HMODULE module;
  BidiApiTable table;
};

// Loads "qv4zoh44.dll" from the driver directory and fills binding's table; 1 when it did.
// On 0 nothing stays loaded.
int LoadBidiBinding(PrinterContext* context, BidiBinding* binding);
// Frees the DLL of a loaded binding; a binding without one is left alone.
void FreeBidiBinding(BidiBinding* binding);

// ---- Failure status ------------------------------------------------------------------------

struct BidiErrorRow {
  INT error;
  INT status;
};
// Rows {system error, status}, ended by error 0.
extern const BidiErrorRow BidiErrorMap[];
constexpr INT kBidiStatusUnlisted = 200;

// The system error of the last failed DLL call.
DWORD GetBidiError();
// The status of a system error; an unlisted error gives 200.
INT MapBidiError(DWORD error);
// Stores the mapped last error as the settings API's device-query status, when the context
// has the API's state block; the interface DLL's form records nothing.
void RecordBidiFailure(PrinterContext* context);

// ---- Acquisition ---------------------------------------------------------------------------

// Results are available: stored ones mark the context (1); without them, an acquisition when
// acquire is not 0, else rdmBiDirect := 0 and 0.
int RefreshBidiState(PrinterContext* context, int acquire);
// rdmBiDirect := 1 when acquisition is switched on, else 0; 1.
int MarkBidiState(PrinterContext* context);
// One pass over the device; 1 when it read the device or had no need to.
typedef int (*BidiPass)(PrinterContext* context, void* data);
// Runs pass(context, data); a pass that answers 0 leaves the system and emulation version
// settings zeroed. 0 without running the pass when their zeroed copies cannot be allocated.
int RunBidiPass(PrinterContext* context, BidiPass pass, void* data);
// AcquireDeviceConfiguration without a window, automatic.
int AcquireBidiNow(PrinterContext* context);
// Reads the device configuration into the context's settings and keeps it where the caller
// may; 1 on success (also when acquisition is switched off or skipped for a relay).
int AcquireDeviceConfiguration(PrinterContext* context, HWND parent, DWORD flags);
// 1 when the device answers open with its ok flag set.
int ProbeBidiDevice(PrinterContext* context, DWORD flags);
// One query pass: open, model name, model check, the query and its mapping; 1 on success.
int QueryBidiDevice(BYTE osKind, DWORD flags, PrinterContext* context);
