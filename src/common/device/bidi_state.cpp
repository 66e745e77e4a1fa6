// Where the device results are kept and whether they may be: printer data for a caller that
// may write it, else the device-result INI per printer; the switches and the relay skip that
// keep the bidirectional DLL unloaded; the relayed reads of a server's data.
#include "device/bidi_state.h"

#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/files.h"
#include "foundation/ini_access.h"
#include "foundation/languages.h"
#include "foundation/os_env.h"
#include "foundation/paths.h"
#include "foundation/registry_values.h"
#include "foundation/wide_text.h"
#include "kolt/settings_file.h"
#include "persistence/device_store.h"
#include "persistence/settings_file.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/item_store.h"

namespace {
// The flag and function names serve twice, as printer-data values and as keys of the printer's INI
// section, so the two stores can hold different values under one name.
constexpr WCHAR kBidiFlag[] = u"BidiFlag";
constexpr WCHAR kBidiFunc[] = u"BidiFunc";
constexpr WCHAR kBidiExFlag[] = u"BidiExFlag";
constexpr WCHAR kPresetRefresh[] = u"PresetRefresh";
constexpr WCHAR kDuveloConnection[] = u"DuveloConnection";
// "BidiFlag" read with this default is absent.
constexpr INT kAbsentFlag = 7;
// Largest value a BYTE holds. Larger numbers read from an INI become 0 instead of being truncated,
// which would turn 300 into 44.
constexpr DWORD kBidiFuncLimit = 255;

constexpr WCHAR kRelayKey[] = u"Software\\MELVO\\Orvel Printer Driver";

// Passed to AnsiCopy as the capacity of the relay block's key and value name, terminator included,
// so at most 259 characters get through.
constexpr DWORD kRelayTextBytes = 260;
constexpr WCHAR kRelayDataKey[] = u"PrinterDriverData";
// Characters of the relayed section name, terminator excluded.
constexpr size_t kRelayedSectionChars = 64;

// The device-result INI's path into path (MAX_PATH characters); false when it cannot be built.
bool ResultIniPath(PrinterContext* context, WCHAR* path) {
  // Emptied first, so a path that was never filled in fails the second test below even if the call
  // reports success.
  path[0] = 0;
  return PathInDataFolder(path, MAX_PATH, kBidiResultIniName, context) && path[0];
}

// The section of the printer: its name with server.
const WCHAR* PrinterSection(PrinterContext* context) {
  const WCHAR* name = PrinterNameWithServer(context);
  return name && name[0] ? name : nullptr;
}

// Returns 0 without touching the file when the printer has no name or the path cannot be built, so
// no key ends up under an empty section name.
int PutResultKey(PrinterContext* context, const WCHAR* key, const WCHAR* text) {
  WCHAR path[MAX_PATH];
  const WCHAR* section = PrinterSection(context);
  if (!section || !ResultIniPath(context, path)) return 0;
  return IniPutString(section, key, text, path) ? 1 : 0;
}

// A missing name or path gives the same default as a missing key, so callers cannot tell these
// cases apart.
UINT GetResultInt(PrinterContext* context, const WCHAR* key, INT defaultValue) {
  WCHAR path[MAX_PATH];
  const WCHAR* section = PrinterSection(context);
  if (!section || !ResultIniPath(context, path)) return static_cast<UINT>(defaultValue);
  return IniGetInt(section, key, defaultValue, path);
}

// Decimal text of a small number.
void Decimal(DWORD value, WCHAR* text) {
  // Digits come out lowest first and are then reversed: 205 is collected as 5, 0, 2 and written as
  // "205". The loop body runs before its test, so 0 gives "0". A DWORD has at most ten digits, so
  // text needs room for eleven characters.
  WCHAR digits[12];
  int count = 0;
  do {
    digits[count++] = static_cast<WCHAR>(u'0' + value % 10);
    value /= 10;
  } while (value && count < 11);
  for (int i = 0; i < count; ++i) text[i] = digits[count - 1 - i];
  text[count] = 0;
}

// Narrows text by replacing each unit from 0x80 up with '?', and cuts it to capacity - 1
// characters. A null text gives an empty string. The capacity must be at least 1, because the
// terminator is written in every case.
void AnsiCopy(char* target, DWORD capacity, const WCHAR* text) {
  DWORD i = 0;
  for (; text && text[i] && i + 1 < capacity; ++i)
    target[i] = static_cast<char>(text[i] < 0x80 ? text[i] : '?');
  target[i] = 0;
}
}  // namespace

