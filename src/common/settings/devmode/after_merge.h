// What follows the merge of the public fields: the duplex and media settings from the merged
// DEVMODE, the user macro and stamp, the resolution and paper settings, the session's
// environment bytes and the item default handlers.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

// merged is the context's current image; incoming the merge's scratch DEVMODE. Nothing happens
// without either.
void ApplyMergedPublicFields(BYTE* merged, const BYTE* incoming, PrinterContext* context);
// The environment bytes that describe the queue this context prints to.
void SyncQueueEnvironment(PrinterContext* context);
