// The settings-check API's exports: the exclusive handle and its live set, the buffer protocol,
// and each export's steps over the command-base engine.
#include "exc/exclusive_api.h"

#include <cstring>
#include <mutex>

#include "context/context_cache.h"
#include "context/printer_context.h"
#include "device/bidi_acquire.h"
#include "exc/command_engine.h"
#include "exc/command_queries.h"
#include "foundation/alloc.h"
#include "foundation/os_env.h"
#include "foundation/paths.h"
#include "foundation/text_convert.h"
#include "plugins/job_credential_binding.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"
#include "winsub/codepage.h"
#include "winsub/spooler.h"

namespace {
constexpr int kExcNameChars = 260;
constexpr DWORD kUserCodeValue = 1;
constexpr DWORD kUserCodeKind = 1;
// Buffers for the code have one more element for the terminator.
constexpr int kUserCodeChars = 8;

// The live handles: a handle that is not in the list is the null handle.
struct LiveHandleNode {
  LiveHandleNode* next;
  ExclusiveHandle* handle;
};
// The set has its own lock: one handle is never used by two threads at once, but two handles
// may be opened and freed side by side.
std::mutex gLiveHandleLock;
// Guarded by gLiveHandleLock. A node owns only itself; the handle it points to is freed separately
// by FreeHandleBlock.
LiveHandleNode* gLiveHandles = nullptr;

// The node is allocated before the lock is taken, which keeps the locked part short. On false the
// handle is not in the list and still belongs to the caller.
bool AddLiveHandle(ExclusiveHandle* handle) {
  auto* node = static_cast<LiveHandleNode*>(AllocMem(sizeof(LiveHandleNode)));
  if (!node) return false;
  std::lock_guard guard(gLiveHandleLock);
  node->handle = handle;
  node->next = gLiveHandles;
  gLiveHandles = node;
  return true;
}

// The caller's value is only compared with the listed addresses, so a stale or foreign value is
// never followed. With take the node is unlinked under the lock: of two calls that free the same
// value, one gets the handle and the other null.
ExclusiveHandle* FindLiveHandle(HKOLTEXC value, bool take) {
  if (!value) return nullptr;
  LiveHandleNode* found = nullptr;
  {
    std::lock_guard guard(gLiveHandleLock);
    // link is the address of the pointer that leads to the node, so the first node is unlinked in
    // the same way as a later one.
    for (LiveHandleNode** link = &gLiveHandles; *link; link = &(*link)->next) {
      if ((*link)->handle != reinterpret_cast<ExclusiveHandle*>(value)) continue;
      found = *link;
      if (take) *link = found->next;
      break;
    }
  }
  if (!found) return nullptr;
  ExclusiveHandle* handle = found->handle;
  if (take) FreeMem(found);
  return handle;
}

// The printer name in UTF-16; false when it does not convert or does not fit with its terminator.
bool WidePrinterName(const char* name, WCHAR* wide) {
  // An empty name would open the print server, not a printer.
  if (!name || !name[0]) return false;
  // A name that does not convert whole would name another printer, or none.
  return MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED | MB_ERR_INVALID_CHARS, name, -1, wide, kExcNameChars) >
         0;
}

// A null context is accepted because a handle can be left without one when acquiring fails.
void ReleaseContext(PrinterContext* context) {
  if (!context) return;
  ReleasePrinterContext(context);
  FlushContextCache(1);
}

// Everything the handle holds, then the block.
void FreeHandleBlock(ExclusiveHandle* handle) {
  // Also runs on a handle that was only partly built, so each step must cope with members not yet
  // set. Passing 0 keeps the reset from acquiring a new context, and the printer is closed last
  // because the context was acquired with it.
  resetExclusiveHandle(handle, 0);
  FreeMem(handle->recordFlags);
  FreeMem(handle->recordValues);
  ReleaseContext(handle->context);
  if (handle->printer) ClosePrinter(handle->printer);
  FreeMem(handle);
}

// built is the result of the builder call in the caller's argument, so the list is already filled
// when this body runs. The list is freed on success, on failure and when the buffer is too small.
int TakeList(TextBuffer* list, int built, int32_t bufferSize, char* buffer, int32_t* needed) {
  int answer = built == 0 ? CopyAnswer(list->data, list->length, bufferSize, buffer, needed) : -1;
  FreeTextBuffer(list);
  return answer;
}

}  // namespace

HANDLE OpenExcPrinter(const char* printerName) {
  WCHAR wide[kExcNameChars];
  HANDLE printer = nullptr;
  if (!WidePrinterName(printerName, wide) || !OpenPrinterW(wide, &printer, nullptr)) return nullptr;
  return printer;
}

ExclusiveHandle* LiveExclusiveHandle(HKOLTEXC value) { return FindLiveHandle(value, false); }

