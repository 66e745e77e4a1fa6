// The section write of a key group: the section's other lines are read and written back
// with the group's new lines in one call.
#include "persistence/lists/section_group.h"

#include "foundation/alloc.h"
#include "foundation/ini_access.h"
#include "foundation/path_text.h"
#include "foundation/wide_text.h"
#include "winsub/errors.h"
#include "winsub/files.h"
#include "winsub/profile.h"

namespace {
constexpr DWORD kFirstChars = 4096;
constexpr DWORD kGatherPathChars = 1024;
// A pass gathers the few INIs it writes: the per-user, the installer and the deployment INI.
constexpr int kGatherFiles = 4;
// A section larger than this is not read back whole; the group is then not written.
constexpr DWORD kMaxSectionChars = 1u << 24;

bool Grow(SectionLines* lines, DWORD needed) {
  if (lines->fill + needed + 1 <= lines->capacity) return true;
  DWORD capacity = lines->capacity ? lines->capacity : kFirstChars;
  while (lines->fill + needed + 1 > capacity) capacity *= 2;
  auto* grown = static_cast<WCHAR*>(AllocMem(capacity * sizeof(WCHAR)));
  if (!grown) return false;
  for (DWORD i = 0; i < lines->fill; ++i) grown[i] = lines->text[i];
  FreeMem(lines->text);
  lines->text = grown;
  lines->capacity = capacity;
  return true;
}

// The key of a "key=value" line: its length, or 0 when the line has no '='.
DWORD KeyLength(const WCHAR* line) {
  DWORD n = 0;
  while (line[n] && line[n] != u'=') ++n;
  return line[n] == u'=' ? n : 0;
}

WCHAR Fold(WCHAR c) { return (c >= u'a' && c <= u'z') ? static_cast<WCHAR>(c - u'a' + u'A') : c; }

bool SameKey(const WCHAR* a, DWORD length, const WCHAR* b) {
  DWORD n = KeyLength(b);
  if (n != length) return false;
  for (DWORD i = 0; i < n; ++i)
    if (Fold(a[i]) != Fold(b[i])) return false;
  return true;
}

bool AmongLines(const SectionLines* lines, const WCHAR* key, DWORD length) {
  for (DWORD at = 0; lines->text && at < lines->fill;
       at += static_cast<DWORD>(WideLength(lines->text + at)) + 1)
    if (SameKey(key, length, lines->text + at)) return true;
  return false;
}

// A section holds no more characters than its file has bytes (a double-byte character is two
// bytes and one character): a buffer that size takes the section in one read, where doubling
// from a page would read a large file's section a dozen times.
DWORD FirstReadChars(const WCHAR* file) {
  HANDLE handle = CreateFileW(file, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return kFirstChars;
  DWORD high = 0;
  DWORD bytes = GetFileSize(handle, &high);
  CloseHandle(handle);
  if (bytes == INVALID_FILE_SIZE || high || bytes >= kMaxSectionChars - 2) return kMaxSectionChars;
  return bytes + 2 > kFirstChars ? bytes + 2 : kFirstChars;
}

// The section's lines as NUL-separated strings; null without memory or when it is too large,
// with the reason as the last error: the caller's box names it.
WCHAR* ReadSectionLines(const WCHAR* file, const WCHAR* section) {
  for (DWORD size = FirstReadChars(file);; size = size * 2 < kMaxSectionChars ? size * 2 : kMaxSectionChars) {
    auto* text = static_cast<WCHAR*>(AllocMem(size * sizeof(WCHAR)));
    if (!text) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    DWORD got = GetPrivateProfileSectionW(section, text, size, file);
    // A list that did not fit answers size - 2.
    if (got + 2 < size) return text;
    FreeMem(text);
    if (size == kMaxSectionChars) break;
  }
  SetLastError(ERROR_FILE_TOO_LARGE);
  return nullptr;
}

// Drops the line of key (length characters) from lines, keeping the others in order.
void DropLine(SectionLines* lines, const WCHAR* key, DWORD length) {
  DWORD to = 0;
  for (DWORD at = 0; at < lines->fill;) {
    DWORD chars = static_cast<DWORD>(WideLength(lines->text + at)) + 1;
    if (!SameKey(key, length, lines->text + at)) {
      for (DWORD i = 0; i < chars; ++i) lines->text[to + i] = lines->text[at + i];
      to += chars;
    }
    at += chars;
  }
  lines->fill = to;
  lines->text[to] = 0;
}

// The first line of key (length characters) in a NUL-separated list ending in an empty string.
const WCHAR* FirstLineOf(const WCHAR* list, const WCHAR* key, DWORD length) {
  for (const WCHAR* line = list; *line; line += WideLength(line) + 1)
    if (SameKey(key, length, line)) return line;
  return nullptr;
}

// Whether the section already reads as the write would leave it: every new line's key reads its
// new value, and no line of the group would be dropped.
bool GroupUnchanged(const WCHAR* present, const SectionLines* lines, SectionGroupKey inGroup,
                    const SectionLines* deletes) {
  for (DWORD at = 0; lines->text && at < lines->fill;
       at += static_cast<DWORD>(WideLength(lines->text + at)) + 1) {
    const WCHAR* line = lines->text + at;
    DWORD length = KeyLength(line);
    const WCHAR* stored = length ? FirstLineOf(present, line, length) : nullptr;
    if (!stored || !WideEqual(stored + length, line + length)) return false;
  }
  for (const WCHAR* line = present; *line; line += WideLength(line) + 1) {
    DWORD length = KeyLength(line);
    if (length && inGroup && inGroup(line, length) && !AmongLines(lines, line, length)) return false;
    if (length && deletes && AmongLines(deletes, line, length)) return false;
  }
  return true;
}

// Whether no key of the entry's deletes is in its section.
bool NoneStored(const WCHAR* file, const SectionBatchEntry* entry) {
  const SectionLines* deletes = &entry->deletes;
  bool none = true;
  for (DWORD at = 0; none && deletes->text && at < deletes->fill;
       at += static_cast<DWORD>(WideLength(deletes->text + at)) + 1) {
    DWORD length = KeyLength(deletes->text + at);
    auto* key = static_cast<WCHAR*>(AllocMem((length + 1) * sizeof(WCHAR)));
    WCHAR stored[2] = {};
    if (key) {
      for (DWORD i = 0; i < length; ++i) key[i] = deletes->text[at + i];
      // A missing key answers the default, a control character no stored value is.
      none = IniGetString(entry->name, key, u"\x01", stored, 2, file) == 1 && stored[0] == 1;
    } else {
      none = false;
    }
    FreeMem(key);
  }
  return none;
}

// Whether every gathered line's key already reads its value, key by key: a section too large to
// be read back whole still needs no write when nothing in it changes. A value the profile read
// gives otherwise than it was written (quoted) reads as changed, and is written.
bool BatchAlreadyStored(const WCHAR* file, const SectionBatchEntry* entry) {
  const SectionLines* lines = &entry->lines;
  bool same = true;
  for (DWORD at = 0; same && lines->text && at < lines->fill;
       at += static_cast<DWORD>(WideLength(lines->text + at)) + 1) {
    const WCHAR* line = lines->text + at;
    DWORD length = KeyLength(line);
    const WCHAR* value = line + length + 1;
    auto chars = static_cast<DWORD>(WideLength(value));
    auto* key = static_cast<WCHAR*>(AllocMem((length + 1) * sizeof(WCHAR)));
    auto* stored = static_cast<WCHAR*>(AllocMem((chars + 2) * sizeof(WCHAR)));
    if (key && stored) {
      for (DWORD i = 0; i < length; ++i) key[i] = line[i];
      // A missing key answers the default, a control character no stored value is.
      DWORD got = IniGetString(entry->name, key, u"\x01", stored, chars + 2, file);
      same = got == chars && WideEqual(stored, value);
    } else {
      same = false;
    }
    FreeMem(key);
    FreeMem(stored);
  }
  return same && NoneStored(file, entry);
}

int ReplaceSection(const WCHAR* file, const WCHAR* section, const SectionLines* lines,
                   SectionGroupKey inGroup, const SectionLines* deletes);
int GatherBatch(SectionBatch* batch, const WCHAR* file);

SectionBatchEntry* BatchSection(SectionBatch* batch, const WCHAR* section) {
  for (DWORD i = 0; i < batch->count; ++i)
    if (WideEqualNoCase(batch->sections[i].name, section)) return &batch->sections[i];
  if (batch->count == batch->capacity) {
    DWORD capacity = batch->capacity ? batch->capacity * 2 : 4;
    auto* grown = static_cast<SectionBatchEntry*>(AllocMem(capacity * sizeof(SectionBatchEntry)));
    if (!grown) return nullptr;
    for (DWORD i = 0; i < batch->count; ++i) grown[i] = batch->sections[i];
    FreeMem(batch->sections);
    batch->sections = grown;
    batch->capacity = capacity;
  }
  SectionBatchEntry* entry = &batch->sections[batch->count++];
  *entry = {};
  WideCopy(entry->name, kIniSectionChars + 1, section);
  return entry;
}
}  // namespace

bool AppendSectionLine(SectionLines* lines, const WCHAR* key, const WCHAR* value) {
  if (!lines || !key || !key[0]) return false;
  if (!value) value = u"";
  auto keyChars = static_cast<DWORD>(WideLength(key));
  auto valueChars = static_cast<DWORD>(WideLength(value));
  if (!Grow(lines, keyChars + valueChars + 2)) return false;
  WCHAR* at = lines->text + lines->fill;
  for (DWORD i = 0; i < keyChars; ++i) *at++ = key[i];
  *at++ = u'=';
  for (DWORD i = 0; i < valueChars; ++i) *at++ = value[i];
  *at++ = 0;
  lines->fill += keyChars + valueChars + 2;
  lines->text[lines->fill] = 0;
  return true;
}

bool BatchSectionKey(SectionBatch* batch, const WCHAR* section, const WCHAR* key, const WCHAR* value) {
  if (!batch || !section || !key || !key[0] || WideLength(section) > static_cast<size_t>(kIniSectionChars))
    return false;
  SectionBatchEntry* entry = BatchSection(batch, section);
  if (!entry) return false;
  // The last value written for a key is the one stored, as with one write per key, and the
  // last write of a deleted key its delete.
  auto length = static_cast<DWORD>(WideLength(key));
  if (entry->lines.text) DropLine(&entry->lines, key, length);
  if (entry->deletes.text) DropLine(&entry->deletes, key, length);
  return AppendSectionLine(value ? &entry->lines : &entry->deletes, key, value);
}

int WriteSectionBatch(SectionBatch* batch, const WCHAR* file) {
  if (!batch || !file) return 0;
  if (IsSectionGathered(file)) return GatherBatch(batch, file);
  int stored = 1;
  DWORD firstError = ERROR_SUCCESS;
  for (DWORD i = 0; i < batch->count; ++i) {
    if (BatchAlreadyStored(file, &batch->sections[i])) continue;
    const SectionBatchEntry& entry = batch->sections[i];
    if (ReplaceSection(file, entry.name, &entry.lines, nullptr, &entry.deletes)) continue;
    if (stored) firstError = GetLastError();
    stored = 0;
  }
  FreeSectionBatch(batch);
  if (!stored) SetLastError(firstError);
  return stored;
}

void FreeSectionBatch(SectionBatch* batch) {
  if (!batch) return;
  for (DWORD i = 0; i < batch->count; ++i) {
    FreeSectionLines(&batch->sections[i].lines);
    FreeSectionLines(&batch->sections[i].deletes);
  }
  FreeMem(batch->sections);
  *batch = {};
}

void FreeSectionLines(SectionLines* lines) {
  if (!lines) return;
  FreeMem(lines->text);
  *lines = {};
}

namespace {
// The section write of ReplaceSectionGroup, the keys of deletes (when given) left out as well.
int ReplaceSection(const WCHAR* file, const WCHAR* section, const SectionLines* lines,
                   SectionGroupKey inGroup, const SectionLines* deletes) {
  if (!file || !section || !lines || WideLength(section) > static_cast<size_t>(kIniSectionChars)) return 0;
  WCHAR name[kIniSectionChars + 1];
  WideCopy(name, kIniSectionChars + 1, section);
  SanitizeIniSectionName(name);
  WCHAR* present = ReadSectionLines(file, name);
  if (!present) return 0;
  // A write that would change nothing is not made: the second commit of one OK, or a list
  // stored as it was, costs a large file no rewrite.
  if (GroupUnchanged(present, lines, inGroup, deletes)) {
    FreeMem(present);
    return 1;
  }
  SectionLines whole = {};
  bool built = true;
  for (const WCHAR* line = present; *line && built; line += WideLength(line) + 1) {
    DWORD length = KeyLength(line);
    if (length == 0 || (inGroup && inGroup(line, length)) || AmongLines(lines, line, length) ||
        (deletes && AmongLines(deletes, line, length)))
      continue;
    built = Grow(&whole, static_cast<DWORD>(WideLength(line)) + 1);
    if (!built) break;
    WideCopy(whole.text + whole.fill, whole.capacity - whole.fill, line);
    whole.fill += static_cast<DWORD>(WideLength(line)) + 1;
  }
  built = built && Grow(&whole, lines->fill + 1);
  int written = 0;
  if (built) {
    for (DWORD i = 0; i < lines->fill; ++i) whole.text[whole.fill + i] = lines->text[i];
    whole.fill += lines->fill;
    whole.text[whole.fill] = 0;
    // An empty section is written as one NUL pair; a null block would delete it.
    written = WritePrivateProfileSectionW(name, whole.text, file) ? 1 : 0;
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, file);
  }
  FreeSectionLines(&whole);
  FreeMem(present);
  return written;
}

// One gathered file of this thread and the keys gathered for it.
struct SectionGather {
  WCHAR file[kGatherPathChars];
  SectionBatch batch;
};
thread_local SectionGather tGathers[kGatherFiles] = {};
thread_local int tGatherCount = 0;

SectionGather* Gathering(const WCHAR* file) {
  for (int i = 0; file && i < tGatherCount; ++i)
    if (WideEqualNoCase(tGathers[i].file, file)) return &tGathers[i];
  return nullptr;
}

SectionBatchEntry* GatheredSection(SectionGather* gather, const WCHAR* section) {
  for (DWORD i = 0; gather && i < gather->batch.count; ++i)
    if (WideEqualNoCase(gather->batch.sections[i].name, section)) return &gather->batch.sections[i];
  return nullptr;
}

// The line of key in lines, or null.
const WCHAR* LineOfKey(const SectionLines* lines, const WCHAR* key) {
  auto length = static_cast<DWORD>(WideLength(key));
  for (DWORD at = 0; lines->text && at < lines->fill;
       at += static_cast<DWORD>(WideLength(lines->text + at)) + 1)
    if (SameKey(key, length, lines->text + at)) return lines->text + at;
  return nullptr;
}

bool GatherPut(const WCHAR* section, const WCHAR* key, const WCHAR* text, const WCHAR* file) {
  SectionGather* gather = Gathering(file);
  if (!gather) return false;
  if (!key) {
    // A section deleted: what was gathered for it goes with it, and the delete is made now.
    SectionBatchEntry* entry = GatheredSection(gather, section);
    if (entry) {
      FreeSectionLines(&entry->lines);
      FreeSectionLines(&entry->deletes);
    }
    return false;
  }
  return BatchSectionKey(&gather->batch, section, key, text);
}

int GatherFind(const WCHAR* section, const WCHAR* key, const WCHAR* file, const WCHAR** value) {
  SectionBatchEntry* entry = GatheredSection(Gathering(file), section);
  if (!entry) return 0;
  if (const WCHAR* line = LineOfKey(&entry->lines, key)) {
    *value = line + WideLength(key) + 1;
    return 1;
  }
  return LineOfKey(&entry->deletes, key) ? -1 : 0;
}

constexpr IniGather kGatherHooks = {GatherPut, GatherFind};

// Gathers one "key=value" line under section; false without memory.
bool GatherLine(SectionGather* gather, const WCHAR* section, const WCHAR* line, const WCHAR* value) {
  DWORD length = KeyLength(line);
  auto* key = static_cast<WCHAR*>(AllocMem((length + 1) * sizeof(WCHAR)));
  if (!key) return false;
  for (DWORD i = 0; i < length; ++i) key[i] = line[i];
  bool kept = BatchSectionKey(&gather->batch, section, key, value);
  FreeMem(key);
  return kept;
}

// A group write into the gathered file: the group's lines gathered, the group's other keys (in
// the file or gathered before) gathered as deletes.
int GatherGroup(SectionGather* gather, const WCHAR* section, const SectionLines* lines,
                SectionGroupKey inGroup) {
  if (inGroup) {
    WCHAR* present = ReadSectionLines(gather->file, section);
    if (!present) return 0;
    bool kept = true;
    for (const WCHAR* line = present; *line && kept; line += WideLength(line) + 1) {
      DWORD length = KeyLength(line);
      if (length && inGroup(line, length) && !AmongLines(lines, line, length))
        kept = GatherLine(gather, section, line, nullptr);
    }
    FreeMem(present);
    SectionBatchEntry* entry = GatheredSection(gather, section);
    for (DWORD at = 0; kept && entry && at < entry->lines.fill;) {
      const WCHAR* line = entry->lines.text + at;
      DWORD length = KeyLength(line);
      // A dropped line moves the next one to where this one was.
      if (length && inGroup(line, length) && !AmongLines(lines, line, length))
        kept = GatherLine(gather, section, line, nullptr);
      else
        at += static_cast<DWORD>(WideLength(line)) + 1;
    }
    if (!kept) return 0;
  }
  for (DWORD at = 0; lines->text && at < lines->fill;
       at += static_cast<DWORD>(WideLength(lines->text + at)) + 1) {
    const WCHAR* line = lines->text + at;
    if (KeyLength(line) && !GatherLine(gather, section, line, line + KeyLength(line) + 1)) return 0;
  }
  return 1;
}
// A batch written into a gathered file: its keys and deletes join the gather, then it is emptied.
int GatherBatch(SectionBatch* batch, const WCHAR* file) {
  SectionGather* gather = Gathering(file);
  bool kept = true;
  for (DWORD i = 0; kept && i < batch->count; ++i) {
    const SectionBatchEntry& entry = batch->sections[i];
    WCHAR name[kIniSectionChars + 1];
    WideCopy(name, kIniSectionChars + 1, entry.name);
    SanitizeIniSectionName(name);
    for (DWORD at = 0; kept && entry.lines.text && at < entry.lines.fill;
         at += static_cast<DWORD>(WideLength(entry.lines.text + at)) + 1) {
      const WCHAR* line = entry.lines.text + at;
      kept = GatherLine(gather, name, line, line + KeyLength(line) + 1);
    }
    for (DWORD at = 0; kept && entry.deletes.text && at < entry.deletes.fill;
         at += static_cast<DWORD>(WideLength(entry.deletes.text + at)) + 1)
      kept = GatherLine(gather, name, entry.deletes.text + at, nullptr);
  }
  FreeSectionBatch(batch);
  if (!kept) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return kept ? 1 : 0;
}
}  // namespace

