// winsub-internal: pipe ends for ReadFile, WriteFile and a child's standard streams.
#pragma once
#include "winsub/types.h"

namespace winsub::internal {
// The host descriptor behind a pipe end, or -1 when handle is no pipe end.
int PipeDescriptor(HANDLE handle);
// ReadFile and WriteFile on a pipe end; false when handle is no pipe end (*result then untouched).
bool ReadPipe(HANDLE handle, void* buffer, DWORD bytesToRead, DWORD* bytesRead, BOOL* result);
bool WritePipe(HANDLE handle, const void* buffer, DWORD bytesToWrite, DWORD* bytesWritten, BOOL* result);
}  // namespace winsub::internal
