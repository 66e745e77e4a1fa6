#include "foundation/ini_access.h"

#include "foundation/alloc.h"
#include "foundation/path_text.h"
#include "foundation/wide_text.h"
#include "winsub/windows.h"

namespace {
const IniGather* gGather = nullptr;

// The kept value of a gathered key: 1 and its text, -1 for a kept delete, 0 when not kept.
int Gathered(const WCHAR* section, const WCHAR* key, const WCHAR* file, const WCHAR** value) {
  if (!gGather || !section || !key || !file) return 0;
  return gGather->find(section, key, file, value);
}

UINT DigitOf(WCHAR c) {
  if (c >= u'0' && c <= u'9') return static_cast<UINT>(c - u'0');
  if (c >= u'a' && c <= u'f') return static_cast<UINT>(c - u'a' + 10);
  if (c >= u'A' && c <= u'F') return static_cast<UINT>(c - u'A' + 10);
  return 99;
}

// GetPrivateProfileInt's reading of a text: leading blanks, a sign, decimal digits or 0x and
// hexadecimal ones, up to the first other character.
UINT IntOfText(const WCHAR* text, INT defaultValue) {
  while (*text == u' ' || *text == u'\t') ++text;
  if (!*text) return static_cast<UINT>(defaultValue);
  bool negative = *text == u'-';
  if (*text == u'-' || *text == u'+') ++text;
  UINT base = 10;
  if (text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
    base = 16;
    text += 2;
  }
  UINT value = 0;
  for (; DigitOf(*text) < base; ++text) value = value * base + DigitOf(*text);
  return negative ? 0u - value : value;
}
// A heap copy of the section with its brackets replaced, or null when it cannot be made
// or the name is too long. A null section stays null (the profile functions list them).
bool SanitisedSection(const WCHAR* section, WCHAR** scratch) {
  *scratch = nullptr;
  if (!section) return true;
  if (WideLength(section) > static_cast<size_t>(kIniSectionChars)) return false;
  WCHAR* copy = static_cast<WCHAR*>(AllocMem((kIniSectionChars + 1) * sizeof(WCHAR)));
  if (!copy) return false;
  WideCopy(copy, kIniSectionChars + 1, section);
  *scratch = SanitizeIniSectionName(copy);
  return true;
}

DWORD CopyDefault(const WCHAR* defaultText, WCHAR* target, DWORD capacity) {
  if (!target || capacity == 0) return 0;
  for (DWORD i = 0; i < capacity; ++i) target[i] = 0;
  WideCopyCut(target, capacity, defaultText);
  return static_cast<DWORD>(WideLength(target));
}
}  // namespace

UINT IniGetInt(const WCHAR* section, const WCHAR* key, INT defaultValue, const WCHAR* file) {
  WCHAR* scratch = nullptr;
  if (!SanitisedSection(section, &scratch)) return static_cast<UINT>(defaultValue);
  const WCHAR* kept = nullptr;
  int gathered = Gathered(scratch, key, file, &kept);
  UINT value = gathered > 0   ? IntOfText(kept, defaultValue)
               : gathered < 0 ? static_cast<UINT>(defaultValue)
                              : GetPrivateProfileIntW(scratch, key, defaultValue, file);
  FreeMem(scratch);
  return value;
}

DWORD IniGetString(const WCHAR* section, const WCHAR* key, const WCHAR* defaultText, WCHAR* target,
                   DWORD capacity, const WCHAR* file) {
  WCHAR* scratch = nullptr;
  if (!SanitisedSection(section, &scratch)) return CopyDefault(defaultText, target, capacity);
  const WCHAR* kept = nullptr;
  int gathered = Gathered(scratch, key, file, &kept);
  DWORD count = gathered > 0   ? CopyDefault(kept, target, capacity)
                : gathered < 0 ? CopyDefault(defaultText, target, capacity)
                               : GetPrivateProfileStringW(scratch, key, defaultText, target, capacity, file);
  FreeMem(scratch);
  return count;
}

BOOL IniPutString(const WCHAR* section, const WCHAR* key, const WCHAR* text, const WCHAR* file) {
  WCHAR* scratch = nullptr;
  if (!SanitisedSection(section, &scratch)) return FALSE;
  if (gGather && scratch && gGather->put(scratch, key, text, file)) {
    FreeMem(scratch);
    return TRUE;
  }
  BOOL result = WritePrivateProfileStringW(scratch, key, text, file);
  // Flushing the profile cache of the file makes the entry visible to every reader at once.
  WritePrivateProfileStringW(nullptr, nullptr, nullptr, file);
  FreeMem(scratch);
  return result;
}

void SetIniGather(const IniGather* gather) { gGather = gather; }

bool IniReadDropsEdges(const WCHAR* text, size_t length) {
  if (!text || length == 0) return false;
  WCHAR first = text[0], last = text[length - 1];
  if (first == u' ' || first == u'\t' || last == u' ' || last == u'\t') return true;
  return length >= 2 && (first == u'"' || first == u'\'') && last == first;
}

bool IniValueKeepingText(const WCHAR* text, WCHAR* out, DWORD capacity) {
  if (!text || !out || capacity == 0) return false;
  DWORD length = 0;
  while (text[length]) ++length;
  DWORD extra = IniReadDropsEdges(text, length) ? 2 : 0;
  if (length + extra >= capacity) return false;
  DWORD at = 0;
  if (extra) out[at++] = u'"';
  for (DWORD i = 0; i < length; ++i) out[at++] = text[i];
  if (extra) out[at++] = u'"';
  out[at] = 0;
  return true;
}
