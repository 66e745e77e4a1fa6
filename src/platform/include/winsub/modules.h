// Modules: outside DLLs are shared objects installed in the virtual drive under their
// Windows names; LoadLibraryW runs DllMain attach once, the last FreeLibrary detach.
#pragma once
#include "winsub/types.h"

#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3

#define LOAD_LIBRARY_AS_DATAFILE 0x00000002u
#define LOAD_WITH_ALTERED_SEARCH_PATH 0x00000008u
#define LOAD_LIBRARY_AS_IMAGE_RESOURCE 0x00000020u

typedef INT_PTR(WINAPI* FARPROC)();
typedef BOOL(WINAPI* DllMainProc)(HINSTANCE module, DWORD reason, LPVOID reserved);
// The entry point a module may define; the loader finds it by name, so it is exported.
WINSUB_EXTERN_C __attribute__((visibility("default"))) BOOL WINAPI DllMain(HINSTANCE module, DWORD reason,
                                                                           LPVOID reserved);

WINSUB_API HMODULE LoadLibraryW(LPCWSTR fileName);
// The name in the active ANSI code page.
WINSUB_API HMODULE LoadLibraryA(LPCSTR fileName);
WINSUB_API HMODULE LoadLibraryExW(LPCWSTR fileName, HANDLE reserved, DWORD flags);
WINSUB_API FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
WINSUB_API BOOL FreeLibrary(HMODULE module);
WINSUB_API DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);

#ifdef __cplusplus
namespace winsub {
// Cast an export to its real function type (FARPROC is only a carrier).
template <class F>
F ProcAs(FARPROC proc) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(proc));
}
}  // namespace winsub
#endif
