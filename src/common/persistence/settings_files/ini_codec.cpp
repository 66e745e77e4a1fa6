#include "persistence/settings_files/ini_codec.h"

#include <cstring>

#include "foundation/alloc.h"
#include "foundation/wide_text.h"
#include "winsub/windows.h"

namespace {
// What the settings-file save sets aside for one section; most sections fit.
constexpr DWORD kFirstOutputBytes = 32768;
// The largest buffer or value length handled; nothing the system writes comes near it.
constexpr DWORD kMostBytes = 0x7FFFFFFF;

// A heap copy of wide text in the active code page, with its terminator; null when it
// cannot be converted or allocated.
CHAR* AnsiCopy(const WCHAR* text) {
  int needed = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return nullptr;
  CHAR* copy = static_cast<CHAR*>(AllocMem(static_cast<DWORD>(needed)));
  if (!copy) return nullptr;
  if (WideCharToMultiByte(CP_ACP, 0, text, -1, copy, needed, nullptr, nullptr) != needed) {
    FreeMem(copy);
    return nullptr;
  }
  return copy;
}

CHAR FoldAscii(CHAR c) { return (c >= 'a' && c <= 'z') ? static_cast<CHAR>(c - ('a' - 'A')) : c; }

// The text after name when text begins with it, else null. Single-byte characters are
// compared without regard to ASCII case; a double-byte character must be equal as a
// pair, since folding its trail byte would match a different character.
const CHAR* AfterPrefix(const CHAR* text, const CHAR* name, UINT codePage) {
  size_t i = 0;
  while (name[i]) {
    if (name[i + 1] && IsDBCSLeadByteEx(codePage, static_cast<BYTE>(name[i]))) {
      // text[i] equals a non-zero byte, so text[i + 1] is still inside the text.
      if (text[i] != name[i] || text[i + 1] != name[i + 1]) return nullptr;
      i += 2;
      continue;
    }
    if (FoldAscii(text[i]) != FoldAscii(name[i])) return nullptr;
    ++i;
  }
  return text + i;
}

// The start of the line after the one holding p, or the terminating zero.
const CHAR* NextLine(const CHAR* p) {
  const CHAR* end = std::strchr(p, '\n');
  return end ? end + 1 : p + std::strlen(p);
}

bool IsSectionEnd(const CHAR* line) { return *line == 0 || *line == '['; }

DWORD CopyDefault(const WCHAR* defaultText, WCHAR* dst, DWORD dstChars) {
  WideCopyCut(dst, dstChars, defaultText);
  return static_cast<DWORD>(WideLength(dst));
}

// The value's bytes to wide text, cut to dstChars - 1 whole characters.
DWORD CopyValue(const CHAR* value, size_t bytes, WCHAR* dst, DWORD dstChars) {
  ULONG written = 0;
  RtlMultiByteToUnicodeN(dst, static_cast<ULONG>((dstChars - 1) * sizeof(WCHAR)), &written, value,
                         static_cast<ULONG>(bytes));
  DWORD chars = written / DWORD{sizeof(WCHAR)};
  dst[chars] = 0;
  return chars;
}

bool IsDrivePath(const WCHAR* path) {
  WCHAR letter = WideFoldAscii(path[0]);
  return letter >= u'A' && letter <= u'Z' && path[1] == u':';
}

// The whole file into a block of its length and one zero byte; null on any shortfall.
CHAR* ReadWholeFile(HANDLE file, DWORD* length) {
  DWORD high = 0;
  DWORD size = GetFileSize(file, &high);
  if (high != 0 || size == INVALID_FILE_SIZE) return nullptr;
  CHAR* block = static_cast<CHAR*>(AllocMem(size + 1));
  if (!block) return nullptr;
  DWORD total = 0;
  while (total < size) {
    DWORD got = 0;
    if (!ReadFile(file, block + total, size - total, &got, nullptr) || got == 0) break;
    total += got;
  }
  if (total != size) {
    FreeMem(block);
    return nullptr;
  }
  *length = size;
  return block;
}

bool HasUtf16Mark(const CHAR* bytes, DWORD length) {
  return length >= 2 && static_cast<BYTE>(bytes[0]) == 0xFF && static_cast<BYTE>(bytes[1]) == 0xFE;
}

// The UTF-16LE text after the byte-order mark as an ANSI image; an odd last byte is dropped.
CHAR* AnsiImageOfUtf16(const CHAR* bytes, DWORD length) {
  const DWORD units = (length - 2) / 2;
  if (units == 0) return static_cast<CHAR*>(AllocMem(1));
  WCHAR* wide = static_cast<WCHAR*>(AllocMem(units * sizeof(WCHAR)));
  if (!wide) return nullptr;
  std::memcpy(wide, bytes + 2, units * sizeof(WCHAR));
  const int count = static_cast<int>(units);
  int needed = WideCharToMultiByte(CP_ACP, 0, wide, count, nullptr, 0, nullptr, nullptr);
  CHAR* image = needed > 0 ? static_cast<CHAR*>(AllocMem(static_cast<DWORD>(needed) + 1)) : nullptr;
  if (image && WideCharToMultiByte(CP_ACP, 0, wide, count, image, needed, nullptr, nullptr) != needed) {
    FreeMem(image);
    image = nullptr;
  }
  FreeMem(wide);
  return image;
}

// Characters of text before its first line end or its terminator.
int CharsBeforeLineEnd(const WCHAR* text) {
  int n = 0;
  while (text[n] && text[n] != u'\r' && text[n] != u'\n') ++n;
  return n;
}

DWORD AnsiBytes(const WCHAR* text, int chars) {
  if (chars == 0) return 0;
  int bytes = WideCharToMultiByte(CP_ACP, 0, text, chars, nullptr, 0, nullptr, nullptr);
  return bytes > 0 ? static_cast<DWORD>(bytes) : 0;
}

// Room for `needed` bytes from the start of the buffer, keeping its first `fill` bytes.
bool Reserve(IniOutputBuffer* buffer, DWORD fill, size_t needed) {
  if (needed <= buffer->capacity) return true;
  if (needed > kMostBytes) return false;
  size_t capacity = buffer->capacity > kFirstOutputBytes ? buffer->capacity : kFirstOutputBytes;
  while (capacity < needed) capacity *= 2;
  if (capacity > kMostBytes) capacity = kMostBytes;
  CHAR* grown = static_cast<CHAR*>(AllocMem(static_cast<DWORD>(capacity)));
  if (!grown) return false;
  if (fill > 0) std::memcpy(grown, buffer->bytes, fill);
  FreeMem(buffer->bytes);
  buffer->bytes = grown;
  buffer->capacity = static_cast<DWORD>(capacity);
  return true;
}

DWORD PutAnsi(CHAR* out, const WCHAR* text, int chars, DWORD bytes) {
  if (bytes == 0) return 0;
  WideCharToMultiByte(CP_ACP, 0, text, chars, out, static_cast<int>(bytes), nullptr, nullptr);
  return bytes;
}
}  // namespace

