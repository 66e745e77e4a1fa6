// Value readers: each works on one token whose length field is its cursor and whose
// first zero byte ends the text.
#include <cstring>

#include "description/desc_compiler.h"
#include "description/desc_platform.h"
#include "winsub/memory.h"

// Each reader starts at token->length and leaves it just past what it consumed, so successive
// calls walk once through one text. Words are cut and quoted strings decoded inside the token's
// own buffer, which alters the text: a passage cannot be read again from the start. Words are
// handed out as pointers into that buffer, quoted strings as new GlobalAlloc blocks that pass to
// the caller.
void SkipBlanksAndLineEnds(DescToken* token) {
  while (HasCharClass(CurrentChar(token), kClassBlank | kClassLineEnd)) ++token->length;
}

// For "AB CD" the answer is "AB", terminator receives the blank and the cursor stands on "C". The
// word lives in the token's buffer and lasts no longer than it. Null means the text ended before a
// word; a delimiter met at once gives an empty word instead.
char* NextTokenWord(DescToken* token, char* terminator) {
  SkipBlanksAndLineEnds(token);
  *terminator = 0;
  if (CurrentChar(token) == 0) return nullptr;
  if (CurrentChar(token) == '*') ++token->length;
  char* word = token->text + token->length;
  while (CurrentChar(token) != 0 &&
         !HasCharClass(CurrentChar(token), kClassBlank | kClassLineEnd | kClassDelimiter)) {
    ++token->length;
  }
  if (CurrentChar(token) != 0) {
    *terminator = CurrentChar(token);
    // The byte is saved in terminator first, because the zero that ends the word overwrites it.
    token->text[token->length++] = 0;
  }
  return word;
}

// "-12x" gives -12 with used 3. Without digits the value is 0, and used is 0, or 1 after a lone
// minus, so used tells a missing number from a real zero.
int32_t ParseSignedDecimal(const char* text, uint32_t* used) {
  uint32_t i = 0;
  bool negative = false;
  if (text[0] == '-') {
    negative = true;
    i = 1;
  }
  // Unsigned arithmetic: a long digit run wraps in 32 bits instead of overflowing.
  uint32_t value = 0;
  while (HasCharClass(text[i], kClassDigit)) {
    value = value * 10u + static_cast<uint32_t>(text[i] - '0');
    ++i;
  }
  if (used) *used = i;
  return static_cast<int32_t>(negative ? 0u - value : value);
}

// The byte after the number is only reported in next, not consumed.
int32_t NextTokenInteger(DescToken* token, char* next) {
  SkipBlanksAndLineEnds(token);
  uint32_t used = 0;
  int32_t value = ParseSignedDecimal(token->text + token->length, &used);
  token->length += used;
  *next = CurrentChar(token);
  return value;
}

bool SkipPastChar(DescToken* token, char byte) {
  while (CurrentChar(token) != 0) {
    if (token->text[token->length++] == byte) return true;
  }
  return false;
}

static bool IsHexDigit(char c) { return HasCharClass(c, kClassDigit | kClassHexLetter); }

// Decodes the next quoted string in place; answers its start and byte count.
static char* DecodeQuoted(DescToken* token, uint32_t* count, char* next) {
  *count = 0;
  *next = 0;
  // Everything before the opening quote is skipped, line ends included.
  if (!SkipPastChar(token, '"')) return nullptr;
  char* out = token->text + token->length;
  uint32_t n = 0;
  bool hex = false;
  for (;;) {
    char c = CurrentChar(token);
    if (c == 0) break;
    ++token->length;
    if (c == '"') {
      *next = CurrentChar(token);
      break;
    }
    if (hex) {
      if (c == '>') {
        hex = false;
      } else if (IsHexDigit(c) && IsHexDigit(CurrentChar(token))) {
        // Inside <...> two hex digits make one byte, so <41> yields 0x41; other characters there
        // are dropped. Each byte written has used up at least one byte read, so the output never
        // overtakes the cursor.
        char low = token->text[token->length++];
        out[n++] = static_cast<char>(HexDigitValue(static_cast<uint8_t>(c)) * 16 +
                                     HexDigitValue(static_cast<uint8_t>(low)));
      }
    } else if (HasCharClass(c, kClassLineEnd)) {
      // Line ends inside quotes only break long strings in the file.
    } else if (c == '%') {
      // The byte after % is taken literally, which is how a quote, < or % gets into a string.
      if (CurrentChar(token) == 0) break;
      out[n++] = token->text[token->length++];
    } else if (c == '<') {
      hex = true;
    } else {
      out[n++] = c;
    }
  }
  *count = n;
  return out;
}

char* NextQuotedString(DescToken* token, char* next) {
  uint32_t count = 0;
  char* decoded = DecodeQuoted(token, &count, next);
  // An empty string answers null just as a missing one does.
  if (!decoded || count == 0) return nullptr;
  // GPTR zeroes the block, so the extra byte is the terminator.
  auto* copy = static_cast<char*>(GlobalAlloc(GPTR, count + 1));
  if (!copy) return nullptr;
  std::memcpy(copy, decoded, count);
  return copy;
}

WCHAR* NextQuotedStringWide(DescToken* token, char* next) {
  uint32_t count = 0;
  char* decoded = DecodeQuoted(token, &count, next);
  if (!decoded || count == 0) return nullptr;
  auto* wide = static_cast<WCHAR*>(GlobalAlloc(GPTR, (count + 1) * sizeof(WCHAR)));
  if (!wide) return nullptr;
  AnsiToWideChars(decoded, static_cast<int>(count), wide, static_cast<int>(count));
  return wide;
}
