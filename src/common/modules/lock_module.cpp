// The setting-lock module's data half. The preset and quality files are settings files on the
// machine's disk, rewritten key by key in the printer's section: a locked setting's key takes
// the current value and its companion key (the name followed by "Lock") keeps the value the
// file had, which comes back when the lock is lifted.
#include "modules/lock_module.h"

#include "foundation/context_records.h"
#include "foundation/ini_access.h"
#include "foundation/paths.h"
#include "foundation/signed_text.h"
#include "foundation/text_convert.h"
#include "foundation/wide_text.h"
#include "kolt/feature_modules.h"
#include "persistence/device_store.h"
#include "persistence/lists/list_sections.h"
#include "persistence/lists/user_lists.h"
#include "settings/item_store.h"
#include "settings/locks/setting_locks.h"
#include "settings/paper/resolution.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"

namespace {
constexpr WORD kCaptureCommand = 312;
constexpr WORD kHeaderFooterFontCommand = 328;
constexpr WORD kFirstResetCommand = 10000;
constexpr WORD kLastResetCommand = 11993;

constexpr LockGroupRow kLockGroups[kLockGroupCount] = {
    {kSetting_rdmLock000InfoBitTray, {kSetting_dmDefaultSource}},
    {kSetting_rdmLock000InfoBitMedia, {kSetting_rdmMediaType}},
    {kSetting_rdmLock000InfoBitNupKind,
     {kSetting_rdmFuncSelectNup, kSetting_rdmNUPPOSTKind, kSetting_rdmNUPType}},
    {kSetting_rdmLock000InfoBitDuplex, {kSetting_rdmFuncSelectDuplex, kSetting_rdmDuplexType}},
    {kSetting_rdmLock000InfoBitPrintType, {kSetting_rdmPrnMethod}},
    {kSetting_rdmLock001InfoBitColor, {kSetting_dmColor}},
    // No page position: the header/footer lock does not fix it.
    {kSetting_rdmLock001InfoBitHeaderFooter,
     {kSetting_rdmFuncSelectMargin, kSetting_rdmHFFuncSelectDate, kSetting_rdmHFDatePosi,
      kSetting_rdmHFDateForm, kSetting_rdmHFFuncSelectPage, kSetting_rdmHFPageForm,
      kSetting_rdmHFFuncSelectString, kSetting_rdmHFStrPosi, kSetting_rdmHFStrForm, kSetting_rdmHFString,
      kSetting_wdmHFFont, kSetting_rdmHFFontName, kSetting_rdmHFFontPoint}},
    {kSetting_rdmLock000InfoBitResolution, {kSetting_rdmDstResolutionBoth}},
};
constexpr int kResolutionGroup = kLockGroupCount - 1;

constexpr LockCaptureRow kLockCaptures[kLockCaptureCount] = {
    {kSetting_wdmLock001Info, kSetting_dmDefaultSource},
    {kSetting_wdmLock002Info, kSetting_rdmMediaType},
    {kSetting_wdmLock003Info, kSetting_rdmNUPPOSTKind},
    {kSetting_wdmLock006Info, kSetting_rdmPrnMethod},
    {kSetting_wdmLock007Info, kSetting_rdmLockDstResolutionBoth},
    {kSetting_wdmLock008Info, kSetting_dmColor},
};

// Values and paths hold at most 259 characters.
constexpr DWORD kValueChars = 260;
constexpr DWORD kKeyChars = 96;
constexpr WCHAR kCompanionSuffix[] = u"Lock";
// A default no INI value can equal: the value read back tells a missing key.
constexpr WCHAR kMissing[] = u"\x1";
// The preset list has sixteen slots. The quality list has no stated end; a damaged count
// must still not make one event read the INI billions of times.
constexpr int kPresetFilesBound = kPresetSnapshotSlots;
constexpr int kQualityFilesBound = 256;

constexpr WCHAR kHeaderFooterFontValue[] = u"LockHFChoiceFontDataName";
constexpr DWORD kHeaderFooterFontBytes = 260;
// rdmHFFontName takes at most this many ANSI bytes, then its terminator.
constexpr int kHeaderFooterFontAnsiBytes = 32;

enum class ListKind { kPresets, kQualitySets };

// What every file of one walk shares: the list, the per-user INI it is read from, and the
// section of the printer inside each file.
struct FileWalk {
  PrinterContext* context;
  ListKind kind;
  const WCHAR* ini;
  WCHAR listSection[kPrinterNameChars];
  WCHAR section[kPrinterNameChars];
};

bool StartWalk(PrinterContext* context, ListKind kind, const WCHAR* ini, FileWalk* walk) {
  walk->context = context;
  walk->kind = kind;
  walk->ini = ini;
  const WCHAR* list = GetUserIniSection(context);
  if (!ini || !ini[0] || !list || !WideCopy(walk->listSection, kPrinterNameChars, list)) return false;
  // The name lives in the work area, which the settings-file code rewrites; keep a copy.
  const WCHAR* printer = PrinterNameWithServer(context);
  return printer && WideCopy(walk->section, kPrinterNameChars, printer) && walk->section[0];
}

// File n of the walk's list into path; false for an entry that names no file to rewrite:
// no path, a missing file or folder, or a read-only file. A rewrite of such a file would
// create it or fail half-way, so it is skipped and the other files are done.
bool FilePath(const FileWalk& walk, int n, WCHAR* path) {
  WCHAR key[kUserListKeyChars];
  bool named = walk.kind == ListKind::kPresets
                   ? PresetKeyName(key, kUserListKeyChars, n, kPresetKeyPath) != nullptr
                   : QualityKeyName(key, kUserListKeyChars, n) != nullptr;
  if (!named) return false;
  IniGetString(walk.listSection, key, u"", path, kValueChars, walk.ini);
  if (!path[0]) return false;
  DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) == 0;
}

