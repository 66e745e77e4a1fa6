// The stored state of the device configuration: the printer-data flags, the device results
// kept per printer in the device-result INI when printer data may not be written, the
// switches and the relay skip that turn acquisition off, the read of a server printer's data
// through the interface DLL's relay, and the carry-over of relayed results.
#pragma once
#include "kolt/relay_records.h"
#include "winsub/windows.h"

struct PrinterContext;

// Feature bits of the relayed configuration read: the two relay forms.
constexpr DWORD kRelayFeatureDuvelo = 0;
constexpr DWORD kRelayFeatureZt = 7;

// The device-result INI in the data folder; its section is the printer's name with server.
inline constexpr WCHAR kBidiResultIniName[] = u"QV71N857.ini";

// ---- Printer data -------------------------------------------------------------------------

// Reads printer data "BidiFlag" (4 bytes) and writes the same value back; 1 only when both
// succeed.
int CanWritePrinterData(PrinterContext* context);
// Printer data "BidiFlag" as stored (4 bytes), 0 when it cannot be read.
DWORD ReadPrinterDataBidiFlag(PrinterContext* context);
// 1 when printer data "BidiFlag" has bit 0.
int IsPrinterDataBidiFlagSet(PrinterContext* context);
// Printer data "BidiFlag" (4 bytes) and "BidiFunc" (1 byte); 1 when written.
int WritePrinterDataBidiFlag(PrinterContext* context, DWORD flag);
int WritePrinterDataBidiFunc(PrinterContext* context, BYTE bidiFunc);

// ---- The device-result INI ----------------------------------------------------------------

// The settings of mask 256 from the device-result INI (or a given file), then rdmBidiFunc from
// its "BidiFunc"; the load's result.
int LoadUserBidiSettings(PrinterContext* context);
int LoadBidiSettingsFromFile(const WCHAR* file, PrinterContext* context);
// The settings of mask 256 into the device-result INI with "BidiFlag" = "1", "BidiFunc" and
// "BidiExFlag" = "1"; the save's result.
int SaveUserBidiSettings(PrinterContext* context);
// Deletes the printer's section of the device-result INI; 1 when deleted.
int ClearUserBidiSettings(PrinterContext* context);
// 1 when the printer's section has a "BidiFlag", whatever its value.
int HasUserBidiFlag(PrinterContext* context);
// 1 when the device-result INI keeps results for the printer ("BidiFlag" present, not 0).
int IsUserBidiFlagSet(PrinterContext* context);
int SetUserBidiFlag(PrinterContext* context, int flag);
// "BidiFunc" of the printer's section; a value outside 0..255 reads as 0.
BYTE LoadUserBidiFunc(PrinterContext* context);
int SetUserBidiFunc(PrinterContext* context, BYTE bidiFunc);
int SetUserBidiExFlag(PrinterContext* context, int flag);

// ---- The relay skip ----------------------------------------------------------

// 1 when the relay flag of the active build feature reads 1 and the relay DLL exists.
int IsRelayHelperEnabled(PrinterContext* context);
// The relay DLL's path in the system directory into path (260 characters); 1 when built.
int RelayHelperPath(PrinterContext* context, WCHAR* path, DWORD capacity);
// Printer data "DuveloConnection" (4 bytes), 0 when it cannot be read.
DWORD ReadDuveloConnection(PrinterContext* context);
// 0 outside a terminal-services session with the relay helper; else 1 when the relay
// connection is in use, 2 when not.
int GetRelayConnectionState(PrinterContext* context);

// ---- Relay -------------------------------------------------------------------------------

// A value of the server printer's data read through the relay block, stored locally with the
// given type and copied to destination when its size equals length; 1 when mirrored, else 0
// with nothing written.
int MirrorServerPrinterData(HANDLE printer, const WCHAR* valueName, DWORD* outType, BYTE* destination,
                            DWORD length, DWORD* outLength, DWORD valueType, RelayBlock* relayBlock);

// Carries the device results the server relay left in iniPath under the record's section name
// over into the device-result INI and printer data; without them clears the printer's section.
// 1.
int PresetRefresh(const WCHAR* iniPath, const PresetRefreshNames* names, PrinterContext* context);
// Marks the relayed device results for the next preset refresh: "PresetRefresh" 1 in printer data
// and in the user INI's printer section.
void MarkPresetRefresh(PrinterContext* context);

// Acquires the device configuration now, with parent as the owner of any progress window, and
// maps it into the context's settings (module 9's answer to the interface's request); the
// acquisition's result.
int AcquireBidiIntoDevmode(PrinterContext* context, HWND parent);
