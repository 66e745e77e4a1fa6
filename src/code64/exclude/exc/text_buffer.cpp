/*
 * Keeps a heap buffer of text that grows on demand and is terminated again after each append. The
 * string and single-byte appends both go through AppendBytes, which reserves room before it
 * copies, so a failed append leaves the content unchanged. InitTextBuffer has to succeed first,
 * since a buffer without data refuses appends.
 */
#include "exc/text_buffer.h"

#include <cstring>

#include "foundation/alloc.h"

namespace {
// Makes room for length + n bytes and the terminator that follows them, in whole steps, keeping
// what the buffer held.
int Reserve(TextBuffer* buffer, int32_t n) {
  if (!buffer || !buffer->data || n < 0) return -1;
  // The sum is 64-bit so that it cannot wrap. With capacity 4096, length 4090 and n = 6 it is
  // 4097, and the buffer grows to 8192.
  int64_t needed = static_cast<int64_t>(buffer->length) + n + 1;
  if (needed <= buffer->capacity) return 0;
  int64_t capacity = buffer->capacity;
  while (capacity < needed) capacity += kTextBufferStep;
  if (capacity > INT32_MAX) return -1;
  auto* grown = static_cast<char*>(AllocMem(static_cast<DWORD>(capacity)));
  if (!grown) return -1;
  // The old block is freed only after this copy, terminator included.
  std::memcpy(grown, buffer->data, static_cast<size_t>(buffer->length) + 1);
  FreeMem(buffer->data);
  buffer->data = grown;
  buffer->capacity = static_cast<int32_t>(capacity);
  return 0;
}
}  // namespace

int InitTextBuffer(TextBuffer* buffer) {
  if (!buffer) return -1;
  buffer->length = 0;
  buffer->data = static_cast<char*>(AllocMem(kTextBufferStep));
  buffer->capacity = buffer->data ? kTextBufferStep : 0;
  return buffer->data ? 0 : -1;
}

// The bytes must not lie in the buffer itself, because Reserve may free that block before the
// copy.
int AppendBytes(TextBuffer* buffer, const char* bytes, int32_t n) {
  if (Reserve(buffer, n) != 0) return -1;
  if (n > 0) std::memcpy(buffer->data + buffer->length, bytes, static_cast<size_t>(n));
  buffer->length += n;
  buffer->data[buffer->length] = '\0';
  return 0;
}

int AppendText(TextBuffer* buffer, const char* text) {
  if (!text) return 0;
  size_t n = std::strlen(text);
  if (n > INT32_MAX) return -1;
  return AppendBytes(buffer, text, static_cast<int32_t>(n));
}

int AppendByte(TextBuffer* buffer, char byte) { return AppendBytes(buffer, &byte, 1); }

void TruncateTextBuffer(TextBuffer* buffer, int32_t length) {
  if (!buffer || !buffer->data || length < 0 || length > buffer->length) return;
  buffer->length = length;
  buffer->data[length] = '\0';
}

void FreeTextBuffer(TextBuffer* buffer) {
  if (!buffer) return;
  FreeMem(buffer->data);
  buffer->data = nullptr;
  buffer->capacity = 0;
  buffer->length = 0;
}
