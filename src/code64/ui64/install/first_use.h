// The first-use steps behind EnsurePrinterInitialized: each user's install kind on a terminal
// server, the move of a user's list files into the per-user data folder, a connection's client
// data folder, and the tests that keep a rename from being handled where it must not be.
// EnsurePrinterInitialized and the steps the printer events call are declared in
// services/first_use.h.
#pragma once
#include "winsub/spooler.h"
#include "winsub/windows.h"

struct PrinterContext;

// What a user's next entry has to do (GetUserInstallKind).
enum : WORD {
  kUserInstallNone = 0,         // the user's stamps are not older than the shared ones
  kUserInstallNew = 1,          // own folder, own copies of the lists, full reinstall
  kUserInstallRefresh = 2,      // the shared installation is newer: version-driven refresh
  kUserInstallAdminChange = 3,  // as 2 after an administrator's change: full reinstall
};
// State of the per-user INI's list paths (GetTsIniCorrectionState, CorrectTsUserIni).
enum : int {
  kTsCorrectionDone = 0,
  kTsCorrectionFailed = 1,  // a path or memory was missing
  kTsCorrectionNeeded = 2,
  kTsCorrectionIncomplete = 3,  // no per-user INI, or an entry could not be moved
};
// Targets of WriteInstallStamps.
enum : int {
  kStampSharedIni = 0,
  kStampUserIni = 1,
  kStampSharedIniFirst = 2,  // the shared INI with DrvFirstInstTime as well
};
// The install type WriteInstallStamps records for a first use.
constexpr int kStampTypeFirstUse = 1;

// 1 when the comparison ran; *kind as above (0 when it could not run).
int GetUserInstallKind(HANDLE printer, WORD* kind, const PRINTER_INFO_2W* printerInfo);
int GetTsIniCorrectionState(HANDLE printer, const PRINTER_INFO_2W* printerInfo);
int CorrectTsUserIni(HANDLE printer, const PRINTER_INFO_2W* printerInfo);
// A client connection's data folder named by the server: 1 when up to date or upgraded.
int SyncClientDataFolder(HANDLE printer, const PRINTER_INFO_2W* printerInfo);
int UpgradeClientDataFolder(HANDLE printer, const PRINTER_INFO_2W* printerInfo);
// A second handle of the printer with full access, for a write its own handle was refused (an
// application's sheet may only use the queue); null when the user may not have one.
HANDLE OpenPrinterFullAccess(HANDLE printer);
// Printer data ClientName can be read and is not empty.
int HasClientName(HANDLE printer);
// The server relay reports the queue as the relay's own server queue (kind 17).
int IsRelayServerQueue(HANDLE printer, const WCHAR* printerName);
// How the installation fetches the device configuration: selector 7 the full relay, 0 the
// light one, each only with its build feature; the relay's answer, or 0.
int AcquireDeviceInfoAtInstall(int selector, int ignored, PrinterContext* context);
