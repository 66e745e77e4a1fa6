// The frame of the KOLTDrv settings API: the supported-item maps, the handle table that maps
// settings handles to their printer contexts, the row lookups by id and level and the
// last-error store. The levels and a context's API block are below it, in drv/api_levels.h
// and drv/api_block.h; the exports and every other part of the API build on it.
#pragma once
#include <algorithm>
#include <cstdint>

#include "drv/api_block.h"
#include "drv/api_levels.h"
#include "kolt/api_state.h"
#include "winsub/types.h"

struct PrinterContext;
struct CapsRow;

// Kinds of the id spaces (isIdSupported, getSupportedIdMask, the maps).
constexpr int kIdKindCaps = 0;
constexpr int kIdKindStatus = 1;

constexpr int kSupportedItemMapBytes = 64;
constexpr DWORD kCapsHighestId = 282;
constexpr DWORD kStatusHighestId = 269;
constexpr DWORD kFirstExtendedId = 257;
constexpr int kCapsPseudoRows = 3;

// {highest basic id, highest extended id} per level, and an all-zero end row.
struct ApiLevelCount {
  int32_t basic;
  int32_t extended;
};
extern const ApiLevelCount kStatusLevelCounts[kApiLevelMax + 2];
extern const ApiLevelCount kCapsLevelCounts[kApiLevelMax + 2];
// The row of a level in those tables: levels outside 0 to kApiLevelMax take the nearest.
inline int ApiLevelRow(int level) { return std::clamp(level, 0, kApiLevelMax); }
// The row of id in a table of two runs (basic ids from 1, extended ids from kFirstExtendedId)
// as far as the level's counts reach, or null.
template <class Row>
const Row* FindLevelRow(const ApiLevelCount& counts, DWORD id, const Row* basic, int basicRows,
                        const Row* extended, int extendedRows) {
  if (id >= 1 && id <= static_cast<DWORD>(std::max(counts.basic, 0)) && id <= static_cast<DWORD>(basicRows))
    return &basic[id - 1];
  if (id >= kFirstExtendedId && counts.extended >= static_cast<int32_t>(kFirstExtendedId) &&
      id <= static_cast<DWORD>(counts.extended) && id - kFirstExtendedId < static_cast<DWORD>(extendedRows))
    return &extended[id - kFirstExtendedId];
  return nullptr;
}

// ---- Process state ---------------------------------------------------------------------------

// Load values of the levels, empty maps and handle table (DLL_PROCESS_ATTACH), and the end of
// every handle's context (DLL_PROCESS_DETACH).
void InitApiState();
void TermApiState();

// ---- Ids and maps ----------------------------------------------------------------------------

// Column kind (0 basic, 1 extended) of the current level's row; capsIdCount(2) is the number
// of pseudo capability rows.
int statusIdCount(int kind);
int capsIdCount(int kind);
// The same at a given level.
int statusIdCountAt(int level, int kind);
int capsIdCountAt(int level, int kind);

// The capability row of id under the current level, or null.
const CapsRow* findCapsEntry(DWORD id);
const CapsRow* findCapsEntryAt(int level, DWORD id);

// The fixed 64-byte mask of the ids this build supports, by kind.
const BYTE* getSupportedIdMask(int kind);
// Bit of id in a 64-byte map, most significant bit first (id 1 is the top bit of byte 0).
bool TestMapBit(const BYTE* map, DWORD id);
void SetMapBit(BYTE* map, DWORD id);

// Replaces both maps (64 bytes each) at once.
void StoreSupportedItemMaps(const BYTE* caps, const BYTE* status);
int isIdSupported(int kind, DWORD id);
// Copies the map of kind into out (64 bytes).
void CopySupportedItemMap(int kind, BYTE* out);

// ---- Handles ---------------------------------------------------------------------------------

// Registers a context; returns its new handle (non-zero, not in use), or 0.
DWORD RegisterApiContext(PrinterContext* context);
// Removes the handle once no call holds it (new calls are turned away from the start);
// returns its context, or null when it was not registered or another disable has it.
PrinterContext* UnregisterApiContext(DWORD handle);

struct HandleEntry;
// One export call on a handle: holds the handle's entry, so that a disable waits for the
// call, and the handle's call lock, so that calls on one handle run one after the other.
// context() is null for a handle that is not live or is being disabled.
class HandleCall {
 public:
  explicit HandleCall(DWORD handle);
  ~HandleCall();
  HandleCall(const HandleCall&) = delete;
  HandleCall& operator=(const HandleCall&) = delete;
  PrinterContext* context() const;

 private:
  HandleEntry* entry_ = nullptr;
};
// The context of a live handle, or null (0 and unknown handles are the null handle).
PrinterContext* ContextOfHandle(DWORD handle);
// Handles now registered.
int LiveHandleCount();
// Runs work(argument) under the handle-table lock (other API state that must not race).
void RunUnderHandleTableLock(void (*work)(void* argument), void* argument);

// The handle's last error under its call: -1 for a handle that is not live, at
// kApiLevelNoLastError and below, or without an API block.
int32_t getApiLastError(DWORD handle);
// Stores code as the handle's last error when the handle is live, the current level is above
// kApiLevelNoLastError and the API block exists; 1 when stored.
int setApiLastError(DWORD handle, int code);

// Opens the printer of an API context again and stores the handle in both of its printer
// slots; 0 when there is no work area, no name or the open fails. The caller closes it.
int openHandlePrinter(PrinterContext* context, HANDLE* printer);
// The same with the access rights asked for (a status-item set asks for all access first).
int openHandlePrinterWithAccess(PrinterContext* context, HANDLE* printer, DWORD access);

// ---- Steps of the exports, for tests and the other parts -----------------------------------

// The model INI path of an open printer: the driver directory and the model's INI name, or
// the name alone when it is a full path; false when no path can be formed.
bool getModelIniPath(HANDLE printer, WCHAR* path, DWORD chars);

// Frees the API block, releases the context and flushes the context cache.
void disableApiContext(PrinterContext* context);
