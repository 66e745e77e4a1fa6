// The parts of a context's settings image as the shared accessors hand them out: the whole
// image (its public DEVMODE first), the private part behind the public DEVMODE, and settings
// blocks 2 and 3 where the image's offset words place them.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

// The current settings image; null without a context or image.
BYTE* GetContextDevmode(PrinterContext* context);
// The image plus its dmSize: the private part. Null without an image, or when dmSize leaves
// no room for the private part inside the image.
BYTE* PrivatePartAddress(PrinterContext* context);
BYTE* GetPrivateDevmode(PrinterContext* context);
// The image plus the offset word at byte 363 (block 2) or 365 (block 3). Null without an
// image, or when the word leaves no room for the block inside the image.
BYTE* GetSettingsBlock2(PrinterContext* context);
BYTE* GetSettingsBlock3(PrinterContext* context);
