#include "ui64/module_calls/scenario_export.h"

#include <cstring>

#include "bus/module_bus.h"
#include "context/printer_context.h"
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/ini_access.h"
#include "foundation/model_record.h"
#include "foundation/path_text.h"
#include "foundation/paths.h"
#include "foundation/wide_text.h"
#include "persistence/device_store.h"
#include "persistence/lists/user_lists.h"
#include "persistence/settings_file.h"
#include "persistence/settings_files/ini_codec.h"
#include "persistence/settings_files/settings_walk.h"
#include "settings/locks/setting_locks.h"
#include "settings/paper/free_size_codes.h"
#include "tables/setting_ids.h"
#include "ui64/module_calls/quality_list_files.h"
#include "winsub/codepage.h"
#include "winsub/files.h"
#include "winsub/format.h"
#include "winsub/profile.h"

namespace {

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

WCHAR CodeChar(DWORD digit) { return digit < 10 ? WCHAR(u'0' + digit) : WCHAR(u'A' + digit - 10); }

// The character before the extension of path's file name, null without a '.'.
WCHAR* IndexSlot(WCHAR* path) {
  WCHAR* name = const_cast<WCHAR*>(FileNamePart(path));
  WCHAR* dot = nullptr;
  for (WCHAR* p = name; *p; ++p)
    if (*p == u'.') dot = p;
  return dot && dot > name ? dot - 1 : nullptr;
}

// The first of the six code characters: the file name is "R" + code + index + extension.
WCHAR* CodeStart(WCHAR* path) { return const_cast<WCHAR*>(FileNamePart(path)) + 1; }

bool SetIndex(WCHAR* path, int index) {
  WCHAR* slot = IndexSlot(path);
  WCHAR c = ExportIndexChar(index);
  if (!slot || !c) return false;
  *slot = c;
  return true;
}

bool SetExtension(WCHAR* path, const WCHAR* extension) {
  return ReplaceExtension(path, path, extension, MAX_PATH) != 0;
}

// The list's count as far as an export can name its entries.
int NameableCount(int count) {
  if (count < 0) return 0;
  return count < kExportIndexChars ? count : kExportIndexChars;
}

// ---- Section blocks ------------------------------------------------------------------------
// Every file of an export is written section by section: one profile write per section, since
// each write replaces the whole file. A block holds "key=value" strings, each ended by a NUL,
// and a final NUL, in the export's buffer of kSectionCopyChars characters.

// The characters of block's lines, up to its final NUL.
DWORD BlockLength(const WCHAR* block) {
  DWORD length = 0;
  while (block[length]) length += static_cast<DWORD>(WideLength(block + length)) + 1;
  return length;
}

// Appends "key=value" at *fill; false when it does not fit with the final NUL.
bool AppendLine(WCHAR* block, DWORD* fill, const WCHAR* key, const WCHAR* value) {
  if (!value) value = u"";
  size_t keyLength = WideLength(key);
  size_t valueLength = WideLength(value);
  if (*fill + keyLength + valueLength + 3 > kSectionCopyChars) return false;
  WCHAR* at = block + *fill;
  for (size_t i = 0; i < keyLength; ++i) *at++ = key[i];
  *at++ = u'=';
  for (size_t i = 0; i < valueLength; ++i) *at++ = value[i];
  *at++ = 0;
  *at = 0;
  *fill = static_cast<DWORD>(at - block);
  return true;
}

bool AppendNumberedLine(WCHAR* block, DWORD* fill, const WCHAR* format, int number, const WCHAR* value) {
  WCHAR key[kKeyChars];
  wsprintfW(key, format, number);
  return AppendLine(block, fill, key, value);
}

// The four keys that say which driver an export belongs to.
bool AppendHeaderLines(WCHAR* block, DWORD* fill, PrinterContext* context) {
  WCHAR version[32] = {};
  ModelRecordWide(context, kModelSlotDescriptionVersion, version, 32);
  return AppendLine(block, fill, u"DriverType", u"KOLT") &&
         AppendLine(block, fill, u"RstFileOSVersion", u"1") &&
         AppendLine(block, fill, u"DriverVersion", version) &&
         AppendLine(block, fill, u"DrvInst", DriverName(context));
}

bool WriteBlock(const WCHAR* file, const WCHAR* section, const WCHAR* block) {
  return WritePrivateProfileSectionW(section, block, file) != 0;
}

bool WriteScenarioHeader(const WCHAR* file, WCHAR* buffer, PrinterContext* context) {
  DWORD fill = 0;
  buffer[0] = buffer[1] = 0;
  return AppendHeaderLines(buffer, &fill, context) && WriteBlock(file, kScenarioSection, buffer);
}

// A section name as the profile functions see the files the settings walks wrote.
bool SectionName(WCHAR* out, const WCHAR* name) {
  if (!name || !WideCopy(out, kPrinterNameChars, name)) return false;
  SanitizeIniSectionName(out);
  return true;
}

// A section read whole into buffer; false when it is empty.
bool ReadSection(const WCHAR* file, const WCHAR* section, WCHAR* buffer) {
  buffer[0] = buffer[1] = 0;
  return GetPrivateProfileSectionW(section, buffer, kSectionCopyChars, file) && buffer[0];
}

// ---- Whole files -----------------------------------------------------------------------------
// A copy is a file the export makes itself: its sections are put together in memory and the
// file written once, in the layout the profile functions give a new file ("[section]" and
// its lines, each ended by CR LF, in the ANSI code page), instead of one replace per section.

// Wide text growing by doubling; starts as {}.
struct WholeFile {
  WCHAR* text;
  DWORD fill;
  DWORD capacity;
};

constexpr DWORD kWholeFileFirstChars = 16384;

bool AppendText(WholeFile* image, const WCHAR* text, DWORD length) {
  if (image->fill + length > image->capacity) {
    DWORD capacity = image->capacity ? image->capacity : kWholeFileFirstChars;
    while (capacity < image->fill + length) capacity *= 2;
    auto* grown = static_cast<WCHAR*>(AllocMem(capacity * sizeof(WCHAR)));
    if (!grown) return false;
    if (image->fill) std::memcpy(grown, image->text, image->fill * sizeof(WCHAR));
    FreeMem(image->text);
    image->text = grown;
    image->capacity = capacity;
  }
  std::memcpy(image->text + image->fill, text, length * sizeof(WCHAR));
  image->fill += length;
  return true;
}

bool AppendTextLine(WholeFile* image, const WCHAR* text) {
  return AppendText(image, text, static_cast<DWORD>(WideLength(text))) && AppendText(image, u"\r\n", 2);
}

// "[section]" and every line of block.
bool AppendSection(WholeFile* image, const WCHAR* section, const WCHAR* block) {
  if (!AppendText(image, u"[", 1) || !AppendText(image, section, static_cast<DWORD>(WideLength(section))) ||
      !AppendText(image, u"]\r\n", 3))
    return false;
  for (const WCHAR* line = block; *line; line += WideLength(line) + 1)
    if (!AppendTextLine(image, line)) return false;
  return true;
}

// "~" before the file name and ".tmp" after, beside the file.
bool TemporaryPathBeside(const WCHAR* path, WCHAR* temp) {
  const WCHAR* name = FileNamePart(path);
  if (!name || name == path) return false;
  lstrcpynW(temp, path, static_cast<int>(name - path) + 1);
  return WideAppend(temp, MAX_PATH, u"~") && WideAppend(temp, MAX_PATH, name) &&
         WideAppend(temp, MAX_PATH, u".tmp");
}

// Writes the image to a temporary file beside path, which then replaces path in one step:
// a process stopped half-way leaves no half-written copy.
bool WriteWholeFile(const WCHAR* path, const WholeFile* image) {
  int length = static_cast<int>(image->fill);
  // A character takes at most three bytes in any ANSI code page: one conversion, no sizing pass.
  int room = length * 3;
  auto* ansi = length ? static_cast<CHAR*>(AllocMem(static_cast<DWORD>(room))) : nullptr;
  int bytes = ansi ? WideCharToMultiByte(CP_ACP, 0, image->text, length, ansi, room, nullptr, nullptr) : 0;
  WCHAR temp[MAX_PATH];
  bool done = false;
  if (bytes > 0 && TemporaryPathBeside(path, temp)) {
    HANDLE file = CreateFileW(temp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      DWORD written = 0;
      bool whole = WriteFile(file, ansi, static_cast<DWORD>(bytes), &written, nullptr) &&
                   written == static_cast<DWORD>(bytes);
      whole = CloseHandle(file) && whole;
      done = whole && MoveFileExW(temp, path, MOVEFILE_REPLACE_EXISTING);
      if (!done) DeleteFileW(temp);
    }
  }
  FreeMem(ansi);
  return done;
}

// ---- The deployment settings file -----------------------------------------------------------

// countKey and one numbered key per entry, naming the copies "%sysdir%" + template with the
// entry's index character.
bool AppendListedFiles(SectionOutput* output, const WCHAR* countKey, const WCHAR* entryFormat, WCHAR* listed,
                       int count) {
  WCHAR number[16];
  wsprintfW(number, u"%d", count);
  if (!AppendIniKey(&output->fill, countKey, number, &output->buffer)) return false;
  for (int i = 0; i < count; ++i) {
    WCHAR key[kKeyChars];
    wsprintfW(key, entryFormat, static_cast<unsigned>(i + 1));
    if (!SetIndex(listed, i) || !AppendIniKey(&output->fill, key, listed, &output->buffer)) return false;
  }
  return true;
}

bool AppendCount(SectionOutput* output, const WCHAR* key, int count) {
  WCHAR number[16];
  wsprintfW(number, u"%d", count);
  return AppendIniKey(&output->fill, key, number, &output->buffer) != 0;
}

// The lists, the settings header and the slot counts merged into the language section the
// settings save wrote, in one write.
bool WriteListsAndHeader(const WCHAR* backup, const WCHAR* language, PrinterContext* context) {
  WCHAR listed[MAX_PATH];
  if (!WideCopy(listed, MAX_PATH, kSystemDirPrefix) || !WideAppend(listed, MAX_PATH, FileNamePart(backup)) ||
      !SetExtension(listed, u"rsd"))
    return false;
  SectionOutput output = {};
  bool built = AppendListedFiles(&output, u"NumDeficonfiles", u"Deficonfiles%u", listed,
                                 NameableCount(GetPresetCount(context)));
  // The listed name has no folder: its code follows the prefix and the "R".
  IncrementNameCode(listed + WideLength(kSystemDirPrefix) + 1);
  built = built && SetExtension(listed, u"rsq") &&
          AppendListedFiles(&output, u"NumDefqualityfiles", u"Defqualityfiles%u", listed,
                            NameableCount(GetQualityCount(context))) &&
          WriteSettingsHeader(backup, &output.buffer, context, language, &output.fill, 0) &&
          AppendCount(&output, u"FreeSizeCount", GetFreeSizeSlotCount(context)) &&
          AppendCount(&output, u"StampCount", GetStampCount(context));
  bool written = built && WriteSectionOutput(backup, language, &output, 1);
  FreeIniOutputBuffer(&output.buffer);
  return written;
}

using SlotSectionName = WCHAR* (*)(WCHAR*, DWORD, int, PrinterContext*);

// Every slot's section copied from the per-user INI into the image; an empty slot fails.
bool AppendSlotSections(WholeFile* image, int count, SlotSectionName nameOf, WCHAR* buffer,
                        PrinterContext* context) {
  const WCHAR* userIni = UserIniPath(context);
  for (int slot = 0; slot < count; ++slot) {
    WCHAR name[kPrinterNameChars];
    if (!nameOf(name, kPrinterNameChars, slot, context) || !ReadSection(userIni, name, buffer) ||
        !AppendSection(image, name, buffer))
      return false;
  }
  return true;
}

// The file's text as the settings walks left it, read back into the image.
bool ReadWholeFile(const WCHAR* path, WholeFile* image) {
  CHAR* bytes = IniImageFromPath(path);
  if (!bytes) return false;
  DWORD length = 0;
  while (bytes[length]) ++length;
  bool read = true;
  if (length) {
    // No character takes fewer than one byte: the text has at most length characters.
    WCHAR* wide = static_cast<WCHAR*>(AllocMem(length * sizeof(WCHAR)));
    int chars =
        wide ? MultiByteToWideChar(CP_ACP, 0, bytes, static_cast<int>(length), wide, static_cast<int>(length))
             : 0;
    read = chars > 0 && AppendText(image, wide, static_cast<DWORD>(chars));
    FreeMem(wide);
  }
  FreeIniImage(bytes);
  return read;
}

int WriteScenarioSettingsFile(const WCHAR* backup, WCHAR* buffer, const WCHAR* file,
                              PrinterContext* context) {
  const WCHAR* language = GetLanguageSectionCached(context);
  // The file is this export's own: one left by an export of the same name in the same second
  // goes first, so that the sections added below are new to the file.
  if (GetFileAttributesW(backup) != INVALID_FILE_ATTRIBUTES && !DeleteFileW(backup)) return 0;
  if (!language || !WriteListsAndHeader(backup, language, context)) return 0;
  // As at an apply, an item range that cannot be written completely does not stop the export.
  WCHAR key[MAX_PATH + 1] = {};
  WriteItemRange(backup, kDeviceRangeFlags, context, language, key, kSetting_rdmServerLogCode,
                 kSetting_rdmLockDstResolutionBoth);
  WriteItemRange(backup, kDeviceRangeFlags, context, language, key, kSetting_wdmPrintPostTray1Name,
                 kSetting_wdmMedia16NameCharSet);
  // The slot sections and the driver's keys follow the language section: added in memory to
  // the file read back, which is then replaced once.
  WholeFile image = {};
  DWORD fill = 0;
  bool written =
      ReadWholeFile(backup, &image) &&
      AppendSlotSections(&image, GetFreeSizeSlotCount(context), FreeSizeKeyName, buffer, context) &&
      AppendSlotSections(&image, GetStampCount(context), StampKeyName, buffer, context);
  buffer[0] = buffer[1] = 0;
  written = written && AppendHeaderLines(buffer, &fill, context) &&
            AppendLine(buffer, &fill, u"DefaultRstName", file) &&
            AppendSection(&image, kScenarioSection, buffer) && WriteWholeFile(backup, &image);
  FreeMem(image.text);
  return written ? 1 : 0;
}

// ---- The copies -----------------------------------------------------------------------------

// The user INI's value of key in the printer's section into value (MAX_PATH).
void ReadUserKey(const WCHAR* key, WCHAR* value, PrinterContext* context) {
  IniGetString(GetUserIniSection(context), key, u"", value, MAX_PATH, UserIniPath(context));
}

// Appends targetKey with the value of the user INI's key of kind for entry index.
bool AppendUserKey(WCHAR* block, DWORD* fill, const WCHAR* targetKey, const WCHAR* userKey,
                   PrinterContext* context) {
  WCHAR value[MAX_PATH];
  ReadUserKey(userKey, value, context);
  return AppendLine(block, fill, targetKey, value);
}

// The source's section, when it has one, added to the copy's image.
bool AppendOptionalSection(WholeFile* image, const WCHAR* source, const WCHAR* section, WCHAR* buffer) {
  return !ReadSection(source, section, buffer) || AppendSection(image, section, buffer);
}

// The copy's closing section: the keys that say which driver it belongs to.
bool AppendScenarioSection(WholeFile* image, WCHAR* buffer, PrinterContext* context) {
  DWORD fill = 0;
  buffer[0] = buffer[1] = 0;
  return AppendHeaderLines(buffer, &fill, context) && AppendSection(image, kScenarioSection, buffer);
}

// A preset's copy: its settings with its name and comment, its conditions and disabled
// items when it has them, and the driver's keys.
bool WritePresetCopy(const WCHAR* copy, int index, const WCHAR* printerSection, WCHAR* buffer,
                     PrinterContext* context) {
  const WCHAR* language = GetLanguageSectionCached(context);
  WCHAR key[kKeyChars];
  WCHAR source[MAX_PATH];
  if (!language || !PresetKeyName(key, kKeyChars, index, kPresetKeyPath)) return false;
  ReadUserKey(key, source, context);
  if (!ReadSection(source, printerSection, buffer)) return false;
  DWORD fill = BlockLength(buffer);
  WholeFile image = {};
  bool written = PresetKeyName(key, kKeyChars, index, kPresetKeyName) &&
                 AppendUserKey(buffer, &fill, u"setname", key, context) &&
                 PresetKeyName(key, kKeyChars, index, kPresetKeyComment) &&
                 AppendUserKey(buffer, &fill, u"setcomment", key, context) &&
                 AppendSection(&image, language, buffer) &&
                 AppendOptionalSection(&image, source, u"condition", buffer) &&
                 AppendOptionalSection(&image, source, u"disable", buffer) &&
                 AppendScenarioSection(&image, buffer, context) && WriteWholeFile(copy, &image);
  FreeMem(image.text);
  return written;
}

// A quality set's copy: its settings with its name, and the driver's keys.
bool WriteQualityCopy(const WCHAR* copy, int index, const WCHAR* printerSection, WCHAR* buffer,
                      PrinterContext* context) {
  const WCHAR* language = GetLanguageSectionCached(context);
  WCHAR key[kKeyChars];
  WCHAR source[MAX_PATH];
  if (!language || !QualityKeyName(key, kKeyChars, index)) return false;
  ReadUserKey(key, source, context);
  if (!ReadSection(source, printerSection, buffer)) return false;
  DWORD fill = BlockLength(buffer);
  WholeFile image = {};
  bool written = QualityEntryKeyName(key, kKeyChars, index, kQualityKeyName) &&
                 AppendUserKey(buffer, &fill, u"qualityname", key, context) &&
                 AppendSection(&image, language, buffer) && AppendScenarioSection(&image, buffer, context) &&
                 WriteWholeFile(copy, &image);
  FreeMem(image.text);
  return written;
}

using CopyWriter = bool (*)(const WCHAR*, int, const WCHAR*, WCHAR*, PrinterContext*);

// One copy per entry of a list, each named by backup with the entry's index character and
// extension.
int WriteCopies(WCHAR* backup, const WCHAR* extension, int count, CopyWriter write, WCHAR* buffer,
                PrinterContext* context) {
  WCHAR printerSection[kPrinterNameChars];
  if (!SectionName(printerSection, GetUserIniSection(context))) return 0;
  for (int i = 0; i < count; ++i) {
    if (!SetIndex(backup, i) || !SetExtension(backup, extension)) return 0;
    if (!write(backup, i, printerSection, buffer, context)) return 0;
  }
  return 1;
}

int WriteScenarioQualityFiles(WCHAR* backup, WCHAR* buffer, PrinterContext* context) {
  IncrementNameCode(CodeStart(backup));
  int result =
      WriteCopies(backup, u"rsq", NameableCount(GetQualityCount(context)), WriteQualityCopy, buffer, context);
  DecrementNameCode(CodeStart(backup));
  return result;
}

// Appends OtherFiles%d for every copy of a list, numbering on from *numbered.
bool AppendOtherFiles(WCHAR* block, DWORD* fill, WCHAR* copy, int count, int* numbered) {
  for (int i = 0; i < count; ++i)
    if (!SetIndex(copy, i) || !AppendNumberedLine(block, fill, u"OtherFiles%d", ++*numbered, copy))
      return false;
  return true;
}

// The file list beside the export: the deployment settings file and every copy, in the
// order an installation takes them. Its section is written whole, so that a list of an
// earlier export of the same name keeps no entry of its own.
int WriteScenarioFileList(const WCHAR* backup, const WCHAR* file, WCHAR* buffer, PrinterContext* context) {
  WCHAR list[MAX_PATH];
  WCHAR copy[MAX_PATH];
  if (!ReplaceExtension(list, file, u"lst", MAX_PATH) || !WideCopy(copy, MAX_PATH, backup)) return 0;
  WCHAR* slot = IndexSlot(copy);
  if (!slot || !SetExtension(copy, u"rsb")) return 0;
  *slot = u'1';
  DWORD fill = 0;
  int numbered = 0;
  buffer[0] = buffer[1] = 0;
  bool built = AppendLine(buffer, &fill, u"MELVOKOLTDriverFileList", u"1") &&
               AppendLine(buffer, &fill, u"DefaultRst", copy) && SetExtension(copy, u"rsd") &&
               AppendOtherFiles(buffer, &fill, copy, NameableCount(GetPresetCount(context)), &numbered) &&
               SetExtension(copy, u"rsq");
  IncrementNameCode(CodeStart(copy));
  built = built &&
          AppendOtherFiles(buffer, &fill, copy, NameableCount(GetQualityCount(context)), &numbered) &&
          AppendHeaderLines(buffer, &fill, context);
  return built && WriteBlock(list, kScenarioSection, buffer) ? 1 : 0;
}

// The lock module strips the locked groups' keys from the copies named by the path.
void AnnounceExportStep(PrinterContext* context, ModuleEvent event, const WCHAR* backup) {
  SettingsExportEventParams params = {backup};
  BroadcastModuleEvent(context, event, &params);
}

int RunExportSteps(const WCHAR* file, WCHAR* backup, WCHAR* buffer, PrinterContext* context) {
  if (!WriteScenarioHeader(file, buffer, context)) return 0;
  if (!WriteScenarioSettingsFile(backup, buffer, file, context)) return 0;
  if (!WriteCopies(backup, u"rsd", NameableCount(GetPresetCount(context)), WritePresetCopy, buffer, context))
    return 0;
  bool locked = IsBuildFeatureOn(context, kBuildFeatureLocks, 0) && IsAnySettingLocked(context);
  if (locked) AnnounceExportStep(context, kModuleEventBeforeSettingsExport, backup);
  if (!WriteScenarioQualityFiles(backup, buffer, context)) return 0;
  if (locked) AnnounceExportStep(context, kModuleEventAfterSettingsExport, backup);
  return WriteScenarioFileList(backup, file, buffer, context);
}

}  // namespace

