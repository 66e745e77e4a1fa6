// Text as dialogs and controls lay it out: lines measured with the DC's font, placed in a
// rectangle (DrawTextW), and the metrics callers size their controls by.
#include <algorithm>

#include "dc_internal.h"
#include "font_engine.h"
#include "winsub/errors.h"

namespace winsub::gdi {
namespace {
constexpr WCHAR kEllipsis[] = u"...";
constexpr LONG kTabStopChars = 8;  // DT_EXPANDTABS: a stop every eight average characters

Dc* TextDc(HDC hdc, FONTOBJ** font) {
  Dc* dc = DcOf(hdc);
  if (!dc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  *font = FontFor(dc);
  return *font ? dc : nullptr;  // the font's own error: its file is missing or unreadable
}

// One line of DrawTextW: its characters, which of them are underlined (a "&" prefix), and
// their advances (tabs already expanded).
struct TextLine {
  // The three sequences run in parallel, one entry per character, and width is the sum of
  // advances. Code that adds or drops a character has to change all four.
  std::u16string text;
  std::vector<bool> underlined;
  std::vector<INT> advances;
  LONG width = 0;
};

struct Layout {
  FONTOBJ* font;
  UINT format;
  LONG tabWidth;
  LONG limit;  // the rectangle's width
};

bool IsBreakSpace(char16_t c) { return c == u' ' || c == u'\t'; }

// The advance of c when the line has reached x.
LONG AdvanceAt(const Layout& layout, char16_t c, LONG x) {
  // A tab reaches to the next stop, not a fixed distance: with stops every 56, a tab at 60
  // advances 52 to reach 112, and one exactly on a stop takes the full 56. The check on tabWidth
  // also keeps the remainder from dividing by zero.
  if (c == u'\t' && (layout.format & DT_EXPANDTABS) && layout.tabWidth > 0)
    return layout.tabWidth - x % layout.tabWidth;
  return CharAdvance(layout.font, c);
}

void Append(const Layout& layout, TextLine* line, char16_t c, bool underlined) {
  // Measured before the width grows, because a tab's advance depends on where it starts.
  const LONG advance = AdvanceAt(layout, c, line->width);
  line->text.push_back(c);
  line->underlined.push_back(underlined);
  line->advances.push_back(advance);
  line->width += advance;
}

// "&&" is "&"; "&x" is x underlined (DT_HIDEPREFIX: not underlined); DT_NOPREFIX keeps both.
void StripPrefixes(UINT format, std::u16string* text, std::vector<bool>* underlined) {
  std::u16string out;
  std::vector<bool> marks;
  for (size_t i = 0; i < text->size(); ++i) {
    char16_t c = (*text)[i];
    // "&File" becomes "File" with the F marked, while "&&" leaves one unmarked "&". A "&" at the
    // very end has nothing to mark and is kept.
    if (c == u'&' && !(format & DT_NOPREFIX) && i + 1 < text->size()) {
      c = (*text)[++i];
      out.push_back(c);
      marks.push_back(c != u'&' && !(format & DT_HIDEPREFIX));
      continue;
    }
    out.push_back(c);
    marks.push_back(false);
  }
  *text = std::move(out);
  *underlined = std::move(marks);
}

// Paragraphs end at CR, LF or CR LF; DT_SINGLELINE keeps one.
std::vector<std::pair<size_t, size_t>> Paragraphs(const std::u16string& text, UINT format) {
  // Each pair is a start and an end just past the last character, without the line end: "a\r\nb"
  // gives (0, 1) and (3, 4). Text that ends in a line end gets an empty last paragraph, which
  // counts as a line.
  std::vector<std::pair<size_t, size_t>> out;
  if (format & DT_SINGLELINE) {
    out.emplace_back(0, text.size());
    return out;
  }
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'\r' && text[i] != u'\n') continue;
    out.emplace_back(start, i);
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  out.emplace_back(start, text.size());
  return out;
}

// A paragraph's words go on a line while they fit; a word wider than the line stays whole.
// The spaces where a line breaks are dropped.
void WrapParagraph(const Layout& layout, const std::u16string& text, const std::vector<bool>& marks,
                   size_t from, size_t to, std::vector<TextLine>* lines) {
  // Runs of spaces and runs of other characters take turns. With a limit of 50 and characters 10
  // wide, "abc de fg" breaks before "de", which would reach 60, and then "de fg" fits at exactly
  // 50.
  TextLine line;
  bool hasWord = false;
  size_t i = from;
  while (i < to) {
    size_t end = i;
    const bool spaces = IsBreakSpace(text[i]);
    while (end < to && IsBreakSpace(text[end]) == spaces) ++end;
    // hasWord keeps a break from coming before the first word, so an overlong word never leaves an
    // empty line above it. Spaces do not cause a break themselves and may run past the limit.
    if (!spaces && hasWord && (layout.format & DT_WORDBREAK)) {
      LONG x = line.width;
      for (size_t k = i; k < end; ++k) x += AdvanceAt(layout, text[k], x);
      if (x > layout.limit) {
        // The width shrinks along with the characters, since centring and right alignment are
        // worked out from it.
        while (!line.text.empty() && IsBreakSpace(line.text.back())) {
          line.width -= line.advances.back();
          line.text.pop_back(), line.underlined.pop_back(), line.advances.pop_back();
        }
        lines->push_back(std::move(line));
        // Moving from the line leaves its old width behind, so the next line starts from a fresh
        // one.
        line = TextLine();
        hasWord = false;
      }
    }
    for (size_t k = i; k < end; ++k) Append(layout, &line, text[k], marks[k]);
    hasWord = hasWord || !spaces;
    i = end;
  }
  // Pushed even when empty, so that a blank paragraph takes up a line's height.
  lines->push_back(std::move(line));
}

// The longest start of the line that fits with "..." after it.
void EndWithEllipsis(const Layout& layout, TextLine* line) {
  // With a limit of 50, characters 10 wide and dots 5 wide, "abcdef" keeps three characters: 30 +
  // 15 fits and 40 + 15 does not. If not even the dots fit, the line becomes "..." alone and is
  // wider than the limit.
  if (line->width <= layout.limit) return;
  LONG dots = 0;
  for (const char16_t* c = kEllipsis; *c; ++c) dots += CharAdvance(layout.font, *c);
  size_t keep = 0;
  LONG width = 0;
  while (keep < line->text.size() && width + line->advances[keep] + dots <= layout.limit)
    width += line->advances[keep++];
  line->text.resize(keep), line->underlined.resize(keep), line->advances.resize(keep);
  // Set back to the kept part first, because Append adds each dot's advance to it.
  line->width = width;
  for (const char16_t* c = kEllipsis; *c; ++c) Append(layout, line, *c, false);
}

std::vector<TextLine> LayOut(const Layout& layout, const WCHAR* chars, INT count) {
  std::u16string text(chars, chars + count);
  std::vector<bool> marks;
  // Prefixes go first, so the paragraph ranges index the stripped text and its marks, and a
  // dropped "&" takes no room when lines are wrapped.
  StripPrefixes(layout.format, &text, &marks);
  std::vector<TextLine> lines;
  for (const auto& [from, to] : Paragraphs(text, layout.format))
    WrapParagraph(layout, text, marks, from, to, &lines);
  if (layout.format & DT_END_ELLIPSIS)
    for (TextLine& line : lines) EndWithEllipsis(layout, &line);
  return lines;
}

// A one-pixel line under the character, in the text colour, cut to clip unless it is null.
void Underline(HDC hdc, Dc* dc, const RECTL& under, const RECT* clip) {
  RECTL r = under;
  if (clip)
    r = RECTL{std::max(r.left, clip->left), std::max(r.top, clip->top), std::min(r.right, clip->right),
              std::min(r.bottom, clip->bottom)};
  if (r.right <= r.left || r.bottom <= r.top) return;
  HBRUSH pen = CreateSolidBrush(dc->textColor);
  GdiObj* brush = ObjOf(pen);
  if (!brush) return;
  // PatBlt fills with the DC's brush, so the text-coloured one is lent to the DC for this call.
  // The old brush goes back before the deletion, so that the DC never holds a deleted object.
  GdiObj* old = dc->brush;
  dc->brush = brush;
  PatBlt(hdc, r.left, r.top, r.right - r.left, r.bottom - r.top, PATCOPY);
  dc->brush = old;
  DeleteObject(pen);
}

BOOL DrawLine(HDC hdc, Dc* dc, const Layout& layout, const FontMetrics& metrics, const TextLine& line,
              POINTL at, RECT* rect) {
  const bool clipped = !(layout.format & DT_NOCLIP);
  if (LogsDrawing(dc)) {
    DrawRecord record;
    record.call = "DrawTextW";
    record.rect = *rect;
    record.point = at;
    record.text = line.text;
    record.options = layout.format;
    LogDrawing(dc, std::move(record));
  }
  // The line's one record is made before this scope, which lasts through the text and underline
  // calls below.
  QuietDrawing quiet;
  // Expanded tabs are drawn as spaces in a copy, and the stored advances, passed along only in
  // that case, open the gaps. line.text itself stays as it was laid out.
  std::u16string shown = line.text;
  const bool tabs =
      std::find(shown.begin(), shown.end(), u'\t') != shown.end() && (layout.format & DT_EXPANDTABS);
  if (tabs) std::replace(shown.begin(), shown.end(), u'\t', u' ');
  BOOL ok = ExtTextOutW(hdc, at.x, at.y, clipped ? ETO_CLIPPED : 0, clipped ? rect : nullptr, shown.data(),
                        static_cast<UINT>(shown.size()), tabs ? line.advances.data() : nullptr);
  // x follows the same advances as the layout, so each underline sits below its own character. It
  // is one pixel high, just under the baseline row: with at.y 100 and an ascent of 12 it fills row
  // 113.
  LONG x = at.x;
  for (size_t i = 0; ok && i < line.text.size(); x += line.advances[i++])
    if (line.underlined[i])
      Underline(hdc, dc, RECTL{x, at.y + metrics.ascent + 1, x + line.advances[i], at.y + metrics.ascent + 2},
                clipped ? rect : nullptr);
  return ok;
}
}  // namespace
}  // namespace winsub::gdi

