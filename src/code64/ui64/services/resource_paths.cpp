// Stub until the resource paths' bodies: no second DLL, no help file name.
#include "ui64/services/resource_paths.h"

WCHAR* SecondResourceDllPath(PrinterContext*) { return nullptr; }
int HelpFileBaseName(WCHAR* dst, DWORD capacity, PrinterContext*) {
  if (dst && capacity) dst[0] = 0;
  return 0;
}
