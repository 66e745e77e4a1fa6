/* The base types and the module loader's declarations as a C program sees them. */
#include "winsub/modules.h"
#include "winsub/types.h"

int WinsubCHeaderFacts(void);

int WinsubCHeaderFacts(void) {
  HMODULE (*load)(LPCWSTR) = LoadLibraryW;
  FARPROC (*find)(HMODULE, LPCSTR) = GetProcAddress;
  HANDLE invalid = INVALID_HANDLE_VALUE;
  _Static_assert(sizeof(WCHAR) == 2 && sizeof(DWORD) == 4 && sizeof(LONG) == 4, "base type sizes");
  _Static_assert(sizeof(FILETIME) == 8 && sizeof(SYSTEMTIME) == 16, "record sizes");
  return (load != 0) + (find != 0) + ((LONG_PTR)invalid == -1) + (DLL_PROCESS_ATTACH == 1) + (MAX_PATH == 260);
}