using namespace winsub::gdi;

WINSUB_API BOOL TextOutW(HDC hdc, INT x, INT y, LPCWSTR lpString, INT c) {
  Dc* dc = DcOf(hdc);
  // A null string is accepted only with a count of zero.
  if (!dc || c < 0 || (c && !lpString)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (LogsDrawing(dc)) {
    DrawRecord record;
    record.call = "TextOutW";
    record.point = POINTL{x, y};
    record.text.assign(lpString, lpString + c);
    LogDrawing(dc, std::move(record));
  }
  QuietDrawing quiet;
  return ExtTextOutW(hdc, x, y, 0, nullptr, lpString, static_cast<UINT>(c), nullptr);
}

WINSUB_API BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR lpString, INT c, SIZE* psizl) {
  FONTOBJ* font = nullptr;
  if (c < 0 || (c && !lpString) || !psizl) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Dc* dc = TextDc(hdc, &font);
  FontMetrics metrics;
  if (!dc || !MetricsOf(font, &metrics)) return FALSE;
  LONG width = 0;
  // Plain advances are added up: tabs are not expanded and "&" counts as a character. An empty
  // string has width 0 but still the full line height.
  for (INT i = 0; i < c; ++i) width += CharAdvance(font, lpString[i]);
  *psizl = SIZE{width, metrics.ascent + metrics.descent};
  return TRUE;
}

