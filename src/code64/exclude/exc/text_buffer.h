// The growing ANSI text buffer that command text, change lists and word lists are written
// into. The content is always terminated one byte past its length.
#pragma once
#include <cstdint>

inline constexpr int32_t kTextBufferStep = 4096;

struct TextBuffer {
  int32_t capacity;
  int32_t length;
  char* data;
};

// Starts with one step of capacity; 0, or -1 (capacity 0) when it cannot be allocated.
int InitTextBuffer(TextBuffer* buffer);
// Appends a string: copies it with its terminator, counts its characters. 0 or -1.
int AppendText(TextBuffer* buffer, const char* text);
// Appends n bytes as they are. 0 or -1.
int AppendBytes(TextBuffer* buffer, const char* bytes, int32_t n);
// Appends one byte and counts it (a NUL too). 0 or -1.
int AppendByte(TextBuffer* buffer, char byte);
// Takes back everything after length (a mark taken earlier).
void TruncateTextBuffer(TextBuffer* buffer, int32_t length);
void FreeTextBuffer(TextBuffer* buffer);
