/*
 * Carries out the spooler's DEVMODE conversions in two stages. ConvertDevmodeForSpooler goes
 * first; depending on the mode and its answer, the worker then builds a driver default or runs the
 * installation work for a printer's stored DEVMODE. Both follow-ups keep the printer in an
 * OpenedPrinter, whose destructor does the closing steps on success and failure alike. Both also
 * work under an InstallWorkScope, which they end before writing the install stamps. Some exits
 * succeed without stamps, because nothing was installed.
 */
#include "ui64/entry/convert_devmode.h"

#include <cstring>
#include <string_view>

#include "context/printer_context.h"
#include "description/desc_queries.h"
#include "foundation/alloc.h"
#include "foundation/locks.h"
#include "foundation/os_env.h"
#include "foundation/paths.h"
#include "foundation/print_notification.h"
#include "foundation/printer_facts.h"
#include "persistence/device_store.h"
#include "persistence/lists/user_lists.h"
#include "settings/defaults/devmode_defaults.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/devmode/devmode_versions.h"
#include "settings/item_store.h"
#include "settings/locks/setting_locks.h"
#include "tables/setting_ids.h"
#include "ui64/entry/context_variant.h"
#include "ui64/entry/settings_check.h"
#include "ui64/install/event_cleanup.h"
#include "ui64/install/first_use.h"
#include "ui64/install/install_data.h"
#include "ui64/install/server_relay.h"
#include "ui64/printer/job_credentials.h"
#include "ui64/printer/printer_services.h"
#include "ui64/session/context_services.h"
#include "ui64/session/devmode_sizes.h"

namespace {
constexpr WORD kKindDriverDefault = 0x1B00;
constexpr WORD kKindConversion = 0x300;
constexpr int kServerKindClient = 17;
constexpr DWORD kDsNameBytes = 260;
constexpr DWORD kSaveDeviceFlags = 0x80000004;
constexpr int kPropagateAll = 1;
// Install types of the stamps a conversion writes.
enum : int { kStampDefaults = 1, kStampUpgraded = 2, kStampDeployed = 3 };
enum : int { kIniShared = 0, kIniDeferred = 2 };

// The printer a conversion opened, with what it holds; the destructor runs the closing steps
// on every exit.
struct OpenedPrinter {
  // The struct owns these four. Null means not opened or not read yet, so a function can return at
  // any point and leave the release to the destructor.
  HANDLE printer = nullptr;
  PRINTER_INFO_2W* info = nullptr;
  DRIVER_INFO_3W* driver = nullptr;
  PrinterContext* context = nullptr;

  OpenedPrinter() = default;
  OpenedPrinter(const OpenedPrinter&) = delete;
  OpenedPrinter& operator=(const OpenedPrinter&) = delete;
  // The order counts: Cleanup still uses the handle, the printer information and the context, so
  // it comes first. The context was created from the handle and both information blocks and goes
  // before them; the handle is closed last.
  ~OpenedPrinter() {
    if (printer && IsVistaOrLater()) Cleanup();
    if (context) ReleasePrinterContext(context);
    FreeMem(info);
    FreeMem(driver);
    if (printer) ClosePrinter(printer);
  }

  // Only the success of the read picks the branch; the name that was read is not used. The context
  // may be null here, either because the exit came before one was created or because
  // BuildDriverDefault had already released it.
  void Cleanup() {
    BYTE name[kDsNameBytes];
    DWORD type = 0, needed = 0;
    if (GetPrinterDataExW(printer, u"DsSpooler", u"printerName", &type, name, sizeof name, &needed) !=
        ERROR_SUCCESS) {
      WaitGlobalMutex(context);
      CleanupForPrinterEvent(printer, info, 0, kCleanupConvert);
      ReleaseGlobalMutex(context);
    } else if (IsCsrQueue(printer, info)) {
      RunCsrQueueCleanup(printer, info);
    }
  }

