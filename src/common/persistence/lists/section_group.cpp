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
bool GroupUnchanged(const WCHAR* present, const SectionLines* lines, SectionGroupKey inGroup) {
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
  }
  return true;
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
  return same;
}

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
  // The last value written for a key is the one stored, as with one write per key.
  if (entry->lines.text) DropLine(&entry->lines, key, static_cast<DWORD>(WideLength(key)));
  return AppendSectionLine(&entry->lines, key, value);
}

int WriteSectionBatch(SectionBatch* batch, const WCHAR* file) {
  if (!batch || !file) return 0;
  int stored = 1;
  DWORD firstError = ERROR_SUCCESS;
  for (DWORD i = 0; i < batch->count; ++i) {
    if (BatchAlreadyStored(file, &batch->sections[i])) continue;
    if (ReplaceSectionGroup(file, batch->sections[i].name, &batch->sections[i].lines, nullptr)) continue;
    if (stored) firstError = GetLastError();
    stored = 0;
  }
  FreeSectionBatch(batch);
  if (!stored) SetLastError(firstError);
  return stored;
}

void FreeSectionBatch(SectionBatch* batch) {
  if (!batch) return;
  for (DWORD i = 0; i < batch->count; ++i) FreeSectionLines(&batch->sections[i].lines);
  FreeMem(batch->sections);
  *batch = {};
}

void FreeSectionLines(SectionLines* lines) {
  if (!lines) return;
  FreeMem(lines->text);
  *lines = {};
}

int ReplaceSectionGroup(const WCHAR* file, const WCHAR* section, const SectionLines* lines,
                        SectionGroupKey inGroup) {
  if (!file || !section || !lines || WideLength(section) > static_cast<size_t>(kIniSectionChars)) return 0;
  WCHAR name[kIniSectionChars + 1];
  WideCopy(name, kIniSectionChars + 1, section);
  SanitizeIniSectionName(name);
  WCHAR* present = ReadSectionLines(file, name);
  if (!present) return 0;
  // A write that would change nothing is not made: the second commit of one OK, or a list
  // stored as it was, costs a large file no rewrite.
  if (GroupUnchanged(present, lines, inGroup)) {
    FreeMem(present);
    return 1;
  }
  SectionLines whole = {};
  bool built = true;
  for (const WCHAR* line = present; *line && built; line += WideLength(line) + 1) {
    DWORD length = KeyLength(line);
    if (length == 0 || (inGroup && inGroup(line, length)) || AmongLines(lines, line, length)) continue;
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
