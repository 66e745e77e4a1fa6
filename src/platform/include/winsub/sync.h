// Critical sections (recursive, spin count ignored) and named mutexes. A named mutex is
// owned by one thread at a time with a recursion count inside the process, and by one
// process at a time through flock on a lock file in the root's ipc/ folder; when an owner
// dies holding it, the next waiter gets WAIT_ABANDONED.
#pragma once
#include "winsub/handles.h"
#include "winsub/types.h"

#define ERROR_INVALID_FLAGS 1004L

// The Windows layout (40 bytes); winsub keeps its lock behind DebugInfo.
typedef struct _RTL_CRITICAL_SECTION {
  void* DebugInfo;
  LONG LockCount;
  LONG RecursionCount;
  HANDLE OwningThread;
  HANDLE LockSemaphore;
  ULONG_PTR SpinCount;
} RTL_CRITICAL_SECTION, CRITICAL_SECTION, *LPCRITICAL_SECTION;
static_assert(sizeof(CRITICAL_SECTION) == 40);

WINSUB_API void InitializeCriticalSection(LPCRITICAL_SECTION section);
// FALSE with error 8 when the initialisation fails (see winsub/faults.h).
WINSUB_API BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD spinCount);
WINSUB_API void EnterCriticalSection(LPCRITICAL_SECTION section);
WINSUB_API BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section);
WINSUB_API void LeaveCriticalSection(LPCRITICAL_SECTION section);
WINSUB_API void DeleteCriticalSection(LPCRITICAL_SECTION section);

#define SYNCHRONIZE 0x00100000u
#define MUTEX_ALL_ACCESS 0x001F0001u
#define MUTEX_MODIFY_STATE 0x0001u

// Any security attributes are accepted (every account may open every object here). An
// existing mutex is opened, with error 183. Names are case-sensitive, as on Windows.
WINSUB_API HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES security, BOOL initialOwner, LPCWSTR name);
// Null with error 2 when no process holds a mutex of that name open.
WINSUB_API HANDLE OpenMutexW(DWORD access, BOOL inheritHandle, LPCWSTR name);
// FALSE with error 288 when the calling thread does not own the mutex.
WINSUB_API BOOL ReleaseMutex(HANDLE mutex);

WINSUB_API DWORD GetCurrentThreadId(void);
WINSUB_API DWORD GetCurrentProcessId(void);
