// The rows of the per-user preset list as the maintenance dialog's list shows them: read,
// exchanged, renamed and removed, each in one write of the printer's section.
#include "ui64/module_calls/preset_list_rows.h"

#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/ini_access.h"
#include "foundation/locks.h"
#include "foundation/paths.h"
#include "kolt/option_item.h"
#include "persistence/lists/default_presets.h"
#include "persistence/lists/list_sections.h"
#include "persistence/lists/section_group.h"
#include "persistence/lists/user_lists.h"
#include "persistence/preset_list.h"
#include "settings/services/decorated_strings.h"
#include "tables/control_ids.h"
#include "tables/option_texts.h"
#include "tables/setting_ids.h"
#include "ui64/module_calls/preset_calls.h"
#include "winsub/profile.h"
#include "winsub/wtext.h"

namespace {
constexpr DWORD kValueChars = kPresetValueChars;
// The maintenance dialog's name edit: 259 characters of it are compared.
constexpr int kNameEditChars = 260;

// The per-user INI and the printer's section of it; false when either has no name.
bool ListPlace(PrinterContext* context, WCHAR* ini, const WCHAR** section) {
  if (!context || !CopyUserIniPath(context, ini, true)) return false;
  *section = GetUserIniSection(context);
  return *section && **section;
}

// The preset key of a list row: the string of the option code the row carries, or the key of
// that position when the list has no window (or the row carries no code that names a key).
bool RowKey(PrinterContext* context, const ControlRecord* list, int row, WCHAR* key) {
  // Emptied first, so that a refused row leaves no stale key behind.
  key[0] = 0;
  if (row < 0 || row >= kPresetCount) return false;
  // The row's own option code goes before its position, so a list that shows its entries in
  // another order still reaches the right key. The position serves when that lookup yields
  // nothing.
  if (PresetEntryKey(context, list, row, key, static_cast<int>(kUserListKeyChars))) return true;
  return PresetKeyName(key, kUserListKeyChars, row, kPresetKeyPath) != nullptr;
}

// key followed by "Name" or "Comment" (kind 1 or 2), or key itself for kind 0.
bool KindKey(const WCHAR* key, int kind, WCHAR* out) {
  static const WCHAR* const kSuffix[] = {u"", u"Name", u"Comment"};
  // The sum must stay below the capacity, which leaves a place for the terminator; the unbounded
  // copy and append below rely on this check. For "Comment", 7 characters, the key itself may have
  // at most kUserListKeyChars - 8.
  if (kind < 0 || kind > 2 || lstrlenW(key) + lstrlenW(kSuffix[kind]) >= static_cast<int>(kUserListKeyChars))
    return false;
  lstrcpyW(out, key);
  lstrcatW(out, kSuffix[kind]);
  return true;
}

// The answer is true even for an absent key, which reads as an empty text, so the call can stand
// in an && chain without stopping it. value must have room for kValueChars characters.
bool ReadListValue(const WCHAR* ini, const WCHAR* section, const WCHAR* key, WCHAR* value) {
  IniGetString(section, key, u"", value, kValueChars, ini);
  return true;
}

bool KeepNone(const WCHAR*, DWORD) { return false; }

// Writes the lines into the printer's section in one write, under the global mutex, and
// drops the preset snapshots the old values made.
int WriteListLines(PrinterContext* context, const WCHAR* ini, const WCHAR* section,
                   const SectionLines* lines) {
  WaitGlobalMutex(context);
  int written = ReplaceSectionGroup(ini, section, lines, KeepNone);
  ReleaseGlobalMutex(context);
  // Dropped whether or not the write succeeded, and after the mutex is released.
  PresetSnapshot(context, nullptr, kPresetSnapshotFree);
  return written;
}
}  // namespace