  // Overwrites the handle, so a second Open needs a Close before it or the first handle leaks.
  bool Open(LPWSTR name, ACCESS_MASK access) {
    PRINTER_DEFAULTSW defaults = {nullptr, nullptr, access};
    return OpenPrinterW(name, &printer, &defaults) != FALSE;
  }
  // Lets the object be opened again with other access, without running the cleanup step. Both
  // members are nulled so that the destructor does not release them twice. The driver information
  // and context are left alone, so call this before they are filled.
  void Close() {
    FreeMem(info);
    info = nullptr;
    ClosePrinter(printer);
    printer = nullptr;
  }
};

// The printer's driver default into output, from a context for a connection or an installed
// batch printer with a default DEVMODE, else from the installation of the printer's data.
int BuildDriverDefault(LPWSTR printerName, DEVMODEW* output) {
  OpenedPrinter opened;
  if (!opened.Open(printerName, PRINTER_READ)) return 0;
  opened.info = static_cast<PRINTER_INFO_2W*>(QueryPrinterAlloc(opened.printer, 2));
  // Read access is enough to tell a connection from another queue. A queue that is no connection
  // is reopened with full access, and its information is read again because Close freed the first
  // block.
  if (opened.info && !IsConnectionQueueInfo(opened.info)) {
    opened.Close();
    if (!opened.Open(printerName, PRINTER_ALL_ACCESS)) return 0;
    opened.info = static_cast<PRINTER_INFO_2W*>(QueryPrinterAlloc(opened.printer, 2));
  }
  if (!opened.info) return 0;
  opened.driver = static_cast<DRIVER_INFO_3W*>(QueryDriverAlloc(opened.printer, 3));
  HANDLE printer = opened.printer;
  // Declared after opened and therefore destroyed before it: on an early return the depth is
  // lowered first, and the printer's closing steps run after that.
  InstallWorkScope installWork;
  // The short way: a connection qualifies at once, another queue only with both a finished batch
  // installation and a default DEVMODE. No stamps are written, and output must have room for
  // kDevmodeBytes.
  if (IsConnectionQueueInfo(opened.info) ||
      (IsBatchInstallDone(printer) && HasPrinterDefaultDevmode(printer))) {
    opened.context = CreateContextForKind(printer, printer, nullptr, kKindDriverDefault, kModeInterface,
                                          opened.info, opened.driver);
    if (!opened.context || !opened.context->settingsImage) return 0;
    ApplyAllDefaults(opened.context);
    std::memcpy(output, opened.context->settingsImage, kDevmodeBytes);
    return 1;
  }
  // No context exists yet, hence the null argument. The mutex is released before the result is
  // tested, so a failed installation does not leave it held.
  WaitGlobalMutex(nullptr);
  int installed = InstallPrinterData(printer, opened.info, opened.driver, kInstallDriverDefault, output);
  ReleaseGlobalMutex(nullptr);
  if (!installed) return 0;
  // Ended by hand so that the context created next no longer gets the data-folder mode from this
  // scope.
  installWork.End();
  int serverKind = 0;
  // The server's DEVMODE is optional: if the block cannot be allocated or the fetch fails, the
  // stamps are still written. A missing context or settings image, however, ends the whole build
  // with 0.
  if (auto* block = static_cast<BYTE*>(AllocMem(kDevmodeBytes))) {
    opened.context = CreateContextForKind(printer, printer, nullptr, kKindConversion, kModeInterface,
                                          opened.info, opened.driver);
    if (!opened.context || !opened.context->settingsImage) {
      FreeMem(block);
      return 0;
    }
    if (FetchServerDevmode(opened.context, block, &serverKind)) {
      int version = CompareDevmodeVersion(block);
      LONG size = kDevmodeBytes;
      auto* image = reinterpret_cast<DEVMODEW*>(opened.context->settingsImage);
      // An older server DEVMODE is converted into the context's image, its private part upgraded
      // and merged, and the result copied out. One that is neither older nor foreign is copied as
      // it came. A foreign one, or an older one that fails to convert, leaves output as
      // InstallPrinterData left it.
      if (version == kVersionOlder &&
          ConvertDevmodeForSpooler(printerName, reinterpret_cast<DEVMODEW*>(block), image, &size,
                                   CDM_CONVERT) == kConvertDone) {
        UpgradePrivateDevmode(block, opened.context);
        MergeDevmode(opened.context, nullptr, kMergeConvertedServerImage | kMergeSettings);
        std::memcpy(output, opened.context->settingsImage, kDevmodeBytes);
      } else if (version != kVersionOlder && version != kVersionForeign) {
        std::memcpy(output, block, kDevmodeBytes);
      }
    }
    ReleasePrinterContext(opened.context);
    // Nulled because the destructor would otherwise release the context a second time.
    opened.context = nullptr;
    FreeMem(block);
  }
  // The search respects case and matches anywhere in the name: "\\SRV\Client1" counts,
  // "\\SRV\client1" does not. A null name is replaced by an empty text because a string view must
  // not be built from null.
  bool client =
      std::u16string_view(printerName ? printerName : u"").find(u"\\Client") != std::u16string_view::npos ||
      serverKind == kServerKindClient;
  return WriteInstallStamps(printer, opened.info, opened.driver, kStampDefaults,
                            client ? kIniShared : kIniDeferred)
             ? 1
             : 0;
}

void SetWorkItemDefault(PrinterContext* context, WORD settingId) {
  SetItemValue(context, settingId, static_cast<INT_PTR>(DescItemDefault(settingId, context)));
}

// The context's image into the caller's output in the output's own form.
void CopyImageToOutput(PrinterContext* context, DEVMODEW* output) {
  if (output) CopyDevmodeAcrossVersions(context->settingsImage, reinterpret_cast<BYTE*>(output));
}

// Handles input from an older version. The image starts from the caller's converted output, the
// defaults are installed and the device items saved, then the private settings of input are
// upgraded and merged in. The finished image goes back to output.
int InstallOlderVersion(OpenedPrinter& opened, const DEVMODEW* input, DEVMODEW* output) {
  PrinterContext* context = opened.context;
  if (!IsConnectionQueueInfo(opened.info)) RefreshModelDatabase(context);
  // Output was already filled by the conversion in ConvertDevModeWorker, so here it is read as a
  // source; CopyImageToOutput writes it further down.
  if (output) CopyDevmodeToSize(reinterpret_cast<const BYTE*>(output), context->settingsImage);
  InstallDefaultSettings(context, kInstallDefaultsKeepCopies);
  EnsureWorkItemsLoaded(context);
  // Has to stand before SaveDeviceItems, or the save would store the item's previous value.
  SetWorkItemDefault(context, kSetting_wdmCustomFunc1);
  SaveDeviceItems(opened.printer, context, kStorageClassDevice, kSaveDeviceFlags);
  UpgradePrivateDevmode(reinterpret_cast<const BYTE*>(input), context);
  QueryPrintNotification(context, 1);
  MergeDevmode(context, nullptr, kMergeConvertedServerImage | kMergeSettings);
  RefreshUserLists(context, opened.printer);
  CopyImageToOutput(context, output);
  PropagatePrinterInformation(context, kPropagateAll);
  SecureSharedDataFolder(context);
  if (IsDefaultLocked(context)) ResetToDefaults(context);
  return kStampUpgraded;
}

// Nothing of the input needs upgrading here, so there is no output parameter: the copy made by
// ConvertDevmodeForSpooler stands as the caller's result.
int InstallCurrentVersion(OpenedPrinter& opened) {
  PrinterContext* context = opened.context;
  if (!IsConnectionQueueInfo(opened.info)) RefreshModelDatabase(context);
  InstallDefaultSettings(context, kInstallDefaultsKeepCopies);
  PropagatePrinterInformation(context, kPropagateAll);
  SetWorkItemDefault(context, kSetting_wdmCustomFunc1);
  SaveDeviceItems(opened.printer, context, kStorageClassDevice, kSaveDeviceFlags);
  SecureSharedDataFolder(context);
  return kStampUpgraded;
}

// The conversion of a printer's stored DEVMODE: installs the printer's data for the input's
// version, unless the printer was never set up for this model. 1 done.
int InstallForConversion(LPWSTR printerName, const DEVMODEW* input, DEVMODEW* output) {
  int version = CompareDevmodeVersion(reinterpret_cast<const BYTE*>(input));
  OpenedPrinter opened;
  if (!opened.Open(printerName, IsRemotePrinter(printerName) ? PRINTER_READ : PRINTER_ALL_ACCESS)) return 0;
  HANDLE printer = opened.printer;
  opened.info = static_cast<PRINTER_INFO_2W*>(QueryPrinterAlloc(printer, 2));
  opened.driver = static_cast<DRIVER_INFO_3W*>(QueryDriverAlloc(printer, 3));
  WCHAR iniPath[MAX_PATH];
  // A path without a file behind it means there is nothing to install: the conversion already in
  // output counts as success, with no context and no stamps. If no path can be built, the work
  // goes on.
  if (ExcIniFilePath(iniPath, nullptr, 0, printer) && GetFileAttributesW(iniPath) == INVALID_FILE_ATTRIBUTES)
    return 1;
  InstallWorkScope installWork;
  opened.context = CreateContextForKind(printer, printer, nullptr, kKindConversion, kModeInterface,
                                        opened.info, opened.driver);
  if (!opened.context || !opened.context->settingsImage) return 0;
  SyncJobCredentialDriverInfo(opened.context);
  PublishPrinterName(opened.context, opened.info);
  int stamp = 0;
  const WCHAR* name = opened.info ? opened.info->pPrinterName : printerName;
  // Deployment settings are tested before the version, so a printer that has them takes this
  // branch even when the input is older or foreign.
  if (HasDeploymentSettings(name) || HasDriverIniDeploymentSettings(name, printer)) {
    if (!InstallPrinterData(printer, opened.info, opened.driver, kInstallDeployment, output)) return 0;
    stamp = kStampDeployed;
  } else if (version == kVersionOlder) {
    stamp = InstallOlderVersion(opened, input, output);
  } else if (version == kVersionForeign) {
    if (!InstallPrinterData(printer, opened.info, opened.driver, kInstallConnection, output)) return 0;
    // Of a foreign DEVMODE nothing is merged here: the caller gets the context's image after all
    // defaults were applied to it.
    if (output) {
      ApplyAllDefaults(opened.context);
      QueryPrintNotification(opened.context, 0);
      CopyImageToOutput(opened.context, output);
    }
    stamp = kStampDefaults;
  } else {
    stamp = InstallCurrentVersion(opened);
  }
  installWork.End();
  return WriteInstallStamps(printer, opened.info, opened.driver, stamp, kIniShared) ? 1 : 0;
}
}  // namespace

