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
// The face text falls back to for a character its own face lacks, as a dialog's font links to
// the machine's Japanese faces: the files of the machine setting "gdi.linked_fonts"
// (';'-separated, the first found; empty for none), or without it the face fontconfig matches
// for Japanese, serif or sans-serif. The answer is kept per machine and setting.
bool FindLinkedFace(bool serif, std::string* hostPath, int* index);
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

// A realised font's cell in device pixels, as TEXTMETRICW reports it: the em, the ascent and
// descent of the line, the gap the face asks between lines, the average and widest advances.
struct FontMetrics {
  LONG em = 0;
  LONG ascent = 0;
  LONG descent = 0;
  LONG lineGap = 0;
  LONG averageWidth = 0;
  LONG maxWidth = 0;
};
bool MetricsOf(FONTOBJ* pfo, FontMetrics* metrics);
// A character's advance in whole pixels, rounded as text output places it.
LONG CharAdvance(FONTOBJ* pfo, WCHAR character);
}  // namespace winsub::gdi
