// The settings image of a context: its default content.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

// Image offsets of the words that hold the offsets of blocks 1, 2 and 3.
constexpr DWORD kImageBlockOffsetAt[3] = {361, 363, 365};
// The DEVMODE's dmSize and dmDriverExtra words.
constexpr DWORD kDevmodeSizeAt = 68;
constexpr DWORD kDevmodeExtraAt = 70;

// A new default image for a context of the kind (owned by the caller), or null when it
// cannot be allocated.
BYTE* BuildDefaultDevmode(PrinterContext* context, WORD kind);
