#include "ui64/install/first_use.h"

#include "context/printer_context.h"
#include "context/template_context.h"
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/files.h"
#include "foundation/ini_access.h"
#include "foundation/languages.h"
#include "foundation/locks.h"
#include "foundation/model_record.h"
#include "foundation/os_env.h"
#include "foundation/path_text.h"
#include "foundation/paths.h"
#include "foundation/print_notification.h"
#include "foundation/printer_facts.h"
#include "foundation/wide_text.h"
#include "persistence/device_store.h"
#include "persistence/lists/section_group.h"
#include "persistence/settings_file.h"
#include "settings/devmode/devmode_versions.h"
#include "settings/item_store.h"
#include "settings/locks/setting_locks.h"
#include "ui64/install/data_folder.h"
#include "ui64/install/deployment.h"
#include "ui64/install/install_data.h"
#include "ui64/install/install_worker.h"
#include "ui64/install/installer_inis.h"
#include "ui64/install/publication.h"
#include "ui64/install/relay_session.h"
#include "ui64/printer/job_credentials.h"
#include "ui64/session/context_services.h"
#include "ui64/session/interface_accessors.h"
#include "ui64/session/interface_variants.h"
#include "winsub/clock.h"
#include "winsub/errors.h"
#include "winsub/profile.h"

