// The device data the bidirectional DLL hands over: the function table its initializer fills,
// the data codes of its blocks and the category values of its job query. The mapping reads
// them only through the slot wrappers below.
#pragma once
#include <cstdint>

#include "winsub/windows.h"

// The slots the DLL's initializer fills, in table order.
using BidiOpenSlot = BOOL (*)(const WCHAR* printerName, HANDLE* device, int32_t* ok);
using BidiCloseSlot = BOOL (*)(HANDLE device);
using BidiBeginQuerySlot = BOOL (*)(HANDLE device, HANDLE* query, DWORD flags, void* unused);
using BidiBeginCategoryQuerySlot = BOOL (*)(HANDLE device, HANDLE* query, DWORD category, DWORD one);
using BidiModelNameSlot = BOOL (*)(HANDLE device, DWORD zero, WCHAR* buffer, DWORD chars);
// With a null buffer: the needed size in *needed. With a buffer: the number of 4-byte entries
// written for array codes, non-zero for code 8, not -1 for code 11.
using BidiGetDataSlot = int32_t (*)(HANDLE query, DWORD code, void* buffer, DWORD bytes, DWORD* needed);
// Non-zero on success; 0 with last error 5 and a needed size answers a size query.
using BidiGetCategoryValueSlot = BOOL (*)(HANDLE query, DWORD category, DWORD valueId, void* buffer,
                                          DWORD bytes, DWORD* needed);

// Our 8-byte header (u32 size, u32 version) and the eight slots.
struct BidiApiTable {
  DWORD size = 0;
  DWORD version = 0;
  BidiOpenSlot open = nullptr;
  BidiCloseSlot close = nullptr;
  BidiBeginQuerySlot beginQuery = nullptr;
  BidiBeginCategoryQuerySlot beginCategoryQuery = nullptr;
  BidiModelNameSlot modelName = nullptr;
  void* unused = nullptr;
  BidiGetDataSlot getData = nullptr;
  BidiGetCategoryValueSlot getCategoryValue = nullptr;
};
static_assert(sizeof(BidiApiTable) == 72);

// Data codes of the get-data slot.
enum : DWORD {
  kBidiDataTrays = 1,          // i32 device tray codes
  kBidiDataOptions = 2,        // i32 device option codes
  kBidiDataSystemVersion = 8,  // the rdmSystemVersion blob
  kBidiDataMemory = 11,        // first u32: memory in bytes
  kBidiDataTrayPapers = 20,    // per tray of code 1: paper code
  kBidiDataTrayMedia = 21,     // per tray of code 1: media code
  kBidiDataTrayFlags = 23,     // per tray of code 1: tray flag word
};

// The job query's category and its values.
enum : DWORD {
  kBidiJobCategory = 15,
  kBidiValueEmulationVersion = 2,
  kBidiValueMemoryType = 258,
  kBidiValueOther = 259,
};

// Bits of the tray flag word (code 23).
enum : DWORD {
  kTrayFlagLocked = 0x1,
  kTrayFlagCoverDefault = 0x4,
  kTrayFlagSlipSheetDefault = 0x8,
  kTrayFlagReverseCoverDefault = 0x200,
};

// Last errors the DLL sets: a query already open, and a size query's answer.
inline constexpr DWORD kBidiErrorQueryOpen = 102;
inline constexpr DWORD kBidiErrorSizeAnswer = 5;
