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

// The line a realised font's text runs along: its direction (cos a, -sin a) in device
// space with y down, whether it is a vertical face's column, and whether it is the
// unturned line.
struct FontLine {
  double cosine = 1, sine = 0;
  bool vertical = false;
  bool unturned = true;
};
FontLine LineOf(FONTOBJ* pfo);
}  // namespace winsub::gdi
