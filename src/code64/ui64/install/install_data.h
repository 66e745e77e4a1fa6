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
  kInstallDeployment = 5,          // as 0, with the stored device settings loaded
  kInstallUserReinstall = 6,       // as 2, into the user's own INI
  kInstallConnectionFirstUse = 7,  // as 2, at a client connection's first use
};
// The installation worker: sets the printer up for the driver in one pass of a temporary
// context, with the steps the type selects. Types 0 and 5 write the finished default DEVMODE
// (1236 bytes) to a non-null output; the others never touch it. 0 only when no context could
// be made (nothing done); every later step is best effort. Callers hold the install flag.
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
// InstallDefaultSettings' flag: a copy already in place stays (the preset and quality
// installers' keep-copy bit).
constexpr DWORD kInstallDefaultsKeepCopies = 0x1000;
// The driver directory's printer information into the shared settings INI: kind
// kPropagateLists (install_worker.h) its lists, kPropagateRstVersion only its RstVersion.
int PropagatePrinterInformation(PrinterContext* context, int kind);
int RefreshUserLists(PrinterContext* context, HANDLE printer);
int SecureSharedDataFolder(PrinterContext* context);
// "KOLTPrinterName" from the given information, or the printer's own when none is given.
int PublishPrinterName(PrinterContext* context, const PRINTER_INFO_2W* printerInfo);
// The driver's file names in printer data (publication.h).
int PublishDriverFiles(PrinterContext* context);
