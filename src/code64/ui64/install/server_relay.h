// The server relay: a connection's print server hands its kind, device values, DEVMODE and
// list files to the client through the relay DLL, and the first document sheet afterwards
// merges the downloaded lists into the user's own (after the entry points' first-use gate,
// entry/first_use_gate.h).
#pragma once
#include "ui64/install/relay_session.h"
#include "winsub/spooler.h"

// The server's DEVMODE of a connection into block (1236 bytes); *serverKind its server kind.
// 1 when fetched.
int FetchServerDevmode(PrinterContext* context, BYTE* block, int* serverKind);
// The merge of a relayed connection's downloaded lists at the first sheet, for a user whose
// install kind is none or new (a new one passed the first-use gate); 1 when merged and the
// queue's marker records it.
int MergeServerIniData(PrinterContext* context);

// The full relay at installation: 0 outside a relayed session, 1 when already relayed or when the
// relay succeeded (DuveloConnection and DuveloIni then 1).
int RelayIfNotConnected(PrinterContext* context);
// The full relay; 1 on success.
int RelayServerConfiguration(PrinterContext* context);
// Asks the server to forget what it saved for the queue; 1 when it did and the kind was not 19.
int ClearServerSavedInformation(PrinterContext* context);

// One file through the relay DLL; 1 when the DLL reported success.
int DownloadRelayFile(RelaySession* session, const WCHAR* source, const WCHAR* destination,
                      const WCHAR* fileName);
// The relay file table, the per-user INI and the files its lists name, into the client folder;
// 1 when all were downloaded.
int DownloadRelayFiles(RelaySession* session, PrinterContext* context);
// The device items mirrored from the server's printer data and loaded; PresetRefresh set. 1.
int ReloadRelayedDeviceItems(RelaySession* session, PrinterContext* context);
// The downloaded lists merged into the user's INI and their settings files re-saved; 1 when
// merged.
int MergeRelayedUserLists(RelaySession* session, PrinterContext* context);
// The post-processing step of each downloaded table file; 1 when every step succeeded.
int ApplyRelayFiles(RelaySession* session, PrinterContext* context);

// The light relay: no server DEVMODE, no converter registered, table files only.
int RelayLightIfNotConnected(PrinterContext* context);
int RelayServerConfigurationLight(PrinterContext* context);
int DownloadRelayFilesLight(RelaySession* session, PrinterContext* context);
int ApplyRelayFilesLight(RelaySession* session, PrinterContext* context);

// How the installation fetches the device configuration: selector 7 the full relay, 0 the
// light one, each only with its build feature; the relay's answer, or 0.
int AcquireDeviceInfoAtInstall(int selector, int ignored, PrinterContext* context);