// ---- Printer data -------------------------------------------------------------------------

int CanWritePrinterData(PrinterContext* context) {
  if (!context) return 0;
  BYTE flag[4];
  DWORD stored = 0;
  // The probe needs an existing value to write back: if "BidiFlag" cannot be read the answer is 0,
  // even for a caller who may write.
  if (ReadPrinterDataSized(context->printerHandle, flag, sizeof(flag), kBidiFlag, &stored) != ERROR_SUCCESS)
    return 0;
  // The value goes back as it was stored, a shorter one included.
  return WritePrinterDataBinary(context->printerHandle, flag, stored, kBidiFlag);
}

DWORD ReadPrinterDataBidiFlag(PrinterContext* context) {
  if (!context) return 0;
  BYTE flag[4];
  // A shorter value reads zero-extended; a longer one is not a flag.
  if (ReadPrinterDataSized(context->printerHandle, flag, sizeof(flag), kBidiFlag, nullptr) != ERROR_SUCCESS)
    return 0;
  // Lowest byte first, matching WritePrinterDataBidiFlag: stored bytes 01 02 00 00 give 0x0201.
  return static_cast<DWORD>(flag[0]) | static_cast<DWORD>(flag[1]) << 8 | static_cast<DWORD>(flag[2]) << 16 |
         static_cast<DWORD>(flag[3]) << 24;
}

int IsPrinterDataBidiFlagSet(PrinterContext* context) {
  // Only bit 0 counts here, so a stored 2 reads as not set, whereas IsUserBidiFlagSet accepts any
  // non-zero INI value.
  return (ReadPrinterDataBidiFlag(context) & 1) ? 1 : 0;
}

int WritePrinterDataBidiFlag(PrinterContext* context, DWORD flag) {
  if (!context) return 0;
  BYTE bytes[4] = {static_cast<BYTE>(flag), static_cast<BYTE>(flag >> 8), static_cast<BYTE>(flag >> 16),
                   static_cast<BYTE>(flag >> 24)};
  return WritePrinterDataBinary(context->printerHandle, bytes, sizeof(bytes), kBidiFlag);
}

int WritePrinterDataBidiFunc(PrinterContext* context, BYTE bidiFunc) {
  if (!context) return 0;
  return WritePrinterDataBinary(context->printerHandle, &bidiFunc, 1, kBidiFunc);
}

// ---- The device-result INI ----------------------------------------------------------------

int LoadBidiSettingsFromFile(const WCHAR* file, PrinterContext* context) {
  if (!context || !file) return 0;
  int loaded = LoadSettingsFile(context->printerHandle, file, kRstLoad | kRstExtendedDevice, context);
  const WCHAR* section = PrinterSection(context);
  // Read whether or not the load succeeded. Without a section name the function is set to 0, so no
  // earlier value stays in the context.
  UINT bidiFunc = section ? IniGetInt(section, kBidiFunc, 0, file) : 0;
  // The value is unsigned, so a negative number in the file also exceeds the limit and becomes 0.
  SetBidiFunc(context, static_cast<BYTE>(bidiFunc <= kBidiFuncLimit ? bidiFunc : 0));
  return loaded;
}

int LoadUserBidiSettings(PrinterContext* context) {
  WCHAR path[MAX_PATH];
  if (!context || !ResultIniPath(context, path)) return 0;
  return LoadBidiSettingsFromFile(path, context);
}

int SaveUserBidiSettings(PrinterContext* context) {
  WCHAR path[MAX_PATH];
  if (!context || !ResultIniPath(context, path)) return 0;
  // Only this result is returned. The three keys below are written even when the save fails, and
  // their own results are dropped.
  int saved = SaveSettingsFile(context->printerHandle, path, kRstSave | kRstExtendedDevice, context);
  SetUserBidiFlag(context, 1);
  SetUserBidiFunc(context, GetBidiFunc(context));
  SetUserBidiExFlag(context, 1);
  return saved;
}

