// The preset-list writer: entries are appended under the index "Count" names and the count
// raised after them, or the count reset. Both hold the global mutex from the read of the
// count to its write, so two processes appending at once keep both entries. A rebuild drafts
// the whole list in memory and writes it with its count in one section write.
#include "persistence/preset_list.h"

#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/ini_access.h"
#include "foundation/locks.h"
#include "foundation/paths.h"
#include "foundation/wide_text.h"
#include "persistence/lists/section_group.h"
#include "persistence/lists/user_lists.h"
#include "winsub/codepage.h"
#include "winsub/errors.h"

namespace {
// The list has one slot per preset snapshot; an entry beyond them could never be applied.
constexpr UINT kPresetListSlots = kPresetSnapshotSlots;
constexpr WCHAR kCountKey[] = u"Count";
// What the list's readers take of a name, and what the preset's comment setting keeps.
constexpr int kPresetNameMaxChars = 259;
constexpr int kPresetCommentMaxChars = 512;

// The per-user INI and the user-list section; false when either cannot be named.
bool PresetListPlace(PrinterContext* context, const WCHAR** file, const WCHAR** section) {
  if (!context || !context->workArea) return false;
  ContextWorkArea* area = context->workArea;
  *file = UserIniPathEx(context, area->printerInfo, area->driverInfo);
  *section = GetUserIniSection(context);
  return *file && **file && *section && **section;
}

bool PutKey(const WCHAR* section, int index, int kind, const WCHAR* text, const WCHAR* file) {
  WCHAR key[kUserListKeyChars];
  return PresetKeyName(key, kUserListKeyChars, index, kind) &&
         IniPutString(section, key, text ? text : u"", file) != FALSE;
}

// The list a rebuild drafts on this thread for one context; appends go there until it ends.
struct PresetDraft {
  PrinterContext* context;
  SectionLines lines;
  UINT count;
};
thread_local PresetDraft* tDraft = nullptr;

PresetDraft* DraftOf(PrinterContext* context) {
  return tDraft && tDraft->context == context ? tDraft : nullptr;
}

bool DraftEntry(PresetDraft* draft, const WCHAR* file, const WCHAR* name, const WCHAR* comment) {
  if (draft->count >= kPresetListSlots) return false;
  WCHAR key[kUserListKeyChars];
  int index = static_cast<int>(draft->count);
  const WCHAR* texts[3] = {file, name, comment};
  for (int kind : {kPresetKeyPath, kPresetKeyName, kPresetKeyComment})
    if (!PresetKeyName(key, kUserListKeyChars, index, kind) ||
        !AppendSectionLine(&draft->lines, key, texts[kind] ? texts[kind] : u""))
      return false;
  ++draft->count;
  return true;
}

// "PresetList7", "PresetList7Name" and "PresetList7Comment": the keys of a list entry.
bool IsPresetEntryKey(const WCHAR* key, DWORD length) {
  constexpr WCHAR kPrefix[] = u"PresetList";
  constexpr DWORD kPrefixChars = sizeof(kPrefix) / sizeof(kPrefix[0]) - 1;
  if (length <= kPrefixChars || _wcsnicmp(key, kPrefix, kPrefixChars) != 0) return false;
  DWORD i = kPrefixChars;
  while (i < length && key[i] >= u'0' && key[i] <= u'9') ++i;
  if (i == kPrefixChars) return false;
  DWORD rest = length - i;
  return rest == 0 || (rest == 4 && _wcsnicmp(key + i, u"Name", 4) == 0) ||
         (rest == 7 && _wcsnicmp(key + i, u"Comment", 7) == 0);
}

bool PutCount(const WCHAR* section, UINT count, const WCHAR* file) {
  WCHAR text[16];
  wsprintfW(text, u"%d", static_cast<int>(count));
  return IniPutString(section, kCountKey, text, file) != FALSE;
}
}  // namespace

namespace {
int PresetTextFault(const WCHAR* text, int maxChars) {
  if (!text) return kPresetNameKept;
  int length = 0;
  for (const WCHAR* c = text; *c; ++c, ++length)
    if (*c < 0x20 || *c == 0x7F) return kPresetNameLineBreak;
  if (length > maxChars) return kPresetNameTooLong;
  // The list's readers trim a blank at either end and the quotes around a text.
  if (IniReadDropsEdges(text, static_cast<size_t>(length))) return kPresetNameEdged;
  BOOL usedDefault = FALSE;
  if (length && WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, &usedDefault) <= 0)
    return kPresetNameNotInAnsi;
  return usedDefault ? kPresetNameNotInAnsi : kPresetNameKept;
}
}  // namespace