int ReplaceSectionGroup(const WCHAR* file, const WCHAR* section, const SectionLines* lines,
                        SectionGroupKey inGroup) {
  if (!file || !section || !lines || WideLength(section) > static_cast<size_t>(kIniSectionChars)) return 0;
  SectionGather* gather = Gathering(file);
  if (!gather) return ReplaceSection(file, section, lines, inGroup, nullptr);
  WCHAR name[kIniSectionChars + 1];
  WideCopy(name, kIniSectionChars + 1, section);
  SanitizeIniSectionName(name);
  return GatherGroup(gather, name, lines, inGroup);
}

bool BeginSectionGather(const WCHAR* file) {
  if (!file || !file[0] || tGatherCount == kGatherFiles) return false;
  if (Gathering(file)) return true;
  SectionGather* gather = &tGathers[tGatherCount];
  *gather = {};
  if (!WideCopy(gather->file, kGatherPathChars, file)) return false;
  SetIniGather(&kGatherHooks);
  ++tGatherCount;
  return true;
}

int EndSectionGather() {
  int count = tGatherCount;
  // Closed first: the writes below read the files as they are.
  tGatherCount = 0;
  int stored = 1;
  DWORD firstError = ERROR_SUCCESS;
  for (int i = 0; i < count; ++i) {
    if (WriteSectionBatch(&tGathers[i].batch, tGathers[i].file)) continue;
    if (stored) firstError = GetLastError();
    stored = 0;
  }
  if (!stored) SetLastError(firstError);
  return stored;
}

bool IsSectionGathered(const WCHAR* file) { return Gathering(file) != nullptr; }
