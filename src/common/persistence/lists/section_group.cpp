// The section write of a key group: the section's other lines are read and written back
// with the group's new lines in one call.
#include "persistence/lists/section_group.h"

#include "foundation/alloc.h"
#include "foundation/ini_access.h"
#include "foundation/path_text.h"
#include "foundation/wide_text.h"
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

// The section's lines as NUL-separated strings; null without memory or when it is too large.
WCHAR* ReadSectionLines(const WCHAR* file, const WCHAR* section) {
  for (DWORD size = kFirstChars; size <= kMaxSectionChars; size *= 2) {
    auto* text = static_cast<WCHAR*>(AllocMem(size * sizeof(WCHAR)));
    if (!text) return nullptr;
    DWORD got = GetPrivateProfileSectionW(section, text, size, file);
    // A list that did not fit answers size - 2.
    if (got + 2 < size) return text;
    FreeMem(text);
  }
  return nullptr;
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
