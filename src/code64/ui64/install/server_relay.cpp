#include "ui64/install/server_relay.h"

int RelayIfNotConnected(PrinterContext*) { return 0; }
int RelayServerConfiguration(PrinterContext*) { return 0; }
int ClearServerSavedInformation(PrinterContext*) { return 0; }
int DownloadRelayFile(RelaySession*, const WCHAR*, const WCHAR*, const WCHAR*) { return 0; }
int DownloadRelayFiles(RelaySession*, PrinterContext*) { return 0; }
int ReloadRelayedDeviceItems(RelaySession*, PrinterContext*) { return 0; }
int MergeRelayedUserLists(RelaySession*, PrinterContext*) { return 0; }
int ApplyRelayFiles(RelaySession*, PrinterContext*) { return 0; }
int RelayLightIfNotConnected(PrinterContext*) { return 0; }
int RelayServerConfigurationLight(PrinterContext*) { return 0; }
int DownloadRelayFilesLight(RelaySession*, PrinterContext*) { return 0; }
int ApplyRelayFilesLight(RelaySession*, PrinterContext*) { return 0; }
