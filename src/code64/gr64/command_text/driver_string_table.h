// The process-wide table of driver strings: three rows whose texts escape 122 fills and whose
// string ids the command text reloads from the interface resource DLL.
#pragma once
#include <cstdint>

#include "winsub/types.h"

constexpr int kDriverStringChars = 261;

struct DriverStringRow {
  uint16_t key;
  uint16_t stringId;
  WCHAR text[kDriverStringChars];
};
static_assert(sizeof(DriverStringRow) == 526);

// The three rows and the all-zero end row.
constexpr int kDriverStringRows = 3;
DriverStringRow* DriverStringTable();
// The row whose key equals key, or null; keys and string ids never change.
const DriverStringRow* FindDriverStringRow(uint64_t key);
// Replaces a row's text under the graphics DLL's lock (at most kDriverStringChars - 1
// characters, always terminated); false for an unknown key.
bool SetDriverStringText(uint16_t key, const WCHAR* text);
