// The record stream of a device instance: display-list records reserved in a chunked
// buffer and written out as data blocks, command text written as blocks of its own type,
// every byte handed to one write callback in pieces of at most 4096 bytes.
#pragma once
#include <cstddef>
#include <cstdint>

#include "kolt/job_stream.h"
#include "pdev/record_stream_state.h"
#include "winsub/types.h"

struct PrinterContext;

// Buffered records beyond this go out before a new chunk is taken.
constexpr uint32_t kFlushThreshold = 0x100000;
// The largest record AllocRecord reserves.
constexpr uint32_t kMaxRecord = 256u << 20;
// Writes reach the callback in pieces of at most this many bytes.
constexpr uint32_t kWritePiece = 4096;

// Head and tail on the empty embedded chunk; nothing buffered.
void ResetStream(RecordStream* stream);
// n reserved bytes, which the caller fills at once; null when n is 0, not a multiple of 4,
// above kMaxRecord, or when a needed flush or chunk allocation fails.
BYTE* AllocRecord(RecordStream* stream, uint32_t n);
// Gives back the end of the last record: the tail's write position becomes position
// rounded up to a multiple of 4. A position outside the tail's used bytes is ignored.
void TrimRecord(RecordStream* stream, BYTE* position);
// Frees every chunk after the embedded one.
void FreeChunks(RecordStream* stream);
// Hands n bytes to the write callback; 0 (and the owner's output-failed flag) when a piece
// fails or is written short. Without a module or callback the bytes are dropped.
int WriteRaw(RecordStream* stream, const void* bytes, size_t n);
// Each chunk as a data block, unless the owner is in raw mode on its first page.
int WriteDataBlocks(RecordStream* stream);
// Writes and frees what is buffered; the buffer is emptied even when writing fails.
int FlushStream(RecordStream* stream);

// A two-pass text builder: with no buffer it counts, with one it fills capacity bytes;
// it answers a negative number on failure and sets *length to the text's byte count.
using CommandTextBuilder = int (*)(PrinterContext* context, uint32_t capacity, char* buffer,
                                   uint32_t* length);
// One block of the given type whose payload the builder makes.
int WriteCommandBlock(RecordStream* stream, PrinterContext* context, uint32_t type,
                      CommandTextBuilder builder);
int WriteJobStartBlock(RecordStream* stream, PrinterContext* context);
// The page-start block and, after it, an empty block.
int WritePageStartBlock(RecordStream* stream, PrinterContext* context);
int WritePageEndBlock(RecordStream* stream, PrinterContext* context);
