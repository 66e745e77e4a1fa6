#include "drv/api_frame.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>

#include "context/context_cache.h"
#include "context/printer_context.h"
#include "context/template_context.h"
#include "drv/caps_table.h"
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/model_record.h"
#include "foundation/os_env.h"
#include "foundation/paths.h"
#include "foundation/wide_text.h"
#include "kolt/koltdrv.h"
#include "winsub/spooler.h"

const ApiLevelCount kStatusLevelCounts[kApiLevelMax + 2] = {
    {0, 0},    {35, 35},  {35, 35},  {35, 35},  {36, 36},  {36, 36},  {45, 264}, {46, 264},
    {47, 264}, {47, 264}, {54, 269}, {56, 269}, {60, 269}, {67, 269}, {72, 269}, {78, 269},
    {79, 269}, {79, 269}, {79, 269}, {80, 269}, {81, 269}, {0, 0}};
const ApiLevelCount kCapsLevelCounts[kApiLevelMax + 2] = {
    {0, 0},     {55, 55},   {56, 56},   {56, 56},   {57, 57},   {57, 57},   {69, 275},  {70, 275},
    {71, 275},  {71, 275},  {83, 282},  {86, 282},  {92, 282},  {100, 282}, {117, 282}, {123, 282},
    {127, 282}, {127, 282}, {127, 282}, {144, 282}, {145, 282}, {0, 0}};

// One live handle. A call holds the entry (users) for its whole length and runs under the
// entry's call lock, so that calls on one handle never overlap; a disable marks the entry
// closing, which turns new calls away, and waits until the last holder has left.
struct HandleEntry {
  PrinterContext* context = nullptr;
  std::recursive_mutex callLock;
  // Signalled under the handle-table lock when the last holder of a closing entry leaves.
  std::condition_variable lastUserLeft;
  int users = 0;
  bool closing = false;
};

namespace {

// The supported-item maps every handle shares. Readers take them without a lock; they are
// written only under the handle-table lock.
std::atomic<BYTE> gCapsMap[kSupportedItemMapBytes];
std::atomic<BYTE> gStatusMap[kSupportedItemMapBytes];

// The handle table, guarded by its own lock (not one of the common library's); a disable
// waits on its entry's lastUserLeft under it. The table lives from DLL_PROCESS_ATTACH to
// DLL_PROCESS_DETACH, so the library has no static initialiser.
std::mutex gTableLock;
std::map<DWORD, HandleEntry*>* gHandles = nullptr;
DWORD gNextHandle = 1;

HandleEntry* FindEntry(DWORD handle) {
  if (!handle || !gHandles) return nullptr;
  auto found = gHandles->find(handle);
  return found == gHandles->end() ? nullptr : found->second;
}

// Empties the table under its lock; the caller ends the contexts.
std::map<DWORD, HandleEntry*>* TakeTable() {
  std::lock_guard guard(gTableLock);
  std::map<DWORD, HandleEntry*>* left = gHandles;
  gHandles = nullptr;
  return left;
}

struct Masks {
  BYTE caps[kSupportedItemMapBytes] = {};
  BYTE status[kSupportedItemMapBytes] = {};
};

constexpr void SetBit(BYTE* map, DWORD id) {
  map[(id - 1) / 8] = static_cast<BYTE>(map[(id - 1) / 8] | (0x80u >> ((id - 1) % 8)));
}

// Both build features of the masks are on in this build.
constexpr Masks MakeMasks() {
  Masks masks;
  for (DWORD id = 1; id <= kCapsHighestId; ++id) {
    if ((id > 145 && id < kFirstExtendedId) || id == 58 || id == 59 || id == 68 || id == 273) continue;
    SetBit(masks.caps, id);
  }
  for (DWORD id = 1; id <= kStatusHighestId; ++id) {
    if ((id > 81 && id < kFirstExtendedId) || id == 37 || id == 44 || id == 263) continue;
    SetBit(masks.status, id);
  }
  return masks;
}
constexpr Masks kMasks = MakeMasks();

bool IsPseudoCapsId(DWORD id) {
  for (const CapsRow& row : kCapsPseudoTable)
    if (row.id == id) return true;
  return false;
}

}  // namespace

