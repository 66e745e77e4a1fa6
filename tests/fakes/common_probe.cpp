// Links the common library the way a deliverable does and shows its process-wide state:
// the module handle kept at attach and the description-image list.
#include "context/library_state.h"
#include "description/image_cache.h"
#include "foundation/alloc.h"
#include "kolt/export.h"
#include "winsub/modules.h"

KOLT_EXPORT BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) LibraryProcessAttach(module, nullptr);
  if (reason == DLL_PROCESS_DETACH) LibraryProcessDetach();
  return TRUE;
}

KOLT_EXPORT HINSTANCE ProbeLibraryModuleHandle() { return LibraryModuleHandle(); }

// Caches a stand-in image under path; the copy's detach frees it.
KOLT_EXPORT int ProbeCacheImage(LPCWSTR path) {
  void* image = AllocMem(64);
  if (AddCachedImage(static_cast<DescImage*>(image), path)) return 1;
  FreeMem(image);
  return 0;
}

KOLT_EXPORT int ProbeCachedImageCount() { return CachedImageCount(); }