namespace {
// Install stamps are local time as 14 digits; only those 14 take part in a comparison.
constexpr int kStampChars = 14;
constexpr DWORD kStampBufferChars = 32;
// The settings version of a language section without one (the installer's own read of the same
// key answers kIniMissing).
constexpr UINT kVersionMissing = 0xffff;
constexpr WORD kKindUserUpgrade = 0x300;
constexpr DWORD kPresetSectionChars = 61440;
constexpr DWORD kRenamedSectionChars = 30720;
constexpr DWORD kClientNameBytes = 520;
// CopyFileIfChanged: replace unless both files carry the same last-write time.
constexpr int kCopyUnlessSameTime = 2;
// The outcomes of CompareVersions as first-use choices.
enum : int { kChoiceDefaults = 0, kChoiceRefresh = 1, kChoiceReinstall = 2 };
constexpr int kAnyInstallType = -1;
constexpr DWORD kRenameDefaultsFlags = 16;
// The server kind of the relay's own server queue.
constexpr DWORD kRelayServerKind = 17;

// The printer's section in the settings INIs: the name from the information, else by handle.
bool SectionOf(HANDLE printer, const PRINTER_INFO_2W* info, WCHAR* section) {
  section[0] = 0;
  if (info)
    PrinterNameFromInfo(printer, section, kPrinterNameChars, info);
  else
    PrinterNameByHandle(printer, section, kPrinterNameChars);
  return section[0] != 0;
}

bool SettingsIni(HANDLE printer, const PRINTER_INFO_2W* info, int kind, WCHAR* path) {
  path[0] = 0;
  return ExcIniFilePathEx(path, 0, kind, printer, info) && path[0];
}

DWORD SettingsVersion() {
  return static_cast<DWORD>(ModelRecordNumber(GetTemplateContext(), kModelSlotSettingsFileVersion));
}

// Text comparison over the stamps' first 14 characters, as the stamps are written.
int CompareStamps(const WCHAR* a, const WCHAR* b) {
  for (int i = 0; i < kStampChars; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    if (!a[i]) return 0;
  }
  return 0;
}

// The directory part of a path without its last backslash; false when there is none.
bool DirectoryOf(const WCHAR* path, WCHAR* dst, size_t capacity) {
  const WCHAR* name = FileNamePart(path);
  if (!name || name == path || name[-1] != u'\\') return false;
  size_t length = static_cast<size_t>(name - path - 1);
  if (length + 1 > capacity) return false;
  for (size_t i = 0; i < length; ++i) dst[i] = path[i];
  dst[length] = 0;
  return true;
}

bool HasBackslash(const WCHAR* text) {
  for (; *text; ++text)
    if (*text == u'\\') return true;
  return false;
}

bool KeyPresent(const WCHAR* section, const WCHAR* key, const WCHAR* file) {
  WCHAR value[kStampBufferChars];
  return IniGetString(section, key, u"", value, kStampBufferChars, file) > 0;
}

// One list of the per-user INI whose paths CorrectTsUserIni moves out of the shared folder.
struct UserList {
  const WCHAR* countKey;
  const WCHAR* entryFormat;
  bool withSheetSections;  // presets carry "condition" and "disable" besides the printer's
};
constexpr UserList kPresetEntries = {u"Count", u"PresetList%d", true};
constexpr UserList kQualityEntries = {u"QualityCount", u"QualityList%d", false};

void CopySection(const WCHAR* section, const WCHAR* from, const WCHAR* to, WCHAR* buffer, DWORD chars) {
  buffer[0] = buffer[1] = 0;
  if (GetPrivateProfileSectionW(section, buffer, chars, from) && buffer[0])
    WritePrivateProfileSectionW(section, buffer, to);
}

// Moves one list's entries that point into the shared folder to the per-user data folder.
int CorrectList(HANDLE printer, const WCHAR* section, const WCHAR* userIni, const WCHAR* sharedFolder,
                const UserList& list, WCHAR* buffer) {
  UINT count = IniGetInt(section, list.countKey, 0, userIni);
  for (UINT n = 0; n < count; ++n) {
    WCHAR key[kStampBufferChars];
    WCHAR entry[MAX_PATH];
    wsprintfW(key, list.entryFormat, static_cast<int>(n));
    IniGetString(section, key, u"", entry, MAX_PATH, userIni);
    WCHAR folder[MAX_PATH];
    if (!entry[0] || !HasBackslash(entry) || !DirectoryOf(entry, folder, MAX_PATH))
      return kTsCorrectionIncomplete;
    if (WideEqualNoCase(folder, sharedFolder)) {
      WCHAR moved[MAX_PATH];
      PathInUserDataDirByHandle(moved, MAX_PATH, FileNamePart(entry), printer);
      if (!moved[0]) return kTsCorrectionFailed;
      IniPutString(section, key, moved, userIni);
      CopySection(section, entry, moved, buffer, kPresetSectionChars);
      if (list.withSheetSections) {
        CopySection(u"condition", entry, moved, buffer, kPresetSectionChars);
        CopySection(u"disable", entry, moved, buffer, kPresetSectionChars);
      }
    }
    WCHAR nameKey[kStampBufferChars];
    if (!WideCopy(nameKey, kStampBufferChars, key) || !WideAppend(nameKey, kStampBufferChars, u"Name") ||
        !KeyPresent(section, nameKey, userIni))
      return kTsCorrectionIncomplete;
  }
  return kTsCorrectionDone;
}

// Copies each listed settings file, with the list's extension, into the per-user data folder.
void CopyListFiles(HANDLE printer, const WCHAR* section, const WCHAR* sharedIni, const UserList& list,
                   bool presets) {
  UINT count = IniGetInt(section, list.countKey, 0, sharedIni);
  for (UINT n = 0; n < count; ++n) {
    WCHAR key[kStampBufferChars];
    WCHAR entry[MAX_PATH];
    wsprintfW(key, list.entryFormat, static_cast<int>(n));
    if (!IniGetString(section, key, u"", entry, MAX_PATH, sharedIni)) continue;
    WCHAR source[MAX_PATH];
    int made = presets ? MakeRsdFileName(source, entry, MAX_PATH) : MakeRsqFileName(source, entry, MAX_PATH);
    if (!made) continue;
    WCHAR target[MAX_PATH];
    PathInUserDataDirByHandle(target, MAX_PATH, FileNamePart(source), printer);
    if (target[0]) CopyFileIfChanged(target, source, kCopyUnlessSameTime);
  }
}

// The settings version of the language section; kVersionMissing when absent.
UINT ListsVersion(const WCHAR* iniPath, PrinterContext* context) {
  const WCHAR* language = CopyLanguageCode(context);
  if (!language) return kVersionMissing;
  return IniGetInt(language, u"RstVersion", kVersionMissing, iniPath);
}

// A locked default is put back after the defaults were installed again.
void ResetLockedDefault(PrinterContext* context) {
  if (IsLockInfoSet(context) && IsDefaultLocked(context)) ResetToDefaults(context);
}

// The version-driven refresh (choice 1) and the plain defaults (choice 0) of a user's INI.
void RefreshDefaults(PrinterContext* context, int choice) {
  InstallDefaultSettings(context, kInstallDefaultsKeepCopies);
  if (choice == kChoiceRefresh) RefreshUserLists(context, nullptr);
  PropagatePrinterInformation(context, kPropagateRstVersion);
  if (choice == kChoiceRefresh) ResetLockedDefault(context);
}

// The choice of UpgradeUserSettings for a refresh: -1 when a version is missing (no work).
int RefreshChoice(HANDLE printer, const PRINTER_INFO_2W* info, PrinterContext* context) {
  WCHAR userIni[MAX_PATH];
  WCHAR sharedIni[MAX_PATH];
  if (!SettingsIni(printer, info, 1, userIni) || !SettingsIni(printer, info, 0, sharedIni)) return -1;
  WaitGlobalMutex(nullptr);
  UINT user = ListsVersion(userIni, context);
  UINT shared = ListsVersion(sharedIni, context);
  ReleaseGlobalMutex(nullptr);
  if (user == kVersionMissing || shared == kVersionMissing) return -1;
  return CompareVersions(user, shared);
}

int DisposeWith(PrinterContext* context, int result) {
  DisposePrinterContext(context, kDisposeAtOnce);
  return result;
}

WCHAR* ClientDataFolderSection(HANDLE printer, WCHAR* section) {
  section[0] = 0;
  return PrinterNameByHandle(printer, section, kPrinterNameChars);
}

// Whether a read of the published name tells a renamed queue from its own: no name published
// yet, or one too long for any printer's, is another name; a value that could not be read says
// nothing, and a rename claimed from it would carry the settings over for no reason.
bool NameReadDecides(DWORD status) {
  return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND || status == ERROR_MORE_DATA;
}

// The settings INI and the installer INI of the data folder, gathered until the rename is done:
// each of their sections is written once, so that a large INI is replaced once and not once per
// key, and a rename killed before the end leaves them as they were (the next entry does it
// again, the old name being still published).
void GatherRenameInis(PrinterContext* context) {
  ContextWorkArea* area = context->workArea;
  WCHAR installerIni[MAX_PATH];
  BeginSectionGather(UserIniPathEx(context, area->printerInfo, area->driverInfo));
  if (PathInDataFolder(installerIni, MAX_PATH, kInstallerIniName, context)) BeginSectionGather(installerIni);
}

// The old name's section of the data folder's relay INI under the new name; false when it
// could not be stored (an old name without a section has nothing to carry).
bool CarryRelaySection(PrinterContext* context, const WCHAR* oldName, const WCHAR* newName) {
  WCHAR relayIni[MAX_PATH];
  if (!PathInDataFolder(relayIni, MAX_PATH, u"QV71N857.ini", context) || !relayIni[0]) return true;
  WCHAR* buffer = static_cast<WCHAR*>(AllocMem(kRenamedSectionChars * sizeof(WCHAR)));
  if (!buffer) return false;
  bool stored = true;
  if (GetPrivateProfileSectionW(oldName, buffer, kRenamedSectionChars, relayIni) && buffer[0])
    stored = WritePrivateProfileSectionW(newName, buffer, relayIni) != FALSE;
  FreeMem(buffer);
  return stored;
}

// Carries the settings of the queue's old name over to its new one, with the settings INI and
// the installer INI gathered; the context's flags stay pointed at the data folder meanwhile.
// False when a write outside the gathers failed.
bool CarryOverToNewName(PrinterContext* context, const WCHAR* oldName) {
  ContextWorkArea* area = context->workArea;
  DWORD mode = area->modeWord;
  area->modeWord = mode | kModeUserPathsInDataFolder;
  GatherRenameInis(context);
  CopyDriverIniUserDefaults(context, kCopyDeploymentKeys, nullptr);
  const WCHAR* newName = PrinterNameWithServer(context);
  bool stored = !oldName || !newName || CarryRelaySection(context, oldName, newName);
  ApplyDriverIniDefaultRst(kRenameDefaultsFlags, kAnyInstallType, context);
  RepairUserLists(context);
  if (newName) WriteInstallerDefaults(newName, context);
  area->modeWord = mode;
  return stored;
}

// The new name's record that its carry-over is stored while the name could not be published,
// kept in its section of the shared settings INI beside what was carried: the old name it came
// from, empty when none was published. A sheet that may not publish the new name finds it and
// carries nothing again: the carry-over stamps the installation anew, which would reinstall
// every terminal-server user's own settings (a standard user's chapter list among them) at each
// of their sheets.
constexpr WCHAR kCarriedFromKey[] = u"RenameCarriedFrom";
// Read back for a key that is not there: no printer's name is a lone backslash.
constexpr WCHAR kNotCarried[] = u"\\";

bool IsCarriedOver(const WCHAR* ini, const WCHAR* section, const WCHAR* oldName) {
  WCHAR from[kPrinterNameChars];
  IniGetString(section, kCarriedFromKey, kNotCarried, from, kPrinterNameChars, ini);
  return WideEqualNoCase(from, oldName ? oldName : u"");
}

// The carry-over and the install stamps, each INI section written once; true only when every
// write of them was stored.
bool CarryOverAndStamp(PrinterContext* context, const WCHAR* oldName, const WCHAR* ini) {
  bool carried = CarryOverToNewName(context, oldName);
  HANDLE printer = context->printerHandle;
  const PRINTER_INFO_2W* info = context->workArea->printerInfo;
  BeginSectionGather(ini);
  int stamped = WriteInstallStamps(printer, info, context->workArea->driverInfo, kStampTypeFirstUse,
                                   kStampSharedIniFirst);
  WaitGlobalMutex(context);
  int written = EndSectionGather();
  ReleaseGlobalMutex(context);
  return carried && stamped && written;
}

// KOLTPrinterName and DriverName for the new name; an application's sheet may only use the
// queue, so the names go through a full-access handle when one is allowed. True when the new
// name was published.
bool PublishNewName(PrinterContext* context, const PRINTER_INFO_2W* info) {
  HANDLE printer = context->printerHandle;
  if (PublishPrinterName(context, info) && PublishDriverNameValue(printer, info)) return true;
  HANDLE full = OpenPrinterFullAccess(printer);
  if (!full) return false;
  const WCHAR* name = info ? info->pPrinterName : nullptr;
  bool published =
      name && WritePrinterDataTyped(full, name, static_cast<DWORD>((WideLength(name) + 1) * sizeof(WCHAR)),
                                    REG_SZ, u"KOLTPrinterName");
  PublishDriverNameValue(full, info);
  ClosePrinter(full);
  return published;
}
}  // namespace

