// The calling contract of the port monitor's bidirectional DLL "qv4zoh44.dll": its
// initializer, the function table it fills and the data codes read through it. The DLL lies
// outside the system; the common library, the interface DLL and the settings API share these
// records (and the test fake implements them).
#pragma once
#include <cstddef>
#include <cstdint>

#include "winsub/types.h"

inline constexpr WCHAR kBidiDllName[] = u"qv4zoh44.dll";
inline constexpr char kBidiInitializeExport[] = "MelvoInitializeBidiApiV2W";

// Slot 0: the printer name with its server; a non-zero answer with ok != 0 means reachable.
using BidiOpenFunction = BOOL (*)(const WCHAR* printerName, HANDLE* device, INT* ok);
// Slot 1: called whenever slot 0 returned a handle.
using BidiCloseFunction = BOOL (*)(HANDLE device);
// Slot 2: non-zero on success; on 0 a last error of 102 also counts as success. The word
// is the DLL's own and never read.
using BidiBeginQueryFunction = BOOL (*)(HANDLE device, HANDLE* query, DWORD queryFlags, WORD* reserved);
// Slot 3: replaces *query by a query of the category.
using BidiBeginCategoryFunction = BOOL (*)(HANDLE device, HANDLE* query, DWORD category, DWORD one);
// Slot 4: the device's model name into chars UTF-16 units.
using BidiModelNameFunction = BOOL (*)(HANDLE device, DWORD zero, WCHAR* buffer, DWORD chars);
// Slot 6: with a null buffer only *needed; with one the number of 4-byte entries written for
// array codes, non-zero for code 8, not -1 for code 11.
using BidiGetDataFunction = INT (*)(HANDLE query, DWORD code, void* buffer, DWORD bytes, DWORD* needed);
// Slot 7: non-zero on success; on 0 a last error of 5 with *needed set answers a size query.
using BidiGetValueFunction = BOOL (*)(HANDLE query, DWORD category, DWORD valueId, void* buffer, DWORD bytes,
                                      DWORD* needed);

// The 8-byte header is this system's own: the caller puts the table's size and the version
// it speaks, the DLL answers with what it filled.
struct BidiApiHeader {
  uint32_t size;
  uint32_t version;
};
static_assert(sizeof(BidiApiHeader) == 8);

constexpr uint32_t kBidiApiVersion = 2;

struct BidiApiTable {
  BidiApiHeader header;
  BidiOpenFunction open;
  BidiCloseFunction close;
  BidiBeginQueryFunction beginQuery;
  BidiBeginCategoryFunction beginCategoryQuery;
  BidiModelNameFunction modelName;
  void* unused;
  BidiGetDataFunction getData;
  BidiGetValueFunction getValue;
};
static_assert(sizeof(BidiApiTable) == 8 + 8 * sizeof(void*));
static_assert(offsetof(BidiApiTable, getValue) == 8 + 7 * sizeof(void*));

// Fills the table; non-zero on success.
using BidiInitializeFunction = BOOL (*)(BidiApiTable* table);

// Characters of the device's model name, terminator included.
constexpr DWORD kBidiModelNameChars = 33;

// Data codes of slot 6.
enum BidiDataCode : DWORD {
  kBidiTrays = 1,
  kBidiOptions = 2,
  kBidiSystemVersion = 8,
  kBidiMemory = 11,
  kBidiTrayPapers = 20,
  kBidiTrayMedia = 21,
  kBidiTrayFlags = 23,
  kBidiCustomMediaCount = 80,
  kBidiCustomMediaCodes = 81,
  kBidiCustomMediaNames = 82,
  kBidiCustomMediaValues = 83,
};

// Category 15 of slots 3 and 7, and its values.
constexpr DWORD kBidiCategory = 15;
enum BidiCategoryValue : DWORD {
  kBidiEmulationVersion = 2,
  kBidiMemoryType = 258,
  kBidiOtherBlob = 259,
};

// Query flags of slot 2.
constexpr DWORD kBidiQueryOnlyFlags = 0x104;
constexpr DWORD kBidiFullQueryFlags = 0x2011C;

// Last errors the caller treats as answers.
constexpr DWORD kBidiErrorQueryPending = 102;
constexpr DWORD kBidiErrorSizeAnswer = 5;
