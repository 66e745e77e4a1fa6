// Links the common library the way a deliverable does and shows its module handle,
// which lives in a common-library global.
#include "foundation/library_state.h"
#include "kolt/export.h"
#include "winsub/modules.h"

KOLT_EXPORT BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) LibraryProcessAttach(module, nullptr);
  if (reason == DLL_PROCESS_DETACH) LibraryProcessDetach();
  return TRUE;
}

KOLT_EXPORT HINSTANCE ProbeLibraryModuleHandle() { return LibraryModuleHandle(); }
