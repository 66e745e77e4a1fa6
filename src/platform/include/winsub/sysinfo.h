// System facts, all machine settings: the OS version ("os.major", "os.minor", "os.build",
// "os.csd", "os.sp.major", "os.sp.minor", "os.suite", "os.product"), the Windows and system
// folders, and a Windows-style environment derived from the machine ("user.name",
// "machine.name", and "env.NAME" settings that add or replace variables).
#pragma once
#include "winsub/types.h"

#define VER_PLATFORM_WIN32s 0u
#define VER_PLATFORM_WIN32_WINDOWS 1u
#define VER_PLATFORM_WIN32_NT 2u

#define VER_MINORVERSION 0x0000001u
#define VER_MAJORVERSION 0x0000002u
#define VER_BUILDNUMBER 0x0000004u
#define VER_PLATFORMID 0x0000008u
#define VER_SERVICEPACKMINOR 0x0000010u
#define VER_SERVICEPACKMAJOR 0x0000020u
#define VER_SUITENAME 0x0000040u
#define VER_PRODUCT_TYPE 0x0000080u

#define VER_EQUAL 1
#define VER_GREATER 2
#define VER_GREATER_EQUAL 3
#define VER_LESS 4
#define VER_LESS_EQUAL 5
#define VER_AND 6
#define VER_OR 7

#define VER_SUITE_SMALLBUSINESS 0x0001u
#define VER_SUITE_ENTERPRISE 0x0002u
#define VER_SUITE_TERMINAL 0x0010u
#define VER_SUITE_SINGLEUSERTS 0x0100u
#define VER_NT_WORKSTATION 1
#define VER_NT_DOMAIN_CONTROLLER 2
#define VER_NT_SERVER 3

typedef struct _OSVERSIONINFOW {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  WCHAR szCSDVersion[128];
} OSVERSIONINFOW, *POSVERSIONINFOW, *LPOSVERSIONINFOW;
typedef struct _OSVERSIONINFOEXW {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  WCHAR szCSDVersion[128];
  WORD wServicePackMajor;
  WORD wServicePackMinor;
  WORD wSuiteMask;
  BYTE wProductType;
  BYTE wReserved;
} OSVERSIONINFOEXW, *POSVERSIONINFOEXW, *LPOSVERSIONINFOEXW;
static_assert(sizeof(OSVERSIONINFOW) == 276 && sizeof(OSVERSIONINFOEXW) == 284);

// The size field must be 276 or 284 (the EX form); otherwise FALSE with error 122.
WINSUB_API BOOL GetVersionExW(LPOSVERSIONINFOW info);
// FALSE with error 1150 when the machine does not meet the conditions.
WINSUB_API BOOL VerifyVersionInfoW(LPOSVERSIONINFOEXW info, DWORD typeMask, DWORDLONG conditionMask);
WINSUB_API ULONGLONG VerSetConditionMask(ULONGLONG conditionMask, DWORD typeMask, BYTE condition);

// Length without the terminator when it fits; else the size needed with it.
WINSUB_API UINT GetSystemDirectoryW(LPWSTR buffer, UINT size);
WINSUB_API UINT GetWindowsDirectoryW(LPWSTR buffer, UINT size);
// The shared Windows directory; one machine has one, so the same as GetWindowsDirectoryW.
WINSUB_API UINT GetSystemWindowsDirectoryW(LPWSTR buffer, UINT size);

// Length without the terminator when it fits; else the size needed with it; 0 with error
// 203 for an unknown variable. Names are compared without regard to case.
WINSUB_API DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size);
// A null value removes the variable. The change belongs to this process.
WINSUB_API BOOL SetEnvironmentVariableW(LPCWSTR name, LPCWSTR value);
// %NAME% is replaced by the variable; unknown names stay as they are. The answer is the
// size needed with the terminator; the output is written only when it fits.
WINSUB_API DWORD ExpandEnvironmentStringsW(LPCWSTR source, LPWSTR output, DWORD size);
