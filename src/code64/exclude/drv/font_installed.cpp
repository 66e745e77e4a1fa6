#include <cstring>

#include "drv/api_support.h"
#include "winsub/codepage.h"
#include "winsub/gdi.h"

namespace {
struct FontMatch {
  WCHAR wanted[33];
  int found;
};

// Stops at the first TrueType family of the wanted name; vertical "@" faces never match.
INT CALLBACK matchFontFamily(const LOGFONTW* logfont, const TEXTMETRICW*, DWORD fontType, LPARAM lParam) {
  auto* match = reinterpret_cast<FontMatch*>(lParam);
  if (!(fontType & TRUETYPE_FONTTYPE) || logfont->lfFaceName[0] == u'@') return 1;
  const WCHAR* face = logfont->lfFaceName;
  size_t i = 0;
  while (i < 32 && face[i] && face[i] == match->wanted[i]) ++i;
  if (face[i] != match->wanted[i]) return 1;
  match->found = 1;
  return 0;
}
}  // namespace

int isFontInstalled(PrinterContext*, const CHAR* faceName) {
  if (!faceName) return 0;
  FontMatch match = {};
  // The wanted name takes part with at most 32 characters.
  WCHAR wide[65] = {};
  int n = MultiByteToWideChar(CP_ACP, 0, faceName, static_cast<int>(strnlen(faceName, 64)), wide, 64);
  if (n < 0) return 0;
  std::memcpy(match.wanted, wide, static_cast<size_t>(n < 32 ? n : 32) * sizeof(WCHAR));
  HWND desktop = GetDesktopWindow();
  HDC dc = GetDC(desktop);
  if (!dc) return 0;
  EnumFontFamiliesW(dc, nullptr, matchFontFamily, reinterpret_cast<LPARAM>(&match));
  ReleaseDC(desktop, dc);
  return match.found;
}
