/*
 * Exports the per-user presets, quality entries, paper sizes and stamps, with the device items, as
 * INI files that refer to one another. ExportScenarioData lends one section buffer to a chain of
 * steps; the first that fails ends the export with 0 and leaves the files already written. The
 * steps share the backup path and rename it in place: the character before the extension tells
 * entries apart, and the six-character code tells quality copies from preset copies. Their order
 * therefore matters. SerializeDeviceSection works apart from this chain.
 */
#include "ui64/modules/scenario_export.h"

#include <cstring>

#include "context/printer_context.h"
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/ini_access.h"
#include "foundation/model_record.h"
#include "foundation/path_text.h"
#include "foundation/paths.h"
#include "foundation/wide_text.h"
#include "modules/module_bus.h"
#include "persistence/device_store.h"
#include "persistence/lists/user_lists.h"
#include "persistence/settings_file.h"
#include "persistence/settings_files/settings_walk.h"
#include "settings/locks/setting_locks.h"
#include "settings/paper/free_size_codes.h"
#include "tables/setting_ids.h"
#include "ui64/modules/quality_list_files.h"
#include "winsub/format.h"
#include "winsub/profile.h"

namespace {

constexpr DWORD kPathChars = MAX_PATH;
constexpr DWORD kKeyChars = 64;
// A copied section goes through one buffer of this many characters; longer ones are cut.
constexpr DWORD kSectionCopyChars = 32767;
constexpr DWORD kCodeBase = 36;
constexpr WCHAR kScenarioSection[] = u"ScenarioInstallData";
constexpr WCHAR kSystemDirPrefix[] = u"%sysdir%";
constexpr WCHAR kDeviceListFile[] = u"QV71N855.txt";
// The device section names the driver instead of the printer for these flags only.
constexpr DWORD kDriverNameFlags = kRstFullMarker | kRstSave;
constexpr DWORD kDeviceSectionMask = kRstDefaultSection | kRstSave;
constexpr DWORD kDeviceRangeFlags = kItemRangeWrite | kItemRangeSkipLogCode;

// Digits 0 to 9 give '0' to '9' and 10 to 35 give 'A' to 'Z'; the caller keeps digit below 36.
WCHAR CodeChar(DWORD digit) { return digit < 10 ? WCHAR(u'0' + digit) : WCHAR(u'A' + digit - 10); }

// The character before the extension of path's file name, null without a '.'.
WCHAR* IndexSlot(WCHAR* path) {
  WCHAR* name = const_cast<WCHAR*>(FileNamePart(path));
  WCHAR* dot = nullptr;
  // The last dot wins, so in "R0000011.rsb" the slot is the final 1.
  for (WCHAR* p = name; *p; ++p)
    if (*p == u'.') dot = p;
  // A name whose last dot is its first character has nothing in front of it to overwrite and also
  // gives null.
  return dot && dot > name ? dot - 1 : nullptr;
}

// The first of the six code characters: the file name is "R" + code + index + extension.
WCHAR* CodeStart(WCHAR* path) { return const_cast<WCHAR*>(FileNamePart(path)) + 1; }

bool SetIndex(WCHAR* path, int index) {
  WCHAR* slot = IndexSlot(path);
  WCHAR c = ExportIndexChar(index);
  // Both are checked before the write, so a failed call leaves the path as it was.
  if (!slot || !c) return false;
  *slot = c;
  return true;
}

bool SetExtension(WCHAR* path, const WCHAR* extension) {
  return ReplaceExtension(path, path, extension, kPathChars) != 0;
}

// The list's count as far as an export can name its entries.
int NameableCount(int count) {
  // A negative count becomes 0. Entries beyond the last index character are left out of the export
  // without an error.
  if (count < 0) return 0;
  return count < kExportIndexChars ? count : kExportIndexChars;
}

bool PutText(const WCHAR* file, const WCHAR* section, const WCHAR* key, const WCHAR* text) {
  return IniPutString(section, key, text, file) != 0;
}

bool PutNumber(const WCHAR* file, const WCHAR* section, const WCHAR* key, int value) {
  WCHAR text[16];
  wsprintfW(text, u"%d", value);
  return PutText(file, section, key, text);
}

// A section name as the profile functions see the files the settings walks wrote.
bool SectionName(WCHAR* out, const WCHAR* name) {
  if (!name || !WideCopy(out, kPrinterNameChars, name)) return false;
  SanitizeIniSectionName(out);
  return true;
}

// Copies a section whole from one file into a section of another; false when it is empty
// or cannot be written.
bool CopySection(const WCHAR* fromFile, const WCHAR* fromSection, const WCHAR* toFile, const WCHAR* toSection,
                 WCHAR* buffer) {
  // Two zeros form an empty section list, so the test below reads a defined value even when
  // nothing was read.
  buffer[0] = buffer[1] = 0;
  if (!GetPrivateProfileSectionW(fromSection, buffer, kSectionCopyChars, fromFile) || !buffer[0])
    return false;
  // The write replaces the whole target section, and keys already in it are lost.
  return WritePrivateProfileSectionW(toSection, buffer, toFile) != 0;
}

// The four keys that say which driver an export belongs to.
bool WriteScenarioHeader(const WCHAR* file, PrinterContext* context) {
  WCHAR version[32] = {};
  ModelRecordWide(context, kModelSlotDescriptionVersion, version, 32);
  const WCHAR* driver = DriverName(context);
  // The chain stops at the first key that cannot be written; a null driver name is written as
  // empty text.
  return PutText(file, kScenarioSection, u"DriverType", u"KOLT") &&
         PutText(file, kScenarioSection, u"RstFileOSVersion", u"1") &&
         PutText(file, kScenarioSection, u"DriverVersion", version) &&
         PutText(file, kScenarioSection, u"DrvInst", driver ? driver : u"");
}

// countKey and one numbered key per entry, naming the copies "%sysdir%" + template with the
// entry's index character.
bool WriteListedFiles(const WCHAR* backup, const WCHAR* section, const WCHAR* countKey,
                      const WCHAR* entryFormat, WCHAR* listed, int count) {
  // Key numbers start at 1 and index characters at 0: entry 0 is "Deficonfiles1" with character 0,
  // entry 10 is "Deficonfiles11" with character A. An empty list still writes its count of 0.
  if (!PutNumber(backup, section, countKey, count)) return false;
  for (int i = 0; i < count; ++i) {
    WCHAR key[kKeyChars];
    wsprintfW(key, entryFormat, static_cast<unsigned>(i + 1));
    if (!SetIndex(listed, i) || !PutText(backup, section, key, listed)) return false;
  }
  return true;
}

// The header, then the device items; as at an apply, an item range that cannot be written
// completely does not stop the export.
bool WriteHeaderAndDeviceItems(const WCHAR* backup, const WCHAR* section, PrinterContext* context) {
  SectionOutput output = {};
  int written = WriteSettingsHeader(backup, &output.buffer, context, section, &output.fill, 0);
  if (written) written = WriteSectionOutput(backup, section, &output, 1);
  // The buffer is freed before the answer is tested, so a failed header releases it too.
  FreeIniOutputBuffer(&output.buffer);
  if (!written) return false;
  WCHAR key[kPathChars + 1] = {};
  WriteItemRange(backup, kDeviceRangeFlags, context, section, key, kSetting_rdmServerLogCode,
                 kSetting_rdmLockDstResolutionBoth);
  WriteItemRange(backup, kDeviceRangeFlags, context, section, key, kSetting_wdmPrintPostTray1Name,
                 kSetting_wdmMedia16NameCharSet);
  return true;
}

using SlotSectionName = WCHAR* (*)(WCHAR*, DWORD, int, PrinterContext*);

// countKey, then every slot's section copied from the per-user INI; an empty slot fails.
bool CopySlotSections(const WCHAR* backup, const WCHAR* section, const WCHAR* countKey, int count,
                      SlotSectionName nameOf, WCHAR* buffer, PrinterContext* context) {
  if (!PutNumber(backup, section, countKey, count)) return false;
  const WCHAR* userIni = UserIniPath(context);
  for (int slot = 0; slot < count; ++slot) {
    WCHAR name[kPrinterNameChars];
    // The section keeps its per-user name in the export. A slot that cannot be named, read or
    // written fails the whole export.
    if (!nameOf(name, kPrinterNameChars, slot, context) || !CopySection(userIni, name, backup, name, buffer))
      return false;
  }
  return true;
}

int WriteScenarioSettingsFile(const WCHAR* backup, WCHAR* buffer, const WCHAR* file,
                              PrinterContext* context) {
  // The lists, counts and device items all go into this section, so without its name there is
  // nothing to write to.
  const WCHAR* language = GetLanguageSectionCached(context);
  if (!language) return 0;
  WCHAR listed[kPathChars];
  // The directory of backup is dropped and the prefix put in its place; backup itself is only read
  // here.
  if (!WideCopy(listed, kPathChars, kSystemDirPrefix) ||
      !WideAppend(listed, kPathChars, FileNamePart(backup)) || !SetExtension(listed, u"rsd"))
    return 0;
  if (!WriteListedFiles(backup, language, u"NumDeficonfiles", u"Deficonfiles%u", listed,
                        NameableCount(GetPresetCount(context))))
    return 0;
  IncrementNameCode(CodeStart(listed));
  if (!SetExtension(listed, u"rsq") ||
      !WriteListedFiles(backup, language, u"NumDefqualityfiles", u"Defqualityfiles%u", listed,
                        NameableCount(GetQualityCount(context))))
    return 0;
  if (!WriteHeaderAndDeviceItems(backup, language, context)) return 0;
  if (!CopySlotSections(backup, language, u"FreeSizeCount", GetFreeSizeSlotCount(context), FreeSizeKeyName,
                        buffer, context) ||
      !CopySlotSections(backup, language, u"StampCount", GetStampCount(context), StampKeyName, buffer,
                        context))
    return 0;
  if (!WriteScenarioHeader(backup, context)) return 0;
  return PutText(backup, kScenarioSection, u"DefaultRstName", file) ? 1 : 0;
}

// The user INI's value of key in the printer's section into value (kPathChars).
void ReadUserKey(const WCHAR* key, WCHAR* value, PrinterContext* context) {
  IniGetString(GetUserIniSection(context), key, u"", value, kPathChars, UserIniPath(context));
}

bool CopyNamedKey(const WCHAR* copy, const WCHAR* language, const WCHAR* targetKey, const WCHAR* userKey,
                  PrinterContext* context) {
  WCHAR value[kPathChars];
  // A missing key reads as empty text and is written that way, so false means only that the write
  // failed.
  ReadUserKey(userKey, value, context);
  return PutText(copy, language, targetKey, value);
}

bool CopyOptionalSection(const WCHAR* from, const WCHAR* to, const WCHAR* section, WCHAR* buffer) {
  buffer[0] = buffer[1] = 0;
  // A missing or empty section counts as success and writes nothing, since a preset need not have
  // one.
  if (!GetPrivateProfileSectionW(section, buffer, kSectionCopyChars, from) || !buffer[0]) return true;
  return WritePrivateProfileSectionW(section, buffer, to) != 0;
}

bool WritePresetCopy(const WCHAR* copy, int index, const WCHAR* printerSection, WCHAR* buffer,
                     PrinterContext* context) {
  const WCHAR* language = GetLanguageSectionCached(context);
  WCHAR key[kKeyChars];
  WCHAR source[kPathChars];
  if (!language || !PresetKeyName(key, kKeyChars, index, kPresetKeyPath)) return false;
  // The per-user INI holds the path of the preset's own settings file. That file's printer section
  // becomes the language section of the copy, which frees the copy from this printer's name.
  ReadUserKey(key, source, context);
  if (!CopySection(source, printerSection, copy, language, buffer)) return false;
  // The name and comment must follow CopySection, which would otherwise wipe them out with the
  // rest of the language section.
  if (!PresetKeyName(key, kKeyChars, index, kPresetKeyName) ||
      !CopyNamedKey(copy, language, u"setname", key, context) ||
      !PresetKeyName(key, kKeyChars, index, kPresetKeyComment) ||
      !CopyNamedKey(copy, language, u"setcomment", key, context))
    return false;
  return CopyOptionalSection(source, copy, u"condition", buffer) &&
         CopyOptionalSection(source, copy, u"disable", buffer) && WriteScenarioHeader(copy, context);
}

bool WriteQualityCopy(const WCHAR* copy, int index, const WCHAR* printerSection, WCHAR* buffer,
                      PrinterContext* context) {
  const WCHAR* language = GetLanguageSectionCached(context);
  WCHAR key[kKeyChars];
  WCHAR source[kPathChars];
  if (!language || !QualityKeyName(key, kKeyChars, index)) return false;
  // Works as for a preset: the entry's own file supplies the section, and the display name is
  // added from the per-user INI afterwards.
  ReadUserKey(key, source, context);
  if (!CopySection(source, printerSection, copy, language, buffer)) return false;
  return QualityEntryKeyName(key, kKeyChars, index, kQualityKeyName) &&
         CopyNamedKey(copy, language, u"qualityname", key, context) && WriteScenarioHeader(copy, context);
}

using CopyWriter = bool (*)(const WCHAR*, int, const WCHAR*, WCHAR*, PrinterContext*);

// One copy per entry of a list, each named by backup with the entry's index character and
// extension.
int WriteCopies(WCHAR* backup, const WCHAR* extension, int count, CopyWriter write, WCHAR* buffer,
                PrinterContext* context) {
  WCHAR printerSection[kPrinterNameChars];
  // The name is sanitized once for the whole list, because the entries' files carry their printer
  // section in that form.
  if (!SectionName(printerSection, GetUserIniSection(context))) return 0;
  for (int i = 0; i < count; ++i) {
    // After the loop backup keeps the last entry's character and the new extension; with a count
    // of 0 it is unchanged.
    if (!SetIndex(backup, i) || !SetExtension(backup, extension)) return 0;
    if (!write(backup, i, printerSection, buffer, context)) return 0;
  }
  return 1;
}

int WriteScenarioQualityFiles(WCHAR* backup, WCHAR* buffer, PrinterContext* context) {
  // Quality copies take the next code, so their names differ from preset copies in more than the
  // extension: with code 00009Z, preset 0 is R00009Z0.rsd and quality entry 0 is R0000A00.rsq.
  IncrementNameCode(CodeStart(backup));
  int result =
      WriteCopies(backup, u"rsq", NameableCount(GetQualityCount(context)), WriteQualityCopy, buffer, context);
  // The code is put back on failure as well, because WriteScenarioFileList starts from the preset
  // code and raises it itself.
  DecrementNameCode(CodeStart(backup));
  return result;
}

// The file list beside the export: the deployment settings file and every copy, in the
// order an installation takes them.
int WriteScenarioFileList(const WCHAR* backup, const WCHAR* file, PrinterContext* context) {
  WCHAR list[kPathChars];
  WCHAR copy[kPathChars];
  if (!ReplaceExtension(list, file, u"lst", kPathChars) || !WideCopy(copy, kPathChars, backup)) return 0;
  if (!PutText(list, kScenarioSection, u"MELVOKOLTDriverFileList", u"1")) return 0;
  // Earlier steps may have changed the index and extension of backup, so the settings file's name
  // is rebuilt with index 1 and "rsb". It matches the written file only when the caller passed
  // backup in that form.
  WCHAR* slot = IndexSlot(copy);
  if (!slot || !SetExtension(copy, u"rsb")) return 0;
  *slot = u'1';
  if (!PutText(list, kScenarioSection, u"DefaultRst", copy)) return 0;
  int presets = NameableCount(GetPresetCount(context));
  // One counter runs through both lists: two presets and one quality entry give OtherFiles1 to
  // OtherFiles3.
  int numbered = 0;
  WCHAR key[kKeyChars];
  if (!SetExtension(copy, u"rsd")) return 0;
  for (int i = 0; i < presets; ++i) {
    wsprintfW(key, u"OtherFiles%d", ++numbered);
    if (!SetIndex(copy, i) || !PutText(list, kScenarioSection, key, copy)) return 0;
  }
  if (!SetExtension(copy, u"rsq")) return 0;
  // The same step as in WriteScenarioQualityFiles; without it the list would name quality files
  // that were not written.
  IncrementNameCode(CodeStart(copy));
  int quality = NameableCount(GetQualityCount(context));
  for (int i = 0; i < quality; ++i) {
    wsprintfW(key, u"OtherFiles%d", ++numbered);
    if (!SetIndex(copy, i) || !PutText(list, kScenarioSection, key, copy)) return 0;
  }
  return WriteScenarioHeader(list, context) ? 1 : 0;
}

// The lock module strips the locked groups' keys from the copies named by the path.
void AnnounceExportStep(PrinterContext* context, ModuleEvent event, const WCHAR* backup) {
  SettingsExportEventParams params = {backup};
  BroadcastModuleEvent(context, event, &params);
}

int RunExportSteps(const WCHAR* file, WCHAR* backup, WCHAR* buffer, PrinterContext* context) {
  if (!WriteScenarioHeader(file, context)) return 0;
  // This step must come before the copies, as it writes under the name the caller gave and
  // WriteCopies then renames backup.
  if (!WriteScenarioSettingsFile(backup, buffer, file, context)) return 0;
  if (!WriteCopies(backup, u"rsd", NameableCount(GetPresetCount(context)), WritePresetCopy, buffer, context))
    return 0;
  // The locks are read once for both events, so a change in between cannot send the second without
  // the first. If the quality copies fail, the second is not sent.
  bool locked = IsBuildFeatureOn(context, kBuildFeatureLocks, 0) && IsAnySettingLocked(context);
  // Sent here while backup is still as the preset copies left it; the quality step may change its
  // index and extension.
  if (locked) AnnounceExportStep(context, kModuleEventBeforeSettingsExport, backup);
  if (!WriteScenarioQualityFiles(backup, buffer, context)) return 0;
  if (locked) AnnounceExportStep(context, kModuleEventAfterSettingsExport, backup);
  return WriteScenarioFileList(backup, file, context);
}

}  // namespace

