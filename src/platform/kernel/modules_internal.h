// winsub-internal: a loaded data module's bytes, for the resource calls, and the built-in
// modules the loader offers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "winsub/types.h"

namespace winsub::internal {
// The container of a data module; false for a code module or a bad handle. The bytes stay
// valid until the module's last FreeLibrary.
bool ModuleData(HMODULE module, const uint8_t** data, size_t* size);

// Built-in modules stand for Windows system DLLs that the system loads by name. Each can
// be switched off with the machine setting "builtin.<name>" = 0 (the name as listed, in
// lower case), to test the path where the DLL is missing.
struct BuiltinExport {
  const char* name;
  void* proc;
};
struct BuiltinModule {
  const char16_t* name;
  const BuiltinExport* exports;
  size_t count;
};
// An export that callers take by ordinal, the ordinal of a named export of the module.
struct BuiltinOrdinal {
  const char16_t* module;
  WORD ordinal;
  const char* name;
};
// The lists live in winsub's top-level builtin_modules.cpp: their exports come from every
// folder, the window and shell calls among them, which the loader here sits below.
std::span<const BuiltinModule> BuiltinModules();
std::span<const BuiltinOrdinal> BuiltinOrdinals();
}  // namespace winsub::internal
