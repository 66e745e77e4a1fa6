// The record stream of a device instance as the instance embeds it: the chunked buffer of
// display-list records and the write callback every byte goes to.
#pragma once
#include <cstdint>

#include "winsub/types.h"

struct Pdev;

constexpr uint32_t kChunkPayload = 10240;

// A chunk: this header, then its payload.
struct StreamChunk {
  StreamChunk* next;
  BYTE* write;  // where the next record goes
  BYTE* end;    // the end of the payload
  BYTE* Payload() { return reinterpret_cast<BYTE*>(this + 1); }
};
static_assert(sizeof(StreamChunk) == 24);

// The spool DLL's DrvSplWritePrinter or the write entry of the first filter plug-in.
using StreamWriteFn = BOOL(WINAPI*)(HANDLE spool, LPVOID bytes, DWORD size, LPDWORD written);

struct RecordStream {
  HANDLE printer;
  Pdev* owner;  // its flags, raw mode, page count and private heap
  StreamChunk firstChunk;
  BYTE firstPayload[kChunkPayload];  // the embedded chunk's payload, right after its header
  StreamChunk* head;
  StreamChunk* tail;
  uint32_t buffered;  // bytes reserved since the last reset (a trim does not lower it)
  HMODULE module;     // the spool DLL or first filter plug-in; null when none is loaded
  HANDLE spoolHandle;
  StreamWriteFn write;
};
