// The server relay's session record: the relay DLL's fifteen entry points, bound for one relay
// call, with the server's names and the paths handed to it; the relay switch and the relay's
// printer-data flags.
#pragma once
#include "kolt/relay_records.h"
#include "winsub/sysinfo.h"
#include "winsub/windows.h"

struct PrinterContext;

// The relay DLL's entry points; each answers 0 on success except the server-type query, which
// answers the server kind.
using RelayFileSizeFunction = DWORD (*)(HANDLE connection, BYTE kind, const char* source, DWORD one,
                                        const char* driverName, DWORD* size);
using RelayUnusedFunction = DWORD (*)();
using RelayDevmodeFunction = DWORD (*)(HANDLE connection, BYTE kind, const char* serverPrinter, DWORD size,
                                       BYTE* devmode);
using RelayDevmodeSizeFunction = DWORD (*)(HANDLE connection, BYTE kind, const char* serverPrinter,
                                           DWORD* size);
using RelaySetDevmodeFunction = DWORD (*)(BYTE kind, const WCHAR* printerName, const WCHAR* converterPath,
                                          const char* exportName, DWORD zero1, DWORD zero2);
using RelayDataFileFunction = DWORD (*)(HANDLE connection, BYTE kind, const char* source,
                                        const char* destination, DWORD zero1, DWORD zero2, DWORD size);
using RelayDisconnectFunction = DWORD (*)(HANDLE connection, BYTE* connectionInfo, BYTE kind);
using RelayConnectFunction = DWORD (*)(BYTE kind, HANDLE* connection, BYTE* connectionInfo);
using RelayConnectExFunction = DWORD (*)(BYTE kind, HANDLE* connection, BYTE* connectionInfo,
                                         BYTE* serverInfo, DWORD* value);
using RelayClearFunction = DWORD (*)(const WCHAR* printerName, BYTE kind);
using RelayClientOsFunction = DWORD (*)(HANDLE connection, BYTE kind, OSVERSIONINFOW* version);
using RelayServerTypeFunction = DWORD (*)(const WCHAR* printerName, DWORD nameBytes, DWORD infoBytes,
                                          WCHAR* serverPrinter, BYTE* serverInfo);

// In the order the relay DLL's exports are bound.
struct RelayEntryPoints {
  RelayFileSizeFunction regFileGetSize;
  RelayUnusedFunction regFileGetData;
  RelayReadFunction getPrinterData;
  RelaySizeFunction getPrinterDataSize;
  RelayDevmodeFunction devmode;
  RelayDevmodeSizeFunction devmodeSize;
  RelaySetDevmodeFunction setDevmode;
  RelayUnusedFunction saveDevmodeClear;
  RelayDataFileFunction getDataFile;
  RelayDisconnectFunction disconnect;
  RelayConnectFunction connect;
  RelayConnectExFunction connectEx;
  RelayClearFunction saveInformationClear;
  RelayClientOsFunction clientOsType;
  RelayServerTypeFunction getServerType;
};
constexpr int kRelayEntryPointCount = 15;
static_assert(sizeof(RelayEntryPoints) == kRelayEntryPointCount * sizeof(void*));

constexpr DWORD kRelayNameChars = 260;
constexpr DWORD kRelayInfoBytes = 512;

struct RelaySession {
  RelayEntryPoints entry;
  HMODULE module;
  BYTE kind;
  WCHAR serverPrinter[kRelayNameChars];
  char serverPrinterAnsi[kRelayNameChars];
  BYTE serverInfo[kRelayInfoBytes];
  BYTE connectionInfo[kRelayInfoBytes];
  HANDLE connection;
  OSVERSIONINFOW clientVersion;
  char sourceAnsi[kRelayNameChars];
  char destinationAnsi[kRelayNameChars];
  WCHAR source[kRelayNameChars];
  WCHAR destination[kRelayNameChars];
};

// Server kinds.
enum : BYTE {
  kRelayKindPlain = 17,
  kRelayKindWithDevmode = 18,
  kRelayKindClearOnly = 19,
};

// Values of DuveloIni.
enum : DWORD {
  kDuveloListsWaiting = 1,
  kDuveloListsMerged = 2,
};

// Zero the session, load the relay DLL by its full path and bind all fifteen exports (the light
// form all but the ones only the full relay calls). 0 when the DLL or any export is missing; the
// module then stays loaded until UnloadRelayHelper.
int LoadRelayHelper(RelaySession* session, PrinterContext* context);
int LoadRelayHelperNoContext(RelaySession* session);
int LoadRelayHelperLight(RelaySession* session, PrinterContext* context);
void UnloadRelayHelper(RelaySession* session);

// The relay DLL's path in the system directory (capacity characters); 1 when built.
int RelayHelperPathNoContext(WCHAR* path, DWORD capacity);
// The registry switch of the active relay form is 1 and the relay DLL exists.
int IsRelayEnabledNoContext();
// Terminal services and the relay switched on.
int IsRelayAvailable(PrinterContext* context);
int IsRelayAvailableNoContext(HANDLE printer);

// The server kind ZTGetServerType reports for name, written raw to *kind; 1 when written.
int QueryServerKindByName(HANDLE printer, const WCHAR* name, DWORD* kind);

// Removes the characters a folder name may not hold except ":" in place; 1 and written back
// only when the terminator lies within capacity characters, else 0 and the name unchanged.
int SanitizeFolderName(WCHAR* name, DWORD capacity);

// Printer data DuveloConnection and DuveloIni (4 bytes); the writes answer 1 when written, the
// read 1 with *value set.
int WriteDuveloConnection(HANDLE printer, DWORD value);
int ReadDuveloIni(HANDLE printer, DWORD* value);
int WriteDuveloIni(HANDLE printer, DWORD value);
