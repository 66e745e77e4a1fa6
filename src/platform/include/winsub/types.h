// Windows base types as the system's code expects them on a 64-bit build.
// LONG and DWORD are 32 bits and WCHAR is UTF-16 whatever the host's long and wchar_t are.
// Valid C11 too, for C programs that load the deliverables as applications do.
#pragma once
#ifdef __cplusplus
#include <cstddef>
#include <cstdint>
#define WINSUB_EXTERN_C extern "C"
#else
#include <assert.h>
#include <stddef.h>
#include <stdint.h>
#define WINSUB_EXTERN_C extern
#endif

#define WINAPI
#define CALLBACK
#define WINSUB_API WINSUB_EXTERN_C __attribute__((visibility("default")))
// winsub's own C++ helpers (in namespace winsub): exported with C++ names, so that they
// cannot collide with a C name of the system's code.
#define WINSUB_CXX_API __attribute__((visibility("default")))

typedef int32_t BOOL;
typedef uint8_t BYTE;
typedef uint8_t BOOLEAN;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef int32_t INT;
typedef uint32_t UINT;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef uint64_t DWORDLONG;
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef uintptr_t DWORD_PTR;
typedef size_t SIZE_T;
typedef char CHAR;
#ifdef __cplusplus
typedef char16_t WCHAR;
#else
typedef uint_least16_t WCHAR;  // what C11's char16_t is
#endif
typedef void VOID;
typedef void* PVOID;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef BYTE* LPBYTE;
typedef DWORD* LPDWORD;
typedef LONG* PLONG;
typedef CHAR* LPSTR;
typedef const CHAR* LPCSTR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef WORD LANGID;
typedef DWORD LCID;
typedef DWORD LCTYPE;

// Handles are distinct pointer types so that the compiler catches a mix-up.
#define WINSUB_DECLARE_HANDLE(name) \
  struct name##__ {                 \
    int unused;                     \
  };                                \
  typedef struct name##__* name
typedef void* HANDLE;
typedef HANDLE* PHANDLE;
WINSUB_DECLARE_HANDLE(HINSTANCE);
typedef HINSTANCE HMODULE;
WINSUB_DECLARE_HANDLE(HKEY);
typedef HKEY* PHKEY;
WINSUB_DECLARE_HANDLE(HWND);
WINSUB_DECLARE_HANDLE(HRSRC);
typedef HANDLE HGLOBAL;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

#define MAX_PATH 260
#ifdef __cplusplus
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)))
#else
#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR)-1)
#endif

typedef struct _FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
} FILETIME, *PFILETIME, *LPFILETIME;

typedef struct _SYSTEMTIME {
  WORD wYear, wMonth, wDayOfWeek, wDay, wHour, wMinute, wSecond, wMilliseconds;
} SYSTEMTIME, *LPSYSTEMTIME;

static_assert(sizeof(LONG) == 4 && sizeof(DWORD) == 4 && sizeof(WCHAR) == 2, "base type sizes");
static_assert(sizeof(FILETIME) == 8, "FILETIME size");
