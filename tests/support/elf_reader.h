// Reads the symbol tables and section sizes of a 64-bit ELF shared object.
#pragma once
#include <string>
#include <vector>

struct ElfSymbol {
  std::string name;
  bool defined;
  bool global;  // global or weak binding
};

struct ElfInfo {
  bool ok = false;
  std::vector<ElfSymbol> dynamicSymbols;
  std::vector<ElfSymbol> staticSymbols;
  unsigned long long initArrayBytes = 0;
};

ElfInfo ReadElf(const std::string& path);
// Names listed under "global:" in a linker version script.
std::vector<std::string> VersionScriptGlobals(const std::string& path);