const WCHAR* ModelVersion(WCHAR* buffer) {
  return ModelRecordWide(GetTemplateContext(), kModelSlotDescriptionVersion, buffer, kModelVersionChars);
}

int WriteInstallStamps(HANDLE printer, const PRINTER_INFO_2W* printerInfo, const DRIVER_INFO_3W* driverInfo,
                       int installType, int iniKind) {
  if (!IsTerminalServicesCachedEx(printer, driverInfo)) return 1;
  SYSTEMTIME now = {};
  GetLocalTime(&now);
  WCHAR stamp[kStampBufferChars];
  wsprintfW(stamp, u"%04d%02d%02d%02d%02d%02d", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
            now.wSecond);
  WCHAR path[MAX_PATH];
  WCHAR section[kPrinterNameChars];
  WCHAR version[kModelVersionChars];
  if (!SettingsIni(printer, printerInfo, iniKind == kStampUserIni ? 1 : 0, path)) return 0;
  if (!SectionOf(printer, printerInfo, section) || !ModelVersion(version)) return 0;
  WCHAR type[kStampBufferChars];
  wsprintfW(type, u"%u", static_cast<unsigned>(installType & 0xffff));
  // DrvInstTime is what the next entry compares, so it goes last: a write cut short before it
  // leaves the user's installation to be done again rather than stamped without its version.
  WaitGlobalMutex(nullptr);
  bool written =
      IniPutString(section, u"DrvInstType", type, path) &&
      IniPutString(section, u"DrvInstVersion", version, path) &&
      (iniKind != kStampSharedIniFirst || IniPutString(section, u"DrvFirstInstTime", stamp, path)) &&
      IniPutString(section, u"DrvInstTime", stamp, path);
  ReleaseGlobalMutex(nullptr);
  return written ? 1 : 0;
}

