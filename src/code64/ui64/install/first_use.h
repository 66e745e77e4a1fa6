// The first-use steps behind EnsurePrinterInitialized: each user's install kind on a terminal
// server, the move of a user's list files into the per-user data folder, a connection's client
// data folder, and the tests that keep a rename from being handled where it must not be.
// EnsurePrinterInitialized itself is the entry points' (entry/first_use_gate.h).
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
// Room for the model's description version text.
constexpr DWORD kModelVersionChars = 32;

// The model's description version into buffer (kModelVersionChars characters); null when the
// model has none.
const WCHAR* ModelVersion(WCHAR* buffer);

// 1 when a local queue was renamed or copied since its first use.
int IsPrinterRenamed(HANDLE printer, const PRINTER_INFO_2W* printerInfo);
// 1 when the settings of a renamed queue's new name are carried over and stored (now or at an
// earlier entry); the new name is then published where the caller may. 0 when there was nothing
// to do or a write failed: the old name stays published and the next entry tries again.
int HandlePrinterRename(PrinterContext* context);
// The install stamps of a first use (only under terminal services); 1 when every stamp was
// written or none was needed. iniKind: 0 the shared settings INI, 1 the per-user one, 2 the shared one with
// the first-install time.
int WriteInstallStamps(HANDLE printer, const PRINTER_INFO_2W* printerInfo, const DRIVER_INFO_3W* driverInfo,
                       int installType, int iniKind);
// 1 when the printer's per-user data folder is ready.
int PrepareUserDataFolder(HANDLE printer, const PRINTER_INFO_2W* printerInfo);
// 1 when the per-user settings were brought up to this driver's version; eventKind is the
// user's install kind (1 and 3 reinstall in full, others refresh by the lists' versions).
int UpgradeUserSettings(HANDLE printer, const PRINTER_INFO_2W* printerInfo, int eventKind);

// 1 when the comparison ran; *kind as above (0 when it could not run).
int GetUserInstallKind(HANDLE printer, WORD* kind, const PRINTER_INFO_2W* printerInfo);
int GetTsIniCorrectionState(HANDLE printer, const PRINTER_INFO_2W* printerInfo);
int CorrectTsUserIni(HANDLE printer, const PRINTER_INFO_2W* printerInfo);
// A client connection's data folder named by the server: 1 when up to date or upgraded.
int SyncClientDataFolder(HANDLE printer, const PRINTER_INFO_2W* printerInfo);
int UpgradeClientDataFolder(HANDLE printer, const PRINTER_INFO_2W* printerInfo);
// Printer data ClientName can be read and is not empty.
int HasClientName(HANDLE printer);
// The server relay reports the queue as the relay's own server queue (kind 17).
int IsRelayServerQueue(HANDLE printer, const WCHAR* printerName);
