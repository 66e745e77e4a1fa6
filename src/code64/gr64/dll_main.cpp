#include "context/library_state.h"
#include "context/library_variant.h"
#include "entry/graphics_dll.h"
#include "kolt/export.h"
#include "winsub/modules.h"

namespace {
// Graphics contexts read the static page table, keep the resource DLLs they loaded, and
// leave the per-user bidi results where they are.
constexpr LibraryVariant kGraphicsVariant = {.sharesStaticPages = 1,
                                             .keepsResourceModules = 1,
                                             .keepsBidiResults = 1,
                                             .settingsForm = kSettingsFormGr};
}  // namespace

KOLT_EXPORT BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    LibraryProcessAttach(module, &kGraphicsVariant);
    GraphicsProcessAttach(module);
  }
  if (reason == DLL_PROCESS_DETACH) {
    GraphicsProcessDetach();
    LibraryProcessDetach();
  }
  return TRUE;
}