int ExportScenarioData(const WCHAR* file, WCHAR* backupPath, PrinterContext* context) {
  // backupPath must have a character before its extension to carry the index, and room for
  // kPathChars characters. It is changed in place, so the caller should not expect its original
  // name back.
  if (!file || !backupPath || !IndexSlot(backupPath) || !context || !context->workArea) return 0;
  auto* buffer = static_cast<WCHAR*>(AllocMem(kSectionCopyChars * sizeof(WCHAR)));
  if (!buffer) return 0;
  int result = RunExportSteps(file, backupPath, buffer, context);
  // Each step returns through here, so this one release covers success and failure.
  FreeMem(buffer);
  return result;
}

int SerializeDeviceSection(HANDLE printer, const WCHAR*, DWORD flags, PrinterContext* context) {
  if (!context || !context->workArea) return 0;
  WCHAR path[kPathChars] = {};
  PathInDataFolder(path, kPathChars, kDeviceListFile, context);
  if (!path[0]) return 0;
  // True when the caller's flags hold nothing outside the two driver-name bits, which includes 0.
  // The test uses the flags before kDeviceSectionMask is added.
  bool driverStandsIn = (flags & ~kDriverNameFlags) == 0;
  WCHAR* printerName = PrinterNameWithServer(context);
  WCHAR kept[kPrinterNameChars];
  // The driver name is put into the buffer PrinterNameWithServer returns, because SerializeItems
  // gets only the context, and the old name is put back right after the call. The copy takes
  // kPrinterNameChars characters whatever the name's length, so the buffer must be at least that
  // long.
  std::memcpy(kept, printerName, sizeof kept);
  if (driverStandsIn) WideCopyCut(printerName, kPrinterNameChars, DriverName(context));
  int result = SerializeItems(printer, path, flags | kDeviceSectionMask, context);
  std::memcpy(printerName, kept, sizeof kept);
  return result;
}

