/*
 * Splits wide paths at the last backslash and at dots, and builds names with another extension.
 * The part finders return pointers into the caller's string and copy nothing, so a result lives
 * only as long as the path does. A forward slash does not separate: it stays part of the name.
 */
#include "foundation/path_text.h"

#include "foundation/wide_text.h"

int IsAbsolutePath(const WCHAR* path) {
  if (!path || !path[0]) return 0;
  if (path[0] == u'\\' && path[1] == u'\\') return 1;
  // The tests run left to right, so a one-character path stops at its terminator and path[2] is
  // not read.
  return (path[1] == u':' && path[2] == u'\\') ? 1 : 0;
}

const WCHAR* FileNamePart(const WCHAR* path) {
  if (!path) return nullptr;
  const WCHAR* name = path;
  for (const WCHAR* p = path; *p; ++p)
    if (*p == u'\\') name = p + 1;
  return name;
}

// Callers must test the length, not the pointer: without a dot the result is the name itself, and
// for a path ending in a backslash the whole path, both with length 0.
const WCHAR* FileExtensionPart(const WCHAR* path, int* length) {
  if (length) *length = 0;
  if (!path) return nullptr;
  const WCHAR* name = FileNamePart(path);
  if (!*name) return path;
  const WCHAR* dot = nullptr;
  for (const WCHAR* p = name; *p; ++p)
    if (*p == u'.') dot = p;
  if (!dot) return name;
  if (length) *length = static_cast<int>(WideLength(dot + 1));
  return dot + 1;
}

// The base ends at the first dot while the extension starts after the last, so "a.tar.gz" has base
// length 1 and extension "gz".
const WCHAR* FileBaseNamePart(const WCHAR* path, int* length) {
  if (length) *length = 0;
  if (!path) return nullptr;
  const WCHAR* name = FileNamePart(path);
  if (!*name) return path;
  int n = 0;
  while (name[n] && name[n] != u'.') ++n;
  if (length) *length = n;
  return name;
}

int HasShortExtension(const WCHAR* path) {
  if (!path) return 0;
  const WCHAR* name = FileNamePart(path);
  int baseLength = 0;
  FileBaseNamePart(path, &baseLength);
  if (baseLength < 1 || !name[baseLength]) return 0;  // nothing before the dot, or no dot
  int extLength = 0;
  FileExtensionPart(path, &extLength);
  return (extLength >= 1 && extLength <= 3) ? 1 : 0;
}

int HasShortExtensionFlag(const WCHAR* path) { return HasShortExtension(path) ? 1 : 0; }

int ReplaceExtension(WCHAR* target, const WCHAR* source, const WCHAR* extension, int capacity) {
  if (!target || !source || !extension || !source[0] || capacity <= 0) return 0;
  const WCHAR* name = FileNamePart(source);
  const WCHAR* dot = nullptr;
  for (const WCHAR* p = name; *p; ++p)
    if (*p == u'.') dot = p;
  // Without a dot the extension is appended, so the name keeps its stem.
  size_t keep = dot ? static_cast<size_t>(dot - source) : WideLength(source);
  size_t extLength = WideLength(extension);
  // The two ones are the dot, which the extension must not bring along, and the terminator:
  // "scan.txt" to "rsq" needs 4 + 1 + 3 + 1 = 9 characters.
  if (keep + 1 + extLength + 1 > static_cast<size_t>(capacity)) {
    // With one buffer for both, a failure empties the source as well.
    target[0] = 0;
    return 0;
  }
  // Forward copy is safe when target and source are one buffer: the kept part stays put.
  for (size_t i = 0; i < keep; ++i) target[i] = source[i];
  target[keep] = u'.';
  for (size_t i = 0; i < extLength; ++i) target[keep + 1 + i] = extension[i];
  target[keep + 1 + extLength] = 0;
  return 1;
}

int MakeRsqFileName(WCHAR* target, const WCHAR* source, int capacity) {
  return ReplaceExtension(target, source, u"rsq", capacity);
}

WCHAR* SanitizeIniSectionName(WCHAR* name) {
  if (!name) return name;
  for (WCHAR* p = name; *p; ++p)
    if (*p == u'[' || *p == u']') *p = u',';
  return name;
}
