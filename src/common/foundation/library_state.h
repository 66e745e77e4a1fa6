// Process-wide state of one copy of the common library. Each deliverable links its own
// copy, so each has its own state even when several are loaded in one process.
#pragma once
#include "winsub/types.h"

void LibraryProcessAttach(HINSTANCE module);
void LibraryProcessDetach();
// Module handle kept at attach (null before attach or after detach).
HINSTANCE LibraryModuleHandle();
