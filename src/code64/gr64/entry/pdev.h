// The device instance of the graphics DLL, as far as the record stream uses it: the
// magic at both ends, the private heap that holds it, the state flags, the page count
// and raw mode. Enable adds the instance's settings, surface and drawing fields.
#pragma once
#include <cstdint>

#include "entry/private_heap.h"
#include "stream/record_stream.h"

constexpr uint32_t kPdevMagic = 0x19651013;

// State flags.
constexpr uint32_t kPdevDocumentStarted = 0x4;
constexpr uint32_t kPdevOutputFailed = 0x8;
constexpr uint32_t kPdevPageOpen = 0x8000;
constexpr uint32_t kPdevResetInDocument = 0x100000;

struct Pdev {
  uint32_t magic;
  PrinterContext* context;
  PrivateHeap* heap;
  HANDLE printer;
  uint32_t flags;
  int32_t pageCount;  // pages started in the current document
  int16_t rawMode;    // the application sends the first page itself (PASSTHROUGH)
  RecordStream stream;
  uint32_t magicEnd;
};

// Not null, and both magic fields hold kPdevMagic.
bool ValidPdev(const Pdev* pdev);
// The first page of a raw-mode document carries no records: the application supplies it.
inline bool RawFirstPage(const Pdev* pdev) { return pdev->rawMode != 0 && pdev->pageCount == 1; }
