// The interface DLL's variant of the common library's context operations.
#pragma once
#include "winsub/windows.h"

struct LibraryVariant;

// While set, every new context builds its per-user paths in the data folder (the DEVMODE
// conversion worker, the printer-initialize and add-connection events, first-use set-up).
void SetUserPathsInDataFolder(BOOL on);
const LibraryVariant* InterfaceLibraryVariant();