// Gets the key in two steps: the row's item data is an option code, and that code with the id of
// the list's option item selects a string resource whose text is the key. On false, key is empty
// if it could be written at all.
bool PresetEntryKey(PrinterContext* context, const ControlRecord* list, int row, WCHAR* key, int capacity) {
  if (!key || capacity <= 0) return false;
  key[0] = 0;
  if (!context || !list || !list->window || row < 0) return false;
  LRESULT code = SendMessageW(list->window, LB_GETITEMDATA, static_cast<WPARAM>(row), 0);
  const auto* item = static_cast<const OptionItem*>(list->optionItem);
  // A usable code lies in 1..0xFFFF. LB_ERR means the list has no such row, and 0 is a row to
  // which no code was given.
  if (code == LB_ERR || code <= 0 || code > 0xFFFF || !item) return false;
  LoadResourceString(context, OptionTextId(static_cast<uint32_t>(item->id), static_cast<uint32_t>(code)), key,
                     capacity, 0);
  // An empty string counts as no key, which sends RowKey on to the key of the position.
  return key[0] != 0;
}

// Removes a row by building the list anew from the others, so the gap closes: with count 4 and
// removed 1, rows 0, 2 and 3 become entries 0, 1 and 2. Returns what ending the draft returns, or
// 0 when it never came to that.
int RemovePresetRowInOneWrite(PrinterContext* context, const ControlRecord* list, int removed, int count) {
  if (removed < 0 || removed >= count) return 0;
  WCHAR ini[kUserIniPathChars];
  const WCHAR* section = nullptr;
  if (!ListPlace(context, ini, &section)) return 0;
  auto* entries = static_cast<PresetEntryTexts*>(AllocMem(sizeof(PresetEntryTexts) * kPresetCount));
  if (!entries) return 0;
  int kept = 0;
  // The texts that stay are all collected before the draft begins, so no append can disturb a
  // value still to be read.
  for (int row = 0; row < count && row < kPresetCount; ++row) {
    WCHAR key[kUserListKeyChars];
    WCHAR kindKey[kUserListKeyChars];
    if (row == removed || !RowKey(context, list, row, key)) continue;
    PresetEntryTexts& entry = entries[kept++];
    ReadListValue(ini, section, key, entry.file);
    if (KindKey(key, kPresetKeyName, kindKey)) ReadListValue(ini, section, kindKey, entry.name);
    if (KindKey(key, kPresetKeyComment, kindKey)) ReadListValue(ini, section, kindKey, entry.comment);
  }
  int written = 0;
  if (BeginPresetListDraft(context)) {
    for (int i = 0; i < kept; ++i)
      AppendPresetEntry(context, entries[i].file, entries[i].name, entries[i].comment);
    written = EndPresetListDraft(context, 1);
  }
  FreeMem(entries);
  return written;
}

// Answers with the list position of the preset whose name has to change, never 0: the first entry
// keeps its name and the other one gives way. -1 means no duplicate, but also that the list could
// not be read or memory was short.
int FindDuplicatePresetName(PrinterContext* context, HWND dialog, int index) {
  WCHAR ini[kUserIniPathChars];
  const WCHAR* section = nullptr;
  if (!ListPlace(context, ini, &section)) return -1;
  int count = GetPresetCount(context);
  if (count > kPresetCount) count = kPresetCount;
  auto* names = static_cast<WCHAR(*)[kValueChars]>(AllocMem(sizeof(WCHAR[kValueChars]) * kPresetCount));
  if (!names) return -1;
  for (int i = 0; i < count; ++i) {
    WCHAR key[kUserListKeyChars];
    // Names are read by list position and not through a window's rows, so index must be a position
    // as well.
    if (PresetKeyName(key, kUserListKeyChars, i, kPresetKeyName)) ReadListValue(ini, section, key, names[i]);
  }
  int found = -1;
  if (index < 0) {
    // Without an index the stored names are compared with each other, and the later one of the
    // first pair is reported: for A, B, A, B the answer is 2. Two empty names are equal too.
    for (int j = 1; j < count && found < 0; ++j)
      for (int i = 0; i < j && found < 0; ++i)
        if (lstrcmpW(names[i], names[j]) == 0) found = j;
  } else {
    WCHAR typed[kNameEditChars] = {};
    if (dialog) GetDlgItemTextW(dialog, kControl_RPD_IDC_MAINTENANCE_EDIT_PRESETNAME, typed, kNameEditChars);
    // The typed name is compared with every stored name but its own entry's. The entry being
    // edited is reported, unless it is entry 0: index 3 matching entry 5 gives 3, index 0 matching
    // entry 5 gives 5.
    for (int j = 0; j < count && found < 0; ++j)
      if (j != index && lstrcmpW(typed, names[j]) == 0) found = j == 0 || index > 0 ? index : j;
  }
  FreeMem(names);
  return found;
}

