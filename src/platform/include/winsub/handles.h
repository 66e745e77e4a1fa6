// Kernel-object handles: one table for files, mappings, searches and mutexes.
#pragma once
#include "winsub/types.h"

#define INFINITE 0xFFFFFFFFu
#define WAIT_OBJECT_0 0x00000000u
#define WAIT_ABANDONED 0x00000080u
#define WAIT_TIMEOUT 0x00000102u
#define WAIT_FAILED 0xFFFFFFFFu

typedef struct _SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *PSECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;
static_assert(sizeof(SECURITY_ATTRIBUTES) == 24);

WINSUB_API BOOL CloseHandle(HANDLE handle);
// Waits for a waitable object (a mutex). WAIT_FAILED with error 6 for any other handle.
WINSUB_API DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
