#include "foundation/library_state.h"

#include "foundation/locks.h"

namespace {
// Constant-initialised: deliverables have no global constructors.
HINSTANCE gModule = nullptr;
}  // namespace

void LibraryProcessAttach(HINSTANCE module) {
  gModule = module;
  InitLibraryLocks();
}

void LibraryProcessDetach() {
  // The image cache and the cached contexts go first, once they exist; the locks last.
  TermLibraryLocks();
  gModule = nullptr;
}

HINSTANCE LibraryModuleHandle() { return gModule; }
