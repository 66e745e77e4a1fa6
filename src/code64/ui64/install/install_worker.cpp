#include "ui64/install/install_worker.h"

#include <cstring>

#include "bus/module_bus.h"
#include "context/printer_context.h"
#include "description/desc_queries.h"
#include "device/bidi_state.h"
#include "foundation/context_records.h"
#include "foundation/ini_access.h"
#include "foundation/locks.h"
#include "foundation/model_record.h"
#include "foundation/paths.h"
#include "foundation/print_notification.h"
#include "foundation/printer_facts.h"
#include "foundation/registry_values.h"
#include "foundation/trace.h"
#include "foundation/wide_text.h"
#include "persistence/device_store.h"
#include "plugins/job_credential_binding.h"
#include "settings/defaults/devmode_defaults.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/devmode/environment_setters.h"
#include "settings/item_store.h"
#include "settings/locks/locked_values.h"
#include "settings/locks/setting_locks.h"
#include "tables/setting_ids.h"
#include "ui64/install/data_folder.h"
#include "ui64/install/deployment.h"
#include "ui64/install/install_data.h"
#include "ui64/install/installer_defaults.h"
#include "ui64/install/installer_inis.h"
#include "ui64/install/publication.h"
#include "ui64/install/server_relay.h"
#include "ui64/printer/job_credentials.h"
#include "ui64/session/context_services.h"
#include "ui64/session/interface_accessors.h"

