/*
 * Maintains the user's list of quality files in the printer's section of the per-user INI. An
 * entry is a key holding the file's path and the same key with "Name" appended holding its title;
 * one count covers the list. New entries are written together with the count in a single section
 * write under the global mutex, while saving over a listed file goes through the per-key save and
 * then rewrites the title. Titles travel between the INI, the companion file and the
 * wdmUserSetName setting.
 */
#include "ui64/module_calls/quality_list_files.h"

#include "foundation/context_records.h"
#include "foundation/ini_access.h"
#include "foundation/locks.h"
#include "foundation/path_text.h"
#include "foundation/paths.h"
#include "foundation/wide_text.h"
#include "persistence/device_store.h"
#include "persistence/lists/list_sections.h"
#include "persistence/lists/section_group.h"
#include "persistence/lists/user_lists.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "ui64/module_calls/preset_calls.h"
#include "winsub/wtext.h"

namespace {
constexpr DWORD kKeyChars = 64;
constexpr WCHAR kCountKey[] = u"QualityCount";
constexpr WCHAR kNameKey[] = u"qualityname";

// Builds the title's key from a path key the caller already has; QualityEntryKeyName does the same
// from an index. False for a null key or one that does not fit with its suffix.
bool NameKeyOf(WCHAR* out, const WCHAR* key) {
  return key && WideCopy(out, kKeyChars, key) && WideAppend(out, kKeyChars, u"Name");
}

// Gives both halves of the list's address, the INI path copied into the caller's buffer and the
// section name. Neither may be used when this returns false.
bool ListPlace(PrinterContext* context, WCHAR* ini, const WCHAR** section) {
  *section = GetUserIniSection(context);
  return *section && CopyUserIniPath(context, ini, false);
}
}  // namespace

// Adds an entry after the last one; a null name is stored as an empty title. Returns 0 when the
// place, the title or the write fails.
int AppendQualityEntry(PrinterContext* context, const WCHAR* path, const WCHAR* name) {
  WCHAR ini[kUserIniPathChars];
  const WCHAR* section = nullptr;
  WCHAR value[kQualityNameChars + 2];
  if (!context || !ListPlace(context, ini, &section) ||
      !IniValueKeepingText(name ? name : u"", value, kQualityNameChars + 2))
    return 0;
  // The entry and the count that names it go in one write, so a kill leaves neither or both.
  WaitGlobalMutex(context);
  // The count is read inside the mutex because it picks the new index: two processes reading it
  // before waiting could both take the same slot. With a count of 3 the entry gets index 3 and the
  // stored count becomes 4.
  int count = GetQualityCount(context);
  WCHAR key[kKeyChars];
  WCHAR nameKey[kKeyChars];
  WCHAR countText[16];
  wsprintfW(countText, u"%d", count + 1);
  SectionLines lines = {};
  // The section is written only when every key and line could be built, so a failure part way
  // leaves the INI untouched. Both outcomes go on to release the mutex and free the lines.
  int written = QualityEntryKeyName(key, kKeyChars, count, kQualityKeyPath) &&
                        QualityEntryKeyName(nameKey, kKeyChars, count, kQualityKeyName) &&
                        AppendSectionLine(&lines, key, path) && AppendSectionLine(&lines, nameKey, value) &&
                        AppendSectionLine(&lines, kCountKey, countText)
                    ? ReplaceSectionGroup(ini, section, &lines, nullptr)
                    : 0;
  ReleaseGlobalMutex(context);
  FreeSectionLines(&lines);
  return written;
}

// Answers 1 whether or not the entry was written, so the result cannot tell a caller that the
// append failed. The first and fourth arguments are ignored.
int AddDefaultQualityEntry(const WCHAR*, const WCHAR* path, const WCHAR* name, int, PrinterContext* context) {
  AppendQualityEntry(context, path, name ? name : u"NoName");
  return 1;
}

int ReadQualityFileName(const WCHAR* qualityFile, const WCHAR* section, WCHAR* name) {
  if (!name) return 0;
  // Emptied before the other arguments are checked, so a caller passing a buffer gets a terminated
  // string even when 0 is returned.
  name[0] = 0;
  if (!qualityFile || !section) return 0;
  IniGetString(section, kNameKey, u"", name, kQualityNameChars, qualityFile);
  return name[0] ? 1 : 0;
}

// Makes the path key for the index and, for the name kind, adds the suffix. If the suffix does not
// fit, the key is emptied, so that a bare path key cannot be mistaken for a name key.
WCHAR* QualityEntryKeyName(WCHAR* key, DWORD capacity, int index, int kind) {
  if (!QualityKeyName(key, capacity, index)) return nullptr;
  if (kind == kQualityKeyName && !WideAppend(key, capacity, u"Name")) {
    key[0] = 0;
    return nullptr;
  }
  return key;
}

// Sets only the count to zero; the entries' own keys stay in the section, and later appends start
// again at index 0.
int ResetQualityCount(PrinterContext* context) {
  WCHAR ini[kUserIniPathChars];
  const WCHAR* section = nullptr;
  if (!context || !ListPlace(context, ini, &section)) return 0;
  return IniPutString(section, kCountKey, u"0", ini) ? 1 : 0;
}

