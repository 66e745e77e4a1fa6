/*
 * Reads a whole ELF file into memory, finds its symbol tables through the section headers and
 * copies out names and bindings. ReadElf sets ok only at its end, so callers must check it before
 * using the lists. A separate text scan collects the exported names from a linker version script.
 */
#include "elf_reader.h"

#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {
void ReadSymbols(const std::vector<char>& file, const Elf64_Shdr& symtab, const Elf64_Shdr& strtab,
                 std::vector<ElfSymbol>& out) {
  size_t count = symtab.sh_size / sizeof(Elf64_Sym);
  // Entry 0 of an ELF symbol table is a reserved null symbol.
  for (size_t i = 1; i < count; ++i) {
    Elf64_Sym sym;
    // Copied out because the file's bytes need not be aligned for the structure.
    std::memcpy(&sym, file.data() + symtab.sh_offset + i * sizeof(Elf64_Sym), sizeof sym);
    if (sym.st_name >= strtab.sh_size) continue;
    ElfSymbol s;
    s.name = file.data() + strtab.sh_offset + sym.st_name;
    s.defined = sym.st_shndx != SHN_UNDEF;
    int bind = ELF64_ST_BIND(sym.st_info);
    s.global = bind == STB_GLOBAL || bind == STB_WEAK;
    out.push_back(s);
  }
}
}  // namespace

ElfInfo ReadElf(const std::string& path) {
  ElfInfo info;
  std::ifstream in(path, std::ios::binary);
  std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (file.size() < sizeof(Elf64_Ehdr)) return info;
  Elf64_Ehdr eh;
  std::memcpy(&eh, file.data(), sizeof eh);
  if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64) return info;
  if (eh.e_shoff + eh.e_shnum * sizeof(Elf64_Shdr) > file.size()) return info;
  std::vector<Elf64_Shdr> sections(eh.e_shnum);
  std::memcpy(sections.data(), file.data() + eh.e_shoff, eh.e_shnum * sizeof(Elf64_Shdr));
  for (const Elf64_Shdr& sh : sections) {
    // The sh_link of a symbol table is the index of the section holding its names.
    if (sh.sh_type == SHT_DYNSYM) ReadSymbols(file, sh, sections[sh.sh_link], info.dynamicSymbols);
    if (sh.sh_type == SHT_SYMTAB) ReadSymbols(file, sh, sections[sh.sh_link], info.staticSymbols);
    if (sh.sh_type == SHT_INIT_ARRAY) info.initArrayBytes += sh.sh_size;
  }
  info.ok = true;
  return info;
}

std::vector<std::string> VersionScriptGlobals(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  std::string s = text.str();
  std::vector<std::string> names;
  size_t start = s.find("global:");
  size_t end = s.find("local:");
  if (start == std::string::npos) return names;
  // 7 is the length of "global:". From "global: A; B; local: *;" the body is " A; B; ", which
  // gives A and B.
  std::string body = s.substr(start + 7, end == std::string::npos ? std::string::npos : end - start - 7);
  std::string word;
  for (char c : body) {
    if (c == ';' || c == ' ' || c == '\n' || c == '\t') {
      if (!word.empty()) names.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  return names;
}