// Adds one to a base-36 code in place, carrying from the right: 00009Z becomes 0000A0, as Z turns
// to 0 and the carry turns 9 into A. ZZZZZZ wraps to 000000. The text must hold kNameCodeChars
// characters, digits or capitals only.
void IncrementNameCode(WCHAR* text) {
  if (!text) return;
  for (int i = kNameCodeChars - 1; i >= 0; --i) {
    if (text[i] == u'Z') {
      text[i] = u'0';
      continue;
    }
    text[i] = text[i] == u'9' ? u'A' : WCHAR(text[i] + 1);
    return;
  }
}

// Undoes IncrementNameCode exactly, borrowing from the right: 0000A0 goes back to 00009Z, and
// 000000 wraps to ZZZZZZ.
void DecrementNameCode(WCHAR* text) {
  if (!text) return;
  for (int i = kNameCodeChars - 1; i >= 0; --i) {
    if (text[i] == u'0') {
      text[i] = u'Z';
      continue;
    }
    text[i] = text[i] == u'A' ? u'9' : WCHAR(text[i] - 1);
    return;
  }
}

void FormatBase36Code(DWORD value, WCHAR* out) {
  if (!out) return;
  std::memset(out, 0, (kNameCodeChars + 1) * sizeof(WCHAR));
  // The last character takes the lowest digit, so 46 gives 00001A. Six digits reach 36^6 - 1 =
  // 2176782335; a larger value loses its top digit. The buffer needs one character more than the
  // code.
  for (int i = kNameCodeChars - 1; i >= 0; --i) {
    out[i] = CodeChar(value % kCodeBase);
    value /= kCodeBase;
  }
}

// Counts every month as 31 days and every year as 372, so results keep the order of times until
// they wrap but are not real seconds: 1 March 1970 is day 62, not 59. Milliseconds are ignored.
DWORD PseudoSecondsSince1970(const SYSTEMTIME* time) {
  if (!time) return 0;
  // Unsigned arithmetic wraps as the 32-bit value is defined to.
  DWORD days =
      (DWORD(time->wYear) - 1970u) * 372u + (DWORD(time->wMonth) - 1u) * 31u + DWORD(time->wDay) - 1u;
  return ((days * 24u + time->wHour) * 60u + time->wMinute) * 60u + time->wSecond;
}

WCHAR ExportIndexChar(int index) {
  // Zero marks an index that has no character, and SetIndex takes it as a failure; it is distinct
  // from the character '0' of index 0.
  if (index < 0 || index >= kExportIndexChars) return 0;
  return CodeChar(static_cast<DWORD>(index));
}
