// Reading the description file: the byte reader and the statement reader.
#include <cstring>

#include "description/desc_compiler.h"
#include "description/desc_platform.h"
#include "winsub/memory.h"

// Turns the bytes of a description file into statements made of a keyword, up to two options and a
// value, one for each ReadDescStatement call. The reader's position and its count of remaining
// bytes move together, and the helpers hand on one byte already read in *b. A statement owns four
// growing, zero-terminated buffers that are reused, so its texts last only until the next read
// into it. Bytes that run out inside a statement give kDescEnd, not a shortened statement.
static constexpr uint32_t kTokenStep = 1024;

// ---- Byte reader -------------------------------------------------------------------

void InitDescReader(DescReader* reader, const BYTE* bytes, uint32_t size) {
  reader->view = bytes;
  reader->position = bytes;
  reader->remaining = size;
  // The bytes stay the caller's and must outlive the reader.
  reader->ownsView = false;
  GetActiveLeadBytes(reader->leadBytes);
}

DescReader* OpenDescReader(LPCWSTR path) {
  auto* reader = static_cast<DescReader*>(GlobalAlloc(GPTR, sizeof(DescReader)));
  if (!reader) return nullptr;
  const BYTE* view = nullptr;
  const BYTE* cursor = nullptr;
  DWORD size = 0;
  if (!MapFileReadOnly(path, &view, &cursor, &size)) {
    GlobalFree(reader);
    return nullptr;
  }
  InitDescReader(reader, view, size);
  // InitDescReader has set the position to the start of the view and marked the view as borrowed,
  // so both are replaced only after it.
  reader->position = cursor;
  reader->ownsView = true;
  return reader;
}

// Frees the reader itself, so it takes only readers from OpenDescReader, not one the caller placed
// elsewhere and filled with InitDescReader.
void CloseDescReader(DescReader* reader) {
  if (!reader) return;
  if (reader->ownsView) UnmapDescFileView(reader->view);
  GlobalFree(reader);
}

// Answers 0 for a byte read and 1 at the end, where *out keeps its old value.
int ReadDescByte(DescReader* reader, BYTE* out) {
  if (reader->remaining == 0) return 1;
  *out = *reader->position++;
  --reader->remaining;
  return 0;
}

static bool IsLeadByte(const DescReader* reader, BYTE b) {
  // One bit per byte value: 0x81 is bit 1 of set byte 16.
  return (reader->leadBytes[b >> 3] >> (b & 7)) & 1;
}

// ---- Token buffers -----------------------------------------------------------------

static bool InitToken(DescToken* token) {
  // The extra byte holds the terminator and is not counted in capacity; zero-filled memory makes
  // the new text empty.
  token->text = static_cast<char*>(GlobalAlloc(GPTR, kTokenStep + 1));
  token->capacity = token->text ? kTokenStep : 0;
  token->length = 0;
  return token->text != nullptr;
}

static void EmptyToken(DescToken* token) {
  token->length = 0;
  token->text[0] = 0;
}

static bool AppendToken(DescToken* token, char c) {
  if (token->length == token->capacity) {
    // Keeps the larger capacity and its terminator byte within 32 bits.
    if (token->capacity > 0xFFFFFFFFu - kTokenStep - 1) return false;
    uint32_t capacity = token->capacity + kTokenStep;
    auto* text = static_cast<char*>(GlobalAlloc(GPTR, capacity + 1));
    // The old buffer is released only after the new one exists, so a failed growth leaves the
    // token intact.
    if (!text) return false;
    std::memcpy(text, token->text, token->length);
    GlobalFree(token->text);
    token->text = text;
    token->capacity = capacity;
  }
  token->text[token->length++] = c;
  token->text[token->length] = 0;
  return true;
}

