#include "command_text/driver_string_table.h"

#include "entry/graphics_dll.h"

namespace {
DriverStringRow gDriverStrings[kDriverStringRows + 1] = {
    {731, 15000, {}},
    {733, 15001, {}},
    {735, 15002, {}},
    {0, 0, {}},
};
}  // namespace

DriverStringRow* DriverStringTable() { return gDriverStrings; }

const DriverStringRow* FindDriverStringRow(uint64_t key) {
  for (const DriverStringRow* row = gDriverStrings; row->key; ++row)
    if (row->key == key) return row;
  return nullptr;
}

bool SetDriverStringText(uint16_t key, const WCHAR* text) {
  auto* row = const_cast<DriverStringRow*>(FindDriverStringRow(key));
  if (!row) return false;
  // Two instances printing at once may both fill a row: the copy is made under the lock.
  bool locked = EnterPathLock();
  int i = 0;
  for (; text && i < kDriverStringChars - 1 && text[i]; ++i) row->text[i] = text[i];
  for (; i < kDriverStringChars; ++i) row->text[i] = 0;
  if (locked) LeavePathLock();
  return true;
}
