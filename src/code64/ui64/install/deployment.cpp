#include "ui64/install/deployment.h"

#include <cstring>

#include "bus/module_bus.h"
#include "context/printer_context.h"
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/files.h"
#include "foundation/ini_access.h"
#include "foundation/locks.h"
#include "foundation/os_env.h"
#include "foundation/paths.h"
#include "foundation/text_checks.h"
#include "foundation/text_convert.h"
#include "foundation/trace.h"
#include "foundation/wide_text.h"
#include "persistence/device_store.h"
#include "persistence/lists/default_presets.h"
#include "plugins/job_credential_binding.h"
#include "plugins/user_code.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/devmode/environment_setters.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"
#include "ui64/install/data_folder.h"
#include "ui64/install/default_settings_files.h"
#include "ui64/install/install_data.h"
#include "ui64/install/install_state.h"
#include "ui64/install/installer_inis.h"
#include "ui64/printer/job_credentials.h"
#include "ui64/printer/printer_data_writes.h"
#include "ui64/printer/printer_services.h"
#include "ui64/printer/registry_writes.h"
#include "ui64/session/context_services.h"
#include "ui64/session/interface_accessors.h"
#include "ui64/session/interface_variants.h"
#include "winsub/files.h"
#include "winsub/sysinfo.h"

const DeploymentKey kDeploymentKeys[kDeploymentKeyCount] = {
    {kDefaultRstKey, u"", 260},
    // Read whole, so that a code longer than the field is seen and refused rather than cut.
    {u"SetUserCode", u"*", kDeploymentPathChars},
    {u"SetUserID", u"", 10},
    {u"SetOwnerID", u"", 18},
    {u"SetAuthenticationMode", u"*", 3},
    {u"SetAuthenticationSecureMode", u"*", 3},
    {u"SetAuthenticationNetworkKey", u"*", 34},
    {u"SetAuthenticationUserName", u"*", 130},
    {u"KOLTDirectory", u"*", 260},
    {u"KOLTDirectoryClient", u"*", 260},
    {u"SpoolDirectory", u"*", 260},
    {u"SpoolDirectoryAll", u"OFF", 32},
};

