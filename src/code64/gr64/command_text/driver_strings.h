// The driver strings koltui sends at document start (escape 122): a process-wide table of
// rows keyed by the command definition each stands for, shared by every device instance.
#pragma once
#include <cstddef>
#include <cstdint>

#include "winsub/types.h"

// The row layout is the job stream's (kolt/job_stream.h); callers that only ask a row's string
// id need not see it.
struct DriverStringRecord;

constexpr int kDriverStringRows = 4;         // three rows and the end row
constexpr int kDriverStringTextChars = 261;  // a row's text with its terminator

// Copies into own, row by row up to its end row, the text of the received row at the same
// position (received holds rowCount rows, read byte-wise: the sender's buffer need not be
// aligned); at most 260 characters, always terminated. Rows beyond rowCount keep their text.
void StoreDriverStrings(DriverStringRecord* own, const BYTE* received, size_t rowCount);
// Escape 122: the received rows into the process-wide table, under the graphics DLL's lock.
void StoreReceivedDriverStrings(const BYTE* received, size_t rowCount);
// A copy of the process-wide row with that key, taken under the lock; 0 when no row has it.
int CopyDriverStringRow(uint16_t key, DriverStringRecord* row);
// The string id of the row with that key, or 0 when no row has it.
uint16_t DriverStringIdOf(uint16_t key);
// The whole process-wide table as it stands, taken under the lock.
void CopyDriverStringTable(DriverStringRecord* rows);  // kDriverStringRows rows
// Back to the rows the process starts with (empty texts).
void ResetDriverStringTable();