int PostDuplicatePresetName(PrinterContext* context, HWND dialog, int index) {
  int found = FindDuplicatePresetName(context, dialog, index);
  // Posted, not sent, so the dialog handles it after the current message has returned; the
  // position travels in wParam.
  if (found >= 0 && dialog) PostMessageW(dialog, kDuplicateNameMessage, static_cast<WPARAM>(found), 0);
  return found;
}

// destination must hold kValueChars characters. It is empty whenever the answer is 0; an answer of
// 1 with an empty text means that the name or comment is empty or absent.
int GetPresetRowText(PrinterContext* context, const ControlRecord* control, int row, int which,
                     WCHAR* destination) {
  if (!destination) return 0;
  destination[0] = 0;
  WCHAR ini[kUserIniPathChars];
  const WCHAR* section = nullptr;
  WCHAR key[kUserListKeyChars];
  WCHAR kindKey[kUserListKeyChars];
  // which is handed to KindKey as its kind, so the row constants must keep the same numbers as the
  // key kinds.
  if (which != kPresetRowName && which != kPresetRowComment) return 0;
  if (!ListPlace(context, ini, &section) || !RowKey(context, control, row, key) ||
      !KindKey(key, which, kindKey))
    return 0;
  IniGetString(section, kindKey, u"", destination, kValueChars, ini);
  return 1;
}

int SwapIniValues(PrinterContext* context, const WCHAR* section, const WCHAR* keyA, const WCHAR* keyB) {
  WCHAR ini[kUserIniPathChars];
  if (!context || !section || !keyA || !keyB || !CopyUserIniPath(context, ini, true)) return 0;
  WCHAR valueA[kValueChars];
  WCHAR valueB[kValueChars];
  SectionLines lines{};
  // The mutex is held from the first read to the write, so no other holder of it can change a
  // value in between and have that change overwritten.
  WaitGlobalMutex(context);
  IniGetString(section, keyA, u"", valueA, kValueChars, ini);
  IniGetString(section, keyB, u"", valueB, kValueChars, ini);
  // Each key gets the other's value, both in one replacement; if either line cannot be built,
  // nothing is written. An absent key counts as empty, so its partner becomes empty.
  int written = AppendSectionLine(&lines, keyA, valueB) && AppendSectionLine(&lines, keyB, valueA) &&
                ReplaceSectionGroup(ini, section, &lines, KeepNone);
  ReleaseGlobalMutex(context);
  FreeSectionLines(&lines);
  return written ? 1 : 0;
}

