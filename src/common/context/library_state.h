// Process-wide state of one copy of the common library. Each deliverable links its own
// copy, so each has its own state even when several are loaded in one process.
#pragma once
#include "winsub/types.h"

struct LibraryVariant;

// DllMain attach: the deliverable's variant hooks (null for the common behaviour), then
// the empty cache tables and the critical sections.
void LibraryProcessAttach(HINSTANCE module, const LibraryVariant* variant);
// DllMain detach: the image cache, then every cached context, then the locks.
void LibraryProcessDetach();
// Module handle kept at attach (null before attach or after detach).
HINSTANCE LibraryModuleHandle();