int GetUserInstallKind(HANDLE printer, WORD* kind, const PRINTER_INFO_2W* printerInfo) {
  if (kind) *kind = kUserInstallNone;
  WCHAR userIni[MAX_PATH];
  WCHAR sharedIni[MAX_PATH];
  WCHAR section[kPrinterNameChars];
  if (!kind || !SettingsIni(printer, printerInfo, 1, userIni)) return 0;
  if (!FileExists(userIni)) {
    *kind = kUserInstallNew;
    return 1;
  }
  if (!SettingsIni(printer, printerInfo, 0, sharedIni) || !SectionOf(printer, printerInfo, section)) return 0;
  WCHAR userTime[kStampBufferChars];
  WCHAR firstTime[kStampBufferChars];
  WCHAR sharedTime[kStampBufferChars];
  WaitGlobalMutex(nullptr);
  IniGetString(section, u"DrvInstTime", u"", userTime, kStampBufferChars, userIni);
  IniGetString(section, u"DrvFirstInstTime", u"", firstTime, kStampBufferChars, sharedIni);
  IniGetString(section, u"DrvInstTime", u"", sharedTime, kStampBufferChars, sharedIni);
  ReleaseGlobalMutex(nullptr);
  if (!userTime[0] || CompareStamps(userTime, firstTime) < 0)
    *kind = kUserInstallNew;
  else if (!sharedTime[0] || CompareStamps(sharedTime, userTime) <= 0)
    *kind = kUserInstallNone;
  else
    *kind = IsAdminChangeSet(printer, nullptr) ? kUserInstallAdminChange : kUserInstallRefresh;
  return 1;
}

