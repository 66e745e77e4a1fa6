// The exclusive handle of the settings-check API: the printer and its context, the records
// of the settings the command base and its updates gave a value, the stored command base and
// the pending change list. Its address is the handle value an application holds.
#pragma once
#include <cstddef>
#include <cstdint>

#include "winsub/windows.h"

struct PrinterContext;

// Records exist for setting ids 1 to 744: the real settings up to 742, then the punch kind
// and the duplex kind of the finishing rows, which live only as records.
inline constexpr int32_t kExcRecordCount = 744;
inline constexpr DWORD kExcLastRealSetting = 742;
inline constexpr DWORD kExcPunchKindRecord = 743;
inline constexpr DWORD kExcDuplexKindRecord = 744;

struct ExclusiveHandle {
  PrinterContext* context;
  HANDLE printer;
  int32_t recordCount;
  BYTE* recordFlags;      // byte n-1 is 1 while setting id n is recorded
  int32_t* recordValues;  // entry n-1 is the recorded value of setting id n
  int32_t baseLength;     // bytes of the stored base with its terminator; 0 without a base
  char* baseText;
  int32_t changeLength;  // bytes of the pending change list with its terminator; 0 without one
  char* changeText;
};
static_assert(sizeof(ExclusiveHandle) == 72);
static_assert(offsetof(ExclusiveHandle, recordCount) == 16 && offsetof(ExclusiveHandle, recordFlags) == 24 &&
              offsetof(ExclusiveHandle, baseLength) == 40 && offsetof(ExclusiveHandle, changeLength) == 56);
