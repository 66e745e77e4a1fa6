// Processes: a program installed in the machine's C: drive runs as a host process of the same
// machine root. Its process and thread handles are waitable; every start is kept in the
// machine's process log (winsub/process_log.h).
#pragma once
#include "winsub/handles.h"
#include "winsub/types.h"

#define STARTF_USESHOWWINDOW 0x00000001u
#define STARTF_USESTDHANDLES 0x00000100u
#define STILL_ACTIVE 259u

typedef struct _STARTUPINFOW {
  DWORD cb;
  LPWSTR lpReserved;
  LPWSTR lpDesktop;
  LPWSTR lpTitle;
  DWORD dwX;
  DWORD dwY;
  DWORD dwXSize;
  DWORD dwYSize;
  DWORD dwXCountChars;
  DWORD dwYCountChars;
  DWORD dwFillAttribute;
  DWORD dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  LPBYTE lpReserved2;
  HANDLE hStdInput;
  HANDLE hStdOutput;
  HANDLE hStdError;
} STARTUPINFOW, *LPSTARTUPINFOW;
static_assert(sizeof(STARTUPINFOW) == 104);
static_assert(offsetof(STARTUPINFOW, dwFlags) == 60 && offsetof(STARTUPINFOW, wShowWindow) == 64);

typedef struct _PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
} PROCESS_INFORMATION, *LPPROCESS_INFORMATION;
static_assert(sizeof(PROCESS_INFORMATION) == 24);

// Starts applicationName (a Windows path; the command line's first word when it is null) in
// currentDirectory (the caller's when null). The command line, when given, must be writable, as
// Windows may change it in place. Inheritance, creation flags and environments other than the
// default are not supported: the child gets this process's environment and the machine root.
// With STARTF_USESTDHANDLES, each of hStdInput, hStdOutput and hStdError that is a pipe end
// (winsub/pipes.h) becomes the child's stream; a null one leaves the stream this process's, any
// other handle fails with ERROR_INVALID_HANDLE.
// FALSE with ERROR_FILE_NOT_FOUND for a missing program, ERROR_BAD_EXE_FORMAT for a file that
// cannot be run, ERROR_INVALID_PARAMETER for a missing information block.
WINSUB_API BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine,
                               LPSECURITY_ATTRIBUTES processAttributes,
                               LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles,
                               DWORD creationFlags, LPVOID environment, LPCWSTR currentDirectory,
                               LPSTARTUPINFOW startupInfo, LPPROCESS_INFORMATION processInformation);
// STILL_ACTIVE while the process runs, else its exit code.
WINSUB_API BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode);
// What the starting process gave: the command line (empty for a process not started by
// CreateProcessW) and the window state (dwFlags, wShowWindow).
WINSUB_API LPWSTR GetCommandLineW(void);
WINSUB_API void GetStartupInfoW(LPSTARTUPINFOW startupInfo);
