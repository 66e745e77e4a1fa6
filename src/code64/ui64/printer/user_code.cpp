/*
 * Moves a printer's user code between the settings items, printer data, a provider DLL and a
 * per-printer section of an INI. Loading on a local queue prefers the code in printer data and
 * otherwise falls back to LoadUserCodeDefaults. A provider query loads the DLL, asks once, puts
 * the answer into the settings, records it and unloads the DLL. SaveUserCode takes what it records
 * from the settings, so they must hold the wanted code before it is called.
 */
#include "ui64/printer/user_code.h"

#include <cstring>

#include "context/printer_context.h"
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/files.h"
#include "foundation/ini_access.h"
#include "foundation/paths.h"
#include "foundation/printer_facts.h"
#include "foundation/text_convert.h"
#include "persistence/device_store.h"
#include "plugins/user_code.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"
#include "winsub/format.h"
#include "winsub/modules.h"
#include "winsub/registry.h"

namespace {

constexpr WCHAR kServerUseValue[] = u"ServerUse";
constexpr WCHAR kUserCodeUseValue[] = u"UserCodeUse";
constexpr WCHAR kUserCodeValue[] = u"UserCode";
constexpr WCHAR kDllUserCodeUseValue[] = u"DllUserCodeUse";
// The server's code: eight ANSI characters and the terminator.
constexpr DWORD kServerCodeBytes = 9;

constexpr WCHAR kUserCodeIni[] = u"QV71N856.ini";
constexpr WCHAR kRecentSection[] = u"MELVO UserCode";
constexpr WCHAR kRecentKey[] = u"MRUUserCode";
constexpr WCHAR kInUseKey[] = u"UserCode";
constexpr WCHAR kCodeKey[] = u"UserCodeString";
constexpr WCHAR kFixKey[] = u"UserCodeFIX";
constexpr WCHAR kOn[] = u"1";
constexpr WCHAR kOff[] = u"0";
// A code of the settings as text: the provider's 32 bytes at most, and the terminator.
constexpr DWORD kCodeChars = kUserCodeProviderBytes + 1;
constexpr DWORD kProviderPathChars = 1025;

OptionItem* Item(PrinterContext* context, WORD settingId) { return FindItemById(context, settingId); }

// An item that the context does not have is passed over without an error.
void StoreText(PrinterContext* context, WORD settingId, const WCHAR* text) {
  if (OptionItem* item = Item(context, settingId)) SetItemText(context, item, text);
}

// code must have room for kCodeChars characters.
void ReadCode(PrinterContext* context, WCHAR* code) {
  code[0] = 0;
  GetItemTextById(context, kSetting_rdmLogCode, code, static_cast<int>(kCodeChars));
}

// ---- Provider -------------------------------------------------------------------------------

// The registry value naming the provider DLL; 1 when a REG_SZ value was read.
int ReadProviderPath(WCHAR* path, DWORD chars) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kUserCodeProviderKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
  DWORD type = 0;
  // One character is held back and the buffer is zeroed first, so a value stored without a
  // terminator still ends. With 1025 characters at most 2048 bytes are read; a longer value makes
  // the query fail.
  DWORD bytes = (chars - 1) * sizeof(WCHAR);
  std::memset(path, 0, chars * sizeof(WCHAR));
  LONG result =
      RegQueryValueExW(key, kUserCodeProviderValue, nullptr, &type, reinterpret_cast<LPBYTE>(path), &bytes);
  RegCloseKey(key);
  // Only a plain REG_SZ is accepted: a REG_EXPAND_SZ path counts as no provider, as does an empty
  // value.
  return result == ERROR_SUCCESS && type == REG_SZ && path[0] ? 1 : 0;
}

// The provider's answer as text: at most its 32 bytes, terminated here whether or not the
// provider terminated it.
void ProviderCodeText(const char* answer, WCHAR* code) {
  char bounded[kUserCodeProviderBytes + 1] = {};
  // The full 32 bytes are copied whatever the text's length, so answer must point to at least that
  // many readable bytes.
  std::memcpy(bounded, answer, kUserCodeProviderBytes);
  AnsiToWide(code, bounded, static_cast<int>(kCodeChars));
}

