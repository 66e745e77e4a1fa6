#include "context/library_state.h"
#include "kolt/export.h"
#include "winsub/modules.h"

// The settings API uses the common behaviour of every context operation.
KOLT_EXPORT BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) LibraryProcessAttach(module, nullptr);
  if (reason == DLL_PROCESS_DETACH) LibraryProcessDetach();
  return TRUE;
}
