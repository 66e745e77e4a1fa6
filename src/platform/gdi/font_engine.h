// winsub-internal: the font list and the FreeType faces behind FONTOBJ.
#pragma once
#include <string>
#include <vector>

#include "engine.h"

namespace winsub::gdi {
struct FontEntry {
  std::u16string face;
  std::string file;
  std::string hostPath;
};
std::vector<FontEntry> ReadFontList();
bool FindFontFile(const std::u16string& face, FontEntry* entry);
// Opens the file with FreeType and answers its family name; false when it cannot.
bool ProbeFontFile(const std::string& hostPath, std::string* family);
}  // namespace winsub::gdi
