/*
 * Buffers display-list records in a chain of chunks and sends them, with the command text, to the
 * write callback. AllocRecord takes space from the tail chunk and adds a chunk when the record
 * does not fit, flushing first if enough is buffered. A flush writes the chunks in order as data
 * blocks, frees them and returns to the embedded chunk. Command blocks bypass this buffer and go
 * straight to WriteRaw, so the caller decides their order relative to buffered records.
 */
#include "stream/record_stream.h"

#include <algorithm>
#include <cstring>

#include "command_text/command_text.h"
#include "pdev/pdev.h"
#include "winsub/errors.h"

static_assert(offsetof(RecordStream, firstPayload) ==
                  offsetof(RecordStream, firstChunk) + sizeof(StreamChunk),
              "the embedded chunk's payload follows its header");

namespace {
// The embedded chunk has its payload in the stream itself; the others carry theirs in their own
// heap block.
BYTE* PayloadOf(RecordStream* stream, StreamChunk* chunk) {
  return chunk == &stream->firstChunk ? stream->firstPayload : chunk->Payload();
}

// A new tail for a record of n bytes: a payload of whole 10240-byte units, at least n + 1
// bytes so that the record does not end the chunk exactly; sized in 64 bits.
StreamChunk* NewChunk(RecordStream* stream, uint32_t n) {
  // Rounds up to whole units: 10240 gives 10240 and 10244 gives 20480. n must not be 0, or the
  // subtraction wraps; AllocRecord has already refused it.
  uint64_t payload = (uint64_t{n} - 1) / kChunkPayload * kChunkPayload + kChunkPayload;
  auto* chunk = static_cast<StreamChunk*>(PrivateAlloc(stream->owner->heap, sizeof(StreamChunk) + payload));
  if (!chunk) return nullptr;
  chunk->next = nullptr;
  chunk->write = chunk->Payload();
  chunk->end = chunk->Payload() + payload;
  stream->tail->next = chunk;
  stream->tail = chunk;
  return chunk;
}
}  // namespace

// Frees nothing: heap chunks still linked here would be lost, so FreeChunks comes first.
void ResetStream(RecordStream* stream) {
  stream->head = stream->tail = &stream->firstChunk;
  stream->firstChunk.next = nullptr;
  stream->firstChunk.write = stream->firstPayload;
  stream->firstChunk.end = stream->firstPayload + kChunkPayload;
  stream->buffered = 0;
}

BYTE* AllocRecord(RecordStream* stream, uint32_t n) {
  if (n == 0 || n % 4 != 0 || n > kMaxRecord) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  StreamChunk* tail = stream->tail;
  // A record that would exactly fill the remaining space also goes to a new chunk.
  if (n >= static_cast<size_t>(tail->end - tail->write)) {
    // This flush frees earlier chunks, so a record pointer must not be used after a later
    // AllocRecord.
    if (stream->buffered > kFlushThreshold && !FlushStream(stream)) return nullptr;
    tail = NewChunk(stream, n);
    if (!tail) return nullptr;
  }
  BYTE* record = tail->write;
  tail->write += n;
  stream->buffered += n;
  return record;
}

// Only the write position moves; buffered keeps the amount originally reserved.
void TrimRecord(RecordStream* stream, BYTE* position) {
  StreamChunk* tail = stream->tail;
  BYTE* start = PayloadOf(stream, tail);
  if (position < start || position > tail->write) return;
  // A position 5 bytes into the payload leaves 8 in use.
  size_t used = static_cast<size_t>(position - start);
  tail->write = start + std::min((used + 3) / 4 * 4, static_cast<size_t>(tail->write - start));
}

// Leaves tail and head alone, so tail may point to freed memory until ResetStream runs.
void FreeChunks(RecordStream* stream) {
  for (StreamChunk* chunk = stream->firstChunk.next; chunk;) {
    StreamChunk* next = chunk->next;
    PrivateFree(stream->owner->heap, chunk);
    chunk = next;
  }
  stream->firstChunk.next = nullptr;
}

// 10000 bytes go out as 4096, 4096 and 1808; pieces sent before a failure are not taken back.
int WriteRaw(RecordStream* stream, const void* bytes, size_t n) {
  const BYTE* next = static_cast<const BYTE*>(bytes);
  for (size_t left = n; left > 0;) {
    DWORD piece = static_cast<DWORD>(std::min<size_t>(left, kWritePiece));
    if (stream->module && stream->write) {
      DWORD written = 0;
      if (!stream->write(stream->spoolHandle, const_cast<BYTE*>(next), piece, &written) || written != piece) {
        stream->owner->flags |= kPdevOutputFailed;
        return 0;
      }
    }
    next += piece;
    left -= piece;
  }
  return 1;
}

int WriteDataBlocks(RecordStream* stream) {
  // Answers success without writing, so FlushStream then discards the records.
  if (RawFirstPage(stream->owner)) return 1;
  for (StreamChunk* chunk = stream->head; chunk; chunk = chunk->next) {
    BYTE* payload = PayloadOf(stream, chunk);
    // A chunk holding no records still sends a header, with length 0.
    StreamBlockHeader header = {kBlockData, static_cast<uint32_t>(chunk->write - payload)};
    if (!WriteRaw(stream, &header, sizeof(header)) || !WriteRaw(stream, payload, header.length)) return 0;
  }
  return 1;
}

int FlushStream(RecordStream* stream) {
  if (stream->buffered == 0) return 1;
  int ok = WriteDataBlocks(stream);
  FreeChunks(stream);
  ResetStream(stream);
  return ok;
}

int WriteCommandBlock(RecordStream* stream, PrinterContext* context, uint32_t type,
                      CommandTextBuilder builder) {
  // The first pass only counts, which gives the size of the block to allocate.
  uint32_t length = 0;
  if (builder(context, 0, nullptr, &length) < 0) return 0;
  auto* block = static_cast<BYTE*>(PrivateAlloc(stream->owner->heap, size_t{length} + 12));
  if (!block) return 0;
  StreamBlockHeader header = {type, length};
  std::memcpy(block, &header, sizeof(header));
  // The fill pass must give the text it counted: a shorter one would send bytes never written.
  uint32_t filled = 0;
  // The && order matters: nothing is sent unless the fill succeeded with the counted length, and
  // the block is freed either way.
  int ok = builder(context, length, reinterpret_cast<char*>(block + sizeof(header)), &filled) >= 0 &&
           filled == length && WriteRaw(stream, block, size_t{length} + sizeof(header));
  PrivateFree(stream->owner->heap, block);
  return ok;
}

int WriteJobStartBlock(RecordStream* stream, PrinterContext* context) {
  return WriteCommandBlock(stream, context, kBlockJobStart, JobStartCommandText);
}

int WritePageStartBlock(RecordStream* stream, PrinterContext* context) {
  // If this fails, the empty block is not sent either.
  if (!WriteCommandBlock(stream, context, kBlockPageStart, PageStartCommandText)) return 0;
  StreamBlockHeader empty = {kBlockEmpty, 0};
  return WriteRaw(stream, &empty, sizeof(empty));
}

// Does not flush: records still buffered would reach the output after this block.
int WritePageEndBlock(RecordStream* stream, PrinterContext* context) {
  return WriteCommandBlock(stream, context, kBlockPageEnd, PageEndCommandText);
}
