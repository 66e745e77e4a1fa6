#include "context/library_state.h"
#include "kolt/export.h"
#include "ui64/entry/context_variant.h"
#include "ui64/texts/html_help.h"
#include "winsub/modules.h"

KOLT_EXPORT BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) LibraryProcessAttach(module, InterfaceLibraryVariant());
  if (reason == DLL_PROCESS_DETACH) {
    // The HTML Help control stays loaded for the process; it goes with the DLL.
    ReleaseHtmlHelp();
    LibraryProcessDetach();
  }
  return TRUE;
}