int ExportScenarioData(const WCHAR* file, WCHAR* backupPath, PrinterContext* context) {
  if (!file || !backupPath || !IndexSlot(backupPath) || !context || !context->workArea) return 0;
  auto* buffer = static_cast<WCHAR*>(AllocMem(kSectionCopyChars * sizeof(WCHAR)));
  if (!buffer) return 0;
  int result = RunExportSteps(file, backupPath, buffer, context);
  FreeMem(buffer);
  return result;
}

int SerializeDeviceSection(HANDLE printer, const WCHAR*, DWORD flags, PrinterContext* context) {
  if (!context || !context->workArea) return 0;
  WCHAR path[MAX_PATH] = {};
  PathInDataFolder(path, MAX_PATH, kDeviceListFile, context);
  if (!path[0]) return 0;
  bool driverStandsIn = (flags & ~kDriverNameFlags) == 0;
  WCHAR* printerName = PrinterNameWithServer(context);
  WCHAR kept[kPrinterNameChars];
  std::memcpy(kept, printerName, sizeof kept);
  if (driverStandsIn) WideCopyCut(printerName, kPrinterNameChars, DriverName(context));
  int result = SerializeItems(printer, path, flags | kDeviceSectionMask, context);
  std::memcpy(printerName, kept, sizeof kept);
  return result;
}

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
  for (int i = kNameCodeChars - 1; i >= 0; --i) {
    out[i] = CodeChar(value % kCodeBase);
    value /= kCodeBase;
  }
}

DWORD PseudoSecondsSince1970(const SYSTEMTIME* time) {
  if (!time) return 0;
  // Unsigned arithmetic wraps as the 32-bit value is defined to.
  DWORD days =
      (DWORD(time->wYear) - 1970u) * 372u + (DWORD(time->wMonth) - 1u) * 31u + DWORD(time->wDay) - 1u;
  return ((days * 24u + time->wHour) * 60u + time->wMinute) * 60u + time->wSecond;
}

WCHAR ExportIndexChar(int index) {
  if (index < 0 || index >= kExportIndexChars) return 0;
  return CodeChar(static_cast<DWORD>(index));
}
