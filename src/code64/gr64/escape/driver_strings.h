// The driver strings koltui sends at document start (escape 122): a process-wide table of
// rows keyed by the command definition each stands for, shared by every device instance.
#pragma once
#include <cstddef>
#include <cstdint>

#include "winsub/types.h"

constexpr int kDriverStringChars = 260;
constexpr int kDriverStringRows = 4;  // three rows and the end row

// One row, 526 bytes, little-endian; key 0 ends a table.
struct DriverStringRecord {
  uint16_t key;
  uint16_t stringId;
  WCHAR text[kDriverStringChars + 1];
};
static_assert(sizeof(DriverStringRecord) == 526);
static_assert(offsetof(DriverStringRecord, text) == 4);

// Copies into own, row by row up to its end row, the text of the received row at the same
// position (received holds rowCount rows, read byte-wise: the sender's buffer need not be
// aligned); at most 260 characters, always terminated. Rows beyond rowCount keep their text.
void StoreDriverStrings(DriverStringRecord* own, const BYTE* received, size_t rowCount);
// Escape 122: the received rows into the process-wide table, under the graphics DLL's lock.
void StoreReceivedDriverStrings(const BYTE* received, size_t rowCount);
// A copy of the process-wide row with that key, taken under the lock; 0 when no row has it.
int CopyDriverStringRow(uint16_t key, DriverStringRecord* row);
// The whole process-wide table as it stands, taken under the lock.
void CopyDriverStringTable(DriverStringRecord (&rows)[kDriverStringRows]);
// Back to the rows the process starts with (empty texts).
void ResetDriverStringTable();