CHAR* IniImageFromPath(const WCHAR* path) {
  if (!path || !IsDrivePath(path)) return nullptr;
  return ReadIniImage(path);
}

CHAR* ReadIniImage(const WCHAR* path) {
  if (!path) return nullptr;
  HANDLE file =
      CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  DWORD length = 0;
  CHAR* image = ReadWholeFile(file, &length);
  CloseHandle(file);
  if (!image || !HasUtf16Mark(image, length)) return image;
  CHAR* converted = AnsiImageOfUtf16(image, length);
  FreeMem(image);
  return converted;
}

int FreeIniImage(CHAR* image) {
  FreeMem(image);
  return 1;
}

const CHAR* SeekIniSection(const WCHAR* section, const CHAR* image) {
  if (!section || !image) return nullptr;
  CHAR* name = AnsiCopy(section);
  if (!name) return nullptr;
  const UINT codePage = GetACP();
  const CHAR* found = nullptr;
  for (const CHAR* line = image; *line; line = NextLine(line)) {
    if (*line != '[') continue;
    const CHAR* rest = AfterPrefix(line + 1, name, codePage);
    if (rest && *rest == ']') {
      found = NextLine(rest);
      break;
    }
  }
  FreeMem(name);
  return found;
}

DWORD FindIniKey(const WCHAR* key, const WCHAR* defaultText, WCHAR* dst, DWORD dstChars,
                 const CHAR* sectionPosition, DWORD* position) {
  if (!dst || dstChars == 0 || !position) return 0;
  if (dstChars > kMostBytes / sizeof(WCHAR)) dstChars = kMostBytes / sizeof(WCHAR);
  if (!sectionPosition) {
    *position = 0;
    return CopyDefault(defaultText, dst, dstChars);
  }
  CHAR* name = key ? AnsiCopy(key) : nullptr;
  if (!name) return CopyDefault(defaultText, dst, dstChars);
  const UINT codePage = GetACP();
  const CHAR* start = sectionPosition + *position;
  const CHAR* line = start;
  const CHAR* value = nullptr;
  bool wrapped = false;
  for (;;) {
    if (IsSectionEnd(line)) {
      // Began at the end: nothing of the section is left ahead, so the next lookup
      // starts from its first line.
      if (wrapped) {
        *position = 0;
        break;
      }
      wrapped = true;
      line = sectionPosition;
      continue;
    }
    if (wrapped && line == start) break;
    const CHAR* rest = AfterPrefix(line, name, codePage);
    if (rest && *rest == '=') {
      value = rest + 1;
      break;
    }
    line = NextLine(line);
  }
  FreeMem(name);
  if (!value) return CopyDefault(defaultText, dst, dstChars);
  const size_t bytes = std::strcspn(value, "\r\n");
  *position = static_cast<DWORD>(NextLine(value + bytes) - sectionPosition);
  return CopyValue(value, bytes, dst, dstChars);
}