int ClearUserBidiSettings(PrinterContext* context) {
  WCHAR path[MAX_PATH];
  const WCHAR* section = context ? PrinterSection(context) : nullptr;
  if (!section || !ResultIniPath(context, path)) return 0;
  // A null key removes the whole section, "BidiFlag" included, so HasUserBidiFlag answers 0
  // afterwards.
  return IniPutString(section, nullptr, nullptr, path) ? 1 : 0;
}

int HasUserBidiFlag(PrinterContext* context) {
  if (!context) return 0;
  // The default doubles as the sign of absence: 0 and 1, the values SetUserBidiFlag writes, both
  // count as present. An INI path that cannot be built counts as absent.
  return GetResultInt(context, kBidiFlag, kAbsentFlag) != static_cast<UINT>(kAbsentFlag) ? 1 : 0;
}

int IsUserBidiFlagSet(PrinterContext* context) {
  if (!context) return 0;
  // Absent reads as 0: only a written flag keeps results.
  return GetResultInt(context, kBidiFlag, 0) != 0 ? 1 : 0;
}

int SetUserBidiFlag(PrinterContext* context, int flag) {
  return PutResultKey(context, kBidiFlag, flag ? u"1" : u"0");
}

BYTE LoadUserBidiFunc(PrinterContext* context) {
  if (!context) return 0;
  UINT value = GetResultInt(context, kBidiFunc, 0);
  return static_cast<BYTE>(value <= kBidiFuncLimit ? value : 0);
}

int SetUserBidiFunc(PrinterContext* context, BYTE bidiFunc) {
  WCHAR text[12];
  Decimal(bidiFunc, text);
  return PutResultKey(context, kBidiFunc, text);
}

int SetUserBidiExFlag(PrinterContext* context, int flag) {
  return PutResultKey(context, kBidiExFlag, flag ? u"1" : u"0");
}

// ---- Switches and the relay skip ----------------------------------------------------------

int RelayHelperPath(PrinterContext* context, WCHAR* path, DWORD capacity) {
  if (!path || capacity == 0) return 0;
  path[0] = 0;
  const WCHAR* file = nullptr;
  // When both feature bits are on, the first form wins. IsRelayHelperEnabled tests them in the
  // same order, so the registry flag and the DLL belong to the same form; change both together.
  if (TestFeatureBit(kRelayFeatureZt))
    file = u"ZUDUZODU.dll";
  else if (TestFeatureBit(kRelayFeatureDuvelo))
    file = u"VOROZOVE.dll";
  if (!file || !GetSystemDir(path, capacity, context) || !path[0]) {
    path[0] = 0;
    return 0;
  }
  // A failed append could leave just the directory in path, so it is emptied before returning 0.
  if (!WideAppend(path, capacity, u"\\") || !WideAppend(path, capacity, file)) {
    path[0] = 0;
    return 0;
  }
  return 1;
}

int IsRelayHelperEnabled(PrinterContext* context) {
  const WCHAR* valueName = nullptr;
  if (TestFeatureBit(kRelayFeatureZt))
    valueName = u"ZTBIDI_FLG";
  else if (TestFeatureBit(kRelayFeatureDuvelo))
    valueName = u"DUVELO_FLG";
  if (!valueName) return 0;
  DWORD flag = 0;
  // Only exactly 1 enables the helper; a value that cannot be read counts as off. The disk is
  // checked only after this passes.
  if (!ReadHklmValue(kRelayKey, valueName, &flag, sizeof(flag)) || flag != 1) return 0;
  WCHAR path[MAX_PATH];
  return RelayHelperPath(context, path, MAX_PATH) && FileExists(path) ? 1 : 0;
}

DWORD ReadDuveloConnection(PrinterContext* context) {
  if (!context) return 0;
  DWORD value = 0;
  if (ReadPrinterDataSized(context->printerHandle, &value, sizeof(value), kDuveloConnection, nullptr) !=
      ERROR_SUCCESS)
    return 0;
  return value;
}

int GetRelayConnectionState(PrinterContext* context) {
  if (!context || !IsTerminalServices(context->printerHandle) || !IsRelayHelperEnabled(context)) return 0;
  // An unreadable "DuveloConnection" reads as 0 and therefore gives 2, the same as a connection
  // not in use.
  return ReadDuveloConnection(context) == 1 ? 1 : 2;
}

