#include "context/library_state.h"

#include "context/context_cache.h"
#include "context/printer_context.h"
#include "description/image_cache.h"
#include "foundation/library_variant.h"
#include "foundation/locks.h"

namespace {
// Constant-initialised: deliverables have no global constructors.
HINSTANCE gModule = nullptr;
}  // namespace

void LibraryProcessAttach(HINSTANCE module, const LibraryVariant* variant) {
  gModule = module;
  RegisterLibraryVariant(variant);
  GetTemplateContext();  // filled before any thread of the process creates a context
  ResetContextCache();
  InitLibraryLocks();
}

void LibraryProcessDetach() {
  // Contexts never free their image, so the images may go first; the cached contexts then
  // need the critical sections, which go last.
  FreeImageCache();
  FlushContextCache(1);
  TermLibraryLocks();
  RegisterLibraryVariant(nullptr);
  gModule = nullptr;
}

HINSTANCE LibraryModuleHandle() { return gModule; }