int FindIniInt(const WCHAR* key, int defaultValue, const CHAR* sectionPosition, DWORD* position) {
  WCHAR text[11] = {};
  FindIniKey(key, u"", text, 11, sectionPosition, position);
  return text[0] ? _wtoi(text) : defaultValue;
}

int AppendIniKey(DWORD* fillOffset, const WCHAR* key, const WCHAR* value, IniOutputBuffer* buffer) {
  if (!fillOffset || !key || !value || !buffer) return 0;
  if (!key[0]) return 1;
  const DWORD fill = *fillOffset;
  if (fill > buffer->capacity || (fill > 0 && !buffer->bytes)) return 0;
  const int keyChars = CharsBeforeLineEnd(key);
  if (key[keyChars]) return 0;  // a key with a line end would write a line of another key
  const int valueChars = CharsBeforeLineEnd(value);
  const DWORD keyBytes = AnsiBytes(key, keyChars);
  const DWORD valueBytes = AnsiBytes(value, valueChars);
  if (keyBytes == 0) return 0;
  // The line and the zero byte kept after it.
  const size_t end = size_t{fill} + keyBytes + 1 + valueBytes + 2;
  if (!Reserve(buffer, fill, end + 1)) return 0;
  CHAR* out = buffer->bytes + fill;
  out += PutAnsi(out, key, keyChars, keyBytes);
  *out++ = '=';
  out += PutAnsi(out, value, valueChars, valueBytes);
  *out++ = '\r';
  *out++ = '\n';
  *out = 0;
  *fillOffset = static_cast<DWORD>(end);
  return 1;
}

void FreeIniOutputBuffer(IniOutputBuffer* buffer) {
  if (!buffer) return;
  FreeMem(buffer->bytes);
  buffer->bytes = nullptr;
  buffer->capacity = 0;
}

DWORD ToProfileSectionBlock(WCHAR* text, DWORD length) {
  if (!text) return 0;
  DWORD out = 0;
  bool lineOpen = false;
  for (DWORD i = 0; i < length; ++i) {
    const WCHAR c = text[i];
    if (c == u'\r' || c == u'\n' || c == 0) {
      if (lineOpen) text[out++] = 0;
      lineOpen = false;
      continue;
    }
    text[out++] = c;
    lineOpen = true;
  }
  return out;
}
