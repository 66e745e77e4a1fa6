/*
 * Moves installation data between INI files, the printer context and the model database. The
 * installer defaults pass through an InstallerDefaults record, and the KoltInstDone key decides
 * whether stored values or locale values are used. The copy functions bring deployment keys, free
 * sizes and stamps from the driver's INI into a settings INI, and RepairUserLists mends those
 * lists later. The model functions compare and register entries in the system directory's
 * database. Lookups share the context's work area, so paths and names are copied into local
 * buffers before the next lookup.
 */
#include "ui64/install/installer_inis.h"

#include "bus/module_bus.h"
#include "context/printer_context.h"
#include "description/desc_queries.h"
#include "foundation/context_records.h"
#include "foundation/files.h"
#include "foundation/ini_access.h"
#include "foundation/languages.h"
#include "foundation/model_record.h"
#include "foundation/os_env.h"
#include "foundation/paths.h"
#include "foundation/wide_text.h"
#include "persistence/device_store.h"
#include "persistence/lists/list_sections.h"
#include "persistence/lists/section_group.h"
#include "persistence/lists/user_lists.h"
#include "persistence/settings_file.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/item_store.h"
#include "settings/paper/free_size_codes.h"
#include "tables/setting_ids.h"
#include "ui64/install/data_folder.h"
#include "ui64/install/install_data.h"
#include "ui64/install/installer_defaults.h"
#include "ui64/module_calls/free_size_list_files.h"
#include "ui64/module_calls/stamp_list_files.h"
#include "ui64/printer/resource_paths.h"
#include "ui64/session/context_services.h"
#include "ui64/texts/language_lookups.h"
#include "winsub/user.h"
#include "winsub/wtext.h"