WINSUB_API BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* lptm) {
  FONTOBJ* font = nullptr;
  if (!lptm) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Dc* dc = TextDc(hdc, &font);
  FontMetrics metrics;
  if (!dc || !MetricsOf(font, &metrics)) return FALSE;
  const LOGFONTW& lf = dc->font->logfont;
  TEXTMETRICW tm = {};
  tm.tmHeight = metrics.ascent + metrics.descent;
  tm.tmAscent = metrics.ascent;
  tm.tmDescent = metrics.descent;
  // The part of the height beyond the em size: ascent 15 and descent 4 with an em of 16 give 3. It
  // is held at zero for fonts whose height is below their em.
  tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - metrics.em);
  tm.tmExternalLeading = metrics.lineGap;
  tm.tmAveCharWidth = metrics.averageWidth;
  tm.tmMaxCharWidth = metrics.maxWidth;
  // A LOGFONT weight of 0 means no preference and is reported as normal, 400.
  tm.tmWeight = lf.lfWeight ? lf.lfWeight : 400;
  tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = 96;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFFFC;
  tm.tmDefaultChar = 0x1F;
  tm.tmBreakChar = 0x20;
  tm.tmItalic = lf.lfItalic ? 1 : 0;
  tm.tmUnderlined = lf.lfUnderline ? 1 : 0;
  tm.tmStruckOut = lf.lfStrikeOut ? 1 : 0;
  // Scalable TrueType outlines; the low bit set means a variable pitch.
  constexpr BYTE kVariablePitch = 0x01, kVector = 0x02, kTrueType = 0x04;
  // The family in the high four bits is kept and the requested pitch bits are replaced, so 0x22 is
  // reported as 0x27.
  tm.tmPitchAndFamily =
      static_cast<BYTE>((lf.lfPitchAndFamily & 0xF0) | kVariablePitch | kVector | kTrueType);
  tm.tmCharSet = lf.lfCharSet;
  *lptm = tm;
  return TRUE;
}

