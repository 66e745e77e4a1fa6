// What the commands that load a DLL of a printer's driver directory share, as an application
// would load it: the directory, exports by name, and texts in the active ANSI code page.
#pragma once
#include <string>

#include "winsub/modules.h"

// The printer's driver directory with its final backslash, from its driver file's path; false
// when the printer or its driver is unknown.
bool PrinterDriverDirectory(const std::u16string& printer, std::u16string* directory);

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