int SaveQualityFileWithName(PrinterContext* context, const WCHAR* key) {
  WCHAR ini[kUserIniPathChars];
  const WCHAR* section = nullptr;
  WCHAR nameKey[kKeyChars];
  if (!context || !NameKeyOf(nameKey, key) || !ListPlace(context, ini, &section)) return 0;
  // The result returned is that of the file save alone; the title is written afterwards whatever
  // that result was, and a failed title write does not change it.
  int result = SaveQualityFileByKey(context, key);
  WCHAR name[kQualityNameChars] = {};
  WCHAR value[kQualityNameChars + 2];
  GetItemTextById(context, kSetting_wdmUserSetName, name, kQualityNameChars);
  if (IniValueKeepingText(name, value, kQualityNameChars + 2)) IniPutString(section, nameKey, value, ini);
  return result;
}

// Goes from the listed path to the companion file's name in two steps, then reads the title from
// the section named after the list's language. The setting receives whatever was found, so an
// empty path or a missing title clears it; only a failed list read leaves it unchanged.
int ReadQualityCompanionName(PrinterContext* context, const WCHAR* key) {
  WCHAR path[kListPathChars];
  if (!context || !ReadUserListText(context, key, path, kListPathChars)) return 0;
  WCHAR companion[kListPathChars] = {};
  WCHAR language[kLanguageCodeChars];
  ListLanguageCode(context, language, kLanguageCodeChars);
  WCHAR name[kQualityNameChars] = {};
  if (path[0] && MakeRsrFileName(companion, path, kListPathChars, context) &&
      MakeRsqFileName(companion, companion, static_cast<int>(kListPathChars)))
    ReadQualityFileName(companion, language, name);
  SetItemText(context, FindItemById(context, kSetting_wdmUserSetName), name);
  return name[0] ? 1 : 0;
}

int ReadQualityCompanionNameByIndex(PrinterContext* context, int index) {
  WCHAR key[kKeyChars];
  return QualityEntryKeyName(key, kKeyChars, index, kQualityKeyPath) ? ReadQualityCompanionName(context, key)
                                                                     : 0;
}

int ResaveQualityEntries(PrinterContext* context) {
  if (!context || !context->workArea) return 0;
  int count = GetQualityCount(context);
  // The loop loads entry after entry into the same context, so the state before it is pushed first
  // and popped once at the end. An exit added inside the loop would have to pop too.
  PushDevmodeSnapshot(context);
  for (int index = 0; index < count; ++index) {
    LoadQualityRsqEntry(context, index);
    LoadQualityEntry(context, index);
    SaveQualityEntry(context, index);
  }
  PopDevmodeSnapshot(context, 1);
  return 1;
}

// Saves the current set under a given slot: over the slot's file when that lies in the user's
// settings folder, otherwise into a new file listed there first. A negative slot is refused.
int SaveQualityIntoSlot(PrinterContext* context, int slot) {
  WCHAR key[kKeyChars];
  WCHAR nameKey[kKeyChars];
  WCHAR path[kListPathChars] = {};
  if (!context || slot < 0 || !QualityEntryKeyName(key, kKeyChars, slot, kQualityKeyPath) ||
      !QualityEntryKeyName(nameKey, kKeyChars, slot, kQualityKeyName))
    return 0;
  ReadUserListText(context, key, path, kListPathChars);
  // A set belongs to the user's list, so it is saved only into a file of the user's own. A slot
  // whose file lies anywhere else (one that other users' lists may name too) is given a file
  // of the user's like a slot without one, and the file it named stays as it was.
  if (path[0] && IsInUserSettingsFolder(context, path)) return SaveQualityFileWithName(context, key);
  // The new file is listed under the slot with the set's name; the count covers it from then on.
  WCHAR ini[kUserIniPathChars];
  const WCHAR* section = nullptr;
  WCHAR file[kListPathChars];
  if (!ListPlace(context, ini, &section) || !NextUserSettingsFile(context, file)) return 0;
  WCHAR name[kQualityNameChars] = {};
  WCHAR value[kQualityNameChars + 2];
  GetItemTextById(context, kSetting_wdmUserSetName, name, kQualityNameChars);
  // The list's readers drop a name's end blanks and enclosing quotes: it is written so that
  // they give it back as typed.
  if (!IniValueKeepingText(name, value, kQualityNameChars + 2)) return 0;
  // All the early returns come before this wait, so none of them leaves the mutex held.
  WaitGlobalMutex(context);
  int count = GetQualityCount(context);
  WCHAR countText[16];
  // The count only grows, and just far enough to cover the slot: slot 4 in a list of 2 makes it 5,
  // while in a list of 6 it stays 6.
  wsprintfW(countText, u"%d", count > slot ? count : slot + 1);
  SectionLines lines = {};
  int written = AppendSectionLine(&lines, key, file) && AppendSectionLine(&lines, nameKey, value) &&
                        AppendSectionLine(&lines, kCountKey, countText)
                    ? ReplaceSectionGroup(ini, section, &lines, nullptr)
                    : 0;
  ReleaseGlobalMutex(context);
  FreeSectionLines(&lines);
  // SaveQualityEntry is given the slot and not the path, so the new file must be listed before
  // this call; when the listing failed nothing is saved.
  return written ? SaveQualityEntry(context, slot) : 0;
}