int BoundedCount(int count, ListKind kind) {
  int bound = kind == ListKind::kPresets ? kPresetFilesBound : kQualityFilesBound;
  if (count < 0) return 0;
  return count > bound ? bound : count;
}

bool ReadKey(const FileWalk& walk, const WCHAR* file, const WCHAR* key, WCHAR* text) {
  DWORD length = IniGetString(walk.section, key, kMissing, text, kValueChars, file);
  if (length == 1 && text[0] == kMissing[0]) {
    text[0] = 0;
    return false;
  }
  return true;
}

bool WriteKey(const FileWalk& walk, const WCHAR* file, const WCHAR* key, const WCHAR* text) {
  return IniPutString(walk.section, key, text, file) != FALSE;
}

bool DeleteKey(const FileWalk& walk, const WCHAR* file, const WCHAR* key) {
  return IniPutString(walk.section, key, nullptr, file) != FALSE;
}

// The setting's key and its companion's; false when the setting has no name.
bool KeyNames(PrinterContext* context, WORD settingId, WCHAR* key, WCHAR* companion) {
  const WCHAR* name = GetItemName(context, settingId);
  return name && name[0] && WideCopy(key, kKeyChars, name) && WideCopy(companion, kKeyChars, name) &&
         WideAppend(companion, kKeyChars, kCompanionSuffix);
}

// rdmDstResolutionW and rdmDstResolutionH of a quality file follow a newly locked resolution:
// on the first lock the file's earlier values go to their companions.
void FollowResolution(const FileWalk& walk, const WCHAR* file, INT_PTR resolution, bool firstLock) {
  const ResolutionRow* row =
      resolution > 0 && resolution <= 0xFFFF ? FindResolutionRow(static_cast<WORD>(resolution)) : nullptr;
  if (!row) return;
  const struct {
    WORD settingId;
    WORD dpi;
  } pair[] = {{kSetting_rdmDstResolutionW, row->xDpi}, {kSetting_rdmDstResolutionH, row->yDpi}};
  for (const auto& side : pair) {
    WCHAR key[kKeyChars];
    WCHAR companion[kKeyChars];
    WCHAR old[kValueChars];
    WCHAR dpi[24];
    if (!KeyNames(walk.context, side.settingId, key, companion)) continue;
    FormatSigned(side.dpi, dpi);
    if (!firstLock) {
      WriteKey(walk, file, key, dpi);
      continue;
    }
    if (!ReadKey(walk, file, key, old)) continue;
    if (WriteKey(walk, file, companion, old)) WriteKey(walk, file, key, dpi);
  }
}

// The W/H pair of a quality file back from their companions.
void RestoreResolutionPair(const FileWalk& walk, const WCHAR* file) {
  for (WORD settingId : {kSetting_rdmDstResolutionW, kSetting_rdmDstResolutionH}) {
    WCHAR key[kKeyChars];
    WCHAR companion[kKeyChars];
    WCHAR old[kValueChars];
    if (!KeyNames(walk.context, settingId, key, companion) || !ReadKey(walk, file, companion, old)) continue;
    if (WriteKey(walk, file, key, old)) DeleteKey(walk, file, companion);
  }
}

