// The gate lives with the entry points because a connection's first installation runs inside
// the install-work scope.
#include "ui64/entry/first_use_gate.h"

#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/ini_access.h"
#include "foundation/locks.h"
#include "foundation/os_env.h"
#include "foundation/paths.h"
#include "foundation/printer_facts.h"
#include "foundation/wide_text.h"
#include "ui64/entry/context_variant.h"
#include "ui64/install/csr_cleanup.h"
#include "ui64/install/event_cleanup.h"
#include "ui64/install/first_use.h"
#include "ui64/install/install_data.h"
#include "ui64/install/local_low.h"
#include "ui64/install/server_relay.h"
#include "ui64/printer/job_credentials.h"
#include "ui64/session/context_services.h"

namespace {
constexpr WORD kKindConnectionDefaults = 0x200;
constexpr int kAllowConnectionInstall = 1;
constexpr int kCopyFailed = 1;

// The information the caller did not give, queried here and freed on every exit.
struct GateInfo {
  // These two are what the gate reads; they point either to the caller's data or to the queried
  // copies below.
  const PRINTER_INFO_2W* printer;
  const DRIVER_INFO_3W* driver;
  // Non-null only when queried here, so the destructor never frees what the caller owns.
  PRINTER_INFO_2W* queriedPrinter = nullptr;
  DRIVER_INFO_3W* queriedDriver = nullptr;

  GateInfo(HANDLE handle, const PRINTER_INFO_2W* given, const DRIVER_INFO_3W* givenDriver)
      : printer(given), driver(givenDriver) {
    // The query may yield nothing, so printer can still be null afterwards and users of this
    // struct have to check it.
    if (!printer) printer = queriedPrinter = static_cast<PRINTER_INFO_2W*>(QueryPrinterAlloc(handle, 2));
    if (!driver) driver = queriedDriver = static_cast<DRIVER_INFO_3W*>(QueryDriverAlloc(handle, 3));
  }
  ~GateInfo() {
    FreeMem(queriedPrinter);
    FreeMem(queriedDriver);
  }
  // A copy would free the same queried blocks twice.
  GateInfo(const GateInfo&) = delete;
  GateInfo& operator=(const GateInfo&) = delete;
};

// Strips client-side rendering sections from one settings INI once; false when it failed.
bool StripCsrOnce(HANDLE printer, const PRINTER_INFO_2W* info, int kind) {
  // The state is read and changed under one hold of the mutex, so two processes cannot both find
  // the correction due and run it.
  WaitGlobalMutex(nullptr);
  int state = GetCsrCorrectionState(printer, info, kind);
  // A non-zero return from the strip means failure. Any state other than due or failed counts as
  // success without touching the files.
  if (state == kCsrStateDue) state = StripCsrFromSettingsFiles(printer, info, kind, 1) ? kCsrStateFailed : 0;
  ReleaseGlobalMutex(nullptr);
  return state != kCsrStateFailed;
}

// A connection whose first use ran already: a newer driver gets its defaults again.
void RefreshConnectionDefaults(HANDLE printer, const GateInfo& info, const WCHAR* section,
                               const WCHAR* sharedIni) {
  WCHAR installed[kModelVersionChars];
  WCHAR model[kModelVersionChars];
  IniGetString(section, u"DrvInstVersion", u"", installed, kModelVersionChars, sharedIni);
  // A missing entry reads as an empty string, which differs from any non-empty model version and
  // so leads to a refresh.
  if (!ModelVersion(model) || WideEqualNoCase(installed, model)) return;
  PrinterContext* context = CreateContextForKind(printer, printer, nullptr, kKindConnectionDefaults,
                                                 kModeInterface, info.printer, info.driver);
  // Leaves the recorded version as it was, so the next use tries the refresh again.
  if (!context) return;
  InstallDefaultSettings(context, kInstallDefaultsKeepCopies);
  RefreshUserLists(context, nullptr);
  SecureSharedDataFolder(context);
  DisposePrinterContext(context, kDisposeAtOnce);
  // Written last, after the defaults and lists are done, because this entry is what stops the
  // refresh from running again.
  IniPutString(section, u"DrvInstVersion", model, sharedIni);
}

// The user's own folder, settings and lists after an installation; false when one failed.
bool InstallForUser(HANDLE printer, const GateInfo& info, int kind) {
  // Only a new installation prepares the folder; other kinds go straight to the settings upgrade.
  if (kind == kUserInstallNew && !PrepareUserDataFolder(printer, info.printer)) return false;
  if (!UpgradeUserSettings(printer, info.printer, kind)) return false;
  // Only the value 1 is a failure; other results let the installation count as done.
  return CopyPresetListsToConnection(printer, info.printer, info.driver) != kCopyFailed;
}

// A client connection's first use; false when it failed.
bool FirstUseOfConnection(HANDLE printer, const GateInfo& info) {
  WCHAR section[kPrinterNameChars] = {};
  WCHAR sharedIni[MAX_PATH] = {};
  PrinterNameFromInfo(printer, section, kPrinterNameChars, info.printer);
  // Without a section or a shared INI there is nowhere to look up or record a first use, so the
  // caller is let through.
  if (!section[0] || !ExcIniFilePathEx(sharedIni, 0, 0, printer, info.printer) || !sharedIni[0]) return true;
  WCHAR model[kModelVersionChars];
  if (!ModelVersion(model)) return false;
  // Once the flag is set, the connection never goes through the full installation below; at most
  // its defaults are refreshed.
  if (IniGetInt(section, u"BatchInstallDone", 0, sharedIni)) {
    RefreshConnectionDefaults(printer, info, section, sharedIni);
    return true;
  }
  // Returning true here sends the caller on to EnsureUserInstalled, which does the work for the
  // current user.
  if (IsTerminalServicesCachedEx(printer, info.driver)) {
    // The installation itself happens through each user's own steps.
    IniPutString(section, u"BatchInstallDone", u"1", sharedIni);
    IniPutString(section, u"DrvInstVersion", model, sharedIni);
    return true;
  }
  {
    // The scope covers the data installation only and ends before the stamps are written.
    InstallWorkScope installWork;
    InstallPrinterData(printer, info.printer, info.driver, kInstallConnectionFirstUse, nullptr);
  }
  WriteInstallStamps(printer, info.printer, info.driver, kStampTypeFirstUse, kStampSharedIni);
  IniPutString(section, u"DrvInstVersion", model, sharedIni);
  // The stamps are already written at this point, so a failure here makes the gate answer 0
  // without undoing them.
  return InstallForUser(printer, info, kUserInstallNew);
}

// Steps 5 to 10: a terminal-server user's own installation; 1 when ready.
int EnsureUserInstalled(HANDLE printer, const GateInfo& info) {
  WCHAR profile[MAX_PATH];
  // With no profile directory there is nothing to install for the user, and the printer counts as
  // ready.
  if (!GetProfileDirectoryForPrinter(profile, MAX_PATH, printer, 1, info.printer)) return 1;
  if (IsVistaOrLater()) {
    if (!StripCsrOnce(printer, info.printer, kCsrIniUser)) return 0;
    WaitGlobalMutex(nullptr);
    int migrated = MigrateLocalLowIni(printer, info.printer);
    // Released before the result is tested, so that the early return does not keep the mutex.
    ReleaseGlobalMutex(nullptr);
    if (!migrated) return 0;
  }
  WaitGlobalMutex(nullptr);
  int state = GetTsIniCorrectionState(printer, info.printer);
  // The correction's own result replaces the state, so the tests below see either the original
  // state or the outcome of the correction.
  if (state == kTsCorrectionNeeded) state = CorrectTsUserIni(printer, info.printer);
  ReleaseGlobalMutex(nullptr);
  if (state == kTsCorrectionFailed) return 0;
  WORD kind = kUserInstallNone;
  if (!GetUserInstallKind(printer, &kind, info.printer)) return 0;
  // An incomplete correction overrides the kind just read: even a user reported as installed goes
  // through the full new installation.
  if (state == kTsCorrectionIncomplete) kind = kUserInstallNew;
  if (kind == kUserInstallNone) return 1;
  return InstallForUser(printer, info, kind) ? 1 : 0;
}
}  // namespace