int IsRemotePrinter(LPWSTR printerName) {
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_READ};
  if (!OpenPrinterW(printerName, &printer, &defaults)) return 0;
  auto* info = static_cast<PRINTER_INFO_2W*>(QueryPrinterAlloc(printer, 2));
  // The server name must be tested before FreeMem, as the text belongs to the information block.
  // The answer 0 covers a local printer and also one that could not be opened or queried.
  int remote = info && info->pServerName && info->pServerName[0] ? 1 : 0;
  FreeMem(info);
  ClosePrinter(printer);
  return remote;
}

int ConvertDevModeWorker(LPWSTR printerName, const DEVMODEW* input, DEVMODEW* output, LONG* needed,
                         DWORD mode) {
  // Runs for every mode, and a failure ends the call. The follow-ups need a matching pair: a
  // driver default that was not handled, or a conversion that was done. Other combinations return
  // the first answer unchanged.
  int core = ConvertDevmodeForSpooler(printerName, input, output, needed, mode);
  if (core == kConvertFailed) return 0;
  if (mode == CDM_DRIVER_DEFAULT && core == kConvertNotHandled)
    return BuildDriverDefault(printerName, output);
  if (mode == CDM_CONVERT && core == kConvertDone) return InstallForConversion(printerName, input, output);
  return core;
}