namespace {

constexpr WCHAR kDeploymentIniName[] = u"KOLT.ini";
constexpr WCHAR kDrvInstSetKey[] = u"DrvInstSet";
constexpr WCHAR kBatchInstallDoneKey[] = u"BatchInstallDone";
constexpr WCHAR kDefaultRstNameKey[] = u"DefaultRstName";
constexpr WCHAR kKoltDirectoryValue[] = u"_KOLTDirectory";
constexpr WCHAR kKoltDirectoryClientValue[] = u"_KOLTDirectoryClient";
constexpr WCHAR kSpoolDirectoryValue[] = u"SpoolDirectory";
constexpr WCHAR kSystemDriveToken[] = u"%SYSTEMDRIVE%";
constexpr WCHAR kSystemRootToken[] = u"%SYSTEMROOT%";
constexpr WCHAR kDataFolderName[] = u"_kolt";
// Room a data folder needs below it for the longest file the driver keeps there, and a spool
// folder for the names of its intermediate files.
constexpr size_t kDataFolderRoom = 46;
constexpr size_t kSpoolFolderRoom = 21;
// The values a deployed printer hands to the plug-in at the next context.
constexpr DWORD kDeployedCredentialMask = 14494;
// The job identities the identity keys set, each stored in printer data under its name.
constexpr DWORD kDeployedIdentityMask =
    kCredentialOwnerName | kCredentialUserId | kCredentialUserName | kCredentialNetworkKey;
// Byte limits of the other ANSI texts the deployment may set.
constexpr size_t kOwnerNameBytes = 16;
constexpr size_t kNetworkKeyBytes = 32;
constexpr size_t kUserNameBytes = 128;
constexpr int kBuildFeatureAuthentication = 0;

size_t TextLength(const WCHAR* text) {
  size_t length = 0;
  while (text[length]) ++length;
  return length;
}

bool SameText(const WCHAR* a, const WCHAR* b) {
  if (!a || !b) return false;
  for (; *a && *a == *b; ++a, ++b) {
  }
  return *a == *b;
}

WCHAR Upper(WCHAR c) { return c >= u'a' && c <= u'z' ? static_cast<WCHAR>(c - 32) : c; }

// 1 when text begins with prefix, case ignored.
bool StartsWithNoCase(const WCHAR* text, const WCHAR* prefix) {
  for (; *prefix; ++text, ++prefix) {
    if (Upper(*text) != Upper(*prefix)) return false;
  }
  return true;
}

// One key of the table read into value (at least the key's read capacity).
void ReadKey(const WCHAR* iniPath, const WCHAR* section, int key, WCHAR* value) {
  const DeploymentKey& row = kDeploymentKeys[key];
  IniGetString(section, row.name, row.notSet, value, row.readChars, iniPath);
}

// A key is consumed with its file's time stamp kept. False when the delete failed; a file that
// mode 1 leaves alone because it does not exist has nothing to consume.
bool DeleteKey(const WCHAR* iniPath, const WCHAR* section, int key, int deleteMode) {
  if (IniPutStringKeepTime(section, kDeploymentKeys[key].name, nullptr, iniPath, deleteMode)) return true;
  return deleteMode == 1 && !FileExists(iniPath);
}

bool IsNotSet(int key, const WCHAR* value) { return SameText(value, kDeploymentKeys[key].notSet); }

bool FolderExists(const WCHAR* path) {
  DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The ANSI form of a deployed text (capacity bytes).
void ToAnsi(const WCHAR* text, CHAR* ansi, int capacity) {
  ansi[0] = 0;
  WideCharToMultiByte(CP_ACP, 0, text, -1, ansi, capacity, nullptr, nullptr);
}

bool IsDigitText(const CHAR* text) {
  for (; *text; ++text) {
    if (*text < '0' || *text > '9') return false;
  }
  return true;
}

// Letters and digits of at most maxBytes bytes, not empty.
bool IsValidAlphanumeric(const WCHAR* text, size_t maxBytes) {
  CHAR ansi[2 * kDeploymentPathChars] = {};
  ToAnsi(text, ansi, sizeof ansi);
  size_t bytes = std::strlen(ansi);
  return bytes > 0 && bytes <= maxBytes && IsAlphanumericText(ansi);
}

void StoreText(PrinterContext* context, WORD settingId, const WCHAR* text) {
  if (OptionItem* item = FindItemById(context, settingId)) SetItemText(context, item, text);
}

void StoreItemInPrinterData(PrinterContext* context, WORD settingId) {
  if (OptionItem* item = FindItemById(context, settingId))
    WriteItemToPrinterData(context->printerHandle, context, item);
}

// A leading placeholder replaced in place: "%SYSTEMDRIVE%" by the Windows directory's drive,
// "%SYSTEMROOT%" by the Windows directory. 0 when the result would not fit.
int ExpandPlaceholder(WCHAR* path, const WCHAR* token, bool driveOnly) {
  if (!StartsWithNoCase(path, token)) return 1;
  WCHAR windows[kDeploymentPathChars] = {};
  UINT length = GetWindowsDirectoryW(windows, kDeploymentPathChars);
  if (length == 0 || length >= kDeploymentPathChars) return 0;
  if (driveOnly) windows[2] = 0;
  size_t head = TextLength(windows);
  size_t tail = TextLength(path + TextLength(token));
  if (head + tail >= kDeploymentPathChars) return 0;
  std::memmove(path + head, path + TextLength(token), (tail + 1) * sizeof(WCHAR));
  std::memcpy(path, windows, head * sizeof(WCHAR));
  return 1;
}

bool WriteRegistryText(const WCHAR* valueName, const WCHAR* text) {
  return WriteDriverRegistryValue(valueName, text,
                                  static_cast<DWORD>((TextLength(text) + 1) * sizeof(WCHAR))) == 1;
}

// The configured data folder: the folder with a backslash and "_kolt", in the registry.
void ApplyDataFolderKey(const WCHAR* value) {
  if (!value[0]) {
    WriteRegistryText(kKoltDirectoryValue, u"");
    return;
  }
  WCHAR folder[kDeploymentPathChars] = {};
  std::memcpy(folder, value, (TextLength(value) + 1) * sizeof(WCHAR));
  if (!ExpandPlaceholder(folder, kSystemDriveToken, true)) return;
  if (!ExpandPlaceholder(folder, kSystemRootToken, false)) return;
  if (!FolderExists(folder)) return;
  size_t length = TextLength(folder);
  if (length == 0 || folder[length - 1] != u'\\') {
    if (length + 1 >= kDeploymentPathChars) return;
    folder[length++] = u'\\';
    folder[length] = 0;
  }
  if (length + kDataFolderRoom >= kDeploymentPathChars) return;
  std::memcpy(folder + length, kDataFolderName, sizeof kDataFolderName);
  WriteRegistryText(kKoltDirectoryValue, folder);
}

bool IsLocalQueue(HANDLE printer, const PRINTER_INFO_2W* printerInfo) {
  return printerInfo ? IsLocalQueueInfo(printerInfo) != 0 : IsLocalQueueByHandle(printer) != 0;
}

const WCHAR* SectionOf(PrinterContext* context) {
  const WCHAR* section = PrinterNameWithServer(context);
  return section ? section : u"";
}

// The deployment INI is written only after its read-only attribute is cleared.
void WriteDeploymentInt(const WCHAR* iniPath, const WCHAR* section, const WCHAR* key, int value) {
  ClearReadOnly(iniPath);
  WriteIniInt(iniPath, section, value, key);
}

// ---- Identity steps ----

struct IdentityState {
  DWORD credentialBits = 0;
  bool modeTaken = false;  // a mode came from "0" or "1"
  int present = 0;
  BYTE flags = 0;
  DWORD consumed = 0;  // keys to delete once their values are stored
};

void Consume(IdentityState* state, int key) { state->consumed |= 1u << key; }

// A key an earlier step consumed reads as not set, as if it were already gone.
void ReadIdentityKey(const WCHAR* ini, const WCHAR* section, int key, WCHAR* value,
                     const IdentityState* state) {
  ReadKey(ini, section, key, value);
  if (!(state->consumed & (1u << key))) return;
  const WCHAR* notSet = kDeploymentKeys[key].notSet;
  size_t n = 0;
  for (; notSet[n]; ++n) value[n] = notSet[n];
  value[n] = 0;
}

// "" gives 0, "0" and "1" their value; anything else -1 (left unchanged).
int ModeValue(const WCHAR* value) {
  if (!value[0]) return 0;
  if (value[1] == 0 && (value[0] == u'0' || value[0] == u'1')) return value[0] - u'0';
  return -1;
}

void ApplyUserIdKey(const WCHAR* ini, const WCHAR* section, PrinterContext* context, IdentityState* state) {
  WCHAR value[kDeploymentPathChars] = {};
  ReadIdentityKey(ini, section, kDeploySetUserID, value, state);
  if (value[0]) {
    state->present = 1;
    if (IsValidAlphanumeric(value, kUserIdBytes)) {
      StoreText(context, kSetting_rdmUserID, value);
      state->credentialBits |= kCredentialUserId;
    }
  }
  Consume(state, kDeploySetUserID);
}

void ApplyOwnerKey(const WCHAR* ini, const WCHAR* section, PrinterContext* context, IdentityState* state) {
  WCHAR value[kDeploymentPathChars] = {};
  ReadIdentityKey(ini, section, kDeploySetOwnerID, value, state);
  if (value[0]) {
    state->present = 1;
    CHAR ansi[2 * kDeploymentPathChars] = {};
    ToAnsi(value, ansi, sizeof ansi);
    if (std::strlen(ansi) <= kOwnerNameBytes) {
      StoreText(context, kSetting_rdmOwnerName, value);
      state->credentialBits |= kCredentialOwnerName;
    }
  }
  Consume(state, kDeploySetOwnerID);
}

// Any authentication key switches authentication on, whatever its own value.
void ForceAuthenticationOn(PrinterContext* context, IdentityState* state, bool secure) {
  if (secure) {
    SetItemValue(context, kSetting_rdmPrnFuncAuthenticationSecureMode, 1);
    Consume(state, kDeploySetAuthenticationSecureMode);
  }
  SetItemValue(context, kSetting_rdmPrnFuncAuthenticationMode, 1);
  Consume(state, kDeploySetAuthenticationMode);
}

void ApplyNetworkKey(const WCHAR* ini, const WCHAR* section, PrinterContext* context, IdentityState* state) {
  WCHAR value[kDeploymentPathChars] = {};
  ReadIdentityKey(ini, section, kDeploySetAuthenticationNetworkKey, value, state);
  if (!IsNotSet(kDeploySetAuthenticationNetworkKey, value)) {
    state->present = 1;
    if (!value[0]) {
      StoreText(context, kSetting_wdmAuthenticationNetworkKey, u"");
      state->flags |=
          kAuthModeApplied | kAuthSecureModeApplied | kAuthNetworkKeyApplied | kAuthNetworkKeyCleared;
      state->credentialBits |= kCredentialNetworkKey;
    } else if (IsValidAlphanumeric(value, kNetworkKeyBytes)) {
      StoreText(context, kSetting_wdmAuthenticationNetworkKey, value);
      state->flags |= kAuthModeApplied | kAuthSecureModeApplied | kAuthNetworkKeyApplied;
      state->credentialBits |= kCredentialNetworkKey;
    }
    ForceAuthenticationOn(context, state, true);
  }
  Consume(state, kDeploySetAuthenticationNetworkKey);
}

void ApplySecureModeKey(const WCHAR* ini, const WCHAR* section, PrinterContext* context,
                        IdentityState* state) {
  WCHAR value[kDeploymentPathChars] = {};
  ReadIdentityKey(ini, section, kDeploySetAuthenticationSecureMode, value, state);
  if (!IsNotSet(kDeploySetAuthenticationSecureMode, value)) {
    state->present = 1;
    int mode = ModeValue(value);
    if (mode >= 0) SetItemValue(context, kSetting_rdmPrnFuncAuthenticationSecureMode, mode);
    if (mode >= 0 && value[0]) state->modeTaken = true;
    state->flags |= kAuthModeApplied | kAuthSecureModeApplied;
    ForceAuthenticationOn(context, state, false);
  }
  Consume(state, kDeploySetAuthenticationSecureMode);
}

void ApplyUserNameKey(const WCHAR* ini, const WCHAR* section, PrinterContext* context, IdentityState* state) {
  WCHAR value[kDeploymentPathChars] = {};
  ReadIdentityKey(ini, section, kDeploySetAuthenticationUserName, value, state);
  if (!IsNotSet(kDeploySetAuthenticationUserName, value)) {
    state->present = 1;
    if (!value[0]) {
      StoreText(context, kSetting_wdmAuthenticationUserName, u"");
      state->flags |= kAuthModeApplied | kAuthUserNameApplied | kAuthUserNameCleared;
      state->credentialBits |= kCredentialUserName;
    } else if (IsValidAlphanumeric(value, kUserNameBytes)) {
      StoreText(context, kSetting_wdmAuthenticationUserName, value);
      state->flags |= kAuthModeApplied | kAuthUserNameApplied;
      state->credentialBits |= kCredentialUserName;
    }
    ForceAuthenticationOn(context, state, false);
  }
  Consume(state, kDeploySetAuthenticationUserName);
}

void ApplyModeKey(const WCHAR* ini, const WCHAR* section, PrinterContext* context, IdentityState* state) {
  WCHAR value[kDeploymentPathChars] = {};
  ReadIdentityKey(ini, section, kDeploySetAuthenticationMode, value, state);
  if (!IsNotSet(kDeploySetAuthenticationMode, value)) {
    state->present = 1;
    int mode = ModeValue(value);
    if (mode >= 0) SetItemValue(context, kSetting_rdmPrnFuncAuthenticationMode, mode);
    if (mode >= 0 && value[0]) state->modeTaken = true;
    state->flags |= kAuthModeApplied;
  }
  Consume(state, kDeploySetAuthenticationMode);
}

// The keys go only after what they set is stored, so an installation cut short in between
// reads them again. The network key is a secret: its text is overwritten before it goes, with
// the key's "not set" text, so that a run cut between the two writes leaves a key the next run
// passes over (a blank reads back empty, which would clear the stored key and mark a hand-over).
void DeleteConsumedKeys(const WCHAR* ini, const WCHAR* section, const IdentityState& state) {
  for (int key = 0; key < kDeploymentKeyCount; ++key) {
    if (!(state.consumed & (1u << key))) continue;
    if (key == kDeploySetAuthenticationNetworkKey)
      IniPutStringKeepTime(section, kDeploymentKeys[key].name, kDeploymentKeys[key].notSet, ini, 0);
    DeleteKey(ini, section, key, 0);
  }
}

// What the identity keys set goes to the plug-in and printer data, and the deployment marks it.
void HandOverIdentity(const WCHAR* ini, const WCHAR* section, PrinterContext* context, IdentityState* state) {
  if (!state->credentialBits && !state->modeTaken) return;
  DWORD bits = state->credentialBits;
  if (state->flags & kAuthNetworkKeyCleared) {
    StoreText(context, kSetting_wdmAuthenticationNetworkKey, u"");
    WriteJobCredentialItemsGuarded(context, kCredentialNetworkKey);
    bits &= ~kCredentialNetworkKey;
  }
  if (state->flags & kAuthUserNameCleared) {
    DeleteJobCredentialValue(context, kJcAuthenticationUserName);
    bits &= ~kCredentialUserName;
  }
  WriteJobCredentialItemsGuarded(context, bits);
  SaveJobCredentialItems(context, bits);
  WriteDeploymentInt(ini, section, kDrvInstSetKey, 1);
}

// ---- Import of the deployment's default settings file ----

// What the default file's load must not overwrite: the image and the identity the deployment
// set just before.
struct KeptIdentity {
  BYTE* image = nullptr;
  WCHAR userId[kDeploymentPathChars] = {};
  WCHAR ownerName[kDeploymentPathChars] = {};
  WCHAR networkKey[kDeploymentPathChars] = {};
  WCHAR userName[kDeploymentPathChars] = {};
  INT_PTR authenticationMode = 0;
  INT_PTR secureMode = 0;
};

void KeepIdentity(PrinterContext* context, KeptIdentity* kept) {
  kept->image = static_cast<BYTE*>(AllocMem(SettingsImageSize()));
  if (kept->image) std::memcpy(kept->image, context->settingsImage, SettingsImageSize());
  GetItemTextById(context, kSetting_rdmUserID, kept->userId, kDeploymentPathChars);
  GetItemTextById(context, kSetting_rdmOwnerName, kept->ownerName, kDeploymentPathChars);
  GetItemTextById(context, kSetting_wdmAuthenticationNetworkKey, kept->networkKey, kDeploymentPathChars);
  GetItemTextById(context, kSetting_wdmAuthenticationUserName, kept->userName, kDeploymentPathChars);
  kept->authenticationMode = GetItemValue(context, kSetting_rdmPrnFuncAuthenticationMode);
  kept->secureMode = GetItemValue(context, kSetting_rdmPrnFuncAuthenticationSecureMode);
}

void PutBackIdentityTexts(PrinterContext* context, const KeptIdentity& kept, BYTE flags) {
  if (kept.userId[0]) StoreText(context, kSetting_rdmUserID, kept.userId);
  if (kept.ownerName[0]) StoreText(context, kSetting_rdmOwnerName, kept.ownerName);
  if (flags & kAuthNetworkKeyApplied)
    StoreText(context, kSetting_wdmAuthenticationNetworkKey, kept.networkKey);
  if (flags & kAuthUserNameApplied) StoreText(context, kSetting_wdmAuthenticationUserName, kept.userName);
}

void PutBackModes(PrinterContext* context, const KeptIdentity& kept, BYTE flags) {
  if (flags & kAuthModeApplied)
    SetItemValue(context, kSetting_rdmPrnFuncAuthenticationMode, kept.authenticationMode);
  if (flags & kAuthSecureModeApplied)
    SetItemValue(context, kSetting_rdmPrnFuncAuthenticationSecureMode, kept.secureMode);
}

// Loads the file as the printer's defaults with the deployed identity kept; 0 when its
// presets or quality files failed, the settings then as before the load.
int LoadDeployedFile(const WCHAR* file, const WCHAR* language, DWORD flags, PrinterContext* context) {
  InstallState* install = GetInstallState(context);
  BYTE authFlags = install ? install->deploymentAuthFlags : 0;
  KeptIdentity kept;
  KeepIdentity(context, &kept);
  LoadDefaultRstFile(file, language, context);
  PutBackIdentityTexts(context, kept, authFlags);
  int result = InstallDefaultsFromFile(file, language, flags | kPresetInstallFirst, context);
  if (!result && kept.image) std::memcpy(context->settingsImage, kept.image, SettingsImageSize());
  PutBackModes(context, kept, authFlags);
  FreeMem(kept.image);
  CopyDriverIniUserDefaults(context, kWriteDefaultAndBatch, file);
  return result;
}

// The default file's user code joins the hand-over unless the deployment set the code itself.
DWORD DeployedCredentialMask(PrinterContext* context) {
  DWORD mask = kDeployedCredentialMask;
  InstallState* install = GetInstallState(context);
  if (install && install->deploymentUserCodeSet) return mask;
  WCHAR file[kDeploymentPathChars] = {};
  if (!ReadDeploymentDefaultRst(file, context)) return mask;
  QualifyDriverDirPath(file, kDeploymentPathChars, context);
  const WCHAR* language = GetLanguageSectionCached(context);
  const WCHAR* key = GetItemName(context, kSetting_rdmUserCode);
  if (!language || !key) return mask;
  // Read whole: a code longer than the field was refused by the load, and must not be handed
  // over cut to another person's code.
  WCHAR code[kDeploymentPathChars] = {};
  IniGetString(language, key, u"", code, kDeploymentPathChars, file);
  CHAR ansi[2 * kDeploymentPathChars] = {};
  ToAnsi(code, ansi, sizeof ansi);
  if (!code[0] || !IsDigitText(ansi) || std::strlen(ansi) > kUserCodeDigits) return mask;
  SetPrintLogOff(context);
  return mask | kCredentialUserCode;
}

void HandOverDeployedFile(const WCHAR* ini, const WCHAR* section, PrinterContext* context) {
  DWORD mask = DeployedCredentialMask(context);
  WriteJobCredentialItemsGuarded(context, mask);
  SaveJobCredentialItems(context, mask);
  WriteDeploymentInt(ini, section, kDrvInstSetKey, 1);
  if (!(mask & kCredentialUserCode)) return;
  StoreItemInPrinterData(context, kSetting_rdmLogCodeUse);
  StoreItemInPrinterData(context, kSetting_rdmLogCode);
}

// The default file is recorded as applied whether or not it installed, so it is not retried
// once ConsumeDeploymentDefaultRst has taken its key.
void RecordDeployedFile(const WCHAR* ini, const WCHAR* section, const WCHAR* file, PrinterContext* context) {
  ClearReadOnly(ini);
  WriteBatchInstallDone(ini, section, 1);
  MarkBatchInstallDone(UserIniPath(context), section, 1, 1, context);
  IniPutStringKeepTime(section, kDefaultRstNameKey, file, ini, 0);
}

// A name whose file exists and whose extension has one to three characters.
bool IsShortNameExistingFile(const WCHAR* path) {
  const WCHAR* dot = nullptr;
  for (const WCHAR* p = path; *p; ++p) {
    if (*p == u'.') dot = p;
    if (*p == u'\\') dot = nullptr;
  }
  if (!dot) return false;
  size_t extension = TextLength(dot + 1);
  if (extension < 1 || extension > 3) return false;
  return FileExists(path) != 0;
}

// An existing file with the extension "rsb", case ignored.
bool IsRsbFile(const WCHAR* path) {
  size_t length = TextLength(path);
  if (length < 4) return false;
  const WCHAR* extension = path + length - 4;
  if (extension[0] != u'.' || Upper(extension[1]) != u'R' || Upper(extension[2]) != u'S' ||
      Upper(extension[3]) != u'B')
    return false;
  return FileExists(path) != 0;
}

}  // namespace

// ---- Paths ----

WCHAR* DeploymentIniPathTo(WCHAR* dst) {
  if (!dst) return dst;
  dst[0] = 0;
  PathInSystemDir(dst, kDeploymentPathChars, kDeploymentIniName);
  return dst;
}

const WCHAR* DeploymentIniPath(PrinterContext* context) {
  InstallState* install = GetInstallState(context);
  if (!install) return u"";
  DeploymentIniPathTo(install->deploymentIniPath);
  return install->deploymentIniPath;
}

// ---- Queries ----

int IsDeploymentSectionEmpty(const WCHAR* iniPath, const WCHAR* section) {
  if (!iniPath || !section || !section[0]) return 0;
  static const int kCountedKeys[] = {kDeployDefaultRst,
                                     kDeploySetUserCode,
                                     kDeploySetUserID,
                                     kDeploySetOwnerID,
                                     kDeploySetAuthenticationMode,
                                     kDeploySetAuthenticationSecureMode,
                                     kDeploySetAuthenticationNetworkKey,
                                     kDeploySetAuthenticationUserName,
                                     kDeployKOLTDirectory,
                                     kDeployKOLTDirectoryClient};
  for (int key : kCountedKeys) {
    WCHAR value[kDeploymentPathChars] = {};
    const DeploymentKey& row = kDeploymentKeys[key];
    IniGetString(section, row.name, row.notSet, value, kDeploymentPathChars, iniPath);
    if (!IsNotSet(key, value)) return 0;
  }
  return 1;
}

int HasDeploymentSettings(const WCHAR* printerName) {
  WCHAR ini[kDeploymentPathChars] = {};
  DeploymentIniPathTo(ini);
  if (!printerName || !FileExists(ini)) return 0;
  return IsDeploymentSectionEmpty(ini, printerName) ? 0 : 1;
}

int HasDriverIniDeploymentSettings(const WCHAR* printerName, HANDLE printer) {
  WCHAR ini[kDeploymentPathChars] = {};
  DriverIniPathByHandle(printer, ini, 0);
  if (!printerName || !FileExists(ini)) return 0;
  return IsDeploymentSectionEmpty(ini, printerName) ? 0 : 1;
}

int HasDeploymentSection(HANDLE printer, const PRINTER_INFO_2W* printerInfo) {
  WCHAR ini[kDeploymentPathChars] = {};
  DeploymentIniPathTo(ini);
  if (!FileExists(ini)) return 0;
  WCHAR name[kDeploymentPathChars] = {};
  PrinterNameFromInfo(printer, name, kDeploymentPathChars, printerInfo);
  if (!name[0]) return 0;
  // A section without any key is not worth the emptiness test.
  WCHAR keys[16] = {};
  if (IniGetString(name, nullptr, u"", keys, 16, ini) == 0) return 0;
  return IsDeploymentSectionEmpty(ini, name) ? 0 : 1;
}

int DeploymentSectionHasSettings(PrinterContext* context) {
  if (!context) return 0;
  const WCHAR* ini = DeploymentIniPath(context);
  if (!FileExists(ini)) return 0;
  return IsDeploymentSectionEmpty(ini, SectionOf(context)) ? 0 : 1;
}

int IsDrvInstSet(const WCHAR* iniPath, const WCHAR* section) {
  return IsIniKeyNonZero(iniPath, section, kDrvInstSetKey);
}

// ---- Readers of "DefaultRst" ----

int ReadDeploymentDefaultRst(WCHAR* dst, PrinterContext* context) {
  return ReadDefaultRstFrom(dst, DeploymentIniPath(context), SectionOf(context));
}

int ReadDeploymentDefaultRstEx(WCHAR* dst, PrinterContext* context, const PRINTER_INFO_2W* printerInfo) {
  return ReadDefaultRstFrom(dst, DeploymentIniPath(context), PrinterNameWithServerEx(context, printerInfo));
}

// ---- Markers ----

int WriteDrvInstSet(const WCHAR* iniPath, const WCHAR* section, int value) {
  return WriteIniInt(iniPath, section, value, kDrvInstSetKey);
}

int MarkBatchInstallDone(const WCHAR* iniPath, const WCHAR* section, int value, int alsoPrinterData,
                         PrinterContext* context) {
  int done = WriteBatchInstallDone(iniPath, section, value);
  if (!alsoPrinterData || !context) return done;
  DWORD data = static_cast<DWORD>(value);
  SetPrinterDataW(context->printerHandle, const_cast<LPWSTR>(kBatchInstallDoneKey), REG_BINARY,
                  reinterpret_cast<LPBYTE>(&data), sizeof data);
  return done;
}

// ---- Directory and spool steps ----

int ApplySpoolDirectorySettings(const WCHAR* iniPath, const WCHAR* section, PrinterContext* context,
                                int deleteMode) {
  if (!iniPath || !section || !context) return 0;
  WaitGlobalMutex(context);
  WCHAR folder[kDeploymentPathChars] = {};
  WCHAR all[kDeploymentPathChars] = {};
  ReadKey(iniPath, section, kDeploySpoolDirectory, folder);
  ReadKey(iniPath, section, kDeploySpoolDirectoryAll, all);
  bool machineWide = SameText(all, u"ON");
  bool stored = true;
  if (folder[0] && !IsNotSet(kDeploySpoolDirectory, folder) &&
      ExpandPlaceholder(folder, kSystemDriveToken, true) && FolderExists(folder) &&
      TextLength(folder) + kSpoolFolderRoom < kDeploymentPathChars) {
    if (machineWide)
      stored = WriteRegistryText(kSpoolDirectoryValue, folder);
    else
      stored = WritePrinterDataText(context->printerHandle, folder,
                                    static_cast<DWORD>((TextLength(folder) + 1) * sizeof(WCHAR)),
                                    kSpoolDirectoryValue) == 1;
  }
  if (!folder[0] && machineWide) stored = WriteRegistryText(kSpoolDirectoryValue, u"");
  // The keys are consumed only once their folder is stored: a failed write leaves them for
  // the next installation to apply.
  bool consumed = stored && DeleteKey(iniPath, section, kDeploySpoolDirectory, deleteMode) &&
                  DeleteKey(iniPath, section, kDeploySpoolDirectoryAll, deleteMode);
  ReleaseGlobalMutex(context);
  return consumed ? 1 : 0;
}

int ApplyDirectorySettings(HANDLE printer, const WCHAR* section, const WCHAR* iniPath,
                           const PRINTER_INFO_2W* printerInfo, int deleteMode) {
  if (!section || !iniPath) return 0;
  WaitGlobalMutex(nullptr);
  WCHAR value[kDeploymentPathChars] = {};
  ReadKey(iniPath, section, kDeployKOLTDirectory, value);
  if (!IsNotSet(kDeployKOLTDirectory, value)) ApplyDataFolderKey(value);
  DeleteKey(iniPath, section, kDeployKOLTDirectory, deleteMode);
  if (IsLocalQueue(printer, printerInfo)) {
    ReadKey(iniPath, section, kDeployKOLTDirectoryClient, value);
    // Stored as given: each client expands and checks it on its own machine.
    if (!IsNotSet(kDeployKOLTDirectoryClient, value))
      WritePrinterDataText(printer, value, static_cast<DWORD>(TextLength(value) * sizeof(WCHAR)),
                           kKoltDirectoryClientValue);
    DeleteKey(iniPath, section, kDeployKOLTDirectoryClient, deleteMode);
  }
  ReleaseGlobalMutex(nullptr);
  return 1;
}

int ApplyDriverIniDirectories(HANDLE printer, const WCHAR* section, PrinterContext* context,
                              const PRINTER_INFO_2W* printerInfo) {
  WCHAR ini[kDeploymentPathChars] = {};
  if (context && context->workArea && context->workArea->driverInfo)
    std::memcpy(ini, DriverIniPathEx(context, context->workArea->driverInfo), sizeof ini - sizeof(WCHAR));
  else
    DriverIniPathByHandle(printer, ini, 0);
  return ApplyDirectorySettings(printer, section, ini, printerInfo, 1);
}

int ApplyDeploymentDirectories(HANDLE printer, const WCHAR* section, const PRINTER_INFO_2W* printerInfo) {
  WCHAR ini[kDeploymentPathChars] = {};
  DeploymentIniPathTo(ini);
  return ApplyDirectorySettings(printer, section, ini, printerInfo, 0);
}

// ---- User code and identity ----

int WriteInstallerUserCode(const WCHAR* printerName, int mode, PrinterContext* context) {
  if (!printerName || !context) return 0;
  WCHAR ini[kDeploymentPathChars] = {};
  PathInDataFolder(ini, kDeploymentPathChars, kInstallerIniName, context);
  if (!ini[0]) return 0;
  IniPutString(printerName, u"UserCode", u"0", ini);
  IniPutString(printerName, u"UserCodeFIX", u"0", ini);
  if (mode != 0) return 1;
  IniPutString(printerName, u"UserCodeString", u"", ini);
  WCHAR code[kDeploymentPathChars] = {};
  GetItemTextById(context, kSetting_rdmLogCode, code, kDeploymentPathChars);
  if (GetSavedValue(context, kSetting_rdmLogCodeUse) == 0 || !code[0]) return 1;
  IniPutString(printerName, u"UserCode", u"1", ini);
  IniPutString(printerName, u"UserCodeFIX", u"1", ini);
  IniPutString(printerName, u"UserCodeString", code, ini);
  return 1;
}

namespace {
// A code of more digits than the field holds would print as another code in every job: it is
// refused, and the installation says why on its error output.
bool IsUserCodeTooLong(const WCHAR* section, const CHAR* digits) {
  size_t length = std::strlen(digits);
  if (length <= kUserCodeDigits) return false;
  CHAR printer[2 * kDeploymentPathChars] = {};
  ToAnsi(section, printer, sizeof printer);
  TraceLine("deployment", "%s: SetUserCode of %zu digits refused, a user code has at most %zu", printer,
            length, kUserCodeDigits);
  return true;
}
}  // namespace

int ApplyDeploymentUserCode(const WCHAR* iniPath, const WCHAR* section, int* changed,
                            PrinterContext* context) {
  if (!iniPath || !section || !context) return 0;
  InstallState* install = GetInstallState(context);
  if (install) install->deploymentUserCodeSet = 0;
  int out = 0;
  WCHAR value[kDeploymentPathChars] = {};
  ReadKey(iniPath, section, kDeploySetUserCode, value);
  CHAR ansi[2 * kDeploymentPathChars] = {};
  ToAnsi(value, ansi, sizeof ansi);
  bool clear = value[0] == 0;
  // The empty code is tested first: it clears the code rather than setting an empty one.
  bool set = !clear && !IsNotSet(kDeploySetUserCode, value) && IsDigitText(ansi) &&
             !IsUserCodeTooLong(section, ansi);
  if (clear) WriteInstallerUserCode(section, 2, context);
  if (clear || set) {
    SetItemValue(context, kSetting_rdmLogCodeUse, set ? 1 : 0);
    if (clear) SetUserCodeFix(context, 0);
    StoreText(context, kSetting_rdmLogCode, value);
    StoreText(context, kSetting_rdmUserCode, value);
    WriteJobCredentialItemsGuarded(context, kCredentialUserCode);
    SaveJobCredentialItems(context, kCredentialUserCode);
    StoreItemInPrinterData(context, kSetting_rdmLogCodeUse);
    StoreItemInPrinterData(context, kSetting_rdmLogCode);
    if (install) install->deploymentUserCodeSet = 1;
  }
  if (set)
    SetPrintLogOn(context);
  else
    SetPrintLogOff(context);
  if (!IsNotSet(kDeploySetUserCode, value)) out = 1;
  DeleteKey(iniPath, section, kDeploySetUserCode, 0);
  if (changed) *changed = out;
  return 1;
}

int ApplyDeploymentIdentity(const WCHAR* iniPath, const WCHAR* section, PrinterContext* context) {
  if (!iniPath || !section || !context) return 0;
  // An installation cut short after it stored the identity and consumed its keys leaves the
  // deployment's mark set: the stored values come back first, so that this run, which finds
  // the keys gone, stores them again instead of its own empty ones.
  if (IsDrvInstSet(iniPath, section)) LoadJobCredentialItems(context, kDeployedIdentityMask);
  IdentityState state;
  ApplyUserIdKey(iniPath, section, context, &state);
  ApplyOwnerKey(iniPath, section, context, &state);
  if (IsBuildFeatureOn(context, kBuildFeatureAuthentication, 0)) {
    ApplyNetworkKey(iniPath, section, context, &state);
    ApplySecureModeKey(iniPath, section, context, &state);
    ApplyUserNameKey(iniPath, section, context, &state);
    ApplyModeKey(iniPath, section, context, &state);
  }
  if (InstallState* install = GetInstallState(context)) install->deploymentAuthFlags = state.flags;
  HandOverIdentity(iniPath, section, context, &state);
  DeleteConsumedKeys(iniPath, section, state);
  return state.present;
}

// ---- The import steps ----

int ImportDeploymentDefaults(PrinterContext* context) {
  if (!context) return 0;
  WCHAR ini[kDeploymentPathChars] = {};
  // Without a record the path is an empty literal: copy up to its terminator, no further.
  WideCopyCut(ini, kDeploymentPathChars, DeploymentIniPath(context));
  if (!FileExists(ini)) return 0;
  const WCHAR* section = SectionOf(context);
  const WCHAR* language = GetLanguageSectionCached(context);
  int result = 1;
  if (!IsDeploymentSectionEmpty(ini, section)) {
    WCHAR file[kDeploymentPathChars] = {};
    if (ReadDeploymentDefaultRst(file, context)) {
      QualifyDriverDirPath(file, kDeploymentPathChars, context);
      InstallDefaultConfigPresets(file, language, kPresetInstallCopy | kPresetInstallFirst, context, 0,
                                  nullptr);
      InstallDefaultQualityFiles(file, language, kQualityInstallCopy | kQualityInstallMark, context);
    } else {
      ClearReadOnly(ini);
      WriteBatchInstallDone(ini, section, 1);
      MarkBatchInstallDone(UserIniPath(context), section, 1, 1, context);
      result = 0;
    }
  }
  int changed = 0;
  ApplyDeploymentUserCode(ini, section, &changed, context);
  ApplyDeploymentIdentity(ini, section, context);
  WCHAR driverIni[kDeploymentPathChars] = {};
  std::memcpy(driverIni, DriverIniPath(context), sizeof driverIni - sizeof(WCHAR));
  ApplySpoolDirectorySettings(driverIni, section, context, 1);
  ApplySpoolDirectorySettings(ini, section, context, 0);
  return result;
}

int ImportDeploymentIni(DWORD flags, PrinterContext* context, int userReinstall) {
  if (!context) return 0;
  WCHAR ini[kDeploymentPathChars] = {};
  // Without a record the path is an empty literal: copy up to its terminator, no further.
  WideCopyCut(ini, kDeploymentPathChars, DeploymentIniPath(context));
  const WCHAR* section = SectionOf(context);
  bool empty = IsDeploymentSectionEmpty(ini, section) != 0;
  // A user's reinstall on a terminal server applies again what the first installation applied.
  bool reapply = userReinstall && IsTerminalServicesCached(context->printerHandle) &&
                 IniGetInt(section, kBatchInstallDoneKey, 0, ini) != 0;
  if (empty && !reapply) return 0;
  WCHAR file[kDeploymentPathChars] = {};
  int named = reapply && empty ? GetDefaultRstPath(file, context) : ReadDeploymentDefaultRst(file, context);
  if (!named) {
    CopyDriverIniUserDefaults(context, kWriteBatchInstRst, nullptr);
    return 0;
  }
  QualifyDriverDirPath(file, kDeploymentPathChars, context);
  const WCHAR* language = GetLanguageSectionCached(context);
  int result = 0;
  if (language && language[0] && IsShortNameExistingFile(file)) {
    result = LoadDeployedFile(file, language, flags, context);
  } else {
    CopyDriverIniUserDefaults(context, kWriteBatchInstRst, nullptr);
  }
  if (result) {
    ImportFreeSizesFromFile(file, language, context);
    ImportStampsFromFile(file, language, context);
    HandOverDeployedFile(ini, section, context);
  }
  RecordDeployedFile(ini, section, file, context);
  return result;
}

void ConsumeDeploymentDefaultRst(PrinterContext* context) {
  if (!context) return;
  WCHAR ini[kDeploymentPathChars] = {};
  WideCopyCut(ini, kDeploymentPathChars, DeploymentIniPath(context));
  const WCHAR* section = SectionOf(context);
  WCHAR value[kDeploymentPathChars] = {};
  ReadKey(ini, section, kDeployDefaultRst, value);
  if (value[0]) DeleteKey(ini, section, kDeployDefaultRst, 0);
}

int ApplyDriverIniDefaultRst(DWORD flags, int installType, PrinterContext* context) {
  if (!context || !context->workArea) return 0;
  const DRIVER_INFO_3W* driverInfo = context->workArea->driverInfo;
  const PRINTER_INFO_2W* printerInfo = context->workArea->printerInfo;
  WCHAR file[kDeploymentPathChars] = {};
  ReadDriverIniDefaultRstEx(file, context, driverInfo);
  QualifyDriverDirPathEx(file, kDeploymentPathChars, context, driverInfo);
  const WCHAR* language = GetLanguageSectionCached(context);
  const WCHAR* section = SectionOf(context);
  if (language && language[0] && IsRsbFile(file)) {
    int done = InstallDefaultsFromFile(file, language, flags, context) ? 1 : 0;
    MarkBatchInstallDone(UserIniPathEx(context, printerInfo, driverInfo), section, done,
                         installType != kInstallInitialize, context);
    if (done)
      SetBatchInstOn(context);
    else
      SetBatchInstOff(context);
    CopyDriverIniUserDefaults(context, kCopyDefaultRst, file);
  }
  CopyDriverIniUserDefaults(context, kWriteBatchInstRst, nullptr);
  WCHAR ini[kDeploymentPathChars] = {};
  DeploymentIniPathTo(ini);
  // The record of a deployed default file stays: the installations that follow the deployment
  // (the driver default, the next event) fall back here and must not erase what was applied.
  WCHAR applied[kDeploymentPathChars] = {};
  IniGetString(section, kDefaultRstNameKey, u"", applied, kDeploymentPathChars, ini);
  if (applied[0]) return 1;
  IniPutStringKeepTime(section, kDefaultRstNameKey, nullptr, ini, 0);
  IniPutStringKeepTime(section, kBatchInstallDoneKey, nullptr, ini, 0);
  return 1;
}

// ---- Context creation ----

void HandOverDeployedCredentials(PrinterContext* context) {
  if (!context || !context->workArea) return;
  WCHAR ini[kDeploymentPathChars] = {};
  DeploymentIniPathTo(ini);
  const WCHAR* section = SectionOf(context);
  if (!IsDrvInstSet(ini, section)) return;
  LoadJobCredentialItems(context, kDeployedCredentialMask);
  WriteJobCredentialsIfEnabled(context, kDeployedCredentialMask);
  OptionItem* userCode = FindItemById(context, kSetting_rdmUserCode);
  if (userCode && ReadItemFromPrinterDataByName(context->printerHandle, context, userCode) == 1)
    WriteJobCredentialsIfEnabled(context, kCredentialUserCode);
  WriteDrvInstSet(ini, section, 0);
}