// The code the provider answered (or the empty code of "no code") into the settings.
void TakeProviderCode(PrinterContext* context, DWORD answer, const char* buffer) {
  WCHAR code[kCodeChars] = {};
  if (answer == 0) ProviderCodeText(buffer, code);
  // The text decides, not the answer: a provider that answers 0 with an empty string is handled
  // like one that has no code, and both flags become 0.
  bool hasCode = code[0] != 0;
  SetUserCodeFix(context, hasCode ? 1 : 0);
  SetItemValue(context, kSetting_rdmLogCodeUse, hasCode ? 1 : 0);
  StoreText(context, kSetting_rdmLogCode, code);
  // The second copy keeps the provider's code apart from rdmLogCode, which the user may change
  // later; RefreshUserCodeIni records from this copy.
  StoreText(context, kSetting_rdmDllLogCode, code);
  if (OptionItem* item = Item(context, kSetting_rdmDllLogCode))
    WriteItemToPrinterData(context->printerHandle, context, item);
}

// ---- INI record -----------------------------------------------------------------------------

struct IniPlace {
  WCHAR path[MAX_PATH];
  // Not owned: freeing an IniPlace leaves the section's text alone.
  const WCHAR* section;
};

// The INI path and the printer's section; 0 without a data folder.
int FindIniPlace(PrinterContext* context, IniPlace* place) {
  place->path[0] = 0;
  PathInDataFolder(place->path, MAX_PATH, kUserCodeIni, context);
  place->section = PrinterNameWithServer(context);
  if (!place->section) place->section = u"";
  return place->path[0] ? 1 : 0;
}

// True when every key was written; the first failed write's error is left.
bool WriteRecord(const IniPlace& place, const WCHAR* inUse, const WCHAR* code, const WCHAR* fix) {
  // The chain stops at the first failure, so no later write can replace its error; keys written
  // before it keep their new values.
  return IniPutString(place.section, kInUseKey, inUse, place.path) &&
         IniPutString(place.section, kCodeKey, code, place.path) &&
         IniPutString(place.section, kFixKey, fix, place.path);
}

// When this holds, SaveUserCode leaves the INI alone and still reports success.
bool IsServerGivenCode(PrinterContext* context) {
  return IsConnectionQueue(context) && GetItemValue(context, kSetting_rdmServerLogCode) != 0;
}

}  // namespace

int LoadServerUserCode(PrinterContext* context) {
  if (!context) return 0;
  if (IsConnectionQueue(context)) return 0;
  HANDLE printer = context->printerHandle;
  BYTE serverUse = 0;
  bool server = ReadPrinterData(printer, &serverUse, sizeof serverUse, kServerUseValue) && serverUse;
  BYTE inUse = 0;
  // One byte longer than the read limit, so nine bytes without a terminator still end in the zero
  // set here.
  char code[kServerCodeBytes + 1] = {};
  bool stored =
      ReadPrinterData(printer, &inUse, sizeof inUse, kUserCodeUseValue) &&
      ReadPrinterDataSized(printer, code, kServerCodeBytes, kUserCodeValue, nullptr) == ERROR_SUCCESS;
  // A code the installation deployed is written to the same two values as the server's, and is
  // in force as the server's is; the INI's record would otherwise replace it with its own.
  if (stored && (server || (inUse && code[0]))) {
    WCHAR wide[kServerCodeBytes + 1] = {};
    AnsiToWide(wide, code, static_cast<int>(kServerCodeBytes + 1));
    // The stored flag is taken as it is, even when it is 0. With ServerUse 1, UserCodeUse 0 and
    // code "1234", the settings get "1234" with its use off; with ServerUse 0 the same values fail
    // the test above and LoadUserCodeDefaults decides.
    SetItemValue(context, kSetting_rdmLogCodeUse, inUse);
    StoreText(context, kSetting_rdmLogCode, wide);
    return 1;
  }
  return LoadUserCodeDefaults(context);
}

// The binding must not hold a loaded module on entry, since it is cleared without unloading. It is
// filled only once all three exports are found, so after a failure CloseUserCodeProvider finds
// nothing to close.
DWORD LoadUserCodeProvider(UserCodeProviderBinding* binding, PrinterContext*) {
  *binding = {};
  WCHAR path[kProviderPathChars];
  if (!ReadProviderPath(path, kProviderPathChars)) return kUserCodeProviderMissing;
  HMODULE module = LoadLibraryW(path);
  if (!module) return kUserCodeProviderMissing;
  auto open = winsub::ProcAs<UserCodeOpenData>(GetProcAddress(module, kUserCodeOpenExport));
  auto close = winsub::ProcAs<UserCodeCloseData>(GetProcAddress(module, kUserCodeCloseExport));
  auto get = winsub::ProcAs<UserCodeGetClientCode>(GetProcAddress(module, kUserCodeGetExport));
  if (!open || !close || !get) {
    FreeLibrary(module);
    return kUserCodeProviderMissing;
  }
  *binding = {module, open, close, get, nullptr};
  return 0;
}