int GetTsIniCorrectionState(HANDLE printer, const PRINTER_INFO_2W* printerInfo) {
  if (!printerInfo) return kTsCorrectionDone;
  WCHAR userIni[MAX_PATH];
  WCHAR section[kPrinterNameChars];
  if (!SettingsIni(printer, printerInfo, 1, userIni) || !SectionOf(printer, printerInfo, section))
    return kTsCorrectionFailed;
  if (!FileExists(userIni)) return kTsCorrectionIncomplete;
  if (KeyPresent(section, u"TSIniCorrectDone", userIni)) return kTsCorrectionDone;
  return KeyPresent(section, u"Count", userIni) ? kTsCorrectionNeeded : kTsCorrectionIncomplete;
}

int CorrectTsUserIni(HANDLE printer, const PRINTER_INFO_2W* printerInfo) {
  WCHAR userIni[MAX_PATH];
  WCHAR sharedIni[MAX_PATH];
  WCHAR section[kPrinterNameChars];
  if (!SettingsIni(printer, printerInfo, 1, userIni) || !SettingsIni(printer, printerInfo, 0, sharedIni) ||
      !SectionOf(printer, printerInfo, section))
    return kTsCorrectionFailed;
  WCHAR sharedFolder[MAX_PATH];
  if (!DirectoryOf(sharedIni, sharedFolder, MAX_PATH)) return kTsCorrectionIncomplete;
  WCHAR* buffer = static_cast<WCHAR*>(AllocMem(kPresetSectionChars * sizeof(WCHAR)));
  if (!buffer) return kTsCorrectionFailed;
  int state = CorrectList(printer, section, userIni, sharedFolder, kPresetEntries, buffer);
  if (state == kTsCorrectionDone)
    state = CorrectList(printer, section, userIni, sharedFolder, kQualityEntries, buffer);
  FreeMem(buffer);
  if (state != kTsCorrectionDone) return state;
  if (!SetUserJobFolders(printer)) return kTsCorrectionIncomplete;
  IniPutString(section, u"TSIniCorrectDone", u"1", userIni);
  return kTsCorrectionDone;
}

