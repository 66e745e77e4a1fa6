/*
 * Holds one process-wide table of keyed strings and gives callers copies of it, not pointers into
 * it. Received texts enter through StoreReceivedDriverStrings; lookups go through
 * CopyDriverStringRow, on which DriverStringIdOf is built. Keys and string ids come from
 * kInitialRows, and storing changes only texts.
 */
#include "command_text/driver_strings.h"

#include <cstring>

#include "kolt/job_stream.h"
#include "pdev/graphics_dll.h"

static_assert(kDriverStringTextChars == kDriverStringChars + 1);

namespace {
constexpr DriverStringRecord kInitialRows[kDriverStringRows] = {
    {731, 15000, {}}, {733, 15001, {}}, {735, 15002, {}}, {0, 0, {}}};
DriverStringRecord gTable[kDriverStringRows] = {kInitialRows[0], kInitialRows[1], kInitialRows[2],
                                                kInitialRows[3]};
}  // namespace

void StoreDriverStrings(DriverStringRecord* own, const BYTE* received, size_t rowCount) {
  // The received key is not looked at. A zero key in own ends the loop before the end row, so a
  // rowCount of 5 still fills only three rows of gTable.
  for (size_t row = 0; own[row].key != 0 && row < rowCount; ++row) {
    const BYTE* text = received + row * sizeof(DriverStringRecord) + offsetof(DriverStringRecord, text);
    size_t n = 0;
    for (; n < size_t{kDriverStringChars}; ++n) {
      WCHAR c;
      std::memcpy(&c, text + n * sizeof(WCHAR), sizeof c);
      if (c == 0) break;
      own[row].text[n] = c;
    }
    own[row].text[n] = 0;
  }
}

void StoreReceivedDriverStrings(const BYTE* received, size_t rowCount) {
  if (!EnterGraphicsLock()) return;
  StoreDriverStrings(gTable, received, rowCount);
  LeaveGraphicsLock();
}

int CopyDriverStringRow(uint16_t key, DriverStringRecord* row) {
  // Key 0 marks the end row, so it can't be looked up.
  if (key == 0 || !EnterGraphicsLock()) return 0;
  int found = 0;
  for (const DriverStringRecord& r : gTable) {
    if (r.key == 0) break;
    if (r.key == key) {
      *row = r;
      found = 1;
      break;
    }
  }
  LeaveGraphicsLock();
  return found;
}

uint16_t DriverStringIdOf(uint16_t key) {
  DriverStringRecord row;
  // A miss leaves row uninitialised, so stringId is read only after a hit.
  return CopyDriverStringRow(key, &row) ? row.stringId : 0;
}

void CopyDriverStringTable(DriverStringRecord* rows) {
  bool locked = EnterGraphicsLock();
  std::memcpy(rows, gTable, sizeof gTable);
  if (locked) LeaveGraphicsLock();
}

void ResetDriverStringTable() {
  bool locked = EnterGraphicsLock();
  std::memcpy(gTable, kInitialRows, sizeof gTable);
  if (locked) LeaveGraphicsLock();
}
