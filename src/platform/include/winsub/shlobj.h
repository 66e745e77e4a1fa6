// The shell's special folders under Windows names: the documents folder and the
// LocalAppDataLow known folder of the calling identity's profile, made when missing.
#pragma once
#include "winsub/user.h"

#define CSIDL_PERSONAL 0x0005
#define CSIDL_FLAG_CREATE 0x8000
#define SHGFP_TYPE_CURRENT 0

// path receives at least MAX_PATH (260) characters. S_OK for CSIDL_PERSONAL (the flag
// CSIDL_FLAG_CREATE allowed), E_INVALIDARG for any other folder or a null path.
WINSUB_API HRESULT SHGetFolderPathW(HWND owner, int folder, HANDLE token, DWORD flags, LPWSTR path);

#ifndef WINSUB_GUID_DEFINED
#define WINSUB_GUID_DEFINED
typedef struct _GUID {
  DWORD Data1;
  WORD Data2;
  WORD Data3;
  BYTE Data4[8];
} GUID;
#endif
typedef GUID KNOWNFOLDERID;
#ifdef __cplusplus
typedef const KNOWNFOLDERID& REFKNOWNFOLDERID;
#else
typedef const KNOWNFOLDERID* REFKNOWNFOLDERID;
#endif

// The known folder {A520A1A4-1780-4FF6-BD18-167343C5AF16} (LocalAppDataLow) only: *path
// receives a CoTaskMemAlloc block to free with CoTaskMemFree (null on failure). Any other
// folder gives E_INVALIDARG. Also reached as the built-in "shell32.dll".
WINSUB_API HRESULT SHGetKnownFolderPath(REFKNOWNFOLDERID folder, DWORD flags, HANDLE token, LPWSTR* path);
