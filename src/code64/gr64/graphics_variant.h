// The graphics DLL's variant of the common library's context operations, registered by its
// DllMain and used by the host when it plays a process that has loaded this DLL.
#pragma once

struct LibraryVariant;

const LibraryVariant* GraphicsLibraryVariant();
