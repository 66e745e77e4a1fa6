#include "foundation/text_checks.h"

#include <cstring>

#include "foundation/files.h"
#include "foundation/text_convert.h"
#include "winsub/windows.h"

namespace {

// Whether text[i] starts a double-byte pair whose trail byte is there.
bool IsPairAt(UINT codePage, const CHAR* text, size_t i) {
  return text[i + 1] != 0 && IsDBCSLeadByteEx(codePage, static_cast<BYTE>(text[i]));
}

// The trail bytes of a double-byte code page, as ranges.
struct TrailRanges {
  UINT codePage;
  BYTE from[3];
  BYTE to[3];
};
constexpr TrailRanges kTrailRanges[] = {
    {932, {0x40, 0x80, 0}, {0x7E, 0xFC, 0}},
    {936, {0x40, 0x80, 0}, {0x7E, 0xFE, 0}},
    {949, {0x41, 0x61, 0x81}, {0x5A, 0x7A, 0xFE}},
    {950, {0x40, 0xA1, 0}, {0x7E, 0xFE, 0}},
};

bool IsNotFound(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

// The folder part of a wide path (before its last backslash); false when it has none.
bool FolderPart(const WCHAR* path, WCHAR* folder) {
  const WCHAR* slash = nullptr;
  for (const WCHAR* p = path; *p; ++p)
    if (*p == u'\\') slash = p;
  if (!slash || static_cast<size_t>(slash - path) >= MAX_PATH) return false;
  std::memcpy(folder, path, static_cast<size_t>(slash - path) * sizeof(WCHAR));
  folder[slash - path] = 0;
  return folder[0] != 0;
}

HANDLE CreateProbe(const WCHAR* path) {
  return CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The short name fits the 260 characters: the destination holds it.
bool TakeShortName(const WCHAR* path, WCHAR* destination) {
  DWORD length = GetShortPathNameW(path, destination, MAX_PATH);
  if (length > 0 && length < MAX_PATH) return true;
  destination[0] = 0;
  return false;
}

// Creates path as a probe (its folder too, one level, when that is missing), lets use see the
// open file, then removes what it made. False when the file could not be made.
template <typename Use>
bool WithProbeFile(const WCHAR* path, Use use) {
  HANDLE file = CreateProbe(path);
  if (file != INVALID_HANDLE_VALUE) {
    use();
    CloseHandle(file);
    DeleteFileW(path);
    return true;
  }
  if (!IsNotFound(GetLastError())) return false;
  WCHAR folder[MAX_PATH];
  if (!FolderPart(path, folder) || !CreateDirectoryW(folder, nullptr)) return false;
  file = CreateProbe(path);
  if (file != INVALID_HANDLE_VALUE) {
    use();
    CloseHandle(file);
    DeleteFileW(path);
  }
  RemoveDirectoryW(folder);
  return file != INVALID_HANDLE_VALUE;
}
}  // namespace

size_t CopyAnsiAtMost(CHAR* destination, const CHAR* source, size_t maxBytes) {
  if (!destination) return 0;
  size_t n = 0;
  if (source) {
    UINT codePage = GetACP();
    // Nothing at or past maxBytes is read: a lead byte in the last place ends the copy, since
    // its pair could not fit anyway.
    while (n < maxBytes && source[n]) {
      if (IsDBCSLeadByteEx(codePage, static_cast<BYTE>(source[n]))) {
        if (n + 1 >= maxBytes) break;
        n += source[n + 1] ? 2 : 1;
      } else {
        ++n;
      }
    }
    std::memmove(destination, source, n);
  }
  destination[n] = 0;
  return n;
}

int IsAlphanumericText(const CHAR* text) {
  if (!text) return 0;
  for (; *text; ++text) {
    char c = *text;
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return 0;
  }
  return 1;
}

int isValidPathChars(const CHAR* text, int allowBackslash) {
  if (!text) return 0;
  UINT codePage = GetACP();
  for (size_t i = 0; text[i];) {
    if (IsPairAt(codePage, text, i)) {
      i += 2;
      continue;
    }
    char c = text[i++];
    if (std::strchr("/:;,*?\"<>|", c)) return 0;
    if (c == '\\' && !allowBackslash) return 0;
  }
  return 1;
}

int isValidFileName(const CHAR* text) { return isValidPathChars(text, 0); }

int isValidPath(const CHAR* text) {
  if (!text) return 0;
  if (text[0] && text[1] == ':') text += 2;
  return isValidPathChars(text, 1);
}

const CHAR* fileNamePartA(const CHAR* text) {
  if (!text) return nullptr;
  const CHAR* slash = std::strrchr(text, '\\');
  return slash ? slash + 1 : text;
}

const CHAR* extensionPartA(const CHAR* text, int* length) {
  if (length) *length = 0;
  if (!text || !std::strchr(text, '\\')) return text;
  const CHAR* name = fileNamePartA(text);
  const CHAR* dot = std::strrchr(name, '.');
  if (!*name || !dot) return text;
  if (length) *length = static_cast<int>(std::strlen(dot + 1));
  return dot + 1;
}

int isValidOverlayPath(const CHAR* text) {
  if (!isValidPath(text) || !std::strchr(text, '\\')) return 0;
  const CHAR* name = fileNamePartA(text);
  if (!*name || !isValidFileName(name)) return 0;
  int length = 0;
  const CHAR* extension = extensionPartA(text, &length);
  if (length != 3) return 0;
  for (int i = 0; i < 3; ++i)
    if ((extension[i] | 0x20) != "rpo"[i]) return 0;
  return 1;
}

int IsDbcsTrailByte(UINT codePage, BYTE value) {
  for (const TrailRanges& row : kTrailRanges) {
    if (row.codePage != codePage) continue;
    for (int i = 0; i < 3 && row.from[i]; ++i)
      if (value >= row.from[i] && value <= row.to[i]) return 1;
    return 0;
  }
  return value >= 0x40 && value != 0x7F;
}

int containsCharDbcs(const CHAR* text, CHAR character) {
  if (!text) return 0;
  UINT codePage = GetACP();
  for (size_t i = 0; text[i];) {
    if (IsPairAt(codePage, text, i)) {
      i += 2;
      continue;
    }
    if (text[i++] == character) return 1;
  }
  return 0;
}

int isKindOneToThree(int value) { return value >= 1 && value <= 3 ? 1 : 0; }

int getShortPathForFile(const WCHAR* path, WCHAR* destination) {
  if (!path || !destination) return 0;
  destination[0] = 0;
  if (TakeShortName(path, destination)) return 1;
  if (!IsNotFound(GetLastError()) || FileExists(path)) return 0;
  bool named = false;
  if (!WithProbeFile(path, [&] { named = TakeShortName(path, destination); })) return 0;
  return named ? 1 : 0;
}

int probeWritableFile(const CHAR* path, CHAR* output) {
  if (!path) return 0;
  WCHAR wide[MAX_PATH];
  AnsiToWide(wide, path, MAX_PATH);
  if (!FileExists(wide) && !WithProbeFile(wide, [] {})) return 0;
  WCHAR full[MAX_PATH];
  DWORD length = GetFullPathNameW(wide, MAX_PATH, full, nullptr);
  if (length > 0 && length < MAX_PATH && output) {
    // Each character takes at most two bytes; the cut keeps the output terminated.
    CHAR ansi[2 * MAX_PATH + 1];
    WideToAnsi(ansi, full, sizeof ansi);
    CopyAnsiAtMost(output, ansi, MAX_PATH - 1);
  }
  return 1;
}