void InitApiState() {
  ResetApiLevels();
  std::lock_guard guard(gTableLock);
  for (int i = 0; i < kSupportedItemMapBytes; ++i) {
    gCapsMap[i].store(0, std::memory_order_relaxed);
    gStatusMap[i].store(0, std::memory_order_relaxed);
  }
  if (gHandles) {
    for (auto& entry : *gHandles) delete entry.second;
    delete gHandles;
  }
  gHandles = new std::map<DWORD, HandleEntry*>();
  gNextHandle = 1;
}

// At process detach no other thread runs in the library.
void TermApiState() {
  std::map<DWORD, HandleEntry*>* left = TakeTable();
  if (!left) return;
  for (auto& entry : *left) {
    disableApiContext(entry.second->context);
    delete entry.second;
  }
  delete left;
}

int statusIdCountAt(int level, int kind) {
  const ApiLevelCount& row = kStatusLevelCounts[ApiLevelRow(level)];
  return kind == 0 ? row.basic : kind == 1 ? row.extended : 0;
}

int capsIdCountAt(int level, int kind) {
  const ApiLevelCount& row = kCapsLevelCounts[ApiLevelRow(level)];
  return kind == 0 ? row.basic : kind == 1 ? row.extended : kind == 2 ? kCapsPseudoRows : 0;
}

int statusIdCount(int kind) { return statusIdCountAt(currentApiLevel(), kind); }
int capsIdCount(int kind) { return capsIdCountAt(currentApiLevel(), kind); }

const CapsRow* findCapsEntryAt(int level, DWORD id) {
  const CapsRow* row = FindLevelRow(kCapsLevelCounts[ApiLevelRow(level)], id, kCapsBasicTable, kCapsBasicRows,
                                    kCapsExtendedTable, kCapsExtendedRows);
  if (row) return row;
  for (const CapsRow& pseudo : kCapsPseudoTable)
    if (pseudo.id == id) return &pseudo;
  return nullptr;
}

const CapsRow* findCapsEntry(DWORD id) { return findCapsEntryAt(currentApiLevel(), id); }

const BYTE* getSupportedIdMask(int kind) { return kind == kIdKindStatus ? kMasks.status : kMasks.caps; }

bool TestMapBit(const BYTE* map, DWORD id) {
  if (id < 1 || id > kSupportedItemMapBytes * 8u) return false;
  return (map[(id - 1) / 8] & (0x80u >> ((id - 1) % 8))) != 0;
}

void SetMapBit(BYTE* map, DWORD id) {
  if (id < 1 || id > kSupportedItemMapBytes * 8u) return;
  map[(id - 1) / 8] = static_cast<BYTE>(map[(id - 1) / 8] | (0x80u >> ((id - 1) % 8)));
}

// The maps are written only under the handle-table lock.
void StoreSupportedItemMaps(const BYTE* caps, const BYTE* status) {
  std::lock_guard guard(gTableLock);
  for (int i = 0; i < kSupportedItemMapBytes; ++i) {
    gCapsMap[i].store(caps[i], std::memory_order_relaxed);
    gStatusMap[i].store(status[i], std::memory_order_relaxed);
  }
}

void CopySupportedItemMap(int kind, BYTE* out) {
  std::atomic<BYTE>* map = kind == kIdKindStatus ? gStatusMap : gCapsMap;
  for (int i = 0; i < kSupportedItemMapBytes; ++i) out[i] = map[i].load(std::memory_order_relaxed);
}

int isIdSupported(int kind, DWORD id) {
  if (kind == kIdKindCaps && IsPseudoCapsId(id)) return 1;
  if (id < 1 || id > kSupportedItemMapBytes * 8u) return 0;
  std::atomic<BYTE>* map = kind == kIdKindStatus ? gStatusMap : gCapsMap;
  BYTE byte = map[(id - 1) / 8].load(std::memory_order_relaxed);
  return (byte & (0x80u >> ((id - 1) % 8))) ? 1 : 0;
}

DWORD RegisterApiContext(PrinterContext* context) {
  if (!context) return 0;
  auto* entry = new HandleEntry;
  entry->context = context;
  std::lock_guard guard(gTableLock);
  if (!gHandles) {
    delete entry;
    return 0;
  }
  // The next free non-zero value after the last one given; a live handle is never reused.
  for (;;) {
    DWORD handle = gNextHandle++;
    if (gNextHandle == 0) gNextHandle = 1;
    if (handle == 0 || gHandles->count(handle)) continue;
    gHandles->emplace(handle, entry);
    if (ApiStateBlock* block = ApiStateOf(context)) block->handle = handle;
    return handle;
  }
}

