// The clean-ups printer events and entry points run, and the carrying of a batch
// installation's lists into the per-user settings INI. CleanupForPrinterEvent,
// RunCsrCleanupLocked, RunCsrQueueCleanup and CopyPresetListsToConnection are declared with
// the first-use gate that calls them (services/first_use.h).
#pragma once
#include "ui64/services/first_use.h"

// Event types beyond the four the printer events pass: the end of an entry point whose
// DsSpooler name was missing, and the end of one on a client-side rendering queue.
enum : int {
  kCleanupEntryEnd = 4,
  kCleanupCsrQueue = 5,
};
