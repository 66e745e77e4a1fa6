// A stand-in for the common property sheet UI's callback that records each call, for tests of
// what the sheets ask of it (pages added, results set).
#pragma once
#include <vector>

#include "winsub/prsht.h"

struct SheetCall {
  UINT function;
  LPARAM lParam1;
  LPARAM lParam2;
};
// The calls since the test last cleared the log.
inline std::vector<SheetCall> gSheetCalls;

inline LONG_PTR CALLBACK RecordSheetCall(HANDLE, UINT function, LPARAM lParam1, LPARAM lParam2) {
  gSheetCalls.push_back({function, lParam1, lParam2});
  return 1;
}
