// The two records that open and close every page's display list.
#pragma once
#include <cstdint>

#include "winsub/types.h"

struct RecordStream;

// 0x60, 16 bytes: printable width and length in dots, then the resolution twice; null when
// it cannot be reserved.
BYTE* WritePageBeginRecord(RecordStream* stream, uint32_t width, uint32_t length, uint16_t xdpi,
                           uint16_t ydpi);
// 0x61, 4 bytes.
BYTE* WritePageEndRecord(RecordStream* stream);