// A numeric setting over the walk's files. 0 when the walk must stop: a quality file without
// rdmDstResolutionBoth while that setting is walked.
int ApplyNumericLock(const FileWalk& walk, WORD settingId, bool locked, int count) {
  WCHAR key[kKeyChars];
  WCHAR companion[kKeyChars];
  if (!KeyNames(walk.context, settingId, key, companion)) return 1;
  bool resolution = walk.kind == ListKind::kQualitySets && settingId == kSetting_rdmDstResolutionBoth;
  INT_PTR value = GetItemValue(walk.context, settingId);
  WCHAR current[24];
  FormatSigned(value, current);
  count = BoundedCount(count, walk.kind);
  for (int n = 0; n < count; ++n) {
    WCHAR file[kValueChars];
    WCHAR stored[kValueChars];
    WCHAR kept[kValueChars];
    if (!FilePath(walk, n, file)) continue;
    bool hasKey = ReadKey(walk, file, key, stored);
    if (resolution && !hasKey) return 0;
    bool hasCompanion = ReadKey(walk, file, companion, kept);
    if (locked) {
      if (!hasKey) continue;
      // The first lock keeps the file's value; a later one must not replace it with the
      // value the lock itself wrote.
      if (!hasCompanion && !WriteKey(walk, file, companion, stored)) continue;
      if (WideEqual(stored, current)) continue;
      if (WriteKey(walk, file, key, current) && resolution)
        FollowResolution(walk, file, value, !hasCompanion);
      continue;
    }
    if (!hasCompanion) continue;
    if (!WideEqual(kept, current)) {
      // The companion goes only once its value is back, so a failed write loses nothing.
      if (!WriteKey(walk, file, key, kept)) continue;
      if (resolution) RestoreResolutionPair(walk, file);
    }
    DeleteKey(walk, file, companion);
  }
  return 1;
}

void ApplyTextLock(const FileWalk& walk, WORD settingId, bool locked, bool keep, int count) {
  WCHAR key[kKeyChars];
  WCHAR companion[kKeyChars];
  if (!KeyNames(walk.context, settingId, key, companion)) return;
  WCHAR current[kValueChars] = {};
  GetItemTextById(walk.context, settingId, current, kValueChars);
  count = BoundedCount(count, walk.kind);
  for (int n = 0; n < count; ++n) {
    WCHAR file[kValueChars];
    WCHAR stored[kValueChars];
    WCHAR kept[kValueChars];
    if (!FilePath(walk, n, file)) continue;
    bool hasCompanion = ReadKey(walk, file, companion, kept);
    if (locked) {
      if (!hasCompanion) {
        ReadKey(walk, file, key, stored);
        if (!WriteKey(walk, file, companion, stored)) continue;
      }
      WriteKey(walk, file, key, current);
      continue;
    }
    if (!hasCompanion) continue;
    if (!keep && !WriteKey(walk, file, key, kept)) continue;
    DeleteKey(walk, file, companion);
  }
}

bool IsLockBitSet(PrinterContext* context, WORD lockBit) { return GetItemValue(context, lockBit) != 0; }

bool UserIni(PrinterContext* context, WCHAR* ini) { return CopyUserIniPath(context, ini, false); }
}  // namespace

const LockGroupRow* GetLockGroupTable() { return kLockGroups; }

const LockCaptureRow* GetLockCaptureTable() { return kLockCaptures; }

int ApplyLockToPresetFiles(PrinterContext* context, OptionItem*, WORD settingId, int locked, int count,
                           const WCHAR* ini) {
  FileWalk walk;
  if (StartWalk(context, ListKind::kPresets, ini, &walk))
    ApplyNumericLock(walk, settingId, locked != 0, count);
  return 1;
}

int ApplyTextLockToPresetFiles(PrinterContext* context, OptionItem*, WORD settingId, int locked, int keep) {
  WCHAR ini[kUserIniPathChars];
  FileWalk walk;
  if (UserIni(context, ini) && StartWalk(context, ListKind::kPresets, ini, &walk))
    ApplyTextLock(walk, settingId, locked != 0, keep != 0, GetPresetCount(context));
  return 1;
}

int ApplyLockToQualityFiles(PrinterContext* context, OptionItem*, WORD settingId, int locked, int count,
                            const WCHAR* ini) {
  FileWalk walk;
  if (!StartWalk(context, ListKind::kQualitySets, ini, &walk)) return 1;
  return ApplyNumericLock(walk, settingId, locked != 0, count);
}

