// Time. The clock is a machine setting shared by every process of a root: "clock.mode" is
// "real" (the host's clocks) or "manual", where the tick count ("clock.tick", milliseconds)
// and the wall time ("clock.time", Unix milliseconds) stand still until a test sets or
// advances them (winsub/host.h). Local time is UTC plus "clock.utc_offset" minutes.
#pragma once
#include "winsub/types.h"

// Milliseconds since start-up, wrapping at 2^32 as on Windows.
WINSUB_API DWORD GetTickCount(void);
WINSUB_API ULONGLONG GetTickCount64(void);
WINSUB_API void GetSystemTime(LPSYSTEMTIME time);
WINSUB_API void GetLocalTime(LPSYSTEMTIME time);
WINSUB_API void GetSystemTimeAsFileTime(LPFILETIME time);
WINSUB_API BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime);
WINSUB_API BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, LPFILETIME fileTime);
// Really sleeps, whatever the clock mode.
WINSUB_API void Sleep(DWORD milliseconds);
