// The calling contract of the user-code provider DLL that a machine may name in its registry
// (HKEY_LOCAL_MACHINE "Software\MELVO\qevucode\Providers", REG_SZ "ProviderDLL"): three ANSI
// exports, each answering 0 for success. The DLL lies outside the system; the interface DLL
// and the test fake share these records.
#pragma once
#include "winsub/types.h"

inline constexpr WCHAR kUserCodeProviderKey[] = u"Software\\MELVO\\qevucode\\Providers";
inline constexpr WCHAR kUserCodeProviderValue[] = u"ProviderDLL";
inline constexpr char kUserCodeOpenExport[] = "ZUCOpenUCDataA";
inline constexpr char kUserCodeGetExport[] = "ZUCGetClientUserCodeA";
inline constexpr char kUserCodeCloseExport[] = "ZUCCloseUCDataA";

// The code buffer the provider fills, in bytes; its length argument is this on entry.
constexpr DWORD kUserCodeProviderBytes = 32;
// The provider's answer when it holds no code for the client.
constexpr DWORD kUserCodeProviderNoCode = 232;

// (0, 1, 0, out handle).
using UserCodeOpenData = DWORD (*)(DWORD reserved, DWORD mode, void* reserved2, HANDLE* handle);
// (handle, 0, 0, 0, buffer, in/out length in bytes).
using UserCodeGetClientCode = DWORD (*)(HANDLE handle, DWORD reserved1, DWORD reserved2, DWORD reserved3,
                                        char* buffer, DWORD* length);
// (handle, 0).
using UserCodeCloseData = DWORD (*)(HANDLE handle, DWORD reserved);
