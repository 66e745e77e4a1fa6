// The enumeration of the machine's font families.
#include <cstring>
#include <set>

#include "font_engine.h"
#include "winsub/codepage.h"
#include "winsub/errors.h"
#include "winsub/gdi.h"

namespace {
bool EndsWithNoCase(const std::string& text, const char* suffix) {
  size_t n = std::strlen(suffix);
  if (text.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    char c = text[text.size() - n + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (c != suffix[i]) return false;
  }
  return true;
}

bool SameFace(const std::u16string& a, const char16_t* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x + 32);
    if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y + 32);
    if (x != y) return false;
  }
  return i == a.size() && !b[i];
}

// The dialog font's names stand for another face, as a machine's font substitutes do: they are
// no family of their own, so a list of the machine's fonts never shows them to a person.
constexpr const char16_t* kFaceAliases[] = {u"MS Shell Dlg", u"MS Shell Dlg 2"};

bool IsFaceAlias(const std::u16string& face) {
  for (const char16_t* alias : kFaceAliases)
    if (SameFace(face, alias)) return true;
  return false;
}

// A face named in Japanese (kana, kanji or the full- and half-width forms) is a Japanese face, as
// a machine's Japanese fonts report themselves; every other face of the list is a Western one.
BYTE FaceCharset(const std::u16string& face) {
  for (char16_t c : face)
    if ((c >= 0x3040 && c <= 0x30FF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xFF00 && c <= 0xFFEF))
      return SHIFTJIS_CHARSET;
  return ANSI_CHARSET;
}
}  // namespace

WINSUB_API INT EnumFontFamiliesW(HDC hdc, LPCWSTR family, FONTENUMPROCW proc, LPARAM lParam) {
  if (!hdc || !proc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::set<std::u16string> seen;
  INT answer = 1;
  for (const winsub::gdi::FontEntry& entry : winsub::gdi::ReadFontList()) {
    if (entry.face.empty() || entry.face.size() >= LF_FACESIZE || IsFaceAlias(entry.face) ||
        !seen.insert(entry.face).second)
      continue;
    if (family && !SameFace(entry.face, reinterpret_cast<const char16_t*>(family))) continue;
    ENUMLOGFONTW font{};
    entry.face.copy(reinterpret_cast<char16_t*>(font.elfLogFont.lfFaceName), entry.face.size());
    entry.face.copy(reinterpret_cast<char16_t*>(font.elfFullName), entry.face.size());
    const char16_t regular[] = u"Regular";
    std::memcpy(font.elfStyle, regular, sizeof regular);
    font.elfLogFont.lfWeight = 400;
    font.elfLogFont.lfCharSet = FaceCharset(entry.face);
    TEXTMETRICW metric{};
    metric.tmWeight = 400;
    bool raster = EndsWithNoCase(entry.file, ".fon") || EndsWithNoCase(entry.file, ".fnt");
    answer = proc(&font.elfLogFont, &metric, raster ? RASTER_FONTTYPE : TRUETYPE_FONTTYPE, lParam);
    if (!answer) break;
  }
  return answer;
}
