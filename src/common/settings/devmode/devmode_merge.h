// The merge of an incoming DEVMODE into the context's current settings image.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

// Merge flags.
enum : DWORD {
  kMergeCheckOnly = 0x4,
  kMergeSettings = 0x8,
  kMergeUiSession = 0x10000,
  kMergeImageForm = 0x20000,
  kMergeKeepSupportBits = 0x400000,
  kMergeApplyOnly = 0x2000000,
  kMergeNoReload = 0x10000000,
  kMergeStateResyncAll = 0x40000000,
};

// How an incoming DEVMODE (already brought to the driver's sizes) is taken: 0 whole, 1 its
// private part upgraded from an older version first, 2 its public part alone.
int ClassifyIncomingDevmode(const BYTE* devmode, PrinterContext* context);
// 1, or 0 with the image unchanged when a work buffer cannot be allocated. A null incoming
// DEVMODE runs the steps that follow a merge over the current settings. The work area's merge
// state holds the flags while the merge runs and what it held before once it returns.
int MergeDevmode(PrinterContext* context, const BYTE* incoming, DWORD flags);
