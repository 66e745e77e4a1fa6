// The set-line grammar: "@PJL", "SET", a name, "=", a value and CR LF, with blanks between.
#include <cstring>

#include "exc/command_engine.h"

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool EndsToken(char c) { return c == '\0' || IsBlank(c) || c == '\r' || c == '\n'; }

const char* SkipBlanks(const char* at) {
  while (IsBlank(*at)) ++at;
  return at;
}

// Copies the token at *at; false when it is longer than the buffer can hold, which is a
// syntax error rather than a cut, so a long name never matches a shorter one.
bool CopyToken(const char** at, char* out) {
  const char* start = *at;
  const char* end = start;
  while (!EndsToken(*end)) ++end;
  size_t n = static_cast<size_t>(end - start);
  if (n >= static_cast<size_t>(kPjlTokenBytes)) return false;
  std::memcpy(out, start, n);
  out[n] = '\0';
  *at = end;
  return true;
}
}  // namespace

int ParseSetLine(const char* text, char* name, char* value) {
  if (!text || !name || !value) return -1;
  name[0] = '\0';
  value[0] = '\0';
  const char* at = SkipBlanks(text);
  if (*at == '\0') return 0;
  if (std::strncmp(at, "@PJL", 4) != 0) return -1;
  at = SkipBlanks(at + 4);
  if (std::strncmp(at, "SET", 3) != 0) return -1;
  at = SkipBlanks(at + 3);
  if (!CopyToken(&at, name)) return -1;
  at = SkipBlanks(at);
  if (*at != '=') return -1;
  at = SkipBlanks(at + 1);
  if (!CopyToken(&at, value)) return -1;
  at = SkipBlanks(at);
  if (at[0] != '\r' || at[1] != '\n') return -1;
  ptrdiff_t consumed = at + 2 - text;
  return consumed > INT32_MAX ? -1 : static_cast<int>(consumed);
}

namespace {
// Walks the lines of text up to the first named name; offset gets the bytes before it.
bool FindLine(const char* text, const char* name, char* value, int* offset) {
  value[0] = '\0';
  *offset = 0;
  if (!text || !name) return false;
  char lineName[kPjlTokenBytes];
  char lineValue[kPjlTokenBytes];
  for (;;) {
    int used = ParseSetLine(text + *offset, lineName, lineValue);
    if (used <= 0) return false;
    if (std::strcmp(lineName, name) == 0) {
      std::memcpy(value, lineValue, std::strlen(lineValue) + 1);
      return true;
    }
    *offset += used;
  }
}
}  // namespace

int FindLineValue(const char* text, const char* name, char* value) {
  int offset = 0;
  FindLine(text, name, value, &offset);
  return offset;
}

bool FindNamedLine(const char* text, const char* name, char* value) {
  int offset = 0;
  return FindLine(text, name, value, &offset);
}

int AppendSetLine(TextBuffer* buffer, const char* name, const char* value) {
  if (AppendText(buffer, "@PJL SET ") != 0 || AppendText(buffer, name) != 0 ||
      AppendText(buffer, " = ") != 0 || AppendText(buffer, value) != 0 || AppendText(buffer, " \r\n") != 0)
    return -1;
  return 0;
}