PrinterContext* UnregisterApiContext(DWORD handle) {
  std::unique_lock guard(gTableLock);
  HandleEntry* entry = FindEntry(handle);
  // A second disable of a closing handle leaves the end to the first.
  if (!entry || entry->closing) return nullptr;
  entry->closing = true;
  entry->lastUserLeft.wait(guard, [entry] { return entry->users == 0; });
  gHandles->erase(handle);
  PrinterContext* context = entry->context;
  delete entry;
  return context;
}

PrinterContext* ContextOfHandle(DWORD handle) {
  std::lock_guard guard(gTableLock);
  HandleEntry* entry = FindEntry(handle);
  return entry ? entry->context : nullptr;
}

HandleCall::HandleCall(DWORD handle) {
  {
    std::lock_guard guard(gTableLock);
    HandleEntry* entry = FindEntry(handle);
    if (!entry || entry->closing) return;
    ++entry->users;
    entry_ = entry;
  }
  entry_->callLock.lock();
}

HandleCall::~HandleCall() {
  if (!entry_) return;
  entry_->callLock.unlock();
  std::lock_guard guard(gTableLock);
  if (--entry_->users == 0 && entry_->closing) entry_->lastUserLeft.notify_all();
}

PrinterContext* HandleCall::context() const { return entry_ ? entry_->context : nullptr; }

int LiveHandleCount() {
  std::lock_guard guard(gTableLock);
  return gHandles ? static_cast<int>(gHandles->size()) : 0;
}

void RunUnderHandleTableLock(void (*work)(void* argument), void* argument) {
  std::lock_guard guard(gTableLock);
  work(argument);
}

int setApiLastError(DWORD handle, int code) {
  PrinterContext* context = ContextOfHandle(handle);
  if (!context || currentApiLevel() <= kApiLevelNoLastError) return 0;
  ApiStateBlock* block = ApiStateOf(context);
  if (!block) return 0;
  block->lastDeviceQueryStatus = static_cast<DWORD>(code);
  return 1;
}

int openHandlePrinter(PrinterContext* context, HANDLE* printer) {
  return openHandlePrinterWithAccess(context, printer, 0);
}

int openHandlePrinterWithAccess(PrinterContext* context, HANDLE* printer, DWORD access) {
  if (printer) *printer = nullptr;
  if (!context || !context->workArea || !printer) return 0;
  ContextWorkArea* area = context->workArea;
  if (!area->plainPrinterName[0]) return 0;
  WCHAR* name = area->plainPrinterName;
  if (IsVistaOrLater() && name[0] == u'\\' && name[1] == u'\\' && area->csrPrinterName[0])
    name = area->csrPrinterName;
  HANDLE opened = nullptr;
  PRINTER_DEFAULTSW defaults = {nullptr, nullptr, access};
  if (!OpenPrinterW(name, &opened, access ? &defaults : nullptr) || !opened) return 0;
  context->printerHandle = opened;
  context->secondPrinterHandle = opened;
  *printer = opened;
  return 1;
}

int32_t getApiLastError(DWORD handle) {
  HandleCall call(handle);
  PrinterContext* context = call.context();
  if (!context || currentApiLevel() <= kApiLevelNoLastError) return -1;
  const ApiStateBlock* block = ApiStateOf(context);
  return block ? static_cast<int32_t>(block->lastDeviceQueryStatus) : -1;
}

// The model INI path of an open printer: the driver directory and the model's INI name, or
// the name alone when it is a full path; false when no path can be formed.
bool getModelIniPath(HANDLE printer, WCHAR* path, DWORD chars) {
  WCHAR name[kDriverIniPathChars];
  if (!ModelRecordWide(GetTemplateContext(), kModelSlotDriverIniName, name, kDriverIniPathChars) || !name[0])
    return false;
  if (name[1] == u':') return WideCopy(path, chars, name);
  if (!DriverDirectoryByHandle(printer, path, chars) || !path[0]) return false;
  return WideAppend(path, chars, name);
}

void disableApiContext(PrinterContext* context) {
  if (!context) return;
  if (ApiStateBlock* block = ApiStateOf(context)) {
    FreeMem(block->lockSnapshot);
    FreeMem(block->qualitySnapshot);
    FreeMem(block);
    context->workArea->apiState = nullptr;
  }
  ReleasePrinterContext(context);
  FlushContextCache(1);
}
