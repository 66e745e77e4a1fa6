// The server relay of a connection: the relay DLL is bound for each call, asked for the server
// kind, connected, and made to download the server's device-result INI, the user's INI and the
// settings files its lists name into a client folder below the data folder; the device values
// are mirrored into local printer data. The first document sheet afterwards merges the lists.
#include "ui64/install/server_relay.h"

#include "device/bidi_state.h"
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/files.h"
#include "foundation/ini_access.h"
#include "foundation/languages.h"
#include "foundation/model_record.h"
#include "foundation/paths.h"
#include "foundation/text_convert.h"
#include "foundation/wide_text.h"
#include "persistence/device_store.h"
#include "persistence/lists/list_sections.h"
#include "persistence/lists/user_lists.h"
#include "settings/item_store.h"
#include "tables/shared_tables.h"
#include "ui64/install/data_folder.h"
#include "ui64/install/relay_session.h"
#include "ui64/module_calls/preset_calls.h"
#include "winsub/files.h"

namespace {
// The selectors of the device configuration's acquisition at installation (each a build-feature
// bit).
constexpr int kAcquireFullRelay = 7;
constexpr int kAcquireLightRelay = 0;
constexpr DWORD kPath = MAX_PATH;
constexpr DWORD kServerNameBytes = kRelayNameChars * sizeof(WCHAR);
constexpr WCHAR kTableFileName[] = u"QV71N857.ini";
constexpr WCHAR kSystemDriveSource[] = u"%SystemDrive%\\_kolt\\";
constexpr WCHAR kSystemRootSource[] = u"%SystemRoot%\\";
constexpr WCHAR kSystemDrivePrefix[] = u"%SYSTEMDRIVE%";
constexpr WCHAR kDriverPrefix[] = u"%Driver%";
constexpr WCHAR kLightFolder[] = u"kolt";
constexpr WCHAR kDuveloSection[] = u"duvelo";
constexpr WCHAR kDuveloFlag[] = u"DuveloFlg";
constexpr char kConverterExport[] = "DrvConvertDevMode";
// The interface DLL's file: the relay sibling's name with this character at this position.
constexpr int kConverterMarkIndex = 6;
constexpr WCHAR kConverterMark = u'1';
// Client systems above this major version find the sources below the system drive; older ones,
// either platform, below the system root.
constexpr DWORD kSystemDriveMajor = 4;
// The most entries of one list the relay walks, whatever its count says.
constexpr int kListEntryLimit = 256;
constexpr DWORD kListTextChars = 1025;

// ---- Names and paths -----------------------------------------------------------------------

// The text after the last backslash, or null without one.
const WCHAR* FileNamePart(const WCHAR* path) {
  const WCHAR* last = nullptr;
  for (const WCHAR* c = path; c && *c; ++c)
    if (*c == u'\\') last = c;
  return last ? last + 1 : nullptr;
}

// The queue's name with server, without the characters a folder name may not hold.
bool SanitisedPrinterName(PrinterContext* context, WCHAR* name) {
  const WCHAR* full = PrinterNameWithServer(context);
  if (!full || !full[0] || !WideCopy(name, kPath, full)) return false;
  return SanitizeFolderName(name, kPath) && name[0];
}

bool DataFolderPath(PrinterContext* context, WCHAR* folder) {
  folder[0] = 0;
  return GetDataFolder(folder, kPath, context) != 0 && folder[0];
}

// The data folder, a backslash and the sanitised queue name.
bool ClientFolder(PrinterContext* context, WCHAR* folder) {
  WCHAR name[kPath];
  return DataFolderPath(context, folder) && SanitisedPrinterName(context, name) &&
         WideAppend(folder, kPath, u"\\") && WideAppend(folder, kPath, name);
}

// The client folder's copy of the per-user INI.
bool ClientUserIni(PrinterContext* context, WCHAR* path) {
  const WCHAR* name = FileNamePart(UserIniPath(context));
  return name && name[0] && ClientFolder(context, path) && WideAppend(path, kPath, u"\\") &&
         WideAppend(path, kPath, name);
}

// Where the relay DLL puts a file: the system drive's data folder, the sub-folder, the file.
bool RelayDestination(const WCHAR* folder, const WCHAR* fileName, WCHAR* destination) {
  return WideCopy(destination, kPath, kSystemDriveSource) && WideAppend(destination, kPath, folder) &&
         WideAppend(destination, kPath, u"\\") && WideAppend(destination, kPath, fileName);
}

bool FullRelayDestination(PrinterContext* context, const WCHAR* fileName, WCHAR* destination) {
  WCHAR name[kPath];
  return SanitisedPrinterName(context, name) && RelayDestination(name, fileName, destination);
}

// The server-side source of a file for the client's system.
bool RelaySource(const RelaySession* session, const WCHAR* fileName, WCHAR* source) {
  const OSVERSIONINFOW& version = session->clientVersion;
  const WCHAR* format = kSystemRootSource;
  if (version.dwMajorVersion > kSystemDriveMajor) format = kSystemDriveSource;
  return WideCopy(source, kPath, format) && WideAppend(source, kPath, fileName);
}

// A destination's leading "%SYSTEMDRIVE%" replaced by the Windows directory's drive.
bool ResolveSystemDrive(const WCHAR* destination, WCHAR* path) {
  if (!WideStartsWithNoCase(destination, kSystemDrivePrefix)) return false;
  WCHAR windows[kPath];
  if (GetWindowsDirectoryW(windows, kPath) < 2) return false;
  windows[2] = 0;
  return WideCopy(path, kPath, windows) &&
         WideAppend(path, kPath, destination + WideLength(kSystemDrivePrefix));
}

// The server's printer name as the relay reports it, never longer than its field.
void TakeServerName(RelaySession* session) {
  session->serverPrinter[kRelayNameChars - 1] = 0;
  WideToAnsi(session->serverPrinterAnsi, session->serverPrinter, kRelayNameChars);
  session->serverPrinterAnsi[kRelayNameChars - 1] = 0;
}

DWORD AskServerType(RelaySession* session, PrinterContext* context) {
  DWORD kind = session->entry.getServerType(PrinterNameWithServer(context), kServerNameBytes, kRelayInfoBytes,
                                            session->serverPrinter, session->serverInfo);
  session->serverPrinter[kRelayNameChars - 1] = 0;
  return kind;
}

int Disconnect(RelaySession* session) {
  if (!session->entry.disconnect || !session->connection) return 0;
  return session->entry.disconnect(session->connection, session->connectionInfo, session->kind) == 0 ? 0 : 1;
}

RelaySession* NewSession() { return static_cast<RelaySession*>(AllocMem(sizeof(RelaySession))); }

void EndSession(RelaySession* session) {
  if (!session) return;
  UnloadRelayHelper(session);
  FreeMem(session);
}

// ---- Steps of the relays -----------------------------------------------------------------

enum class RelayForm { kFull, kLight };

// The server kind taken and, unless it only asks the server to forget, cleared on the server and
// connected. 1 when the relay may go on.
int OpenRelay(RelaySession* session, PrinterContext* context, RelayForm form) {
  DWORD kind = AskServerType(session, context);
  bool clearOnly = kind == kRelayKindClearOnly;
  if (clearOnly) kind = kRelayKindPlain;
  if (kind != kRelayKindPlain && kind != kRelayKindWithDevmode) return 0;
  session->kind = static_cast<BYTE>(kind);
  TakeServerName(session);
  if (session->entry.saveInformationClear(PrinterNameWithServer(context), session->kind) != 0 || clearOnly)
    return 0;
  DWORD value = 0;
  DWORD connected =
      form == RelayForm::kFull
          ? session->entry.connectEx(session->kind, &session->connection, session->connectionInfo,
                                     session->serverInfo, &value)
          : session->entry.connect(session->kind, &session->connection, session->connectionInfo);
  if (connected != 0) return 0;
  return session->entry.clientOsType(session->connection, session->kind, &session->clientVersion) == 0 ? 1
                                                                                                       : 0;
}

// The interface DLL's path handed to the relay DLL for the DEVMODE conversion.
bool ConverterPath(PrinterContext* context, WCHAR* path) {
  WCHAR name[kPath];
  const WCHAR* directory = DriverDirectory(context);
  if (!directory || !ModelRecordWide(context, kModelSlotConverterDll, name, kPath)) return false;
  if (WideLength(name) <= static_cast<size_t>(kConverterMarkIndex)) return false;
  name[kConverterMarkIndex] = kConverterMark;
  if (!WideCopy(path, kPath, directory)) return false;
  size_t length = WideLength(path);
  if (length && path[length - 1] != u'\\' && !WideAppend(path, kPath, u"\\")) return false;
  return WideAppend(path, kPath, name);
}

int RegisterConverter(RelaySession* session, PrinterContext* context) {
  WCHAR path[kPath];
  if (!ConverterPath(context, path)) return 0;
  return session->entry.setDevmode(session->kind, PrinterNameWithServer(context), path, kConverterExport, 0,
                                   0) == 0
             ? 1
             : 0;
}

void WriteDuveloFlag(PrinterContext* context, const WCHAR* flag) {
  WCHAR path[kPath];
  if (ClientUserIni(context, path)) IniPutString(kDuveloSection, kDuveloFlag, flag, path);
}

int RunRelay(PrinterContext* context, RelayForm form) {
  RelaySession* session = NewSession();
  if (!session) return 0;
  int bound =
      form == RelayForm::kFull ? LoadRelayHelper(session, context) : LoadRelayHelperLight(session, context);
  int relayed = 0;
  if (bound && OpenRelay(session, context, form)) {
    int files = form == RelayForm::kFull ? DownloadRelayFiles(session, context)
                                         : DownloadRelayFilesLight(session, context);
    relayed = files && ReloadRelayedDeviceItems(session, context) ? 1 : 0;
  }
  if (bound && Disconnect(session)) relayed = 0;
  if (relayed && form == RelayForm::kFull) {
    relayed = RegisterConverter(session, context);
    if (relayed) WriteDuveloFlag(context, u"1");
  }
  if (relayed && form == RelayForm::kLight) ApplyRelayFilesLight(session, context);
  EndSession(session);
  return relayed;
}

// ---- Downloads -----------------------------------------------------------------------------

// An empty destination file for a device-result INI the server has none of.
void CreateEmptyDownload(const WCHAR* destination) {
  WCHAR path[kPath];
  if (!ResolveSystemDrive(destination, path)) return;
  DeleteFileForced(path);
  HANDLE file = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

bool CreateFolder(const WCHAR* folder) {
  return CreateDirectoryW(folder, nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

int DownloadTable(RelaySession* session, const WCHAR* folder) {
  WCHAR source[kPath];
  WCHAR destination[kPath];
  if (!RelaySource(session, kTableFileName, source) || !RelayDestination(folder, kTableFileName, destination))
    return 0;
  return DownloadRelayFile(session, source, destination, kTableFileName);
}

// The files a list of the downloaded INI names, each to the client folder; 1 when the list was
// walked to its end, else the last download's result.
int DownloadListed(RelaySession* session, PrinterContext* context, const WCHAR* copy, const WCHAR* countKey,
                   bool presets, bool* walked) {
  *walked = false;
  int count = static_cast<int>(IniGetInt(session->serverPrinter, countKey, 0, copy));
  int result = 1;
  for (int i = 0; i < count && i < kListEntryLimit; ++i) {
    WCHAR key[kUserListKeyChars];
    bool named = presets ? PresetKeyName(key, kUserListKeyChars, i, kPresetKeyPath) != nullptr
                         : QualityKeyName(key, kUserListKeyChars, i) != nullptr;
    if (!named) return result;
    WCHAR value[kPath];
    IniGetString(session->serverPrinter, key, u"", value, kPath, copy);
    const WCHAR* fileName = FileNamePart(value);
    if (!fileName) return result;
    WCHAR destination[kPath];
    if (!FullRelayDestination(context, fileName, destination)) return 0;
    result = DownloadRelayFile(session, value, destination, fileName);
    if (!result) return 0;
  }
  *walked = true;
  return result;
}

// ---- The merge -------------------------------------------------------------------------------

void CopyKey(const WCHAR* section, const WCHAR* key, const WCHAR* from, const WCHAR* to, bool skipEmpty) {
  WCHAR text[kListTextChars];
  IniGetString(section, key, u"", text, kListTextChars, from);
  if (skipEmpty && !text[0]) return;
  IniPutString(section, key, text, to);
}

constexpr const WCHAR* kFreeSizeKeys[] = {u"wdmFreeSizeName", u"wdmFreeSizeWidth", u"wdmFreeSizeLength",
                                          u"wdmFreeSizeTray", u"wdmFreeSizeOrient"};
constexpr const WCHAR* kStampKeys[] = {u"rdmWmKind",           u"wdmWmOpaque",
                                       u"wdmWmUnit",           u"wdmWmDensity",
                                       u"wdmWmEffect",         u"wdmWmPosi",
                                       u"wdmWmPosiTile",       u"wdmWmPage",
                                       u"wdmWmStartPage",      u"wdmWmEndPage",
                                       u"wdmWmAngle",          u"rdmWmID",
                                       u"wdmWmFontName",       u"wdmWmFontPoint",
                                       u"wdmWmColor",          u"wdmWmColorR",
                                       u"wdmWmColorG",         u"wdmWmColorB",
                                       u"wdmWmFontStyle",      u"wdmWmFontScale",
                                       u"wdmWmChar",           u"wdmWmImage",
                                       u"wdmWmCharName",       u"wdmWmImageName",
                                       u"wdmWmFont",           u"wdmWMPrinterStamp2PlanePrint",
                                       u"wdmWMFuncSelectOrder"};

using SectionNamer = WCHAR* (*)(WCHAR*, DWORD, int, PrinterContext*);

// A numbered list of the language section: its count, then each entry's section.
template <size_t N>
void MergeSections(PrinterContext* context, const WCHAR* copy, const WCHAR* local, const WCHAR* countKey,
                   SectionNamer namer, const WCHAR* const (&keys)[N]) {
  const WCHAR* language = CopyLanguageCode(context);
  if (!language) return;
  // A list the server has none of leaves the user's own count as it is.
  CopyKey(language, countKey, copy, local, true);
  int count = static_cast<int>(IniGetInt(language, countKey, 0, copy));
  for (int i = 0; i < count && i < kListEntryLimit; ++i) {
    WCHAR section[kIniSectionChars];
    if (!namer(section, kIniSectionChars, i, context)) return;
    CopyKey(section, u"RstVersion", copy, local, true);
    for (const WCHAR* key : keys) CopyKey(section, key, copy, local, false);
  }
}

// The key of a preset list's (or the quality list's) entry i; false when it cannot be named.
bool ListEntryKey(WCHAR* key, int i, bool presets) {
  return presets ? PresetKeyName(key, kUserListKeyChars, i, kPresetKeyPath) != nullptr
                 : QualityKeyName(key, kUserListKeyChars, i) != nullptr;
}

// The list of the server's section moved into the local section, each file re-rooted to the
// local data folder; the key's Name (and Comment) copied as read.
void MergeList(const WCHAR* server, const WCHAR* section, const WCHAR* copy, const WCHAR* local,
               const WCHAR* dataFolder, const WCHAR* countKey, bool presets) {
  WCHAR count[kListTextChars];
  IniGetString(server, countKey, u"", count, kListTextChars, copy);
  // A list the server has none of leaves the user's own count as it is.
  if (count[0]) IniPutString(section, countKey, count, local);
  int entries = static_cast<int>(IniGetInt(server, countKey, 0, copy));
  for (int i = 0; i < entries && i < kListEntryLimit; ++i) {
    WCHAR key[kUserListKeyChars];
    if (!ListEntryKey(key, i, presets)) return;
    WCHAR value[kListTextChars];
    IniGetString(server, key, u"", value, kListTextChars, copy);
    const WCHAR* fileName = FileNamePart(value);
    WCHAR rerooted[kListTextChars];
    // A value without a folder is kept as it is rather than turned into the bare folder.
    if (fileName && WideCopy(rerooted, kListTextChars, dataFolder) &&
        WideAppend(rerooted, kListTextChars, fileName - 1))
      IniPutString(section, key, rerooted, local);
    else
      IniPutString(section, key, value, local);
    WCHAR extra[kUserListKeyChars + 8];
    if (WideCopy(extra, kUserListKeyChars + 8, key) && WideAppend(extra, kUserListKeyChars + 8, u"Name")) {
      WCHAR text[kListTextChars];
      IniGetString(server, extra, u"", text, kListTextChars, copy);
      IniPutString(section, extra, text, local);
    }
    if (presets && WideCopy(extra, kUserListKeyChars + 8, key) &&
        WideAppend(extra, kUserListKeyChars + 8, u"Comment")) {
      WCHAR text[kListTextChars];
      IniGetString(server, extra, u"", text, kListTextChars, copy);
      IniPutString(section, extra, text, local);
    }
  }
}

// Each listed settings file loaded from the client folder under the server's section and saved
// as the local entry.
void ResaveList(RelaySession* session, PrinterContext* context, const WCHAR* local, const WCHAR* section,
                const WCHAR* clientFolder, bool presets) {
  int count = static_cast<int>(IniGetInt(section, presets ? u"Count" : u"QualityCount", 0, local));
  for (int i = 0; i < count && i < kListEntryLimit; ++i) {
    WCHAR key[kUserListKeyChars];
    if (!ListEntryKey(key, i, presets)) return;
    WCHAR value[kListTextChars];
    IniGetString(section, key, u"", value, kListTextChars, local);
    const WCHAR* fileName = FileNamePart(value);
    WCHAR file[kPath];
    if (!fileName || !WideCopy(file, kPath, clientFolder) || !WideAppend(file, kPath, fileName - 1)) continue;
    {
      ListSectionScope scope(context, session->serverPrinter);
      if (!scope.Entered()) continue;
      LoadSettingsFile(context->printerHandle, file, presets ? kListMaskPresetLoad : kListMaskQuality,
                       context);
    }
    if (presets)
      SavePresetSettingsByIndex(context, i);
    else
      SaveQualityEntry(context, i);
  }
}

// ---- Post-processing ---------------------------------------------------------------------------

int ApplyTableFile(RelaySession* session, PrinterContext* context, const WCHAR* destination) {
  WCHAR path[kPath];
  if (!ResolveSystemDrive(destination, path)) return 0;
  auto* names = static_cast<PresetRefreshNames*>(AllocMem(sizeof(PresetRefreshNames)));
  if (!names) return 0;
  WideCopyCut(names->firstName, sizeof(names->firstName) / sizeof(WCHAR), PrinterNameWithServer(context));
  WideCopyCut(names->sectionName, sizeof(names->sectionName) / sizeof(WCHAR), session->serverPrinter);
  int result = PresetRefresh(path, names, context);
  FreeMem(names);
  return result;
}

int RelayOnce(PrinterContext* context, RelayForm form) {
  int state = GetRelayConnectionState(context);
  if (state == 0) return 0;
  if (state == 1) return 1;
  int relayed =
      form == RelayForm::kFull ? RelayServerConfiguration(context) : RelayServerConfigurationLight(context);
  if (!relayed) return 0;
  WriteDuveloConnection(context->printerHandle, 1);
  if (form == RelayForm::kFull) WriteDuveloIni(context->printerHandle, kDuveloListsWaiting);
  return 1;
}
}  // namespace

// ---- Entries -----------------------------------------------------------------------------------

int RelayIfNotConnected(PrinterContext* context) {
  return context ? RelayOnce(context, RelayForm::kFull) : 0;
}

int RelayServerConfiguration(PrinterContext* context) {
  return context ? RunRelay(context, RelayForm::kFull) : 0;
}

int ClearServerSavedInformation(PrinterContext* context) {
  if (!context) return 0;
  RelaySession* session = NewSession();
  if (!session) return 0;
  int cleared = 0;
  if (LoadRelayHelper(session, context)) {
    DWORD kind = AskServerType(session, context);
    bool clearOnly = kind == kRelayKindClearOnly;
    if (clearOnly) kind = kRelayKindPlain;
    if (kind == kRelayKindPlain || kind == kRelayKindWithDevmode)
      cleared =
          session->entry.saveInformationClear(PrinterNameWithServer(context), static_cast<BYTE>(kind)) == 0 &&
                  !clearOnly
              ? 1
              : 0;
  }
  EndSession(session);
  return cleared;
}

int RelayLightIfNotConnected(PrinterContext* context) {
  return context ? RelayOnce(context, RelayForm::kLight) : 0;
}

int RelayServerConfigurationLight(PrinterContext* context) {
  return context ? RunRelay(context, RelayForm::kLight) : 0;
}

int DownloadRelayFile(RelaySession* session, const WCHAR* source, const WCHAR* destination,
                      const WCHAR* fileName) {
  if (!session || !source || !destination || !fileName) return 0;
  WideCopyCut(session->source, kRelayNameChars, source);
  WideCopyCut(session->destination, kRelayNameChars, destination);
  WideToAnsi(session->sourceAnsi, session->source, kRelayNameChars);
  WideToAnsi(session->destinationAnsi, session->destination, kRelayNameChars);
  session->sourceAnsi[kRelayNameChars - 1] = 0;
  session->destinationAnsi[kRelayNameChars - 1] = 0;
  const char* driverName = WideStartsWithNoCase(source, kDriverPrefix) ? session->serverPrinterAnsi : nullptr;
  DWORD size = 0;
  if (session->entry.regFileGetSize(session->connection, session->kind, session->sourceAnsi, 1, driverName,
                                    &size) != 0)
    return 0;
  if (size > 0)
    return session->entry.getDataFile(session->connection, session->kind, session->sourceAnsi,
                                      session->destinationAnsi, 0, 0, size) == 0
               ? 1
               : 0;
  if (WideStartsWithNoCase(fileName, kTableFileName)) CreateEmptyDownload(destination);
  return 1;
}

int DownloadRelayFiles(RelaySession* session, PrinterContext* context) {
  if (!session || !context) return 0;
  WCHAR folder[kPath];
  WCHAR name[kPath];
  if (!CreateSharedDataFolderForContext(context) || !ClientFolder(context, folder) || !CreateFolder(folder) ||
      !SanitisedPrinterName(context, name))
    return 0;
  int result = DownloadTable(session, name);
  if (!result) return 0;
  const WCHAR* userIni = FileNamePart(UserIniPath(context));
  if (!userIni || !userIni[0]) return result;
  WCHAR source[kPath];
  WCHAR destination[kPath];
  if (!RelaySource(session, userIni, source) || !RelayDestination(name, userIni, destination)) return 0;
  result = DownloadRelayFile(session, source, destination, userIni);
  WCHAR copy[kPath];
  if (!result || !ClientUserIni(context, copy)) return result;
  bool walked = false;
  result = DownloadListed(session, context, copy, u"Count", true, &walked);
  if (!walked) return result;
  result = DownloadListed(session, context, copy, u"QualityCount", false, &walked);
  return walked ? 1 : result;
}

int DownloadRelayFilesLight(RelaySession* session, PrinterContext* context) {
  if (!session || !context) return 0;
  WCHAR folder[kPath];
  if (!CreateSharedDataFolderForContext(context) || !DataFolderPath(context, folder) ||
      !WideAppend(folder, kPath, u"\\") || !WideAppend(folder, kPath, kLightFolder) || !CreateFolder(folder))
    return 0;
  return DownloadTable(session, kLightFolder);
}

int ReloadRelayedDeviceItems(RelaySession* session, PrinterContext* context) {
  if (!session || !context) return 0;
  auto* block = static_cast<RelayBlock*>(AllocMem(sizeof(RelayBlock)));
  if (!block) return 0;
  block->querySize = session->entry.getPrinterDataSize;
  block->readValue = session->entry.getPrinterData;
  block->connectionKind = session->kind;
  for (DWORD i = 0; i < kRelayNameChars; ++i) block->serverPrinterName[i] = session->serverPrinterAnsi[i];
  block->connection = session->connection;
  LoadDeviceItems(context->printerHandle, context, kStorageClassDevice, kLoadThroughRelay, block);
  FreeMem(block);
  MarkPresetRefresh(context);
  return 1;
}

int MergeRelayedUserLists(RelaySession* session, PrinterContext* context) {
  if (!session || !context || !context->workArea) return 0;
  WCHAR local[kUserIniPathChars];
  WCHAR copy[kPath];
  WCHAR dataFolder[kPath];
  WCHAR clientFolder[kPath];
  const WCHAR* userIni = UserIniPath(context);
  if (!userIni || !userIni[0] || !ClientUserIni(context, copy) || !DataFolderPath(context, dataFolder) ||
      !ClientFolder(context, clientFolder))
    return 0;
  WideCopyCut(local, kUserIniPathChars, userIni);
  // A user INI in the data folder itself is the shared one: the server's lists never replace it.
  const WCHAR* fileName = FileNamePart(local);
  WCHAR shared[kPath];
  if (!fileName || (WideCopy(shared, kPath, dataFolder) && WideAppend(shared, kPath, fileName - 1) &&
                    WideEqualNoCase(shared, local)))
    return 0;
  MergeSections(context, copy, local, u"FreeSizeCount", FreeSizeKeyName, kFreeSizeKeys);
  MergeSections(context, copy, local, u"StampCount", StampKeyName, kStampKeys);
  WCHAR section[kIniSectionChars];
  const WCHAR* own = GetUserIniSection(context);
  if (!own || !WideCopy(section, kIniSectionChars, own)) return 0;
  MergeList(session->serverPrinter, section, copy, local, dataFolder, u"Count", true);
  MergeList(session->serverPrinter, section, copy, local, dataFolder, u"QualityCount", false);
  PushDevmodeSnapshot(context);
  ResaveList(session, context, local, section, clientFolder, true);
  PopDevmodeSnapshot(context, 1);
  PushDevmodeSnapshot(context);
  ResaveList(session, context, local, section, clientFolder, false);
  PopDevmodeSnapshot(context, 1);
  return 1;
}

int ApplyRelayFiles(RelaySession* session, PrinterContext* context) {
  WCHAR destination[kPath];
  if (!session || !context || !FullRelayDestination(context, kTableFileName, destination)) return 0;
  return ApplyTableFile(session, context, destination);
}

int ApplyRelayFilesLight(RelaySession* session, PrinterContext* context) {
  WCHAR destination[kPath];
  if (!session || !context || !RelayDestination(kLightFolder, kTableFileName, destination)) return 0;
  return ApplyTableFile(session, context, destination);
}

// ---- The entries of the DEVMODE conversion and the document sheets ------------------------------

int FetchServerDevmode(PrinterContext* context, BYTE* block, int* serverKind) {
  if (serverKind) *serverKind = 0;
  if (!context || !block || !IsRelayAvailable(context)) return 0;
  RelaySession* session = NewSession();
  if (!session) return 0;
  int fetched = 0;
  if (LoadRelayHelper(session, context)) {
    DWORD kind = AskServerType(session, context);
    if (serverKind) *serverKind = static_cast<int>(kind);
    if (kind == kRelayKindWithDevmode) {
      session->kind = static_cast<BYTE>(kind);
      TakeServerName(session);
      DWORD value = 0;
      DWORD size = 0;
      if (session->entry.connectEx(session->kind, &session->connection, session->connectionInfo,
                                   session->serverInfo, &value) == 0 &&
          session->entry.devmodeSize(session->connection, session->kind, session->serverPrinterAnsi, &size) ==
              0 &&
          size == DevmodeSize())
        fetched = session->entry.devmode(session->connection, session->kind, session->serverPrinterAnsi, size,
                                         block) == 0
                      ? 1
                      : 0;
      Disconnect(session);
    }
  }
  EndSession(session);
  return fetched;
}

int MergeServerIniData(PrinterContext* context) {
  if (!context || !IsRelayAvailable(context)) return 0;
  HANDLE printer = context->printerHandle;
  WCHAR copy[kPath];
  auto flag =
      static_cast<DWORD>(ClientUserIni(context, copy) ? IniGetInt(kDuveloSection, kDuveloFlag, 0, copy) : 0);
  if (ReadDuveloConnection(context) != 1) {
    if (flag) {
      WriteDuveloConnection(printer, 1);
      WriteDuveloIni(printer, flag);
    }
    if (flag != kDuveloListsWaiting) return 0;
  }
  // A marker left behind the client copy's flag (a merge made by a user who could not write it)
  // catches up at the next sheet that can.
  DWORD stored = 0;
  if ((!ReadDuveloIni(printer, &stored) || stored < flag) && flag) WriteDuveloIni(printer, flag);
  if (flag != kDuveloListsWaiting) return 0;
  RelaySession* session = NewSession();
  if (!session) return 0;
  int merged = 0;
  if (LoadRelayHelper(session, context)) {
    session->kind = static_cast<BYTE>(AskServerType(session, context));
    TakeServerName(session);
    if (MergeRelayedUserLists(session, context)) {
      ApplyRelayFiles(session, context);
      // The lists are merged either way; the client copy's flag keeps them from being merged
      // twice, and the answer says whether the queue's marker records it too.
      merged = WriteDuveloIni(printer, kDuveloListsMerged);
      WriteDuveloFlag(context, u"2");
    }
  }
  EndSession(session);
  return merged;
}

int AcquireDeviceInfoAtInstall(int selector, int, PrinterContext* context) {
  if (selector != kAcquireFullRelay && selector != kAcquireLightRelay) return 0;
  if (!TestFeatureBit(static_cast<DWORD>(selector))) return 0;
  return selector == kAcquireFullRelay ? RelayIfNotConnected(context) : RelayLightIfNotConnected(context);
}