void CloseUserCodeProvider(UserCodeProviderBinding* binding) {
  // The data handle goes first because closeData is code inside the module that is unloaded next.
  // Clearing the binding afterwards makes a second call do nothing.
  if (binding->handle && binding->closeData) binding->closeData(binding->handle, 0);
  if (binding->module) FreeLibrary(binding->module);
  *binding = {};
}

DWORD OpenUserCodeProvider(UserCodeProviderBinding* binding, PrinterContext* context) {
  DWORD result = 0;
  if (!binding->module) result = LoadUserCodeProvider(binding, context);
  if (result == 0) {
    HANDLE handle = nullptr;
    result = binding->openData(0, 1, nullptr, &handle);
    // A handle from a failed open is dropped, so that the clean-up below does not pass it to
    // closeData.
    binding->handle = result == 0 ? handle : nullptr;
  }
  if (result != 0) CloseUserCodeProvider(binding);
  return result;
}

int QueryUserCodeProvider(PrinterContext* context) {
  if (!context) return 0;
  UserCodeProviderBinding binding = {};
  int answered = 0;
  if (OpenUserCodeProvider(&binding, context) == 0) {
    // One byte more than the provider may fill, so that its text always ends here.
    char buffer[kUserCodeProviderBytes + 1] = {};
    DWORD length = kUserCodeProviderBytes;
    DWORD answer = binding.getClientCode(binding.handle, 0, 0, 0, buffer, &length);
    // Having no code is an answer too: it empties the code in the settings and returns 1. Any
    // other result leaves the settings as they were.
    if (answer == 0 || answer == kUserCodeProviderNoCode) {
      TakeProviderCode(context, answer, buffer);
      answered = 1;
    }
  }
  // This runs even when the provider gave no answer; the record then takes the code already in the
  // settings.
  if (!IsConnectionQueue(context)) SaveUserCode(context);
  // After a failed open the binding is already cleared, so this call has no effect.
  CloseUserCodeProvider(&binding);
  return answered;
}

int WriteDllUserCodeUse(HANDLE printer, BYTE value) {
  return WritePrinterDataBinary(printer, &value, sizeof value, kDllUserCodeUseValue);
}

int QueryUserCodeProviderAndFlag(PrinterContext* context) {
  int answered = QueryUserCodeProvider(context);
  // The flag is written for a failed query as well, so a 1 from an earlier query is replaced by 0.
  if (context) WriteDllUserCodeUse(context->printerHandle, static_cast<BYTE>(answered));
  return answered;
}

void RefreshProviderUserCode(PrinterContext* context) {
  if (!context || !IsUserCodeDefaultsEnabled()) return;
  // 1 means that the provider answered, not that it had a code. Both flags below are set each
  // time, so an earlier 1 does not outlast a failed query.
  BYTE fromProvider = QueryUserCodeProviderAndFlag(context) == 1 ? 1 : 0;
  SetUserCodeGet(context, fromProvider);
  SetUserCodeDll(context, fromProvider);
}

int GetProviderUserCode(PrinterContext* context) {
  return context ? GetEnvironmentByte(context, kSetting_rdmUserCodeGet) : 0;
}

int SaveUserCode(PrinterContext* context) {
  if (!context) return 0;
  if (IsServerGivenCode(context)) return 1;
  auto* place = static_cast<IniPlace*>(AllocMem(sizeof(IniPlace)));
  if (!place) return 0;
  // Starts as true because having no data folder is not a failure: nothing is recorded and the
  // answer is 1.
  bool stored = true;
  if (FindIniPlace(context, place)) {
    WCHAR code[kCodeChars];
    ReadCode(context, code);
    // Twelve characters hold the longest int, "-2147483648", and its terminator.
    WCHAR inUse[12];
    wsprintfW(inUse, u"%d", static_cast<int>(GetItemValue(context, kSetting_rdmLogCodeUse)));
    bool hasCode = code[0] != 0;
    stored = WriteRecord(*place, inUse, code, hasCode ? kOn : kOff);
    // The flag follows the code's text alone, whether or not the record could be written.
    SetUserCodeFix(context, hasCode ? 1 : 0);
    // The most recent code is a convenience for the next entry: the record is what counts.
    if (stored) IniPutString(kRecentSection, kRecentKey, code, place->path);
  }
  FreeMem(place);
  return stored ? 1 : 0;
}