int PrepareUserDataFolder(HANDLE printer, const PRINTER_INFO_2W* printerInfo) {
  WCHAR userIni[MAX_PATH];
  WCHAR folder[MAX_PATH];
  if (!ExcIniFilePath(userIni, nullptr, 1, printer) || !DirectoryOf(userIni, folder, MAX_PATH) ||
      !CreateDirectoryIfMissing(folder))
    return 0;
  WCHAR sharedIni[MAX_PATH];
  WCHAR section[kPrinterNameChars];
  if (!ExcIniFilePath(sharedIni, nullptr, 0, printer) || !SectionOf(printer, printerInfo, section)) return 1;
  WaitGlobalMutex(nullptr);
  CopyListFiles(printer, section, sharedIni, kPresetEntries, true);
  CopyListFiles(printer, section, sharedIni, kQualityEntries, false);
  ReleaseGlobalMutex(nullptr);
  return 1;
}

int UpgradeUserSettings(HANDLE printer, const PRINTER_INFO_2W* printerInfo, int eventKind) {
  PrinterContext* context =
      CreateContextForKind(printer, printer, nullptr, kKindUserUpgrade, kModeInterface, printerInfo, nullptr);
  if (!context) return 0;
  int choice = kChoiceReinstall;
  if (eventKind != kUserInstallNew && eventKind != kUserInstallAdminChange) {
    choice = RefreshChoice(printer, printerInfo, context);
    if (choice < 0) return DisposeWith(context, 1);
  }
  SyncJobCredentialDriverInfo(context);
  QueryPrintNotification(context, 1);
  if (choice == kChoiceReinstall) {
    if (!InstallPrinterData(printer, printerInfo, nullptr, kInstallUserReinstall, nullptr))
      return DisposeWith(context, 0);
    PropagatePrinterInformationEx(context, kPropagateLists, kPropagateToUserIni);
  } else {
    RefreshDefaults(context, choice);
  }
  SetUserJobFolders(printer);
  if (!WriteInstallStamps(printer, printerInfo, nullptr, kStampTypeFirstUse, kStampUserIni))
    return DisposeWith(context, 0);
  SecureSharedDataFolder(context);
  return DisposeWith(context, 1);
}

int SyncClientDataFolder(HANDLE printer, const PRINTER_INFO_2W* printerInfo) {
  if (!printerInfo || !printerInfo->pServerName) return 1;
  WCHAR folder[MAX_PATH];
  int resolved = ResolveDataFolderEx(printer, u"_KOLTDirectoryClient", folder, MAX_PATH, printerInfo);
  if (resolved < 0) return 0;
  if (resolved == 0) return 1;
  return UpgradeClientDataFolder(printer, printerInfo);
}

int UpgradeClientDataFolder(HANDLE printer, const PRINTER_INFO_2W* printerInfo) {
  WCHAR iniPath[MAX_PATH];
  WCHAR section[kPrinterNameChars];
  if (!ExcIniFilePath(iniPath, nullptr, 0, printer) || !ClientDataFolderSection(printer, section)[0])
    return 0;
  PrinterContext* context =
      CreateContextForKind(printer, printer, nullptr, kKindUserUpgrade, kModeInterface, printerInfo, nullptr);
  if (!context) return 0;
  UINT stored = ListsVersion(iniPath, context);
  int choice = stored == kVersionMissing ? kChoiceReinstall : CompareVersions(stored, SettingsVersion());
  if (choice == kChoiceReinstall) {
    DisposePrinterContext(context, kDisposeAtOnce);
    if (!InstallPrinterData(printer, printerInfo, nullptr, kInstallInitialize, nullptr)) return 0;
    context = CreateContextForKind(printer, printer, nullptr, kKindUserUpgrade, kModeInterface, printerInfo,
                                   nullptr);
    if (!context) return 0;
    SyncJobCredentialDriverInfo(context);
  } else {
    WCHAR installed[kModelVersionChars];
    WCHAR model[kModelVersionChars];
    IniGetString(section, u"DrvInstVersion", u"", installed, kModelVersionChars, iniPath);
    if (choice == kChoiceDefaults && ModelVersion(model) && WideEqualNoCase(installed, model))
      return DisposeWith(context, 1);
    SyncJobCredentialDriverInfo(context);
    RefreshDefaults(context, choice);
  }
  WCHAR version[kStampBufferChars];
  WCHAR model[kModelVersionChars];
  wsprintfW(version, u"%u", static_cast<unsigned>(SettingsVersion()));
  const WCHAR* language = CopyLanguageCode(context);
  if (language) IniPutString(language, u"RstVersion", version, iniPath);
  if (ModelVersion(model)) IniPutString(section, u"DrvInstVersion", model, iniPath);
  SecureSharedDataFolder(context);
  return DisposeWith(context, 1);
}

