// Profile (INI) functions over real files in the active ANSI code page, with the Windows
// rules: case-insensitive names, surrounding quotes stripped from values, NUL-separated
// lists ended by a second NUL for a null section or key, truncation answers size - 1 for a
// value and size - 2 for a list, a null value deletes a key and a null key a section.
// There is no cache: every read reads the file, and every write replaces the file in one
// rename under a lock file, so another process sees it at once. A file name without a
// folder lies in the Windows directory.
#pragma once
#include "winsub/types.h"

WINSUB_API DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR output,
                                          DWORD size, LPCWSTR fileName);
WINSUB_API UINT GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR fileName);
WINSUB_API DWORD GetPrivateProfileSectionW(LPCWSTR section, LPWSTR output, DWORD size, LPCWSTR fileName);
WINSUB_API DWORD GetPrivateProfileSectionNamesW(LPWSTR output, DWORD size, LPCWSTR fileName);
// With a null section (and key and value) there is nothing to flush: it answers TRUE.
WINSUB_API BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR fileName);
// data: "key=value" lines, each ended by a NUL, the list by a second NUL; null deletes the section.
WINSUB_API BOOL WritePrivateProfileSectionW(LPCWSTR section, LPCWSTR data, LPCWSTR fileName);

WINSUB_API DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR output,
                                          DWORD size, LPCSTR fileName);
WINSUB_API UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);
WINSUB_API BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);
