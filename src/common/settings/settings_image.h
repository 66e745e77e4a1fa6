// The settings image of a context: its default content.
#pragma once
#include "settings/devmode/devmode_layout.h"
#include "winsub/windows.h"

struct PrinterContext;

// A new default image for a context of the kind (owned by the caller), or null when it
// cannot be allocated.
BYTE* BuildDefaultDevmode(PrinterContext* context, WORD kind);