// Appends count bytes at once, growing the buffer in whole steps of kTokenStep.
static bool AppendTokenBytes(DescToken* token, const BYTE* bytes, uint32_t count) {
  if (count > 0xFFFFFFFFu - kTokenStep - 1 - token->length) return false;
  uint32_t needed = token->length + count;
  if (needed > token->capacity) {
    // Rounds the shortage up to whole steps: with capacity 1024 and 2100 needed, 1076 are short,
    // which takes two steps and gives 3072.
    uint32_t capacity =
        token->capacity + (needed - token->capacity + kTokenStep - 1) / kTokenStep * kTokenStep;
    auto* text = static_cast<char*>(GlobalAlloc(GPTR, static_cast<SIZE_T>(capacity) + 1));
    if (!text) return false;
    std::memcpy(text, token->text, token->length);
    GlobalFree(token->text);
    token->text = text;
    token->capacity = capacity;
  }
  std::memcpy(token->text + token->length, bytes, count);
  token->length = needed;
  token->text[needed] = 0;
  return true;
}

DescStatement* NewDescStatement() {
  // Zero-filled, so that after a failed InitToken the tokens not yet reached have null texts and
  // FreeDescStatement can release a half-built statement.
  auto* statement = static_cast<DescStatement*>(GlobalAlloc(GPTR, sizeof(DescStatement)));
  if (!statement) return nullptr;
  if (!InitToken(&statement->keyword) || !InitToken(&statement->option) || !InitToken(&statement->option2) ||
      !InitToken(&statement->value)) {
    FreeDescStatement(statement);
    return nullptr;
  }
  return statement;
}

void FreeDescStatement(DescStatement* statement) {
  if (!statement) return;
  DescToken* tokens[] = {&statement->keyword, &statement->option, &statement->option2, &statement->value};
  for (DescToken* token : tokens) {
    if (token->text) GlobalFree(token->text);
  }
  GlobalFree(statement);
}

// ---- Statement reader --------------------------------------------------------------

// Reads up to and including the next line-end byte.
static int SkipLine(DescReader* reader) {
  BYTE b = 0;
  do {
    if (ReadDescByte(reader, &b)) return kDescEnd;
  } while (!HasCharClass(static_cast<char>(b), kClassLineEnd));
  return kDescStatement;
}

// Finds the first byte of the next keyword.
static int FindKeyword(DescReader* reader, BYTE* first) {
  BYTE b = 0;
  for (;;) {
    if (ReadDescByte(reader, &b)) return kDescEnd;
    // A keyword counts only when '*' is the first byte looked at; a line that starts with anything
    // else is skipped whole, and so is one that starts with "*%".
    if (b == '*') {
      if (ReadDescByte(reader, &b)) return kDescEnd;
      if (b != '%') {
        *first = b;
        return kDescStatement;
      }
      if (SkipLine(reader) != kDescStatement) return kDescEnd;
    } else if (!HasCharClass(static_cast<char>(b), kClassLineEnd)) {
      if (SkipLine(reader) != kDescStatement) return kDescEnd;
    }
  }
}

static int SkipBlanks(DescReader* reader, BYTE* b) {
  while (HasCharClass(static_cast<char>(*b), kClassBlank)) {
    if (ReadDescByte(reader, b)) return kDescEnd;
  }
  return kDescStatement;
}

// Reads a run of bytes of one class into token, starting with *b; *b ends as the byte after it.
static int ReadRun(DescReader* reader, DescToken* token, uint8_t cls, BYTE* b) {
  while (HasCharClass(static_cast<char>(*b), cls)) {
    if (!AppendToken(token, static_cast<char>(*b))) return kDescOutOfMemory;
    if (ReadDescByte(reader, b)) return kDescEnd;
  }
  // Tells an empty run from a good one by the token's length, so the token must be empty on entry.
  return token->length ? kDescStatement : kDescSyntaxError;
}

// A byte the value reader only copies: no line end, no lead byte, nothing that opens or
// closes a quote, a parenthesis or a brace, no percent sign.
static bool IsPlainValueByte(const DescReader* reader, BYTE b) {
  if (HasCharClass(static_cast<char>(b), kClassLineEnd) || IsLeadByte(reader, b)) return false;
  return b != '"' && b != '(' && b != ')' && b != '{' && b != '}' && b != '%';
}

