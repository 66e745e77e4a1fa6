// What the commands that load a DLL of a printer's driver directory share, as an application
// would load it: the directory, exports by name, and texts in the active ANSI code page.
#pragma once
#include <string>

#include "winsub/modules.h"

// The printer's driver directory with its final backslash, from its driver file's path; false
// when the printer or its driver is unknown.
bool PrinterDriverDirectory(const std::u16string& printer, std::u16string* directory);

// A DLL loaded as an application loads it, and the Windows path it was loaded from.
struct DriverLibrary {
  HMODULE module = nullptr;
  std::u16string path;
};

// Why a driver DLL is not loaded: the printer or its driver is unknown, or the file does not load.
enum DriverLoadFault { kDriverLibraryLoaded = 0, kNoPrinterDriver, kDriverLibraryNotLoaded };

// Loads fileName (e.g. u"KOLTEXC.DLL") from the printer's driver directory with LoadLibraryW.
// The path is kept even when the file does not load; the caller frees a loaded module.
DriverLoadFault LoadDriverLibrary(const std::u16string& printer, const char16_t* fileName,
                                  DriverLibrary* library);

// The DLL at that Windows path (a DLL the user names in place of the printer's).
DriverLoadFault LoadLibraryAt(const std::u16string& path, DriverLibrary* library);

// The export of that name into slot; when it is missing and missing is given, the first
// missing name is kept there.
template <typename F>
bool ResolveExport(HMODULE module, const char* name, F* slot, std::string* missing = nullptr) {
  *slot = winsub::ProcAs<F>(GetProcAddress(module, name));
  if (!*slot && missing && missing->empty()) *missing = name;
  return *slot != nullptr;
}

// UTF-8 text in the active ANSI code page, as the APIs take names; empty when it does not convert.
std::string AnsiOfUtf8(const std::string& utf8);