// Both ends of the range are included, so lpABC needs wLast - wFirst + 1 entries. When a glyph
// cannot be had, the entries before it are already filled.
WINSUB_API BOOL GetCharABCWidthsW(HDC hdc, UINT wFirst, UINT wLast, ABC* lpABC) {
  FONTOBJ* font = nullptr;
  if (!lpABC || wLast < wFirst || wLast > 0xFFFF) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!TextDc(hdc, &font)) return FALSE;
  for (UINT c = wFirst; c <= wLast; ++c) {
    HGLYPH glyph = winsub::ddi::GlyphOfChar(font, static_cast<WCHAR>(c));
    GLYPHDATA* data = nullptr;
    if (FONTOBJ_cGetGlyphs(font, FO_GLYPHBITS, 1, &glyph, reinterpret_cast<PVOID*>(&data)) != 1) return FALSE;
    // The three parts add up to the advance text output uses.
    const INT advance = CharAdvance(font, static_cast<WCHAR>(c));
    // These are sixteenths of a pixel, rounded to the nearest whole one: 24 gives (24 + 8) >> 4 =
    // 2.
    const INT a = (data->fxA + 8) >> 4;
    const INT b = std::max(0, ((data->fxAB - data->fxA) + 8) >> 4);
    // The last part is whatever remains of the advance, which absorbs the rounding of the other
    // two. It is negative where a glyph reaches past its advance.
    lpABC[c - wFirst] = ABC{a, static_cast<UINT>(b), advance - a - b};
  }
  return TRUE;
}

WINSUB_API INT DrawTextW(HDC hdc, LPCWSTR lpchText, INT cchText, RECT* lprc, UINT format) {
  FONTOBJ* font = nullptr;
  if (!lprc || cchText < -1 || (cchText && !lpchText)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  Dc* dc = TextDc(hdc, &font);
  FontMetrics metrics;
  if (!dc || !MetricsOf(font, &metrics)) return 0;
  const INT count = cchText == -1 ? static_cast<INT>(std::char_traits<char16_t>::length(lpchText)) : cchText;
  // The rectangle's width limits the lines under DT_CALCRECT too, so a caller measuring wrapped
  // text has to set left and right beforehand.
  const Layout layout = {font, format, kTabStopChars * metrics.averageWidth, lprc->right - lprc->left};
  const std::vector<TextLine> lines = count ? LayOut(layout, lpchText, count) : std::vector<TextLine>();
  const LONG lineHeight =
      metrics.ascent + metrics.descent + ((format & DT_EXTERNALLEADING) ? metrics.lineGap : 0);
  const LONG height = lineHeight * static_cast<LONG>(lines.size());
  LONG widest = 0;
  for (const TextLine& line : lines) widest = std::max(widest, line.width);
  // Measures without drawing. The right edge moves either way: inward when the lines are shorter,
  // outward when one word is wider than the rectangle.
  if (format & DT_CALCRECT) {
    lprc->right = lprc->left + widest;
    lprc->bottom = lprc->top + height;
    return height;
  }
  LONG top = lprc->top;
  if ((format & DT_SINGLELINE) && (format & DT_VCENTER))
    top = lprc->top + (lprc->bottom - lprc->top - height) / 2;
  if ((format & DT_SINGLELINE) && (format & DT_BOTTOM)) top = lprc->bottom - height;
  for (size_t i = 0; i < lines.size(); ++i) {
    const TextLine& line = lines[i];
    LONG x = lprc->left;
    if (format & DT_CENTER) x = lprc->left + (lprc->right - lprc->left - line.width) / 2;
    if (format & DT_RIGHT) x = lprc->right - line.width;
    if (!DrawLine(hdc, dc, layout, metrics, line, POINTL{x, top + lineHeight * static_cast<LONG>(i)}, lprc))
      return 0;
  }
  // For centred or bottom text the answer is the distance from the rectangle's top to the text's
  // lower edge: 22 + 16 - 10 = 28 in the example above.
  if ((format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM))) return top + height - lprc->top;
  return height;
}
