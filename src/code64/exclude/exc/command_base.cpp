// The steps of a new command base and of an update on the handle: lines applied and recorded,
// the base stored, and the changes computed; the pending change list and the stored base.
#include <cstring>

#include "exc/command_engine.h"
#include "exc/command_queries.h"
#include "foundation/alloc.h"

// Each pass reads one line into name and value and moves offset past it, so the loop ends only at
// the end of the text or at a line that does not parse. A line whose command has no row is skipped
// without an error.
int ApplyCommandBaseLines(ExclusiveHandle* handle, const char* text) {
  if (!handle || !text) return -1;
  char name[kPjlTokenBytes];
  char value[kPjlTokenBytes];
  int offset = 0;
  for (;;) {
    int used = ParseSetLine(text + offset, name, value);
    if (used < 0) return -1;
    if (used == 0) return 0;
    const PjlCommandRow* row = FindPjlCommand(handle, name, kPjlJobCommand | kPjlOptionList);
    if (row) ApplyPjlCommand(handle, row, name, value, 0);
    offset += used;
  }
}

int StoreCommandBase(ExclusiveHandle* handle, const char* text) {
  if (!handle || !text) return -1;
  size_t bytes = std::strlen(text) + 1;
  // baseLength is an int32_t that counts the terminator, so "abc" is stored with length 4.
  if (bytes > INT32_MAX) return -1;
  auto* copy = static_cast<char*>(AllocMem(static_cast<DWORD>(bytes)));
  if (!copy) return -1;
  std::memcpy(copy, text, bytes);
  // The old base goes only once the copy exists: a failed allocation leaves it in place, and text
  // may even point into it.
  FreeCommandBase(handle);
  handle->baseText = copy;
  handle->baseLength = static_cast<int32_t>(bytes);
  return 0;
}

void FreeCommandBase(ExclusiveHandle* handle) {
  if (!handle) return;
  FreeMem(handle->baseText);
  handle->baseText = nullptr;
  handle->baseLength = 0;
}

void clearCommandChange(ExclusiveHandle* handle) {
  if (!handle) return;
  FreeMem(handle->changeText);
  handle->changeText = nullptr;
  handle->changeLength = 0;
}

int LoadCommandBase(ExclusiveHandle* handle, const char* text) {
  if (!handle) return -1;
  if (!text) return -2;
  // The lines come first because the required-command check reads the records they fill; a syntax
  // error is therefore reported before a missing command.
  if (ApplyCommandBaseLines(handle, text) != 0) return -1;
  if (HasRequiredCommands(handle) != 0 || text[0] == '\0') return -2;
  if (StoreCommandBase(handle, text) != 0) return -1;
  return ComputeCommandChanges(handle, nullptr, kApplyPlain);
}

int ApplyCommandUpdate(ExclusiveHandle* handle, const char* line) {
  if (!handle) return -1;
  if (!line) return 0;
  // Dropping the list before parsing means that a line which is refused or ignored also leaves no
  // earlier changes pending.
  clearCommandChange(handle);
  char name[kPjlTokenBytes];
  char value[kPjlTokenBytes];
  if (ParseSetLine(line, name, value) < 0) return -1;
  // Only job commands are looked up here, while a base may also carry option-list commands.
  const PjlCommandRow* row = FindPjlCommand(handle, name, kPjlJobCommand);
  if (!row || !IsPjlCommandSettable(handle, row)) return 0;
  int kind = ApplyPjlCommand(handle, row, name, value, 1);
  return ComputeCommandChanges(handle, line, kind);
}
