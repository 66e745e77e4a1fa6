// Installation of a printer's stored data: the default settings, the deployment INIs, the
// model database, the shared data folder and the printer-data publication.
#pragma once
#include "winsub/spooler.h"
#include "winsub/windows.h"

struct PrinterContext;

// Install types.
enum : int {
  kInstallDriverDefault = 0,  // the default settings image into the output DEVMODE
  kInstallConnection = 1,
  kInstallInitialize = 2,
  kInstallDeployment = 5,
};
// 1 when installed; type 0 writes the default settings image (1236 bytes) to output.
int InstallPrinterData(HANDLE printer, const PRINTER_INFO_2W* printerInfo, const DRIVER_INFO_3W* driverInfo,
                       int type, DEVMODEW* output);
// 1 when the deployment INIs hold settings for the printer.
int HasDeploymentSettings(const WCHAR* printerName);
int HasDriverIniDeploymentSettings(const WCHAR* printerName, HANDLE printer);
// 1 when the deployment INI has a section for the printer that sets something.
int HasDeploymentSection(HANDLE printer, const PRINTER_INFO_2W* printerInfo);
// Each 1 when done.
int RefreshModelDatabase(PrinterContext* context);
int InstallDefaultSettings(PrinterContext* context, DWORD flags);
int PropagatePrinterInformation(PrinterContext* context, int kind);
int RefreshUserLists(PrinterContext* context, HANDLE printer);
int SecureSharedDataFolder(PrinterContext* context);
int PublishPrinterName(PrinterContext* context, const PRINTER_INFO_2W* printerInfo);
int PublishDriverFiles(PrinterContext* context);