namespace {
// Context kinds of the worker (the low byte the kind; 0x300 no mutex or administrator check of
// its own, the worker's callers and steps take them; 0x400 loads the stored device settings).
constexpr WORD kKindInstall = 0x301;
constexpr WORD kKindInstallConnection = 0x303;
constexpr WORD kKindInstallStored = 0x701;
constexpr DWORD kRegistryPathBytes = 2050;
// Job-credential masks: the job values handed over at installation; the values read back for
// an initialised printer; every secret with the user code, emptied in the context.
constexpr DWORD kCredentialInstallValues = 0x700;
constexpr DWORD kCredentialInitializeValues = 158;
constexpr DWORD kCredentialAllSecrets = 14495;
// The relayed configuration's build feature.
constexpr DWORD kFeatureServerRelay = 7;
constexpr int kRelayConnected = 1;
constexpr int kFreeSizesInstall = 1;

// One call of the worker: the caller's arguments and the flags its type carries.
struct InstallRun {
  HANDLE printer;
  const PRINTER_INFO_2W* info;
  const DRIVER_INFO_3W* driver;
  DEVMODEW* output;
  int givenType;  // as the caller passed it (types 6 and 7 included)
  int type;       // as handled: 0, 1 or 2
  bool userReinstall;
  bool connectionFirstUse;
  bool packInstall;
  bool deploymentImported;  // the deployment's default file was imported (and recorded)
  PrinterContext* context;
  WCHAR name[kPrinterNameChars];  // the printer's section in the deployment and user INIs
};

// A name for a trace line: its ASCII characters, '?' for the others.
const char* TraceName(const WCHAR* name, char* buffer, size_t capacity) {
  size_t i = 0;
  for (; name && name[i] && i + 1 < capacity; ++i)
    buffer[i] = name[i] < 0x80 ? static_cast<char>(name[i]) : '?';
  buffer[i] = 0;
  return buffer;
}

bool IsLocalInstall(const InstallRun& run) {
  return run.type == kInstallDriverDefault || run.type == kInstallConnection;
}

bool IsInitializeOnly(const InstallRun& run) { return run.type == kInstallInitialize && !run.userReinstall; }

bool IsConnection(const InstallRun& run) {
  return run.info ? IsConnectionQueueInfo(run.info) != 0 : IsConnectionQueue(run.context) != 0;
}

WORD ContextKindFor(int givenType) {
  if (givenType == kInstallConnection) return kKindInstallConnection;
  if (givenType == kInstallDeployment) return kKindInstallStored;
  return kKindInstall;
}

int HandledType(int givenType) {
  if (givenType == kInstallDeployment) return kInstallDriverDefault;
  if (givenType == kInstallUserReinstall || givenType == kInstallConnectionFirstUse)
    return kInstallInitialize;
  return givenType;
}

// A data folder configured for the printer (type 2) or the machine (type 0) replaces the
// default one, which goes when a custom function asks for it.
void RemoveReplacedDataFolder(InstallRun& run) {
  PrinterContext* context = run.context;
  if (!GetItemValue(context, kSetting_wdmCustomFunc1) && !GetItemValue(context, kSetting_rdmHidden2Func7))
    return;
  WCHAR folder[kRegistryPathBytes / sizeof(WCHAR)];
  bool configured = false;
  if (IsInitializeOnly(run))
    configured = ResolveDataFolderEx(run.printer, u"_KOLTDirectoryClient", folder, MAX_PATH, run.info) == 1;
  else if (run.type == kInstallDriverDefault)
    configured = ReadDriverRegistryValue(u"_KOLTDirectory", folder, kRegistryPathBytes) != 0;
  if (configured) RemoveDefaultDataFolder(run.printer, 0);
}

// The custom-function items back to their description default, stored in printer data.
void ResetCustomFunctions(InstallRun& run) {
  PrinterContext* context = run.context;
  SetItemValue(context, kSetting_wdmCustomFunc1,
               static_cast<INT_PTR>(DescItemDefault(kSetting_wdmCustomFunc1, context)));
  SaveDeviceItems(run.printer, context, kStorageClassDevice, kSaveCustomFunctions);
}

// The deployment's default settings file, else the driver directory's; a deployment that did
// not apply leaves the printer without the pack-install mark.
void ImportDefaults(InstallRun& run) {
  PrinterContext* context = run.context;
  run.deploymentImported = ImportDeploymentDefaults(context) != 0;
  if (run.deploymentImported && ImportDeploymentIni(0, context, run.userReinstall ? 1 : 0)) return;
  ApplyDriverIniDefaultRst(0, run.givenType, context);
  run.packInstall = false;
}

void MarkUserIni(InstallRun& run) {
  PrinterContext* context = run.context;
  const WCHAR* iniPath = UserIniPath(context);
  const WCHAR* section = PrinterNameWithServer(context);
  if (!iniPath || !iniPath[0] || !section) return;
  if (run.packInstall) IniPutString(section, u"PackInstallDone", u"1", iniPath);
  WCHAR version[MAX_PATH];
  if (IsInitializeOnly(run) && ModelRecordWide(context, kModelSlotDescriptionVersion, version, MAX_PATH))
    IniPutString(section, u"DrvInstVersion", version, iniPath);
}

// A local queue is registered in the model database; an initialised printer only when a module
// asks for it.
void RegisterModel(InstallRun& run) {
  PrinterContext* context = run.context;
  if (IsLocalInstall(run)) {
    if (!IsConnection(run)) RegisterModelDatabase(context);
    return;
  }
  if (run.type != kInstallInitialize) return;
  InstallKindEventParams params = {static_cast<uint64_t>(run.givenType), 0};
  BroadcastModuleEvent(context, kModuleEventInstallKind, &params);
  if (params.answer == 1) RegisterModelDatabase(context);
}

void InstallDefaultsStep(InstallRun& run) {
  PrinterContext* context = run.context;
  if (!InstallDefaultSettings(context, 0)) return;
  NotifyJobCredentialIfEnabled(context);
  WriteJobCredentialsIfEnabled(context, kCredentialInstallValues);
  if (IsInitializeOnly(run)) {
    OpenJobCredentialSessionIfEnabled(context);
    JobCredentialOp400Guarded(context, kCredentialInitializeValues);
    CloseJobCredentialSessionIfEnabled(context);
  }
  // The deployment INI is read, applied and consumed as one group under the global mutex: an
  // installation in another process (the first-use gate does not hold the mutex across this
  // worker) must not see a key half consumed, such as the network key overwritten before it
  // goes, and take the section for a deployment of its own.
  WaitGlobalMutex(nullptr);
  bool session = DeploymentSectionHasSettings(context) != 0;
  if (session) OpenJobCredentialSessionIfEnabled(context);
  ImportDefaults(run);
  CopyDriverIniUserDefaults(context, 0, nullptr);
  MarkUserIni(run);
  // The default file's key goes only after the pack-install mark: an installation cut short
  // before the mark finds the key again and marks the printer as the whole one would.
  if (run.deploymentImported) ConsumeDeploymentDefaultRst(context);
  RegisterModel(run);
  if (session) CloseJobCredentialSessionIfEnabled(context);
  ReleaseGlobalMutex(nullptr);
}

// A locked default takes the current settings as the default image, stored for the printer.
void StoreLockedDefault(InstallRun& run) {
  PrinterContext* context = run.context;
  BYTE* defaults = context->workArea->defaultImage;
  if (!IsLockInfoSet(context) || !IsDefaultLocked(context) || !defaults) return;
  std::memcpy(defaults, context->settingsImage, kSettingsImageBytes);
  SaveLockDefaultData(run.printer, context);
}

void LocalInstallStep(InstallRun& run) {
  PrinterContext* context = run.context;
  QueryPrintNotification(context, 0);
  RefreshProviderUserCode(context);
  ClearJobCredentialItemsIfEnabled(context, kCredentialAllSecrets);
  if (TestFeatureBit(kFeatureServerRelay)) {
    if (GetRelayConnectionState(context) == kRelayConnected)
      SaveFontListsFromImage(run.printer, context);
    else
      SaveDeviceSettingsImageFonts(run.printer, context);
  }
  StoreLockedDefault(run);
  PublishDriverFiles(context);
  WritePrinterDataBidiFlag(context, 0);
  WritePrinterBidiExFlag(run.printer, 0);
  WritePrinterDataBidiFunc(context, 0);
}

// A new connection takes its server's configuration once; a later initialisation of a relayed
// connection only makes the server forget what it kept for the queue.
void RelayAtInstall(InstallRun& run) {
  if (run.type == kInstallConnection) {
    AcquireDeviceInfoAtInstall(static_cast<int>(kRelayFeatureZt), 0, run.context);
    return;
  }
  if (run.type == kInstallInitialize && !run.connectionFirstUse &&
      GetRelayConnectionState(run.context) == kRelayConnected)
    ClearServerSavedInformation(run.context);
}

// An initialised client connection takes the server's locks as they are in printer data.
void LoadConnectionLocks(InstallRun& run) {
  PrinterContext* context = run.context;
  if (!IsInitializeOnly(run) || !IsConnection(run)) return;
  LoadLockGroup(run.printer, context, FindItemById(context, kSetting_rdmLock000InfoBitDefault), 0, nullptr);
  LoadLockGroup(run.printer, context, FindItemById(context, kSetting_rdmLock001InfoBitColor), 0, nullptr);
  if (OptionItem* item = FindItemById(context, kSetting_rdmLockDstResolutionBoth))
    ReadItemFromPrinterData(run.printer, context, item, 0, nullptr);
  LoadLockedValues(run.printer, context);
  BroadcastModuleEvent(context, kModuleEventBeforeLocksChanged, nullptr);
  BroadcastModuleEvent(context, kModuleEventLocksChanged, nullptr);
}

void CopyDefaultImage(InstallRun& run) {
  if (run.type != kInstallDriverDefault || !run.output) return;
  InitEnvironmentItems(run.context);
  std::memcpy(run.output, run.context->settingsImage, kDevmodeBytes);
}

void RunSteps(InstallRun& run) {
  PrinterContext* context = run.context;
  char name[kPrinterNameChars];
  KOLT_TRACE("install", "%s: steps of type %d", TraceName(run.name, name, sizeof name), run.type);
  ApplyDriverIniDirectories(run.printer, run.name, context, run.info);
  ApplyDeploymentDirectories(run.printer, run.name, run.info);
  CreateSharedDataFolder(run.printer);
  ResetCustomFunctions(run);
  RemoveReplacedDataFolder(run);
  // Read under the global mutex for the same reason as the import below.
  WaitGlobalMutex(nullptr);
  run.packInstall = HasDeploymentSettings(run.name) != 0;
  ReleaseGlobalMutex(nullptr);
  RunExpandFilePrograms(context);
  SetOsKindNt5(context);
  if (run.type != kInstallInitialize) PublishHelpFileName(context);
  ApplyInstallerDefaults(run.name, context);
  PropagatePrinterInformation(context, kPropagateLists);
  if (run.type != kInstallInitialize) {
    PublishPrinterName(context, run.info);
    PublishDriverNameValue(run.printer, run.info);
    PublishDefaultFontTable(run.printer, context);
  }
  ClearUserBidiSettings(context);
  InstallDefaultsStep(run);
  RepairUserLists(context);
  BroadcastModuleEvent(context, kModuleEventInstalledPrinterData, nullptr);
  if (IsLocalInstall(run)) LocalInstallStep(run);
  if (!run.userReinstall) PublishLogFileName(run.type != kInstallInitialize ? 1 : 0, context);
  CopyDefaultImage(run);
  SecureSharedDataFolder(context);
  if (!run.userReinstall && TestFeatureBit(kFeatureServerRelay)) RelayAtInstall(run);
  LoadConnectionLocks(run);
  KOLT_TRACE("install", "%s: done (deployment %d, local %d, user reinstall %d)",
             TraceName(run.name, name, sizeof name), run.packInstall ? 1 : 0, IsLocalInstall(run) ? 1 : 0,
             run.userReinstall ? 1 : 0);
}
}  // namespace