namespace {
// The sizes here count characters and include the terminating zero, so a 261-character buffer
// holds a text of at most 260.
constexpr DWORD kPath = 261;
constexpr DWORD kValueChars = 261;
constexpr DWORD kSectionChars = 261;
constexpr DWORD kNumberChars = 16;
constexpr WCHAR kModelDatabaseName[] = u"qevdb.ini";
constexpr WCHAR kExpandSection[] = u"Expand File";
constexpr WORD kJapanese = 0;
// The two paper numbers are the Windows DEVMODE codes DMPAPER_LETTER and DMPAPER_A4, so they can
// go straight into dmPaperSize.
constexpr WORD kPaperLetter = 1;
constexpr WORD kPaperA4 = 9;

ContextWorkArea* Area(PrinterContext* context) { return context ? context->workArea : nullptr; }
const PRINTER_INFO_2W* CachedPrinterInfo(PrinterContext* context) {
  return Area(context) ? Area(context)->printerInfo : nullptr;
}
const DRIVER_INFO_3W* CachedDriverInfo(PrinterContext* context) {
  return Area(context) ? Area(context)->driverInfo : nullptr;
}

// Copies a work-area text that the next lookup overwrites; false when there is none.
bool CopyText(WCHAR* dst, DWORD capacity, const WCHAR* text) {
  // An empty text counts as none and leaves dst untouched. A caller that carries on after false
  // must therefore have cleared dst itself, as ReadInstallValues does with its path.
  return text && text[0] && WideCopy(dst, capacity, text);
}

bool WriteNumber(const WCHAR* section, const WCHAR* key, int value, const WCHAR* file) {
  // Sixteen characters are enough for any int: the longest, -2147483648, takes 11 and the
  // terminator.
  WCHAR text[kNumberChars];
  wsprintfW(text, u"%d", value);
  return IniPutString(section, key, text, file) != FALSE;
}

// Copies one key's value (an empty one too) between two INI files.
void CopyKey(const WCHAR* section, const WCHAR* key, const WCHAR* source, const WCHAR* target) {
  WCHAR value[kValueChars];
  // A key absent from the source reads as empty and is then stored as empty, so a value the target
  // had before is overwritten and not kept.
  IniGetString(section, key, u"", value, kValueChars, source);
  IniPutString(section, key, value, target);
}

// The help file's language, as the sheets see it.
WORD HelpLanguage(PrinterContext* context) {
  WCHAR name[kPath];
  // Without a help file name the default language number stands in, so callers get a usable
  // language in either case.
  if (!HelpFileBaseName(name, kPath, context)) return kDefaultLanguageNumber;
  return static_cast<WORD>(LanguageIdFromFileName(name, context));
}

// ---- Installer INI --------------------------------------------------------------------------

bool InstallerIniPath(WCHAR* path, PrinterContext* context) {
  return PathInDataFolderEx(path, kPath, kInstallerIniName, context, CachedPrinterInfo(context)) && path[0];
}

void WriteLocaleValues(const WCHAR* section, const InstallerDefaults& values, const WCHAR* ini) {
  WriteNumber(section, u"DispLang", values.displayLanguage, ini);
  WriteNumber(section, u"DefPaper", values.defaultPaper, ini);
  WriteNumber(section, u"DefUnit", values.defaultUnit, ini);
}

void ApplyUserCode(PrinterContext* context, const InstallerDefaults& values) {
  // The use flag is set even when the context has no log-code item; only the text depends on
  // finding that item.
  SetItemValue(context, kSetting_rdmLogCodeUse, values.userCode);
  if (OptionItem* item = FindItemById(context, kSetting_rdmLogCode))
    SetItemText(context, item, values.userCodeText);
  SetUserCodeFix(context, values.userCodeFixed);
}

// A help file of another language than the one chosen wins: Japanese brings its paper and unit.
void FollowHelpLanguage(PrinterContext* context, const WCHAR* section, const WCHAR* ini,
                        InstallerDefaults* values) {
  // Three outcomes follow. When the languages agree nothing is written; another language than
  // Japanese changes only DispLang; Japanese changes all three values. The record and the INI are
  // updated together so that SetInstallerItems later sets what the file says.
  WORD help = HelpLanguage(context);
  if (help == values->displayLanguage) return;
  values->displayLanguage = help;
  if (help != kJapanese) {
    WriteNumber(section, u"DispLang", help, ini);
    return;
  }
  // With help in Japanese (0) and values of language 1, Letter and unit 1, the record becomes 0, 9
  // and 0, and the same three numbers go to the INI.
  values->defaultPaper = kPaperA4;
  values->defaultUnit = 0;
  WriteLocaleValues(section, *values, ini);
}

// One key of a section written whole.
struct SectionKey {
  const WCHAR* key;
  const WCHAR* value;
};
// The limit covers the whole section as a block, every terminator included. BuildSection refuses a
// longer one and PutSectionKeys then writes key by key.
constexpr DWORD kInstallerSectionChars = 4096;
// Bounds the placed array in BuildSection. A call with more keys than this is not an error: it
// falls back to single writes.
constexpr int kMostSectionKeys = 16;

// The index of the line's key among keys, or -1.
int KeyIndex(const WCHAR* line, DWORD keyChars, const SectionKey* keys, int count) {
  WCHAR key[kValueChars];
  // A name that fills the buffer would leave no room for the terminator. It counts as no match, so
  // BuildSection carries its line over unchanged.
  if (keyChars >= kValueChars) return -1;
  for (DWORD i = 0; i < keyChars; ++i) key[i] = line[i];
  key[keyChars] = 0;
  for (int i = 0; i < count; ++i)
    if (WideEqualNoCase(key, keys[i].key)) return i;
  return -1;
}

// The section with keys set as key-by-key writes would leave it (a key in its place, a new one
// at the end), as the "key=value" block a section write takes; false when it does not fit.
bool BuildSection(const WCHAR* section, const WCHAR* ini, const SectionKey* keys, int count, WCHAR* block) {
  WCHAR existing[kInstallerSectionChars] = {};
  DWORD read = GetPrivateProfileSectionW(section, existing, kInstallerSectionChars, ini);
  // Windows returns the size minus two when the section was cut, here 4094. Building from a cut
  // section would drop the keys past the cut when it is written back, so this refuses.
  if (read >= kInstallerSectionChars - 2) return false;
  DWORD at = 0;
  auto put = [&](const WCHAR* text, DWORD chars) {
    // The two spare characters keep room for the zero that closes the block after the last line.
    // With at at 4000, a piece of 94 characters still fits and one of 95 does not.
    if (at + chars + 2 > kInstallerSectionChars) return false;
    for (DWORD i = 0; i < chars; ++i) block[at++] = text[i];
    return true;
  };
  auto putKey = [&](const SectionKey& key) {
    return put(key.key, static_cast<DWORD>(WideLength(key.key))) && put(u"=", 1) &&
           put(key.value, static_cast<DWORD>(WideLength(key.value)) + 1);
  };
  bool placed[kMostSectionKeys] = {};
  if (count > kMostSectionKeys) return false;
  // The section arrives as zero-terminated lines with an empty line at the end, so stepping over
  // each line and its terminator reaches that end.
  for (const WCHAR* line = existing; *line; line += WideLength(line) + 1) {
    DWORD length = static_cast<DWORD>(WideLength(line));
    DWORD keyChars = 0;
    while (keyChars < length && line[keyChars] != u'=') ++keyChars;
    int index = KeyIndex(line, keyChars, keys, count);
    // A second line with a key already placed is dropped. For DispLang=1 followed later by
    // DispLang=3, the new value takes the first place and the other line disappears.
    if (index >= 0 && placed[index]) continue;
    // A line whose key is not in keys is copied as it stands with its terminator, so other
    // settings in the section survive the write.
    if (index >= 0 ? !putKey(keys[index]) : !put(line, length + 1)) return false;
    if (index >= 0) placed[index] = true;
  }
  // Keys that had no line are appended in the order of the caller's array.
  for (int i = 0; i < count; ++i)
    if (!placed[i] && !putKey(keys[i])) return false;
  // The second zero in a row: the last line brought its own terminator and this one ends the
  // block, as WritePrivateProfileSectionW requires.
  block[at] = 0;
  return true;
}

// The keys in one write of the whole section, so that a reader finds all of them or none; a
// section too long for that takes them one by one. True when stored.
bool PutSectionKeys(const WCHAR* section, const WCHAR* ini, const SectionKey* keys, int count) {
  WCHAR block[kInstallerSectionChars];
  // A gathered file takes the keys with the pass's other writes, in its one section write.
  if (!IsSectionGathered(ini) && BuildSection(section, ini, keys, count, block))
    return WritePrivateProfileSectionW(section, block, ini) != 0;
  bool stored = true;
  // The write stands before the && so that the remaining keys are still tried after one has
  // failed. The result is true only if every write succeeded.
  for (int i = 0; i < count; ++i) stored = IniPutString(section, keys[i].key, keys[i].value, ini) && stored;
  return stored;
}

void SetInstallerItems(PrinterContext* context, const InstallerDefaults& values) {
  // One record value feeds several items: the language goes to both language items, and the paper
  // to the page, binding and body sizes. The record must be final by now, since these items are
  // not derived again here.
  SetItemValue(context, kSetting_rdmLanguageID, values.displayLanguage);
  SetItemValue(context, kSetting_rdmDspLanguageID, values.displayLanguage);
  SetItemValue(context, kSetting_rdmLocaleID, values.localeDigit);
  SetItemValue(context, kSetting_rdmDspUnit, values.defaultUnit);
  SetItemValue(context, kSetting_dmPaperSize, values.defaultPaper);
  SetItemValue(context, kSetting_rdmPfectBindFinSize, values.defaultPaper);
  SetItemValue(context, kSetting_rdmBodyPrint, values.defaultPaper);
}

// ---- Deployment keys of the driver-directory INI ----------------------------------------------

struct DeploymentKeyRow {
  const WCHAR* key;
  int kind;
};
// CopyDriverIniUserDefaults compares a row's kind directly with its mode argument, so kinds 3 and
// 4 must keep the same numbers as kWriteDefaultAndBatch and kWriteBatchInstRst.
enum : int { kKindCopied = 0, kKindDefaultRst = 1, kKindPresetRefresh = 2, kKindMode3 = 3, kKindMode4 = 4 };
// A key may stand in more than one row, once for each kind of write that includes it. Kind 3
// selects DefaultRst and BatchInstRst, kind 4 only BatchInstRst. A key added as kKindCopied is
// read from the driver INI under the same name unless SourceKeyOf changes it.
const DeploymentKeyRow kDeploymentKeyTable[] = {
    {u"MergeKey", kKindCopied},
    {u"MergeSubKey", kKindCopied},
    {u"MergeFilePath", kKindCopied},
    {u"MergeFileName", kKindCopied},
    {u"DrvDefJobMergeFileName", kKindCopied},
    {u"DrvDefJobMergeFileExt", kKindCopied},
    {u"DrvDefJobMergePath", kKindCopied},
    {u"APIJobMergeFileName", kKindCopied},
    {u"APIJobMergePath", kKindCopied},
    {u"APIUseFlag", kKindCopied},
    {u"DriverJobMergeFileName", kKindCopied},
    {u"DriverJobMergePath", kKindCopied},
    {u"SAVEPrnMethod", kKindCopied},
    {u"SAVEACT_FILEMERGEPRINT", kKindCopied},
    {u"APIAPLName", kKindCopied},
    {u"APIAPLInfo", kKindCopied},
    {u"DefaultRst", kKindDefaultRst},
    {u"PresetRefresh", kKindPresetRefresh},
    {u"DefaultRst", kKindMode3},
    {u"BatchInstRst", kKindMode3},
    {u"BatchInstRst", kKindMode4},
    {u"DrvDefPreviewPath", kKindCopied},
};

// The driver-directory key of a copied row: the two path keys carry the OS generation.
void SourceKeyOf(const WCHAR* key, WCHAR* sourceKey) {
  WideCopy(sourceKey, kValueChars, key);
  // Only the source name changes. On NT 5 or later DrvDefPreviewPath is read from
  // DrvDefPreviewPath2k, before that from DrvDefPreviewPathnt, and is stored in the settings INI
  // without the suffix.
  if (WideEqualNoCase(key, u"DrvDefJobMergePath") || WideEqualNoCase(key, u"DrvDefPreviewPath"))
    WideAppend(sourceKey, kValueChars, IsNt5OrLater() ? u"2k" : u"nt");
}

struct SettingsIniTarget {
  WCHAR path[kPath];
  WCHAR section[kSectionChars];
};

bool SettingsIniOf(PrinterContext* context, SettingsIniTarget* target) {
  // Each lookup result is copied before the next lookup runs. False means that the path or the
  // printer name is missing, and then the target must not be used.
  return CopyText(target->path, kPath,
                  UserIniPathEx(context, CachedPrinterInfo(context), CachedDriverInfo(context))) &&
         CopyText(target->section, kSectionChars,
                  PrinterNameWithServerEx(context, CachedPrinterInfo(context)));
}

const WCHAR* PresetRefreshValue(PrinterContext* context, int mode) {
  if (mode == kCopyMissingKeys) return u"1";
  DWORD value = 0;
  // A failed read of the printer data counts as 0, the same as a stored zero; any other number
  // becomes "1".
  int read = ReadPrinterData(context->printerHandle, &value, sizeof(value), u"PresetRefresh");
  return read && value ? u"1" : u"0";
}

int CopyDriverIniRows(PrinterContext* context, int mode, const SettingsIniTarget& target) {
  // These start empty because the driver INI name may be absent from the model record. The pass
  // then goes on with an empty source instead of stopping.
  WCHAR source[kPath] = {}, name[kPath] = {}, language[kSectionChars] = {};
  if (ModelRecordWide(context, kModelSlotDriverIniName, name, kPath))
    PathInDriverDirEx(source, kPath, name, context->printerHandle, CachedDriverInfo(context));
  // Checked before the batch is filled, so a context without a language section returns 0 with the
  // settings INI unchanged.
  if (!CopyText(language, kSectionChars, GetLanguageSectionCached(context))) return 0;
  // The rows go into the printer's section in one write: a large per-user INI is replaced once
  // for them, not once per key.
  SectionBatch rows = {};
  for (const DeploymentKeyRow& row : kDeploymentKeyTable) {
    if (row.kind == kKindPresetRefresh) {
      BatchSectionKey(&rows, target.section, row.key, PresetRefreshValue(context, mode));
      continue;
    }
    if (row.kind != kKindCopied) continue;
    WCHAR key[kValueChars], value[kValueChars] = {};
    SourceKeyOf(row.key, key);
    // An empty source path reads every value as empty.
    if (source[0]) IniGetString(language, key, u"", value, kValueChars, source);
    // In kCopyDeploymentKeys mode each copied row is stored, empty values too. In the other mode a
    // row is stored only when the driver has no value for it, which sets that key to empty; keys
    // the driver does fill are left as they are in the target.
    if (mode == kCopyDeploymentKeys || !value[0]) BatchSectionKey(&rows, target.section, row.key, value);
  }
  // The batch reaches the file only here, so a return added between the loop and this call would
  // lose the collected rows.
  WriteSectionBatch(&rows, target.path);
  SaveWorkAndDocumentItems(context->printerHandle, context);
  return 1;
}

// ---- List copies ------------------------------------------------------------------------------

const WORD kFreeSizeKeys[] = {kSetting_wdmFreeSizeName, kSetting_wdmFreeSizeWidth, kSetting_wdmFreeSizeLength,
                              kSetting_wdmFreeSizeTray, kSetting_wdmFreeSizeOrient};
// The list serves both the copy and the damage test. A key added here is therefore copied and also
// becomes a value that a stamp may not lack, unless MayBeEmpty excuses it.
const WORD kStampKeys[] = {kSetting_rdmWmKind,           kSetting_wdmWmOpaque,
                           kSetting_wdmWmUnit,           kSetting_wdmWmDensity,
                           kSetting_wdmWmEffect,         kSetting_wdmWmPosi,
                           kSetting_wdmWmPosiTile,       kSetting_wdmWmPage,
                           kSetting_wdmWmStartPage,      kSetting_wdmWmEndPage,
                           kSetting_wdmWmAngle,          kSetting_rdmWmID,
                           kSetting_wdmWmFontName,       kSetting_wdmWmFontPoint,
                           kSetting_wdmWmColor,          kSetting_wdmWmColorR,
                           kSetting_wdmWmColorG,         kSetting_wdmWmColorB,
                           kSetting_wdmWmFontStyle,      kSetting_wdmWmFontScale,
                           kSetting_wdmWmChar,           kSetting_wdmWmImage,
                           kSetting_wdmWmCharName,       kSetting_wdmWmImageName,
                           kSetting_wdmWmFont,           kSetting_wdmWMPrinterStamp2PlanePrint,
                           kSetting_wdmWMFuncSelectOrder};
constexpr int kStampKeyCount = sizeof(kStampKeys) / sizeof(kStampKeys[0]);
constexpr int kFreeSizeKeyCount = sizeof(kFreeSizeKeys) / sizeof(kFreeSizeKeys[0]);

using SlotNameFn = WCHAR* (*)(WCHAR*, DWORD, int, PrinterContext*);

// Copies a list's count and each slot's keys (RstVersion only when the source has one).
void CopyListSlots(const WCHAR* language, const WCHAR* countKey, SlotNameFn slotName, const WORD* keys,
                   int keyCount, const WCHAR* source, const WCHAR* target, PrinterContext* context) {
  int count = static_cast<int>(IniGetInt(language, countKey, 0, source));
  // The count is stored even when it is 0. Sections of higher slots that the target already has
  // are not removed: going from 5 slots to 3 leaves slots 3 and 4 in the file, outside the count.
  WriteNumber(language, countKey, count, target);
  for (int slot = 0; slot < count; ++slot) {
    WCHAR section[kSectionChars], version[kValueChars];
    if (!slotName(section, kSectionChars, slot, context)) continue;
    IniGetString(section, u"RstVersion", u"", version, kValueChars, source);
    // The copy skips an empty version so that the target's own RstVersion stays. The other keys go
    // through CopyKey, which does overwrite with an empty value.
    if (version[0]) IniPutString(section, u"RstVersion", version, target);
    for (int k = 0; k < keyCount; ++k) {
      const WCHAR* key = GetItemName(context, keys[k]);
      if (key) CopyKey(section, key, source, target);
    }
  }
}

// ---- List repair ------------------------------------------------------------------------------

bool IsEmptyValue(const WCHAR* section, const WCHAR* key, const WCHAR* ini) {
  WCHAR value[kValueChars];
  // A key that is absent and a key stored with no value give the same answer here.
  IniGetString(section, key, u"", value, kValueChars, ini);
  return value[0] == 0;
}

// Text and image keys matter only for a stamp of their kind.
bool MayBeEmpty(WORD setting, UINT kind) {
  // A stamp of kind 1 must have its text and text name, one of kind 2 its image and image name.
  // For kind 1 the image keys may be empty, and for another kind such as 0 all four may.
  if (setting == kSetting_wdmWmChar || setting == kSetting_wdmWmCharName) return kind != 1;
  if (setting == kSetting_wdmWmImage || setting == kSetting_wdmWmImageName) return kind != 2;
  return false;
}

bool IsStampListDamaged(PrinterContext* context, const WCHAR* ini, int count) {
  // An empty list counts as damaged, which makes RepairUserLists fill it from the driver's stamps.
  if (count < 1) return true;
  for (int slot = 0; slot < count; ++slot) {
    WCHAR section[kSectionChars];
    if (!StampKeyName(section, kSectionChars, slot, context)) return true;
    // A missing kind reads as 0 here, but the stamp does not pass for that reason: the kind is
    // itself among kStampKeys and its empty value is found in the loop.
    UINT kind = IniGetInt(section, GetItemName(context, kSetting_rdmWmKind), 0, ini);
    for (WORD setting : kStampKeys)
      if (!MayBeEmpty(setting, kind) && IsEmptyValue(section, GetItemName(context, setting), ini))
        return true;
  }
  return false;
}

void RebuildFreeSizes(PrinterContext* context, int driverCount) {
  // The snapshot spans the loop because the slots are loaded through the same context. The push
  // and the pop must stay paired, so a return placed between them would leave the snapshot on the
  // stack.
  PushDevmodeSnapshot(context);
  SetFreeSizeCount(context, driverCount);
  for (int slot = 0; slot < driverCount; ++slot)
    if (LoadDriverIniFreeSize(context, slot)) SaveFreeSize(context, slot);
  PopDevmodeSnapshot(context, 1);
}

// A list of the right length with a slot whose value went empty: only that slot is made again,
// from the driver INI's slot when it has one, else by filling its empty values with the
// settings' defaults. The user's other sizes stay.
// A slot with some of its values and not others; a slot never stored has none and stays so.
bool IsFreeSizeSlotDamaged(PrinterContext* context, const WCHAR* ini, int slot) {
  WCHAR section[kSectionChars];
  if (!FreeSizeKeyName(section, kSectionChars, slot, context)) return false;
  int empty = 0;
  // Starting at 1 leaves the name out, so a size without a name is not damaged for that alone.
  for (int k = 1; k < kFreeSizeKeyCount; ++k)
    if (IsEmptyValue(section, GetItemName(context, kFreeSizeKeys[k]), ini)) ++empty;
  // Four values are counted: width, length, tray and orientation. One to three empty ones mean
  // damage; none means a whole slot, and four a slot that was never stored.
  return empty > 0 && empty < kFreeSizeKeyCount - 1;
}

void RebuildFreeSizeSlot(PrinterContext* context, const WCHAR* ini, int slot, int driverCount) {
  // Slots count from 0. With three driver sizes, slot 2 is loaded again from the driver INI, while
  // slot 3 has no counterpart there and gets only its gaps filled.
  if (slot < driverCount) {
    PushDevmodeSnapshot(context);
    if (LoadDriverIniFreeSize(context, slot)) SaveFreeSize(context, slot);
    PopDevmodeSnapshot(context, 1);
    return;
  }
  WCHAR section[kSectionChars];
  if (!FreeSizeKeyName(section, kSectionChars, slot, context)) return;
  for (int k = 1; k < kFreeSizeKeyCount; ++k) {
    const WCHAR* key = GetItemName(context, kFreeSizeKeys[k]);
    // Values still present are kept. A size that lost only its length keeps its width, tray and
    // orientation.
    if (!key || !IsEmptyValue(section, key, ini)) continue;
    WCHAR value[kValueChars];
    wsprintfW(value, u"%u", static_cast<unsigned>(DescItemDefault(kFreeSizeKeys[k], context)));
    IniPutString(section, key, value, ini);
  }
}

void RebuildStamps(PrinterContext* context, int count, int driverCount) {
  PushDevmodeSnapshot(context);
  // The list may grow here but is never shortened. With 2 stored stamps and 5 in the driver, the
  // count is raised to 5; with 7 stored it stays at 7 and slots 5 and 6 are made from the driver's
  // stamp 0.
  if (count < driverCount) {
    SetStampCount(context, driverCount);
    count = driverCount;
  }
  for (int slot = 0; slot < count; ++slot) {
    // Slots beyond the driver's list take its first stamp.
    if (!LoadDriverIniStamp(context, slot < driverCount ? slot : 0)) continue;
    // The slot is selected after the load and before the save, because the stamp just loaded may
    // come from another slot number, as it does for slots past the driver's list.
    SelectStamp(context, slot);
    SaveStamp(context, slot);
  }
  PopDevmodeSnapshot(context, 1);
}

// ---- Model database -------------------------------------------------------------------------

struct ModelValues {
  WCHAR loadDll[kValueChars];
  WCHAR resDll[kValueChars];
  WCHAR version[kValueChars];
};

bool ModelDatabasePath(WCHAR* path) { return PathInSystemDir(path, kPath, kModelDatabaseName) && path[0]; }

bool ResourceDllOf(PrinterContext* context, WCHAR* resDll) {
  return ModelRecordWide(context, kModelSlotResourceDll, resDll, kValueChars) && resDll[0];
}

// Fills loadDll and version only, from the keys that carry the suffix 32. The resource DLL is left
// as the caller set it, since it comes from elsewhere.
void ReadInstallValues(const WCHAR* entry, PrinterContext* context, ModelValues* values) {
  const WCHAR* ini = InstallIniPath(context);
  WCHAR path[kPath] = {};
  // A missing install INI path leaves path empty, and the reads still run with it, so the two
  // fields are set in any case.
  CopyText(path, kPath, ini);
  IniGetString(entry, u"LoadDll32", u"", values->loadDll, kValueChars, path);
  IniGetString(entry, u"Version32", u"", values->version, kValueChars, path);
}

void ReadDatabaseValues(const WCHAR* entry, const WCHAR* path, ModelValues* values) {
  IniGetString(entry, u"LoadDll", u"", values->loadDll, kValueChars, path);
  IniGetString(entry, u"ResDll", u"", values->resDll, kValueChars, path);
  IniGetString(entry, u"Version", u"", values->version, kValueChars, path);
}

void WriteDatabaseValues(const WCHAR* entry, const ModelValues& values) {
  WCHAR path[kPath];
  if (!ModelDatabasePath(path)) return;
  // An empty value is not written, so what the database already holds under that key stays. An
  // entry can thus be updated in part.
  if (values.loadDll[0]) IniPutString(entry, u"LoadDll", values.loadDll, path);
  if (values.resDll[0]) IniPutString(entry, u"ResDll", values.resDll, path);
  if (values.version[0]) IniPutString(entry, u"Version", values.version, path);
}

// The model entry of numbered section Models<number>, blanks skipped; false at the list's end.
bool NumberedEntry(PrinterContext* context, int number, WCHAR* entry) {
  WCHAR section[kNumberChars + 8], driver[kDriverNameChars + 1] = {}, value[kModelsEntryChars] = {};
  wsprintfW(section, u"Models%d", number);
  const WCHAR* ini = DriverIniPath(context);
  WCHAR path[kPath] = {};
  // A missing driver INI path or driver name gives the same answer as the end of the list, so
  // callers cannot tell them apart and simply stop.
  if (!CopyText(path, kPath, ini) || !CopyText(driver, kDriverNameChars + 1, DriverName(context)))
    return false;
  IniGetString(section, driver, u"", value, kModelsEntryChars, path);
  // The first gap ends the list: with Models1, Models2 and Models4 present, only entries 1 and 2
  // are found.
  if (!value[0]) return false;
  WideCopy(entry, kModelsEntryChars, SkipLeadingSpaces(value));
  return true;
}

void RegisterNumberedEntry(PrinterContext* context, const WCHAR* entry) {
  ModelValues values = {};
  // The model record's resource DLL is a condition here, not the value stored: without one the
  // entry is skipped, and otherwise the entry's own ResDll from the driver INI replaces it below.
  if (!ResourceDllOf(context, values.resDll)) return;
  ReadInstallValues(entry, context, &values);
  WCHAR path[kPath] = {};
  CopyText(path, kPath, DriverIniPath(context));
  // The default is empty, so an entry without ResDll clears the name taken from the model record,
  // and WriteDatabaseValues then leaves that key alone.
  IniGetString(entry, u"ResDll", u"", values.resDll, kValueChars, path);
  WriteDatabaseValues(entry, values);
}

// 1 when the database's LoadDll, ResDll or Version of the entry differ from what the driver ships.
bool IsRegistrationStale(PrinterContext* context, const WCHAR* entry, const WCHAR* resDll) {
  ModelValues installed = {}, registered = {};
  WCHAR path[kPath];
  // Without a database path nothing can be compared, and the entry is reported as out of date.
  if (!ModelDatabasePath(path)) return true;
  ReadInstallValues(entry, context, &installed);
  ReadDatabaseValues(entry, path, &registered);
  // Case is ignored, so a file name that differs only in capitals does not cause a new
  // registration.
  return !WideEqualNoCase(installed.loadDll, registered.loadDll) ||
         !WideEqualNoCase(resDll, registered.resDll) ||
         !WideEqualNoCase(installed.version, registered.version);
}

// The plain model entry of section Models, blanks skipped.
bool PlainEntry(PrinterContext* context, WCHAR* entry) {
  const WCHAR* value = GetModelsEntry(context);
  // The entry buffer must hold kModelsEntryChars characters. False means that there is no Models
  // entry or that copying it failed.
  return value && WideCopy(entry, kModelsEntryChars, SkipLeadingSpaces(value));
}

// ---- Expand programs --------------------------------------------------------------------------

// Runs one program of the driver directory hidden in folder and waits for it; a program that
// cannot start is skipped.
void RunExpandProgram(PrinterContext* context, const WCHAR* name, const WCHAR* folder) {
  WCHAR program[kPath];
  // The name is joined without a separator, so the directory text or the name has to bring the
  // backslash. A path that does not fit skips the program.
  if (!CopyText(program, kPath, DriverDirectory(context)) || !WideAppend(program, kPath, name)) return;
  // Windows may write into the command line, so it is a buffer of our own, empty.
  WCHAR commandLine[1] = {0};
  STARTUPINFOW start = {};
  start.cb = sizeof(start);
  start.dwFlags = STARTF_USESHOWWINDOW;
  start.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION process = {};
  // The full path goes in as the application name, so Windows does not search other directories
  // for it. The folder argument only sets the program's working directory.
  if (!CreateProcessW(program, commandLine, nullptr, nullptr, FALSE, 0, nullptr, folder, &start, &process))
    return;
  // The wait has no time limit: a program that does not end holds up the installation step that
  // called it.
  WaitForSingleObject(process.hProcess, INFINITE);
  // Both handles returned by CreateProcessW belong to this function and have to be closed, the
  // thread's as well, although only the process is waited for.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}

void RunExpandList(PrinterContext* context, const WCHAR* ini, const WCHAR* countKey, const WCHAR* keyFormat,
                   const WCHAR* folder) {
  int count = static_cast<int>(IniGetInt(kExpandSection, countKey, 0, ini));
  // Keys are numbered from 1, so a count of 2 reads SystemDir1 and SystemDir2. A missing name is
  // skipped and the later ones still run, unlike the Models list, which ends at its first gap.
  for (int i = 1; i <= count; ++i) {
    WCHAR key[kNumberChars + 16], name[kValueChars];
    // The format must take exactly one int, as both callers' formats do.
    wsprintfW(key, keyFormat, i);
    IniGetString(kExpandSection, key, u"", name, kValueChars, ini);
    if (name[0]) RunExpandProgram(context, name, folder);
  }
}
}  // namespace

// ---- Installer INI --------------------------------------------------------------------------

int ReadInstallerDefaults(PrinterContext* context, InstallerDefaults* values) {
  WCHAR ini[kPath], section[kSectionChars];
  if (!values || !InstallerIniPath(ini, context) || !FileExists(ini)) return 0;
  if (!CopyText(section, kSectionChars, PrinterNameWithServerEx(context, CachedPrinterInfo(context))))
    return 0;
  // KoltInstDone must read as 0 for the stored values to be taken. A 1 means that they were used
  // already, and a missing key is replaced by kIniMissing, which is compared with 0 as well.
  // DispLang must exist too, since the values are useless without a language.
  if (IniGetInt(section, u"KoltInstDone", kIniMissing, ini) != 0 ||
      IniGetInt(section, u"DispLang", kIniMissing, ini) == kIniMissing)
    return 0;
  values->userCode = static_cast<BYTE>(IniGetInt(section, u"UserCode", 0, ini));
  values->userCodeFixed = static_cast<BYTE>(IniGetInt(section, u"UserCodeFIX", 0, ini));
  IniGetString(section, u"UserCodeString", u"", values->userCodeText, kInstallerUserCodeChars, ini);
  values->displayLanguage = static_cast<WORD>(IniGetInt(section, u"DispLang", 0, ini));
  values->defaultPaper = static_cast<WORD>(IniGetInt(section, u"DefPaper", 0, ini));
  values->defaultUnit = static_cast<WORD>(IniGetInt(section, u"DefUnit", 0, ini));
  // Marks the values as used, so the next call returns 0 and ApplyInstallerDefaults turns to the
  // locale. This makes the read a one-time step: calling it just to look at the values consumes
  // them.
  IniPutString(section, u"KoltInstDone", u"1", ini);
  return 1;
}

int LocaleDefaults(PrinterContext* context, InstallerDefaults* values) {
  if (!values) return 1;
  WORD language = UserDefaultLanguageNumber();
  // A user language outside the language table gives its place to the help file's language.
  values->displayLanguage = language != kLanguageTableEnd ? language : HelpLanguage(context);
  int digit = GetLocaleCountryDigit(context);
  values->localeDigit = static_cast<WORD>(digit);
  // The country digit decides paper and unit together: digit 1 gives Letter (1) and unit 1, digit
  // 0 gives A4 (9) and unit 0. The user-code fields are not touched, so the caller clears the
  // record first.
  values->defaultPaper = digit ? kPaperLetter : kPaperA4;
  values->defaultUnit = digit ? 1 : 0;
  return 1;
}

void ApplyInstallerDefaults(const WCHAR*, PrinterContext* context) {
  WCHAR ini[kPath], section[kSectionChars];
  if (!context || !PathInDataFolder(ini, kPath, kInstallerIniName, context) || !ini[0]) return;
  if (!CopyText(section, kSectionChars, PrinterNameWithServer(context))) return;
  InstallerDefaults values = {};
  // A fresh record from the installer brings the user code but no locale digit, so the digit is
  // looked up here. Otherwise everything comes from the locale and is stored in the INI, and the
  // context's user code is left as it is.
  if (ReadInstallerDefaults(context, &values)) {
    ApplyUserCode(context, values);
    values.localeDigit = static_cast<WORD>(GetLocaleCountryDigit(context));
  } else {
    LocaleDefaults(context, &values);
    WriteLocaleValues(section, values, ini);
  }
  // Has to follow both branches, because it compares the chosen language with the help file's and
  // may replace paper and unit.
  FollowHelpLanguage(context, section, ini, &values);
  // Every model of this build has driver type 0, so every printer starts on A4.
  if (ModelRecordNumber(context, kModelSlotDriverType) == 0) {
    values.defaultPaper = kPaperA4;
    WriteNumber(section, u"DefPaper", kPaperA4, ini);
  }
  SetInstallerItems(context, values);
}

int WriteInstallerDefaults(const WCHAR*, PrinterContext* context) {
  WCHAR ini[kPath], section[kSectionChars];
  if (!context || !InstallerIniPath(ini, context)) return 0;
  if (!CopyText(section, kSectionChars, PrinterNameWithServerEx(context, CachedPrinterInfo(context))))
    return 0;
  INT_PTR locale = GetItemValue(context, kSetting_rdmLocaleID);
  InstallerDefaults values = {};
  values.displayLanguage = static_cast<WORD>(GetItemValue(context, kSetting_rdmLanguageID));
  // The paper comes from the locale item and not from the paper now set: locales 1, 2 and 5 give
  // Letter, the others A4.
  values.defaultPaper = (locale == 1 || locale == 2 || locale == 5) ? kPaperLetter : kPaperA4;
  values.defaultUnit = static_cast<WORD>(GetItemValue(context, kSetting_rdmDspUnit));
  WCHAR code[kInstallerUserCodeChars] = {};
  GetItemTextById(context, kSetting_rdmLogCode, code, kInstallerUserCodeChars);
  // The code counts as on only with the use flag set and a text that is not empty. Otherwise both
  // flags are stored as 0 and the text as empty, so an old code does not stay in the INI.
  bool codeOn = GetItemValue(context, kSetting_rdmLogCodeUse) != 0 && code[0];
  WCHAR language[kNumberChars], paper[kNumberChars], unit[kNumberChars];
  wsprintfW(language, u"%d", values.displayLanguage);
  wsprintfW(paper, u"%d", values.defaultPaper);
  wsprintfW(unit, u"%d", values.defaultUnit);
  // The array only points into the text buffers above, which must stay alive until PutSectionKeys
  // returns. KoltInstDone=0 goes with the values in one write where possible, because a reader
  // that sees the 0 takes the values as complete.
  const SectionKey keys[] = {
      {u"DispLang", language},
      {u"DefPaper", paper},
      {u"DefUnit", unit},
      {u"UserCode", codeOn ? u"1" : u"0"},
      {u"UserCodeFIX", codeOn ? u"1" : u"0"},
      {u"UserCodeString", codeOn ? code : u""},
      {u"KoltInstDone", u"0"},
  };
  if (!PutSectionKeys(section, ini, keys, static_cast<int>(sizeof keys / sizeof keys[0]))) return 0;
  // The read returns the stored values and sets KoltInstDone to 1, so after a normal pass the INI
  // does not keep the 0 just written. Its result does not change this function's.
  ReadInstallerDefaults(context, &values);
  return 1;
}

// ---- Settings INI copies ----------------------------------------------------------------------

int CopyDriverIniUserDefaults(PrinterContext* context, int mode, const WCHAR* text) {
  SettingsIniTarget target;
  // The target is resolved before the mode is looked at, so even an unknown mode returns 0 when
  // there is no settings INI or printer name.
  if (!context || !SettingsIniOf(context, &target)) return 0;
  switch (mode) {
    case kCopyDefaultRst:
      // Here a null text is refused, while the two batch modes below accept it as an order to
      // delete their keys.
      if (!text) return 0;
      return IniPutString(target.section, u"DefaultRst", text, target.path) ? 1 : 0;
    case kCopyDeploymentKeys:
    case kCopyMissingKeys:
      return CopyDriverIniRows(context, mode, target);
    case kWriteDefaultAndBatch:
    case kWriteBatchInstRst: {
      // The rows in one section write; a null text deletes them in it.
      SectionBatch rows = {};
      for (const DeploymentKeyRow& row : kDeploymentKeyTable)
        if (row.kind == mode) BatchSectionKey(&rows, target.section, row.key, text);
      WriteSectionBatch(&rows, target.path);
      return 1;
    }
    default:
      return 1;
  }
}

int SetUserJobFolders(HANDLE printer) {
  WCHAR ini[MAX_PATH] = {}, section[kPath] = {}, folder[kPath] = {};
  // Works from the printer handle alone, without a context. The INI, the section and the folder
  // are all found before the first write, so a failed lookup changes nothing.
  if (!ExcIniFilePath(ini, nullptr, 1, printer) || !ini[0]) return 0;
  if (!PrinterNameByHandle(printer, section, kPath) || !section[0]) return 0;
  if (!GetUserDataDirByHandle(folder, kPath, printer)) return 0;
  WCHAR path[kPath];
  if (!WideCopy(path, kPath, folder) || !WideAppend(path, kPath, u"\\RMP")) return 0;
  IniPutString(section, u"DrvDefJobMergePath", path, ini);
  // The path is built again from folder, because the buffer still ends in \RMP. If this longer
  // name does not fit, the result is 0 but the RMP key written above stays.
  if (!WideCopy(path, kPath, folder) || !WideAppend(path, kPath, u"\\PREVIEW")) return 0;
  IniPutString(section, u"DrvDefPreviewPath", path, ini);
  return 1;
}

int CopyPrinterListsFromDriverIni(const WCHAR* target, const WCHAR* source, PrinterContext* context,
                                  const PRINTER_INFO_2W* printerInfo) {
  if (!target || !source || !context) return 0;
  int exists = FileExists(target);
  int missing = 0;
  int stale = IsUserIniVersionStale(target, source, &missing, context);
  CopyProfileKeysEventParams event = {source, target, 1};
  // An existing file with a current version keeps its lists. Only the event goes out, with its
  // last field 1, so that the modules can still copy their own keys.
  if (exists && !stale) {
    BroadcastModuleEvent(context, kModuleEventCopyProfileKeys, &event);
    return 1;
  }
  WCHAR language[kSectionChars];
  // The name is not used in the copy; it is only a condition for a full copy. The short path above
  // does not need it.
  if (!printerInfo || !printerInfo->pPrinterName || !printerInfo->pPrinterName[0]) return 0;
  if (!CopyText(language, kSectionChars, GetLanguageSectionCached(context))) return 0;
  CopyListSlots(language, u"FreeSizeCount", FreeSizeKeyName, kFreeSizeKeys, kFreeSizeKeyCount, source, target,
                context);
  CopyListSlots(language, u"StampCount", StampKeyName, kStampKeys, kStampKeyCount, source, target, context);
  // After a full copy the listeners must not hold on to the old count, so the same event record is
  // sent with this field cleared.
  event.keepExistingCount = 0;
  BroadcastModuleEvent(context, kModuleEventCopyProfileKeys, &event);
  // RstVersion is what makes the copy current for the next pass, so it goes last: a copy cut
  // before it is redone whole.
  for (const WCHAR* key :
       {u"bIsBIDISupportForKOLTModel", u"bIsBIDISupportForKOLTFont", u"bIsBIDISupportForKOLT", u"RstVersion"})
    CopyKey(language, key, source, target);
  return 1;
}

int CopyRstVersionKey(const WCHAR* target, const WCHAR* source, PrinterContext* context) {
  WCHAR language[kSectionChars];
  if (!target || !source || !CopyText(language, kSectionChars, GetLanguageSectionCached(context))) return 0;
  // Only the version moves and no list is copied with it. A source without RstVersion leaves the
  // key empty in the target.
  CopyKey(language, u"RstVersion", source, target);
  return 1;
}

int CopyPrinterInformationKey(const void*, const WCHAR* target, const WCHAR* source) {
  if (!target || !source) return 0;
  CopyKey(u"PrinterInformation", u"MELVOINFO", source, target);
  return 1;
}

int CopyDefaultFreeSizes(const WCHAR* target, const WCHAR* driverIni, PrinterContext* context,
                         const DRIVER_INFO_3W* driverInfo, int mode) {
  WCHAR language[kSectionChars], defaults[kPath] = {};
  if (!target || !driverIni || !context ||
      !CopyText(language, kSectionChars, GetLanguageSectionCached(context)))
    return 0;
  const WCHAR* absolute = DriverIniPathEx(context, driverInfo);
  // The default settings file is looked up only when the driver INI path begins with a drive
  // letter, as in C:\. For another form defaults stays empty and the function returns 0 before it
  // writes anything.
  if (absolute && absolute[0] && absolute[1] == u':')
    IniGetString(language, u"DefaultRst", u"", defaults, kPath, driverIni);
  if (!defaults[0]) return 0;
  QualifyDriverDirPathEx(defaults, kPath, context, driverInfo);
  // The count comes from the driver INI but the values from the default settings file. With a
  // count of 3, slots 0 to 2 are read there; the count itself is not written to the target.
  int count = static_cast<int>(IniGetInt(language, u"FreeSizeCount", 0, driverIni));
  for (int slot = 0; slot < count; ++slot) {
    WCHAR section[kSectionChars];
    if (!FreeSizeKeyName(section, kSectionChars, slot, context)) continue;
    for (WORD setting : kFreeSizeKeys) {
      const WCHAR* key = GetItemName(context, setting);
      WCHAR value[kValueChars];
      IniGetString(section, key, u"", value, kValueChars, defaults);
      // Empty values are passed over, so a size in the target keeps what the defaults file does
      // not give.
      if (value[0]) IniPutString(section, key, value, target);
    }
  }
  // The marker must not make the driver's INI look newer than the driver's other files.
  HANDLE file = CreateFileW(driverIni, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  FILETIME written = {};
  bool timeRead = file != INVALID_HANDLE_VALUE && GetFileTime(file, nullptr, nullptr, &written);
  // Closed before the marker is written: the handle shares only reading, and an INI write to the
  // same file would fail while it is open.
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  // The mode settles what happens when the file cannot be opened: mode 1 gives up with 0, mode 0
  // still tries to store the marker, and another mode skips the marker and returns 1.
  if (file == INVALID_HANDLE_VALUE && mode == 1) return 0;
  if (mode == 0 || timeRead) IniPutString(BatchInstallSection(), u"BatchInstallDone", u"1", driverIni);
  if (!timeRead) return 1;
  // Opened a second time because the marker write has just changed the file's last write time. If
  // this open fails the marker stays, with the new time, and the result is still 1.
  file = CreateFileW(driverIni, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  SetFileTime(file, nullptr, nullptr, &written);
  CloseHandle(file);
  return 1;
}

int AppendColourMatchingDefaults(const WCHAR*, const void*, PrinterContext*, const PRINTER_INFO_2W*,
                                 const DRIVER_INFO_3W*) {
  return 0;
}

int RepairUserLists(PrinterContext* context) {
  WCHAR ini[kUserIniPathChars], language[kSectionChars];
  const WCHAR* driverIni = context ? DriverIniPathEx(context, CachedDriverInfo(context)) : nullptr;
  if (!driverIni || !driverIni[0] || !CopyUserIniPath(context, ini, true)) return 0;
  const WCHAR* printer = PrinterNameWithServer(context);
  if (!printer || !printer[0] || !CopyText(language, kSectionChars, GetLanguageSectionCached(context)))
    return 0;
  int driverSizes = GetDriverIniFreeSizeCount(context);
  int slots = GetFreeSizeSlotCount(context);
  bool slotRebuilt = false;
  // Slots with gaps are mended one by one before the lengths are compared, and one mended slot is
  // enough to skip the full rebuild in this pass.
  for (int slot = 0; slot < slots; ++slot) {
    if (!IsFreeSizeSlotDamaged(context, ini, slot)) continue;
    RebuildFreeSizeSlot(context, ini, slot, driverSizes);
    slotRebuilt = true;
  }
  // No list at all, or whole slots that differ in number from the driver's: the list is the
  // driver's again.
  if (!slotRebuilt && (slots == 0 || (driverSizes != 0 && driverSizes != slots)))
    RebuildFreeSizes(context, driverSizes);
  // Stamps are judged apart from the sizes. A single bad stamp is enough to have the whole stamp
  // list loaded again.
  int stamps = GetStampCount(context);
  if (IsStampListDamaged(context, ini, stamps))
    RebuildStamps(context, stamps, GetDriverIniStampCount(context));
  return 1;
}

// ---- Model database -----------------------------------------------------------------------------

int RegisterModelDatabase(PrinterContext* context) {
  if (!context) return 0;
  // Numbered entries come first. The plain Models entry is used only when there is not even a
  // Models1 for this driver.
  if (RegisterNumberedModels(context)) return 1;
  WCHAR entry[kModelsEntryChars];
  if (!PlainEntry(context, entry)) return 0;
  ModelValues values = {};
  // A model without a resource DLL is no failure: nothing is registered and the result is still 1.
  if (!ResourceDllOf(context, values.resDll)) return 1;
  ReadInstallValues(entry, context, &values);
  WriteDatabaseValues(entry, values);
  return 1;
}

int RegisterNumberedModels(PrinterContext* context) {
  WCHAR entry[kModelsEntryChars];
  int number = 1;
  for (; context && NumberedEntry(context, number, entry); ++number) RegisterNumberedEntry(context, entry);
  // number is one past the last entry found: after two entries it is 3 and the result is 1, and
  // with none it is still 1 and the result is 0.
  return number > 1 ? 1 : 0;
}

int RefreshNumberedModels(PrinterContext* context) {
  WCHAR entry[kModelsEntryChars], resDll[kValueChars] = {};
  // A failed lookup is not fatal here. resDll then stays empty and is compared as an empty name.
  ResourceDllOf(context, resDll);
  int number = 1;
  for (; context && NumberedEntry(context, number, entry); ++number) {
    if (!IsRegistrationStale(context, entry, resDll)) continue;
    // One registration writes every numbered entry: the one out of date and all later ones.
    RegisterModelDatabase(context);
    return 1;
  }
  // The result tells whether numbered entries exist, not whether something was written.
  // RefreshModelDatabase relies on this to leave the plain entry alone for such drivers.
  return number > 1 ? 1 : 0;
}

int RefreshModelDatabase(PrinterContext* context) {
  if (!context) return 0;
  if (RefreshNumberedModels(context)) return 1;
  WCHAR entry[kModelsEntryChars], resDll[kValueChars];
  if (!PlainEntry(context, entry)) return 0;
  if (!ResourceDllOf(context, resDll)) return 1;
  // The database is written only on a difference, so a repeated call with matching values leaves
  // the file alone.
  if (IsRegistrationStale(context, entry, resDll)) RegisterModelDatabase(context);
  return 1;
}

int ReadInstallIniModelValues(WCHAR* loadDll, DWORD loadDllChars, WCHAR* version, DWORD versionChars,
                              PrinterContext* context) {
  WCHAR entry[kModelsEntryChars];
  // On 0 the output buffers are left as they were, so the caller must not read them without
  // checking the result.
  if (!loadDll || !version || !PlainEntry(context, entry)) return 0;
  ModelValues values = {};
  ReadInstallValues(entry, context, &values);
  WideCopyCut(loadDll, loadDllChars, values.loadDll);
  WideCopyCut(version, versionChars, values.version);
  return 1;
}

int ReadModelDatabaseValues(WCHAR* loadDll, DWORD loadDllChars, WCHAR* resDll, DWORD resDllChars,
                            WCHAR* version, DWORD versionChars, const WCHAR* path, PrinterContext* context) {
  WCHAR entry[kModelsEntryChars];
  if (!loadDll || !resDll || !version || !path || !PlainEntry(context, entry)) return 0;
  ModelValues values = {};
  // Reads the database at the path the caller gives, not the one in the system directory. The
  // entry name still comes from the context's driver.
  ReadDatabaseValues(entry, path, &values);
  WideCopyCut(loadDll, loadDllChars, values.loadDll);
  WideCopyCut(resDll, resDllChars, values.resDll);
  WideCopyCut(version, versionChars, values.version);
  return 1;
}

// Returns a pointer into the given text and copies nothing, so it is valid only as long as that
// text. Only blanks are skipped; a tab stays.
const WCHAR* SkipLeadingSpaces(const WCHAR* text) {
  if (!text) return nullptr;
  while (*text == u' ') ++text;
  return text;
}

// ---- Expand programs, paths ---------------------------------------------------------------------

void RunExpandFilePrograms(PrinterContext* context) {
  WCHAR ini[kPath], systemDir[kPath] = {}, driverDir[kPath] = {};
  if (!context || !CopyText(ini, kPath, DriverIniPath(context))) return;
  // The counts are checked first so that a driver without expand programs does not look up the two
  // directories.
  if (!IniGetInt(kExpandSection, u"SystemDirfiles", 0, ini) &&
      !IniGetInt(kExpandSection, u"DriverDirfiles", 0, ini))
    return;
  GetSystemDir(systemDir, kPath, context);
  CopyText(driverDir, kPath, DriverDirectory(context));
  // The programs of both lists are taken from the driver directory. The lists differ only in the
  // folder the programs start in, and those for the system directory have finished before the
  // others begin.
  RunExpandList(context, ini, u"SystemDirfiles", u"SystemDir%d", systemDir);
  RunExpandList(context, ini, u"DriverDirfiles", u"DriverDir%d", driverDir);
}

int IsUserIniVersionStale(const WCHAR* file, const void*, int* missing, PrinterContext* context) {
  // Cleared at the start, so a 1 returned because of a missing context or language can be told
  // from one returned because the file has no version.
  if (missing) *missing = 0;
  WCHAR language[kLanguageCodeChars];
  if (!context || !CopyText(language, kLanguageCodeChars, CopyLanguageCode(context))) return 1;
  UINT version = IniGetInt(language, u"RstVersion", kIniMissing, file);
  if (version == kIniMissing) {
    if (missing) *missing = 1;
    return 1;
  }
  DWORD model = static_cast<DWORD>(ModelRecordNumber(context, kModelSlotSettingsFileVersion));
  // The file's version need not equal the model's: IsSameVersionHundreds decides whether the two
  // are close enough for the file to count as current.
  return IsSameVersionHundreds(version, model) ? 0 : 1;
}