void ApplyLocksToPresetFiles(PrinterContext* context) {
  WCHAR ini[kUserIniPathChars];
  if (!context || !UserIni(context, ini)) return;
  for (int g = 0; g < kResolutionGroup; ++g) {
    const LockGroupRow& group = kLockGroups[g];
    int locked = IsLockBitSet(context, group.lockBit) ? 1 : 0;
    for (int i = 0; i < kLockGroupSettings && group.settings[i]; ++i) {
      WORD id = group.settings[i];
      OptionItem* item = FindItemById(context, id);
      if (id == kSetting_rdmHFString || id == kSetting_rdmHFFontName) {
        ApplyTextLockToPresetFiles(context, item, id, locked, id == kSetting_rdmHFString ? 1 : 0);
        continue;
      }
      ApplyLockToPresetFiles(context, item, id, locked, GetPresetCount(context), ini);
    }
  }
}

void ApplyLocksToQualityFiles(PrinterContext* context) {
  WCHAR ini[kUserIniPathChars];
  if (!context || !UserIni(context, ini)) return;
  int locked = IsLockBitSet(context, kLockGroups[kResolutionGroup].lockBit) ? 1 : 0;
  int count = GetQualityCount(context);
  if (ApplyLockToQualityFiles(context, FindItemById(context, kSetting_rdmDstResolutionBoth),
                              kSetting_rdmDstResolutionBoth, locked, count, ini))
    return;
  for (WORD id : {kSetting_rdmDstResolutionW, kSetting_rdmDstResolutionH})
    ApplyLockToQualityFiles(context, FindItemById(context, id), id, locked, count, ini);
}

void CaptureLockedValues(PrinterContext* context) {
  for (const LockCaptureRow& row : kLockCaptures)
    SetItemValue(context, row.target, GetItemValue(context, row.source));
}

int ResetSettingByCommand(PrinterContext* context, WORD command) {
  for (const ResetCommandRow* row = GetResetCommandTable(); row->commandId; ++row) {
    if (static_cast<WORD>(row->commandId) != command) continue;
    auto id = static_cast<WORD>(row->settingId);
    // A font list's value is a heap block of the current image; the default image holds none
    // of its own, so taking its slot would drop the list without freeing it.
    if (!IsFontTableItem(id)) SetItemValue(context, id, GetDefaultValue(context, id));
    return 1;
  }
  return 0;
}

int ApplyLockedHeaderFooterFont(PrinterContext* context) {
  if (!context || !IsHeaderFooterLocked(context)) return 0;
  WCHAR name[kHeaderFooterFontBytes / sizeof(WCHAR)] = {};
  DWORD stored = 0;
  if (ReadPrinterDataSized(context->printerHandle, name, kHeaderFooterFontBytes, kHeaderFooterFontValue,
                           &stored) != ERROR_SUCCESS)
    return 0;
  // A value of no whole character is no name; one that fills the buffer has no terminator.
  if (stored < sizeof(WCHAR) || stored % sizeof(WCHAR)) return 0;
  name[kHeaderFooterFontBytes / sizeof(WCHAR) - 1] = 0;
  // At most 32 ANSI bytes and a terminator, and never half a double-byte pair.
  char ansi[kHeaderFooterFontAnsiBytes + 1] = {};
  WideToAnsi(ansi, name, kHeaderFooterFontAnsiBytes);
  WCHAR text[kHeaderFooterFontAnsiBytes + 1] = {};
  AnsiToWide(text, ansi, kHeaderFooterFontAnsiBytes + 1);
  SetItemText(context, FindItemById(context, kSetting_rdmHFFontName), text);
  return 1;
}

int LockModuleCommand(PrinterContext* context, WORD command, void*) {
  if (command == kCaptureCommand) {
    CaptureLockedValues(context);
    return 1;
  }
  if (command == kHeaderFooterFontCommand) {
    if (!IsHeaderFooterLocked(context)) return 0;
    ApplyLockedHeaderFooterFont(context);
    return 1;
  }
  if (command >= kFirstResetCommand && command <= kLastResetCommand && IsDefaultLocked(context))
    return ResetSettingByCommand(context, command);
  return 0;
}

int LockModuleEvent(PrinterContext* context, DWORD event, void*, void*) {
  switch (event) {
    case kModuleEventLocksChanged:
      ApplyLocksToPresetFiles(context);
      return 1;
    case kModuleEventBeforeLocksChanged:
      ApplyLocksToQualityFiles(context);
      return 1;
    default:
      return 0;
  }
}
