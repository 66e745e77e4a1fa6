// The steps of a status-item set that the dispatcher shares out: the snapshots taken before
// the handler runs, the propagation of the change through the rules, and the changed-item
// bitmap computed from the two settings images.
#pragma once
#include "status/status_table.h"

// Entries of the lock snapshot: 8 slots of {u32 disabled, u32 hidden} per status id.
constexpr DWORD kLockSnapshotBytesPerItem = kStatusAssociatedSlots * 8;

// Copies the current settings image into the saved one and retakes the lock snapshot, when
// the work area keeps a saved image.
void TakeSetSnapshots(PrinterContext* context);
void TakeItemLockSnapshot(PrinterContext* context);
// The {disabled, hidden} the snapshot recorded for an associated-setting slot of id; false
// when the handle has no snapshot or the snapshot was sized for fewer ids.
bool ReadItemLockSnapshot(PrinterContext* context, DWORD id, int slot, DWORD* disabled, DWORD* hidden);

// Runs the rules a set of the row's item may have set off, brings the DEVMODE in line and,
// with a bitmap, reports the items that changed. Only while there is a saved image. 0 when the
// work items it had to store were not stored, else 1.
int PropagateItemChange(PrinterContext* context, const StatusItem* row, const BYTE* data, BYTE* changed,
                        HANDLE printer);

// The changed-item bitmap after a set of row's item; chapters is the chapter table as it was
// before the rules ran (entries of it).
void ComputeChangedItems(PrinterContext* context, const StatusItem* row, const BYTE* data, BYTE* changed,
                         const BYTE* chapters, DWORD entries);

// Saves the work items after a set of the chapter item or one whose rules changed the chapter
// table, with or without a bitmap, so that the next call does not load the old ones again.
// 0 when that save failed, else 1.
int SaveChangedWorkItems(PrinterContext* context, const StatusItem* row, const BYTE* chapters, DWORD entries);

// 1 when capability id answers neither 0 nor -1 for the context's handle.
int IsCapabilityAvailable(PrinterContext* context, DWORD id);
