// The shell's special folders under Windows names: only the documents folder of the calling
// identity's profile, made when missing.
#pragma once
#include "winsub/user.h"

#define CSIDL_PERSONAL 0x0005
#define CSIDL_FLAG_CREATE 0x8000
#define SHGFP_TYPE_CURRENT 0

// path receives at least MAX_PATH (260) characters. S_OK for CSIDL_PERSONAL (the flag
// CSIDL_FLAG_CREATE allowed), E_INVALIDARG for any other folder or a null path.
WINSUB_API HRESULT SHGetFolderPathW(HWND owner, int folder, HANDLE token, DWORD flags, LPWSTR path);
