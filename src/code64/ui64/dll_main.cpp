#include "context/library_state.h"
#include "kolt/export.h"
#include "ui64/entry/context_variant.h"
#include "winsub/modules.h"

KOLT_EXPORT BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) LibraryProcessAttach(module, InterfaceLibraryVariant());
  if (reason == DLL_PROCESS_DETACH) LibraryProcessDetach();
  return TRUE;
}