int PresetNameFault(const WCHAR* name) { return PresetTextFault(name, kPresetNameMaxChars); }

int PresetCommentFault(const WCHAR* comment) { return PresetTextFault(comment, kPresetCommentMaxChars); }

const char* PresetNameFaultText(int fault) {
  switch (fault) {
    case kPresetNameTooLong:
      return "a preset name holds at most 259 characters";
    case kPresetNameLineBreak:
      return "a preset name cannot hold a line break or another control character";
    case kPresetNameNotInAnsi:
      return "a preset name can hold only characters of the system's ANSI code page";
    case kPresetNameEdged:
      return "a preset name cannot begin or end with a blank, nor be enclosed in quotes";
    default:
      return "";
  }
}

const char* PresetCommentFaultText(int fault) {
  switch (fault) {
    case kPresetNameTooLong:
      return "a preset comment holds at most 512 characters";
    case kPresetNameLineBreak:
      return "a preset comment cannot hold a line break or another control character";
    case kPresetNameNotInAnsi:
      return "a preset comment can hold only characters of the system's ANSI code page";
    case kPresetNameEdged:
      return "a preset comment cannot begin or end with a blank, nor be enclosed in quotes";
    default:
      return "";
  }
}

int AppendPresetEntry(PrinterContext* context, const WCHAR* file, const WCHAR* name, const WCHAR* comment) {
  const WCHAR* ini = nullptr;
  const WCHAR* section = nullptr;
  if (PresetNameFault(name) != kPresetNameKept || PresetCommentFault(comment) != kPresetNameKept) {
    SetLastError(ERROR_INVALID_NAME);
    return 0;
  }
  if (!file || !PresetListPlace(context, &ini, &section)) return 0;
  if (PresetDraft* draft = DraftOf(context)) return DraftEntry(draft, file, name, comment) ? 1 : 0;
  WaitGlobalMutex(context);
  // A count read as unsigned also refuses a negative one, which names no key.
  UINT count = IniGetInt(section, kCountKey, 0, ini);
  bool written = false;
  if (count < kPresetListSlots) {
    int index = static_cast<int>(count);
    // The count is raised only after the entry's keys are all there, so a reader (or a
    // process killed in between) never sees a counted entry without its keys.
    written = PutKey(section, index, kPresetKeyPath, file, ini) &&
              PutKey(section, index, kPresetKeyName, name, ini) &&
              PutKey(section, index, kPresetKeyComment, comment, ini) && PutCount(section, count + 1, ini);
    PresetSnapshot(context, nullptr, kPresetSnapshotFree);
  }
  ReleaseGlobalMutex(context);
  return written ? 1 : 0;
}

int ResetPresetList(PrinterContext* context) {
  const WCHAR* ini = nullptr;
  const WCHAR* section = nullptr;
  if (!PresetListPlace(context, &ini, &section)) return 0;
  WaitGlobalMutex(context);
  bool written = PutCount(section, 0, ini);
  PresetSnapshot(context, nullptr, kPresetSnapshotFree);
  ReleaseGlobalMutex(context);
  return written ? 1 : 0;
}

int BeginPresetListDraft(PrinterContext* context) {
  const WCHAR* ini = nullptr;
  const WCHAR* section = nullptr;
  if (tDraft || !PresetListPlace(context, &ini, &section)) return 0;
  auto* draft = static_cast<PresetDraft*>(AllocMem(sizeof(PresetDraft)));
  if (!draft) return 0;
  *draft = {context, {}, 0};
  // Held until the draft ends: nobody appends to the list the draft replaces.
  WaitGlobalMutex(context);
  tDraft = draft;
  return 1;
}

int EndPresetListDraft(PrinterContext* context, int write) {
  PresetDraft* draft = DraftOf(context);
  if (!draft) return 0;
  tDraft = nullptr;
  const WCHAR* ini = nullptr;
  const WCHAR* section = nullptr;
  bool written = false;
  if (write && PresetListPlace(context, &ini, &section)) {
    WCHAR text[16];
    wsprintfW(text, u"%d", static_cast<int>(draft->count));
    written = AppendSectionLine(&draft->lines, kCountKey, text) &&
              ReplaceSectionGroup(ini, section, &draft->lines, IsPresetEntryKey);
    PresetSnapshot(context, nullptr, kPresetSnapshotFree);
  }
  ReleaseGlobalMutex(context);
  FreeSectionLines(&draft->lines);
  FreeMem(draft);
  return written ? 1 : 0;
}

int GetPresetListCount(PrinterContext* context) {
  if (PresetDraft* draft = DraftOf(context)) return static_cast<int>(draft->count);
  return GetPresetCount(context);
}
