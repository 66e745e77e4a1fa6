/*
 * Answers the spooler's printer events and driver upgrades by setting up or clearing a printer's
 * stored data. PrinterEventWorker picks a handler by event; each handler opens the printer with
 * the strongest rights it can get and hands the handle to an EventPrinter, which closes it on
 * return. Set-up work then runs under the global mutex and ends with the clean-up for its event
 * type, while the delete handlers go through a printer context to drop credentials. Initialize and
 * delete run wholly under the spooler's identity; the connection handlers open the printer first
 * and revert afterwards.
 */
#include "ui64/entry/printer_events.h"

#include <iterator>

#include "context/printer_context.h"
#include "foundation/alloc.h"
#include "foundation/ini_access.h"
#include "foundation/locks.h"
#include "foundation/os_env.h"
#include "foundation/paths.h"
#include "foundation/printer_facts.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "ui64/entry/context_variant.h"
#include "ui64/entry/first_use_gate.h"
#include "ui64/install/event_cleanup.h"
#include "ui64/install/first_use.h"
#include "ui64/install/install_data.h"
#include "ui64/printer/job_credentials.h"
#include "ui64/printer/printer_services.h"
#include "ui64/session/context_services.h"
#include "winsub/errors.h"

namespace {
constexpr int kEventKindInitialize = 1;
constexpr ACCESS_MASK kInitializeRights[] = {PRINTER_ALL_ACCESS, PRINTER_READ};
constexpr ACCESS_MASK kDeleteRights[] = {PRINTER_ALL_ACCESS, SERVER_ALL_ACCESS, PRINTER_ACCESS_USE};
constexpr ACCESS_MASK kAllAccess[] = {PRINTER_ALL_ACCESS};
// Job-credential values dropped with a printer, and with a connection.
constexpr int kPrinterCredentialTypes[] = {2, 3, 4, 5, 8, 9, 10};
constexpr int kConnectionCredentialTypes[] = {256, 257, 258};

// Tries the rights in array order and returns the first handle that opens, so each array lists the
// strongest access first. For initialize that means full access, then read. Null means that no
// right was granted, and a handle returned must be closed by the caller.
template <size_t N>
HANDLE OpenWithRights(LPWSTR name, const ACCESS_MASK (&rights)[N]) {
  for (ACCESS_MASK access : rights) {
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW defaults = {nullptr, nullptr, access};
    if (OpenPrinterW(name, &printer, &defaults)) return printer;
  }
  return nullptr;
}

// The spooler's own identity for a scope; the client's comes back only when the revert gave
// a token.
class SpoolerIdentity {
 public:
  SpoolerIdentity() : token_(RevertToPrinterSelf()) {}
  // A null token means the revert changed nothing, so there is no client identity to put back.
  ~SpoolerIdentity() {
    if (token_) ImpersonatePrinterClient(token_);
  }
  SpoolerIdentity(const SpoolerIdentity&) = delete;
  SpoolerIdentity& operator=(const SpoolerIdentity&) = delete;

 private:
  HANDLE token_;
};

// A printer an event opened and the information it queried, given back on every exit.
struct EventPrinter {
  // Owned from construction on, so a handler must not close it itself.
  HANDLE printer;
  PRINTER_INFO_2W* info = nullptr;
  DRIVER_INFO_3W* driver = nullptr;

  explicit EventPrinter(HANDLE handle) : printer(handle) {}
  EventPrinter(const EventPrinter&) = delete;
  EventPrinter& operator=(const EventPrinter&) = delete;
  ~EventPrinter() {
    FreeMem(info);
    FreeMem(driver);
    if (printer) ClosePrinter(printer);
  }
  // Overwrites both pointers without freeing them, so it is called once per object. Either pointer
  // may stay null after a failed query.
  void Query() {
    info = static_cast<PRINTER_INFO_2W*>(QueryPrinterAlloc(printer, 2));
    driver = static_cast<DRIVER_INFO_3W*>(QueryDriverAlloc(printer, 3));
  }
  // The clean-up of the event's type, on Vista or later, under the global mutex.
  void Cleanup(int eventType) {
    if (!IsVistaOrLater()) return;
    // Makes up for a handler that did not call Query, or whose query gave nothing.
    if (!info) info = static_cast<PRINTER_INFO_2W*>(QueryPrinterAlloc(printer, 2));
    WaitGlobalMutex(nullptr);
    CleanupForPrinterEvent(printer, info, 0, eventType);
    ReleaseGlobalMutex(nullptr);
  }
};

// The printer's user code is emptied inside the credential session, so that nothing the
// session's opening brings can stand in for it afterwards.
void DropCredentials(PrinterContext* context, const int* types, size_t count, bool emptyUserCode) {
  OpenJobCredentialSessionIfEnabled(context);
  if (emptyUserCode) SetItemText(context, FindItemById(context, kSetting_rdmUserCode), u"");
  for (size_t i = 0; i < count; ++i) DeleteJobCredentialValue(context, types[i]);
  CloseJobCredentialSessionIfEnabled(context);
}

// The per-user INI forgets the printer's installation.
void ForgetUserInstallation(PrinterContext* context) {
  const WCHAR* iniPath = UserIniPath(context);
  const WCHAR* section = PrinterNameWithServer(context);
  // Without an INI path or a section name there is no entry to reset.
  if (!iniPath || !iniPath[0] || !section) return;
  WriteBatchInstallDone(iniPath, section, 0);
  IniPutString(section, u"DrvInstVersion", u"", iniPath);
}
}  // namespace