int LiveExclusiveHandleCount() {
  std::lock_guard guard(gLiveHandleLock);
  int count = 0;
  for (LiveHandleNode* node = gLiveHandles; node; node = node->next) ++count;
  return count;
}

int CopyAnswer(const void* answer, int32_t length, int32_t bufferSize, void* buffer, int32_t* needed) {
  // Set before any return, so a first call without a buffer learns the size. For an answer of 10
  // bytes it gets needed 10 and result 1; a second call with 10 bytes gets the copy and 0.
  if (needed) *needed = length;
  if (length <= 0) return 0;
  if (!buffer || bufferSize < length) return 1;
  std::memcpy(buffer, answer, static_cast<size_t>(length));
  return 0;
}

int createExclusiveContext(ExclusiveHandle* handle, int acquireNow) {
  // The old context goes first and the member is cleared, so after a failed acquisition the handle
  // holds null and not a released context.
  if (handle->context) {
    ReleaseContext(handle->context);
    handle->context = nullptr;
  }
  PrinterContext* context = AcquirePrinterContext(handle->printer, handle->printer, nullptr, kModeExcApi);
  if (!context) return -1;
  handle->context = context;
  RefreshBidiState(context, acquireNow);
  WCHAR code[kUserCodeChars + 1] = {};
  // Without a stored code the setting keeps what the new context gave it. Both buffers start
  // zeroed and have room for 8 characters and a terminator.
  if (QueryJobCredentialValue(handle->printer, kUserCodeValue, kUserCodeKind, code, sizeof(code)) != 0) {
    char ansi[kUserCodeChars + 1] = {};
    WideToAnsi(ansi, code, kUserCodeChars);
    WriteItemValue(context, FindItemById(context, kSetting_rdmUserCode), reinterpret_cast<INT_PTR>(ansi));
  }
  return 0;
}

int resetExclusiveHandle(ExclusiveHandle* handle, int recreate) {
  // The arrays may still be null when opening a handle failed early. Flags take one byte per
  // record and values four, so 744 and 2976 bytes are cleared.
  if (handle->recordFlags) std::memset(handle->recordFlags, 0, kExcRecordCount);
  if (handle->recordValues) std::memset(handle->recordValues, 0, kExcRecordCount * sizeof(int32_t));
  clearCommandChange(handle);
  FreeCommandBase(handle);
  return recreate ? createExclusiveContext(handle, 0) : 0;
}

// Builds the handle step by step; the first failure skips the rest and frees what exists. This
// relies on AllocMem returning zeroed memory, since members not yet reached are tested for null.
HKOLTEXC ExcApiGetExclusive(const char* printerName) {
  auto* handle = static_cast<ExclusiveHandle*>(AllocMem(sizeof(ExclusiveHandle)));
  if (!handle) return nullptr;
  handle->printer = OpenExcPrinter(printerName);
  // Only opening asks for a fresh bidi acquisition; later resets pass 0 and use the stored
  // results.
  bool ok = handle->printer && createExclusiveContext(handle, 1) == 0;
  if (ok) {
    handle->recordCount = kExcRecordCount;
    handle->recordFlags = static_cast<BYTE*>(AllocMem(kExcRecordCount));
    handle->recordValues = static_cast<int32_t*>(AllocMem(kExcRecordCount * sizeof(int32_t)));
    // Joining the live list comes last, so no other export can find a handle whose records are
    // missing.
    ok = handle->recordFlags && handle->recordValues && AddLiveHandle(handle);
  }
  if (!ok) {
    FreeHandleBlock(handle);
    return nullptr;
  }
  return reinterpret_cast<HKOLTEXC>(handle);
}

void ExcApiFreeExclusive(HKOLTEXC value) {
  // Taken out of the list before it is freed, so later calls with this value see no live handle
  // and a second free does nothing.
  ExclusiveHandle* handle = FindLiveHandle(value, true);
  if (handle) FreeHandleBlock(handle);
}

int32_t ExcApiSetCommandBase(HKOLTEXC value, const char* commandText, int32_t* changeLength) {
  ExclusiveHandle* handle = LiveExclusiveHandle(value);
  if (!handle) return -1;
  if (changeLength) *changeLength = 0;
  // A new context is acquired too, so settings changed by an earlier base do not reach the new
  // one.
  if (resetExclusiveHandle(handle, 1) != 0) return -1;
  int answer = LoadCommandBase(handle, commandText);
  // Loading may have left records and settings behind, so the handle is emptied again.
  // changeLength stays 0 from above.
  if (answer == -2) {
    resetExclusiveHandle(handle, 1);
    return -2;
  }
  if (changeLength) *changeLength = handle->changeLength;
  return answer;
}

int32_t ExcApiGetCommandBase(HKOLTEXC value, int32_t bufferSize, char* buffer, int32_t* needed) {
  ExclusiveHandle* handle = LiveExclusiveHandle(value);
  if (!handle) return -1;
  // Unlike the change list, the base stays stored and can be fetched again.
  return CopyAnswer(handle->baseText, handle->baseLength, bufferSize, buffer, needed);
}