int InstallPrinterData(HANDLE printer, const PRINTER_INFO_2W* printerInfo, const DRIVER_INFO_3W* driverInfo,
                       int type, DEVMODEW* output) {
  PrinterContext* context = CreateContextForKind(printer, printer, nullptr, ContextKindFor(type),
                                                 kModeInterface, printerInfo, driverInfo);
  bool usable = context && context->settingsImage && context->workArea;
  KOLT_TRACE("install", "type %d: %s", type, usable ? "context made" : "no context, nothing installed");
  if (!context) return 0;
  if (!usable) {
    DisposePrinterContext(context, kDisposeAtOnce);
    return 0;
  }
  InstallRun run = {};
  run.printer = printer;
  run.info = printerInfo;
  run.driver = driverInfo;
  run.output = output;
  run.givenType = type;
  run.type = HandledType(type);
  run.userReinstall = type == kInstallUserReinstall;
  run.connectionFirstUse = type == kInstallConnectionFirstUse;
  run.context = context;
  const WCHAR* name =
      printerInfo && printerInfo->pPrinterName ? printerInfo->pPrinterName : PrinterNameWithServer(context);
  WideCopyCut(run.name, kPrinterNameChars, name ? name : u"");
  RunSteps(run);
  DisposePrinterContext(context, kDisposeAtOnce);
  return 1;
}