int EnsurePrinterInitialized(HANDLE printer, int flag, const PRINTER_INFO_2W* printerInfo,
                             const DRIVER_INFO_3W* driverInfo) {
  // Lives to the end of the function, so queried information stays valid through each step and is
  // freed on every return.
  GateInfo info(printer, printerInfo, driverInfo);
  if (info.printer) {
    // Runs whatever the flag says; only the connection's first use depends on bit 0 of it.
    if (IsVistaOrLater() && !StripCsrOnce(printer, info.printer, kCsrIniShared)) return 0;
    if ((flag & kAllowConnectionInstall) && info.printer->pServerName && !FirstUseOfConnection(printer, info))
      return 0;
  }
  // The two endings exclude each other: a terminal server installs per user, any other machine
  // only synchronises its client data folder.
  if (!IsTerminalServicesCachedEx(printer, info.driver)) return SyncClientDataFolder(printer, info.printer);
  return EnsureUserInstalled(printer, info);
}

int SyncServerIniData(PrinterContext* context, const PRINTER_INFO_2W* printerInfo,
                      const DRIVER_INFO_3W* driverInfo) {
  if (!context) return 0;
  HANDLE printer = context->printerHandle;
  WORD installKind = 0;
  if (!GetUserInstallKind(printer, &installKind, printerInfo)) return 0;
  if (installKind == kUserInstallNew && EnsurePrinterInitialized(printer, 1, printerInfo, driverInfo) != 1)
    return 0;
  // The kind was read before the gate ran and is not read again, so a user just installed still
  // counts as new and goes on to the merge. Any third kind stops here with 0.
  if (installKind != kUserInstallNone && installKind != kUserInstallNew) return 0;
  return MergeServerIniData(context);
}
