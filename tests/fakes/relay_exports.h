// The fifteen exports of the relay fake "ZUDUZODU.dll", as the driver binds them. Every export
// answers 0 on success, except ZTGetServerType, which answers the server kind.
//
// The fake is one side of a pair: in the client's process it starts the server program (the
// machine setting fake.relay.program, by default relay_protocol.h's kRelayServerProgram, which "kolthost fake
// install ... relay" places) with the command line "relay-serve --root SERVER", SERVER being the
// client setting fake.relay.server (a path relative to the client's machine root, or absolute),
// and asks it in the line protocol of relay_protocol.h. Client settings:
//   fake.relay.server           the server machine's root; absent: every server call fails
//   fake.relay.fail.<export>    the code that export answers at once (ZTGetServerType: the kind)
//   fake.relay.size.<export>    the size the server answers for ZTDevmodeSize, ZTRegFileGetSize or
//                               ZTGetPrinterDataSize instead of the real one
//   fake.relay.name             the server printer name ZTGetServerType answers instead of the
//                               server's own (one of 260 characters or more fills its buffer)
//   fake.relay.log              one line per call, oldest first (written by the fake)
// Server settings (the server's own machine): fake.relay.kind (default 18) and its log
// fake.relay.log, which records ZTSaveInformationClear and ZTSetDevmode.
#pragma once
#include "winsub/sysinfo.h"
#include "winsub/types.h"

extern "C" {
typedef DWORD (*ZTRegFileGetSizeFn)(HANDLE connection, BYTE kind, const char* source, DWORD one,
                                    const char* driverName, DWORD* size);
typedef DWORD (*ZTRegFileGetDataFn)();
typedef DWORD (*ZTGetPrinterDataFn)(HANDLE connection, BYTE kind, const char* serverPrinter, const char* key,
                                    const char* valueName, DWORD size, BYTE* out);
typedef DWORD (*ZTGetPrinterDataSizeFn)(HANDLE connection, BYTE kind, const char* serverPrinter,
                                        const char* key, const char* valueName, DWORD* size);
typedef DWORD (*ZTDevmodeFn)(HANDLE connection, BYTE kind, const char* serverPrinter, DWORD size, BYTE* out);
typedef DWORD (*ZTDevmodeSizeFn)(HANDLE connection, BYTE kind, const char* serverPrinter, DWORD* size);
typedef DWORD (*ZTSetDevmodeFn)(BYTE kind, const WCHAR* printerName, const WCHAR* converterPath,
                                const char* exportName, DWORD reserved1, DWORD reserved2);
typedef DWORD (*ZTSaveDevmodeClearFn)();
typedef DWORD (*ZTGetDataFileFn)(HANDLE connection, BYTE kind, const char* source, const char* destination,
                                 DWORD reserved1, DWORD reserved2, DWORD size);
typedef DWORD (*ZTPrintConfigDisConnectFn)(HANDLE connection, BYTE* connectionInfo, BYTE kind);
typedef DWORD (*ZTPrintConfigConnectFn)(BYTE kind, HANDLE* connection, BYTE* connectionInfo);
typedef DWORD (*ZTPrintConfigConnectExFn)(BYTE kind, HANDLE* connection, BYTE* connectionInfo,
                                          BYTE* serverInfo, DWORD* out);
typedef DWORD (*ZTSaveInformationClearFn)(const WCHAR* printerName, BYTE kind);
typedef DWORD (*ZTClientOSTypeFn)(HANDLE connection, BYTE kind, OSVERSIONINFOW* out);
typedef DWORD (*ZTGetServerTypeFn)(const WCHAR* printerName, DWORD nameBytes, DWORD infoBytes,
                                   WCHAR* serverPrinter, BYTE* serverInfo);
}