BOOL OnPrinterInitialize(LPWSTR printerName) {
  HANDLE handle = OpenWithRights(printerName, kInitializeRights);
  if (!handle) return FALSE;
  EventPrinter opened(handle);
  opened.Query();
  BOOL result = TRUE;
  {
    // The inner block ends the installation scope before the stamps are written and the user data
    // is touched.
    InstallWorkScope installWork;
    WaitGlobalMutex(nullptr);
    if (!InstallPrinterData(handle, opened.info, opened.driver, kInstallInitialize, nullptr)) result = FALSE;
    ReleaseGlobalMutex(nullptr);
  }
  if (!WriteInstallStamps(handle, opened.info, opened.driver, 1, 0)) result = FALSE;
  // The steps run in order and stop at the first failure. The first two report success as nonzero,
  // the preset copy as 0. The clean-up below runs either way.
  if (result && (!PrepareUserDataFolder(handle, opened.info) ||
                 !UpgradeUserSettings(handle, opened.info, kEventKindInitialize) ||
                 CopyPresetListsToConnection(handle, opened.info, opened.driver) != 0))
    result = FALSE;
  opened.Cleanup(kCleanupInitialize);
  return result;
}

BOOL OnPrinterDelete(LPWSTR printerName) {
  HANDLE handle = OpenWithRights(printerName, kDeleteRights);
  if (!handle) return TRUE;
  EventPrinter opened(handle);
  PrinterContext* context = AcquirePrinterContext(handle, handle, nullptr, kModeInterface);
  // The data is left as it is when no context can be had, and the deletion still counts as
  // handled.
  if (!context) return TRUE;
  DropCredentials(context, kPrinterCredentialTypes, std::size(kPrinterCredentialTypes), true);
  ForgetUserInstallation(context);
  ReleasePrinterContext(context);
  return TRUE;
}

BOOL OnAddConnection(LPWSTR printerName) {
  HANDLE handle = OpenWithRights(printerName, kAllAccess);
  if (!handle) return FALSE;
  EventPrinter opened(handle);
  opened.Query();
  // Declared after the printer was opened, so access was checked against the connecting user.
  // Locals are destroyed in reverse order: the client identity is back before the printer is
  // closed.
  SpoolerIdentity identity;
  InstallWorkScope installWork;
  BOOL result = TRUE;
  // A finished batch installation or a deployment section means the data needs no installing here;
  // the result stays TRUE and only the clean-up runs.
  if (!IsBatchInstallDone(handle) && !HasDeploymentSection(handle, opened.info)) {
    WaitGlobalMutex(nullptr);
    int installed = InstallPrinterData(handle, opened.info, opened.driver, kInstallConnection, nullptr);
    ReleaseGlobalMutex(nullptr);
    // Ends the scope ahead of the stamps, as the inner block in OnPrinterInitialize does.
    installWork.End();
    if (!installed || !WriteInstallStamps(handle, opened.info, opened.driver, 1, 0)) result = FALSE;
  }
  opened.Cleanup(kCleanupAddConnection);
  return result;
}

BOOL OnDeleteConnection(LPWSTR printerName) {
  HANDLE handle = OpenWithRights(printerName, kDeleteRights);
  if (!handle) return TRUE;
  EventPrinter opened(handle);
  SpoolerIdentity identity;
  PrinterContext* context = AcquirePrinterContext(handle, handle, nullptr, kModeInterface);
  if (!context) return TRUE;
  // The user code is left alone here: only the connection's own credential types go, and the
  // user's installation entry in the INI stays too.
  DropCredentials(context, kConnectionCredentialTypes, std::size(kConnectionCredentialTypes), false);
  ReleasePrinterContext(context);
  return TRUE;
}

BOOL PrinterEventWorker(LPWSTR printerName, INT driverEvent, DWORD, LPARAM) {
  switch (driverEvent) {
    case PRINTER_EVENT_INITIALIZE: {
      SpoolerIdentity identity;
      return OnPrinterInitialize(printerName);
    }
    case PRINTER_EVENT_DELETE: {
      SpoolerIdentity identity;
      OnPrinterDelete(printerName);
      return TRUE;
    }
    case PRINTER_EVENT_ADD_CONNECTION:
      return OnAddConnection(printerName);
    case PRINTER_EVENT_DELETE_CONNECTION:
      return OnDeleteConnection(printerName);
    // Events not handled here are reported as successful.
    default:
      return TRUE;
  }
}

BOOL UpgradePrinterWorker(DWORD level, LPBYTE info) {
  auto* upgrade = reinterpret_cast<DRIVER_UPGRADE_INFO_1*>(info);
  HANDLE handle = nullptr;
  if (level == 1 && upgrade) handle = OpenWithRights(upgrade->pPrinterName, kAllAccess);
  if (!handle) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  EventPrinter opened(handle);
  opened.Query();
  BOOL result = FALSE;
  // Only the answer 1 lets the driver files be published; any other leaves the result FALSE but
  // still reaches the clean-up.
  if (EnsurePrinterInitialized(handle, 1, opened.info, opened.driver) == 1) {
    PrinterContext* context =
        CreateContextForMode(handle, handle, nullptr, kModeInterface, opened.info, opened.driver);
    if (context) {
      result = PublishDriverFiles(context) ? TRUE : FALSE;
      // Released before the EventPrinter closes the handle that the context was created with.
      ReleasePrinterContext(context);
    }
  }
  opened.Cleanup(kCleanupUpgrade);
  return result;
}