// ---- Relay -------------------------------------------------------------------------------

int MirrorServerPrinterData(HANDLE printer, const WCHAR* valueName, DWORD* outType, BYTE* destination,
                            DWORD length, DWORD* outLength, DWORD valueType, RelayBlock* relayBlock) {
  if (!printer || !valueName || !destination || !relayBlock || !relayBlock->querySize ||
      !relayBlock->readValue)
    return 0;
  // The relay takes narrow text, and both fields are overwritten on each call, so the block must
  // not be shared by calls running at the same time.
  AnsiCopy(relayBlock->key, kRelayTextBytes, kRelayDataKey);
  AnsiCopy(relayBlock->valueName, kRelayTextBytes, valueName);
  DWORD size = 0;
  // The relay's functions return 0 for success, the reverse of the local write helpers.
  if (relayBlock->querySize(relayBlock->connection, relayBlock->connectionKind, relayBlock->serverPrinterName,
                            relayBlock->key, relayBlock->valueName, &size) != 0)
    return 0;
  // Only a value of the expected size is of use; any other is not read at all.
  if (size == 0 || size != length) return 0;
  auto* value = static_cast<BYTE*>(AllocMem(size));
  if (!value) return 0;
  int mirrored = 0;
  // The remote read must succeed before the local write is tried, and the outputs are filled only
  // after both, so a failure leaves the caller's destination and lengths as they were.
  if (relayBlock->readValue(relayBlock->connection, relayBlock->connectionKind, relayBlock->serverPrinterName,
                            relayBlock->key, relayBlock->valueName, size, value) == 0 &&
      WritePrinterDataTyped(printer, value, size, valueType, valueName)) {
    if (outType) *outType = valueType;
    if (outLength) *outLength = size;
    for (DWORD i = 0; i < size; ++i) destination[i] = value[i];
    mirrored = 1;
  }
  FreeMem(value);
  return mirrored;
}

int PresetRefresh(const WCHAR* iniPath, const PresetRefreshNames* names, PrinterContext* context) {
  if (!iniPath || !names || !context || !context->workArea) return 0;
  // The record's name is taken up to 64 characters; an unterminated one is cut there.
  WCHAR section[kRelayedSectionChars + 1];
  size_t i = 0;
  for (; i < kRelayedSectionChars && names->sectionName[i]; ++i) section[i] = names->sectionName[i];
  section[i] = 0;
  // A relayed flag of 0 still counts as present and is carried over; only a missing one clears the
  // local section.
  if (IniGetInt(section, kBidiFlag, kAbsentFlag, iniPath) == static_cast<UINT>(kAbsentFlag)) {
    ClearUserBidiSettings(context);
    return 1;
  }
  // The load reads the section the context's printer name names: the relayed name stands in
  // for it while the load runs.
  ContextWorkArea* area = context->workArea;
  // A copy is needed because the next step overwrites the name in the work area.
  WCHAR ownName[kPrinterNameChars];
  WideCopyCut(ownName, kPrinterNameChars, PrinterNameWithServer(context));
  WideCopyCut(area->printerName, kPrinterNameChars, section);
  LoadBidiSettingsFromFile(iniPath, context);
  // Must come before the save, which picks its section by the same printer name; otherwise the
  // results would be stored under the relayed name.
  WideCopyCut(area->printerName, kPrinterNameChars, ownName);
  SaveUserBidiSettings(context);
  MarkPresetRefresh(context);
  return 1;
}

// The two marks are independent: the result of the printer-data write is ignored, so a caller who
// may not write there still gets the mark in the user INI. The context must not be null.
void MarkPresetRefresh(PrinterContext* context) {
  DWORD one = 1;
  WritePrinterDataBinary(context->printerHandle, &one, sizeof(one), kPresetRefresh);
  const WCHAR* userIni = UserIniPath(context);
  if (!userIni || !userIni[0]) return;
  WCHAR path[kUserIniPathChars];
  WideCopyCut(path, kUserIniPathChars, userIni);
  IniPutString(GetUserIniSection(context), kPresetRefresh, u"1", path);
}