// Copies the run of plain bytes that comes next in one step: most of a value is plain
// text, and this is what reading it byte by byte would append.
static bool CopyPlainRun(DescReader* reader, DescToken* value) {
  uint32_t run = 0;
  while (run < reader->remaining && IsPlainValueByte(reader, reader->position[run])) ++run;
  // No plain byte next is not a failure; the caller's loop handles the special byte.
  if (run == 0) return true;
  if (!AppendTokenBytes(value, reader->position, run)) return false;
  reader->position += run;
  reader->remaining -= run;
  return true;
}

// Reads the value after the colon, up to a line end outside quotes, braces and parentheses.
static int ReadValue(DescReader* reader, DescToken* value) {
  BYTE b = 0;
  if (ReadDescByte(reader, &b)) return kDescEnd;
  if (SkipBlanks(reader, &b) != kDescStatement) return kDescEnd;
  bool quoted = false;
  uint32_t braces = 0;
  uint32_t parens = 0;
  for (;;) {
    // A line end inside quotes, braces or parentheses is kept as text, so a value in braces can
    // span lines. The line end that closes the value is consumed but not stored.
    if (HasCharClass(static_cast<char>(b), kClassLineEnd) && !quoted && braces == 0 && parens == 0) {
      return kDescStatement;
    }
    if (!AppendToken(value, static_cast<char>(b))) return kDescOutOfMemory;
    if (IsLeadByte(reader, b)) {
      // The second byte of a double-byte character is copied without being examined. In code page
      // 932 it can be 0x7B, which would otherwise count as an opening brace.
      if (ReadDescByte(reader, &b)) return kDescEnd;
      if (!AppendToken(value, static_cast<char>(b))) return kDescOutOfMemory;
    } else if (b == '"') {
      quoted = !quoted;
    } else if (b == '(') {
      if (quoted) return kDescSyntaxError;
      ++parens;
    } else if (b == ')') {
      if (quoted || parens == 0) return kDescSyntaxError;
      --parens;
    } else if (b == '{') {
      // Braces may hold parentheses but not the reverse: {(a)} passes, while ({a}) is a syntax
      // error.
      if (quoted || parens) return kDescSyntaxError;
      ++braces;
    } else if (b == '}') {
      if (quoted || parens || braces == 0) return kDescSyntaxError;
      --braces;
    } else if (b == '%' && quoted) {
      // Inside quotes a percent sign makes the next byte plain text, so %" does not close the
      // quote. Both bytes stay in the value.
      if (ReadDescByte(reader, &b)) return kDescEnd;
      if (HasCharClass(static_cast<char>(b), kClassLineEnd)) return kDescSyntaxError;
      if (!AppendToken(value, static_cast<char>(b))) return kDescOutOfMemory;
    }
    if (!CopyPlainRun(reader, value)) return kDescOutOfMemory;
    if (ReadDescByte(reader, &b)) return kDescEnd;
  }
}

int ReadDescStatement(DescStatement* statement, DescReader* reader) {
  // Emptied before anything is read, so a failed call leaves no text of the statement before it.
  EmptyToken(&statement->keyword);
  EmptyToken(&statement->option);
  EmptyToken(&statement->option2);
  EmptyToken(&statement->value);

  BYTE b = 0;
  if (FindKeyword(reader, &b) != kDescStatement) return kDescEnd;
  // The '*' and the keyword's first byte are behind the position now.
  statement->start = static_cast<uint32_t>(reader->position - reader->view) - 2;
  int status = ReadRun(reader, &statement->keyword, kClassKeyword, &b);
  if (status != kDescStatement) return status;
  // A keyword directly followed by a line end is a whole statement, with options and value empty.
  if (HasCharClass(static_cast<char>(b), kClassLineEnd)) return kDescStatement;

  if (SkipBlanks(reader, &b) != kDescStatement) return kDescEnd;
  DescToken* options[] = {&statement->option, &statement->option2};
  for (DescToken* option : options) {
    // The colon may come after no, one or two options; those not given stay empty.
    if (b == ':') break;
    status = ReadRun(reader, option, kClassOption, &b);
    if (status != kDescStatement) return status;
    if (SkipBlanks(reader, &b) != kDescStatement) return kDescEnd;
  }
  // Anything but a colon after the second option, such as a third one, is refused here.
  if (b != ':') return kDescSyntaxError;
  return ReadValue(reader, &statement->value);
}