int HasClientName(HANDLE printer) {
  BYTE value[kClientNameBytes + sizeof(WCHAR)] = {};
  DWORD type = 0;
  DWORD needed = 0;
  WCHAR name[] = u"ClientName";
  if (GetPrinterDataW(printer, name, &type, value, kClientNameBytes, &needed) != ERROR_SUCCESS) return 0;
  return needed >= sizeof(WCHAR) && (value[0] || value[1]) ? 1 : 0;
}

int IsPrinterRenamed(HANDLE printer, const PRINTER_INFO_2W* printerInfo) {
  if (!printerInfo || !printerInfo->pPrinterName || printerInfo->pServerName) return 0;
  if (HasClientName(printer) || IsRelayServerQueue(printer, printerInfo->pPrinterName)) return 0;
  WCHAR published[kPrinterNameChars] = {};
  DWORD read = ReadPublishedPrinterNameStatus(printer, published);
  if (!NameReadDecides(read)) return 0;
  return read == ERROR_SUCCESS && WideEqualNoCase(published, printerInfo->pPrinterName) ? 0 : 1;
}

int HandlePrinterRename(PrinterContext* context) {
  if (!context || !context->workArea) return 0;
  HANDLE printer = context->printerHandle;
  if (IsConnectionQueue(context) || HasClientName(printer)) return 0;
  const WCHAR* current = PrinterNameWithServer(context);
  if (!current || IsRelayServerQueue(printer, current)) return 0;
  WCHAR published[kPrinterNameChars] = {};
  WaitGlobalMutex(context);
  DWORD status = ReadPublishedPrinterNameStatus(printer, published);
  ReleaseGlobalMutex(context);
  bool read = status == ERROR_SUCCESS;
  if (!NameReadDecides(status) || (read && WideEqualNoCase(published, current))) return 0;
  const WCHAR* oldName = read ? published : nullptr;
  const PRINTER_INFO_2W* info = context->workArea->printerInfo;
  WCHAR sharedIni[MAX_PATH];
  WCHAR section[kPrinterNameChars];
  if (!SettingsIni(printer, info, 0, sharedIni) || !SectionOf(printer, info, section)) return 0;
  // The name is published only after the carried settings and the stamps are stored: unpublished,
  // the old name makes the next sheet carry everything over again.
  if (IsCarriedOver(sharedIni, section, oldName)) {
    // Published at last, the record has done its work.
    if (PublishNewName(context, info)) IniPutString(section, kCarriedFromKey, nullptr, sharedIni);
    return 1;
  }
  if (!CarryOverAndStamp(context, oldName, sharedIni)) return 0;
  // Written only where the name could not be published: the carry-over's own sections stay
  // one write each. A record that could not be written makes the next sheet carry over again.
  if (!PublishNewName(context, info))
    IniPutString(section, kCarriedFromKey, oldName ? oldName : u"", sharedIni);
  return 1;
}

int IsRelayServerQueue(HANDLE printer, const WCHAR* printerName) {
  DWORD kind = 0;
  return QueryServerKindByName(printer, printerName, &kind) && kind == kRelayServerKind ? 1 : 0;
}
