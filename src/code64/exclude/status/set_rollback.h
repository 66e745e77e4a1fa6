// The copies a status-item set takes before anything changes, and the rollback of a set that
// fails after them: the DEVMODE, settings block 3 and the chapter table go back as they were.
// Settings block 2, the saved image and the lock snapshot are not rolled back.
#pragma once
#include "winsub/types.h"

struct PrinterContext;

struct SetRollback {
  BYTE* devmode;
  BYTE* block3;
  BYTE* chapters;
  DWORD chapterEntries;  // the capacity of the chapter array when the copy was taken
};

// False when a copy cannot be allocated; nothing is then held.
bool TakeRollbackCopies(PrinterContext* context, SetRollback* copies);
// Puts the three parts back in order, zeroing the changed bitmap (in the size of the level)
// and saving the changed work items after blocks 3 and the chapter table.
void RollBackSet(PrinterContext* context, const SetRollback* copies, BYTE* changed, int level);
void FreeRollbackCopies(SetRollback* copies);