int RefreshUserCodeIni(PrinterContext* context) {
  if (!context || !IsUserCodeDefaultsEnabled()) return 0;
  if (GetProviderUserCode(context) != 1) return SaveUserCode(context);
  // The record takes the provider's code; the code the user entered stays in the settings.
  WCHAR kept[kCodeChars];
  WCHAR provider[kCodeChars] = {};
  ReadCode(context, kept);
  GetItemTextById(context, kSetting_rdmDllLogCode, provider, static_cast<int>(kCodeChars));
  // SaveUserCode reads rdmLogCode, so the provider's code is put there for the call and the kept
  // one is put back whatever the result. With "1111" entered and "2222" from the provider, the INI
  // gets "2222" and the settings end with "1111" again.
  StoreText(context, kSetting_rdmLogCode, provider);
  int saved = SaveUserCode(context);
  StoreText(context, kSetting_rdmLogCode, kept);
  return saved;
}

int LoadUserCodeDefaultsUiIfEnabled(PrinterContext* context, int deploymentCodeApplied) {
  return IsUserCodeDefaultsEnabled() ? LoadUserCodeDefaultsUi(context, deploymentCodeApplied) : 1;
}

// Exactly one branch runs, tested in this order: connection queue, rdmPrintLog set, no INI file
// yet, existing INI file. The code is read from the settings before the branches, so they record
// what was there on entry.
int LoadUserCodeDefaultsUi(PrinterContext* context, int deploymentCodeApplied) {
  if (!context) return 0;
  auto* place = static_cast<IniPlace*>(AllocMem(sizeof(IniPlace)));
  if (!place) return 0;
  if (!FindIniPlace(context, place)) {
    FreeMem(place);
    return 1;
  }
  WCHAR code[kCodeChars];
  ReadCode(context, code);
  if (IsConnectionQueue(context)) {
    // A code given by the server stays in the settings; otherwise a connection starts with no
    // code.
    if (GetItemValue(context, kSetting_rdmServerLogCode) == 0) {
      SetItemValue(context, kSetting_rdmLogCodeUse, 0);
      StoreText(context, kSetting_rdmLogCode, u"");
    }
    // The recorded code text is left as it is; only its use and its fix are switched off.
    IniPutString(place->section, kInUseKey, kOff, place->path);
    IniPutString(place->section, kFixKey, kOff, place->path);
  } else if (GetEnvironmentByte(context, kSetting_rdmPrintLog) == 1) {
    // The settings' code is recorded as in use and fixed, even if empty. An empty one does not
    // displace the recent code.
    WriteRecord(*place, kOn, code, kOn);
    if (code[0]) IniPutString(kRecentSection, kRecentKey, code, place->path);
  } else if (!FileExists(place->path)) {
    WriteRecord(*place, kOff, u"", kOff);
    IniPutString(kRecentSection, kRecentKey, u"", place->path);
  } else {
    WCHAR inUse[kCodeChars] = {};
    WCHAR recent[kCodeChars] = {};
    IniGetString(place->section, kInUseKey, u"", inUse, kCodeChars, place->path);
    IniGetString(kRecentSection, kRecentKey, u"", recent, kCodeChars, place->path);
    // An empty in-use key means this printer has no record yet. The recent code is shared by the
    // printers in the file, so it is offered here but not switched on: recent "1234" gives
    // rdmLogCode "1234", use 0 and the record "0", "1234", "0".
    if (!inUse[0] && recent[0]) {
      StoreText(context, kSetting_rdmLogCode, recent);
      SetItemValue(context, kSetting_rdmLogCodeUse, 0);
      WriteRecord(*place, kOff, recent, kOff);
    } else if (!inUse[0]) {
      WriteRecord(*place, kOff, u"", kOff);
      IniPutString(kRecentSection, kRecentKey, u"", place->path);
    } else if (!deploymentCodeApplied) {
      // The printer has a record, but no deployment code was applied: the settings' code replaces
      // the recorded one and its use is switched off in both places. With a deployment code
      // applied, no branch matches and record and settings stay unchanged.
      IniPutString(place->section, kInUseKey, kOff, place->path);
      IniPutString(place->section, kCodeKey, code, place->path);
      SetItemValue(context, kSetting_rdmLogCodeUse, 0);
      IniPutString(place->section, kFixKey, kOff, place->path);
      if (code[0]) IniPutString(kRecentSection, kRecentKey, code, place->path);
    }
  }
  FreeMem(place);
  return 1;
}