int PropagatePrinterInformation(PrinterContext* context, int kind) {
  return PropagatePrinterInformationEx(context, kind, kPropagateToSharedIni);
}

int PropagatePrinterInformationEx(PrinterContext* context, int kind, int target) {
  if (!context || !context->workArea) return 1;
  WaitGlobalMutex(context);
  const PRINTER_INFO_2W* info = context->workArea->printerInfo;
  const DRIVER_INFO_3W* driver = context->workArea->driverInfo;
  WCHAR name[MAX_PATH];
  WCHAR source[MAX_PATH] = {};
  WCHAR shared[MAX_PATH] = {};
  if (ModelRecordWide(context, kModelSlotDriverIniName, name, MAX_PATH))
    PathInDriverDirEx(source, MAX_PATH, name, context->printerHandle, driver);
  const WCHAR* targetPath = shared;
  if (target == kPropagateToUserIni)
    targetPath = UserIniPathEx(context, info, driver);
  else if (ModelRecordWide(context, kModelSlotUserIniName, name, MAX_PATH))
    PathInDataFolderEx(shared, MAX_PATH, name, context, info);
  if (targetPath && targetPath[0] && source[0]) {
    if (kind == kPropagateRstVersion)
      CopyRstVersionKey(targetPath, source, context);
    else
      CopyPrinterListsFromDriverIni(targetPath, source, context, info);
    CopyPrinterInformationKey(nullptr, targetPath, source);
    CopyDefaultFreeSizes(targetPath, source, context, driver, kFreeSizesInstall);
  }
  ReleaseGlobalMutex(context);
  return 1;
}