int32_t ExcApiUpdateCommand(HKOLTEXC value, const char* commandLine, int32_t* changeLength) {
  ExclusiveHandle* handle = LiveExclusiveHandle(value);
  if (!handle) return -1;
  // A null line is no update: it answers 0 and leaves changeLength untouched.
  if (!commandLine) return 0;
  if (changeLength) *changeLength = 0;
  int answer = ApplyCommandUpdate(handle, commandLine);
  // Read from the handle whatever the answer is; it counts the terminator.
  if (changeLength) *changeLength = handle->changeLength;
  return answer;
}

int32_t ExcApiGetCommandChange(HKOLTEXC value, int32_t bufferSize, char* buffer, int32_t* needed) {
  ExclusiveHandle* handle = LiveExclusiveHandle(value);
  if (!handle) return -1;
  int answer = CopyAnswer(handle->changeText, handle->changeLength, bufferSize, buffer, needed);
  // A list is read once.
  if (answer == 0) clearCommandChange(handle);
  return answer;
}

int32_t ExcApiGetCommandValue(HKOLTEXC value, const char* commandName, int32_t settableOnly,
                              int32_t bufferSize, char* buffer, int32_t* needed) {
  ExclusiveHandle* handle = LiveExclusiveHandle(value);
  if (!handle) return -1;
  if (needed) *needed = 0;
  const PjlCommandRow* row = FindPjlCommand(handle, commandName, kPjlJobCommand);
  // An unknown command, or one that cannot be set now, answers 0 with needed 0, just like an empty
  // list.
  if (!row || (settableOnly && !IsPjlCommandSettable(handle, row))) return 0;
  TextBuffer list{};
  if (InitTextBuffer(&list) != 0) return -1;
  return TakeList(&list, BuildCommandValueList(&list, handle, row, commandName, settableOnly), bufferSize,
                  buffer, needed);
}

int32_t ExcApiGetPrinterOption(HKOLTEXC value, const char* commandName, int32_t bufferSize, char* buffer,
                               int32_t* needed) {
  ExclusiveHandle* handle = LiveExclusiveHandle(value);
  if (!handle) return -1;
  if (needed) *needed = 0;
  const PjlCommandRow* row = FindPjlCommand(handle, commandName, kPjlOptionList);
  if (!row) return 0;
  TextBuffer list{};
  if (InitTextBuffer(&list) != 0) return -1;
  return TakeList(&list, BuildPrinterOptionList(&list, handle, row, commandName), bufferSize, buffer, needed);
}

int32_t ExcApiGetPrinterValue(HKOLTEXC value, const char* commandName, int32_t bufferSize, char* buffer,
                              int32_t* needed) {
  ExclusiveHandle* handle = LiveExclusiveHandle(value);
  if (!handle) return -1;
  if (needed) *needed = 0;
  const PjlCommandRow* row = FindPjlCommand(handle, commandName, kPjlPrinterValue);
  if (!row) return 0;
  // Without a buffer the capacity counts as 0, whatever size the caller passed, so nothing is
  // written through the null pointer.
  return GetPrinterValueText(handle->context, row, buffer ? bufferSize : 0, buffer, needed);
}

int32_t ExcApiGetWaterMarkList(HKOLTEXC value, int32_t kind, int32_t bufferSize, char* buffer,
                               int32_t* needed) {
  ExclusiveHandle* handle = LiveExclusiveHandle(value);
  // The context is tested as well, since a reset that could not acquire one leaves the handle live
  // without it.
  if (!handle || !handle->context) return -1;
  TextBuffer list{};
  if (InitTextBuffer(&list) != 0) return -1;
  return TakeList(&list, BuildWatermarkList(&list, handle->context, kind), bufferSize, buffer, needed);
}

int32_t ExcApiGetIniFileName(const char* printerName, int32_t bufferSize, char* buffer, int32_t* needed) {
  HANDLE printer = OpenExcPrinter(printerName);
  if (!printer) return -1;
  WCHAR path[kUserIniPathChars] = {};
  char ansi[kUserIniPathChars] = {};
  int kind = IsTerminalServicesCached(printer) ? 1 : 0;
  bool ok = ExcIniFilePath(path, nullptr, kind, printer) &&
            WideCharToMultiByte(CP_ACP, 0, path, -1, ansi, kUserIniPathChars, nullptr, nullptr) > 0;
  // Closed before ok is looked at, so both outcomes release the printer.
  ClosePrinter(printer);
  if (!ok) return -1;
  auto length = static_cast<int32_t>(std::strlen(ansi));
  // A path of 40 bytes needs 41 with its terminator; an empty path is passed as length 0, the
  // empty answer.
  return CopyAnswer(ansi, length ? length + 1 : 0, bufferSize, buffer, needed);
}
