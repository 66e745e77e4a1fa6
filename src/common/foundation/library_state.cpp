#include "foundation/library_state.h"

namespace {
// Constant-initialised: deliverables have no global constructors.
HINSTANCE gModule = nullptr;
}  // namespace

void LibraryProcessAttach(HINSTANCE module) { gModule = module; }
void LibraryProcessDetach() { gModule = nullptr; }
HINSTANCE LibraryModuleHandle() { return gModule; }
