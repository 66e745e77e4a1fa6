// Resources of data modules (per-language resource DLLs in our own container format,
// loaded by LoadLibraryW or LoadLibraryExW with LOAD_LIBRARY_AS_DATAFILE).
#pragma once
#include "winsub/types.h"

#ifndef MAKEINTRESOURCEW
#define MAKEINTRESOURCEW(i) (reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#endif
#ifndef IS_INTRESOURCE
#define IS_INTRESOURCE(r) ((reinterpret_cast<ULONG_PTR>(r) >> 16) == 0)
#endif
#define RT_BITMAP MAKEINTRESOURCEW(2)
#define RT_ICON MAKEINTRESOURCEW(3)
#define RT_DIALOG MAKEINTRESOURCEW(5)
#define RT_STRING MAKEINTRESOURCEW(6)
#define RT_RCDATA MAKEINTRESOURCEW(10)

// A name or type is an id (MAKEINTRESOURCEW), "#123", or a text compared without regard to case.
WINSUB_API HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
WINSUB_API HGLOBAL LoadResource(HMODULE module, HRSRC resource);
WINSUB_API LPVOID LockResource(HGLOBAL data);
WINSUB_API DWORD SizeofResource(HMODULE module, HRSRC resource);
// Copies at most size - 1 characters and a terminator, answering the count; a missing or
// empty string answers 0 with an empty buffer. With size 0 the buffer receives a read-only
// pointer to the string (not terminated) and the answer is its length.
WINSUB_API int LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int size);