// Exchanges the values and leaves the keys where they are: file, name and comment of both rows go
// out as six lines in one write, so a row never ends up with the other's name but its own file.
int SwapPresetRows(PrinterContext* context, const ControlRecord* list, int rowA, int rowB) {
  WCHAR ini[kUserIniPathChars];
  const WCHAR* section = nullptr;
  WCHAR keyA[kUserListKeyChars];
  WCHAR keyB[kUserListKeyChars];
  if (!ListPlace(context, ini, &section) || !RowKey(context, list, rowA, keyA) ||
      !RowKey(context, list, rowB, keyB))
    return 0;
  // Allocated before the mutex is taken, so the early return cannot leave it locked.
  auto* values = static_cast<PresetEntryTexts*>(AllocMem(sizeof(PresetEntryTexts) * 2));
  if (!values) return 0;
  SectionLines lines{};
  bool built = true;
  WaitGlobalMutex(context);
  for (int kind : {kPresetKeyPath, kPresetKeyName, kPresetKeyComment}) {
    WCHAR kindA[kUserListKeyChars];
    WCHAR kindB[kUserListKeyChars];
    WCHAR* slotA = kind == kPresetKeyPath   ? values[0].file
                   : kind == kPresetKeyName ? values[0].name
                                            : values[0].comment;
    WCHAR* slotB = kind == kPresetKeyPath   ? values[1].file
                   : kind == kPresetKeyName ? values[1].name
                                            : values[1].comment;
    // Once a step fails, built stays false, the remaining kinds are skipped and the write below
    // does not happen.
    built = built && KindKey(keyA, kind, kindA) && KindKey(keyB, kind, kindB) &&
            ReadListValue(ini, section, kindA, slotA) && ReadListValue(ini, section, kindB, slotB) &&
            AppendSectionLine(&lines, kindA, slotB) && AppendSectionLine(&lines, kindB, slotA);
  }
  int written = built && ReplaceSectionGroup(ini, section, &lines, KeepNone) ? 1 : 0;
  ReleaseGlobalMutex(context);
  FreeSectionLines(&lines);
  FreeMem(values);
  PresetSnapshot(context, nullptr, kPresetSnapshotFree);
  return written;
}

// A null name or comment is written as an empty text; it does not mean "leave unchanged". The
// row's file value is not touched.
int WritePresetRowText(PrinterContext* context, const ControlRecord* list, int row, const WCHAR* name,
                       const WCHAR* comment) {
  WCHAR ini[kUserIniPathChars];
  const WCHAR* section = nullptr;
  WCHAR key[kUserListKeyChars];
  WCHAR nameKey[kUserListKeyChars];
  WCHAR commentKey[kUserListKeyChars];
  if (!ListPlace(context, ini, &section) || !RowKey(context, list, row, key) ||
      !KindKey(key, kPresetKeyName, nameKey) || !KindKey(key, kPresetKeyComment, commentKey))
    return 0;
  SectionLines lines{};
  int written = AppendSectionLine(&lines, nameKey, name ? name : u"") &&
                AppendSectionLine(&lines, commentKey, comment ? comment : u"") &&
                WriteListLines(context, ini, section, &lines);
  FreeSectionLines(&lines);
  return written ? 1 : 0;
}

// Blanks the row's three values in place and lowers Count in the same write. The other rows keep
// their keys and none moves up, unlike in RemovePresetRowInOneWrite.
int DeletePresetRow(PrinterContext* context, const ControlRecord* list, int row) {
  WCHAR ini[kUserIniPathChars];
  const WCHAR* section = nullptr;
  WCHAR key[kUserListKeyChars];
  if (!ListPlace(context, ini, &section) || !RowKey(context, list, row, key)) return 0;
  int count = GetPresetCount(context);
  WCHAR countText[16];
  // Count stops at 0: 5 becomes 4, and 0 stays 0.
  wsprintfW(countText, u"%d", count > 0 ? count - 1 : 0);
  SectionLines lines{};
  bool built = true;
  for (int kind : {kPresetKeyPath, kPresetKeyName, kPresetKeyComment}) {
    WCHAR kindKey[kUserListKeyChars];
    built = built && KindKey(key, kind, kindKey) && AppendSectionLine(&lines, kindKey, u"");
  }
  int written = built && AppendSectionLine(&lines, u"Count", countText) &&
                WriteListLines(context, ini, section, &lines);
  FreeSectionLines(&lines);
  return written ? 1 : 0;
}

// The count is read afresh here, so a row at or past the current end of the list is refused with
// 0.
int RemovePresetRow(PrinterContext* context, const ControlRecord* list, int row) {
  return RemovePresetRowInOneWrite(context, list, row, GetPresetCount(context));
}
