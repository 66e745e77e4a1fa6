// Character-route text: the face named by the font record, looked up in the font list, at
// the record's em height and escapement; a face not listed is drawn with the list's first.
//
// Geometry, in canvas pixels with y down. A frame of angle a (degrees counter-clockwise, as
// the escapement) has its baseline along u(a) = (cos a, -sin a) and its "down" along
// n(a) = (sin a, cos a); a character's cell is an em square whose top-left corner is the
// record's point and whose baseline origin lies ascent pixels down from it.
//
// The line of a record runs along its escapement. A vertical record sets its characters in a
// column: at escapement 0 the column runs down the page (the driver then gives the deltas in
// y); otherwise along the escapement. In a column, characters of the vertical writing systems
// (CJK, kana, hangul, full-width forms, private use) stand upright across it, a quarter turn
// counter-clockwise from the line and centred in the em, and all others lie along it.
#include "render_text.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "kolt/job_stream.h"
#include "winsub/codepage.h"
#include "winsub/wtext.h"

namespace jobstream::render {
namespace {
constexpr double kPi = 3.14159265358979323846;
// Characters are drawn at most this many pixels to the em.
constexpr double kMaxEmPixels = 2000;
// The slant of italic simulation: x moves by this much per unit of height.
constexpr double kItalicShear = 0.2126;

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

struct Vec {
  double x, y;
};
Vec Along(int degrees) {
  const double a = degrees * kPi / 180;
  return {std::cos(a), -std::sin(a)};
}
Vec Down(int degrees) {
  const double a = degrees * kPi / 180;
  return {std::sin(a), std::cos(a)};
}

// Characters that stand upright in a column of vertical text.
bool UprightInColumn(uint16_t c) {
  static constexpr std::pair<uint16_t, uint16_t> kRanges[] = {
      {0x1100, 0x11FF}, {0x2E80, 0xA4CF}, {0xAC00, 0xD7AF}, {0xE000, 0xF8FF},
      {0xF900, 0xFAFF}, {0xFE30, 0xFE4F}, {0xFF01, 0xFF60}, {0xFFE0, 0xFFE6},
  };
  for (const auto& [low, high] : kRanges)
    if (c >= low && c <= high) return true;
  return false;
}

// bytes in one code page as UTF-8; empty when it does not decode.
std::string Decode(unsigned codePage, const std::string& bytes) {
  const int n = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(),
                                    static_cast<int>(bytes.size()), nullptr, 0);
  if (n <= 0) return std::string();
  std::u16string text(static_cast<size_t>(n), u'\0');
  if (MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()),
                          reinterpret_cast<LPWSTR>(text.data()), n) != n)
    return std::string();
  return winsub::Utf16ToUtf8(text);
}
}  // namespace

std::vector<std::string> FaceNameReadings(const uint8_t* bytes, uint32_t length, uint8_t charSet) {
  std::string raw;
  for (uint32_t i = 0; i < length && bytes[i]; ++i) raw += static_cast<char>(bytes[i]);
  if (raw.empty()) return {std::string()};
  CHARSETINFO info = {};
  const unsigned own =
      TranslateCharsetInfo(reinterpret_cast<DWORD*>(uintptr_t{charSet}), &info, TCI_SRCCHARSET) ? info.ciACP
                                                                                                : GetACP();
  std::vector<unsigned> pages = {own};
  for (unsigned page : {static_cast<unsigned>(GetACP()), 932u})
    if (std::find(pages.begin(), pages.end(), page) == pages.end()) pages.push_back(page);
  std::vector<std::string> out;
  for (unsigned page : pages) {
    std::string text = Decode(page, raw);
    if (!text.empty() && std::find(out.begin(), out.end(), text) == out.end()) out.push_back(std::move(text));
  }
  // Bytes no code page takes are named as they stand (bytes above 0x7F shown as \xNN).
  if (out.empty()) {
    std::string shown;
    char hex[8];
    for (char byte : raw) {
      const auto c = static_cast<unsigned char>(byte);
      if (c < 0x80) {
        shown += byte;
      } else {
        std::snprintf(hex, sizeof hex, "\\x%02X", unsigned{c});
        shown += hex;
      }
    }
    out.push_back(shown);
  }
  return out;
}

struct TextEngine::Face {
  FT_Face face = nullptr;
};

TextEngine::TextEngine(const std::vector<RenderFont>& fonts) : fonts_(fonts) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) == 0) library_ = library;
}

TextEngine::~TextEngine() {
  for (auto& [path, face] : faces_) {
    if (face->face) FT_Done_Face(face->face);
    delete face;
  }
  if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

TextEngine::Face* TextEngine::FaceFor(const std::vector<std::string>& readings,
                                      std::vector<std::string>* notes) {
  if (!library_ || fonts_.empty()) {
    notes->push_back("no font list: character text is not drawn");
    return nullptr;
  }
  const RenderFont* chosen = nullptr;
  for (const std::string& name : readings) {
    for (const RenderFont& f : fonts_)
      if (Lower(f.face) == Lower(name)) {
        chosen = &f;
        break;
      }
    if (chosen) break;
  }
  if (!chosen) {
    chosen = &fonts_.front();
    const std::string note =
        "face \"" + readings.front() + "\" is not in the font list: drawn with " + chosen->face;
    if (std::find(notes->begin(), notes->end(), note) == notes->end()) notes->push_back(note);
  }
  auto found = faces_.find(chosen->path);
  if (found != faces_.end()) return found->second;
  Face* face = new Face;
  if (FT_New_Face(static_cast<FT_Library>(library_), chosen->path.c_str(), 0, &face->face) != 0) {
    face->face = nullptr;
    notes->push_back("the font file " + chosen->path + " does not open");
  }
  faces_[chosen->path] = face;
  return face;
}

void TextEngine::SelectFont(const uint8_t* r, uint32_t size, bool downloaded,
                            std::vector<std::string>* notes) {
  const uint32_t faceAt = downloaded ? kDownloadedFontFaceAt : sizeof(FontRecordHeader);
  if (size < sizeof(FontRecordHeader)) return;
  FontRecordHeader h;
  std::memcpy(&h, r, sizeof h);
  const uint8_t charSet = downloaded ? r[1] : r[2];
  current_ = FaceFor(faceAt < size ? FaceNameReadings(r + faceAt, size - faceAt, charSet)
                                   : std::vector<std::string>{std::string()},
                     notes);
  emHeight_ = std::abs(int{h.emHeight});
  escapement_ = ((h.escapement % 360) + 360) % 360;
  flags_ = h.flags;
  pixels_ = 0;
}

bool TextEngine::Prepare(double sy) {
  if (!current_ || !current_->face || !emHeight_) return false;
  const double pixels = std::clamp(emHeight_ * sy, 1.0, kMaxEmPixels);
  if (pixels != pixels_) {
    if (FT_Set_Char_Size(current_->face, 0, static_cast<FT_F26Dot6>(pixels * 64), 72, 72) != 0) return false;
    pixels_ = pixels;
    ascent_ = static_cast<double>(current_->face->size->metrics.ascender) / 64.0;
    descent_ = -static_cast<double>(current_->face->size->metrics.descender) / 64.0;
  }
  return true;
}

void TextEngine::LineCorner(double x, double y, double* cx, double* cy) const {
  *cx = x;
  *cy = y;
  // A column at escapement 0: the point is the upright cell's top-left; the line's frame
  // (a quarter turn clockwise) has its top-left at the cell's top-right.
  if ((flags_ & kFontVertical) && escapement_ == 0) *cx += pixels_;
}

void TextEngine::DrawChar(uint16_t code, int degrees, double ox, double oy, int32_t width, int32_t height,
                          std::vector<Span>* spans) {
  FT_Face face = current_->face;
  const double a = degrees * kPi / 180, c = std::cos(a), s = std::sin(a);
  const double shear = (flags_ & kFontItalic) ? kItalicShear : 0;
  // Rotation after the slant, in FreeType's y-up axes; the fraction of the origin goes in
  // the transform so that turned characters keep their sub-pixel place.
  FT_Matrix m;
  m.xx = static_cast<FT_Fixed>(std::lround(c * 0x10000));
  m.xy = static_cast<FT_Fixed>(std::lround((c * shear - s) * 0x10000));
  m.yx = static_cast<FT_Fixed>(std::lround(s * 0x10000));
  m.yy = static_cast<FT_Fixed>(std::lround((s * shear + c) * 0x10000));
  const double fx = std::floor(ox), fy = std::floor(oy);
  FT_Vector delta = {static_cast<FT_Pos>(std::lround((ox - fx) * 64)),
                     static_cast<FT_Pos>(-std::lround((oy - fy) * 64))};
  FT_Set_Transform(face, &m, &delta);
  if (FT_Load_Char(face, code, FT_LOAD_NO_BITMAP) != 0) return;
  if (flags_ & (kFontBold | kFontBold2)) FT_GlyphSlot_Embolden(face->glyph);
  if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return;
  const FT_Bitmap& b = face->glyph->bitmap;
  if (b.pixel_mode != FT_PIXEL_MODE_GRAY) return;
  const int64_t left = static_cast<int64_t>(fx) + face->glyph->bitmap_left;
  const int64_t top = static_cast<int64_t>(fy) - face->glyph->bitmap_top;
  for (uint32_t row = 0; row < b.rows; ++row) {
    const int64_t y = top + row;
    if (y < 0 || y >= height) continue;
    const uint8_t* line = b.buffer + static_cast<ptrdiff_t>(row) * b.pitch;
    for (uint32_t col = 0; col < b.width;) {
      if (line[col] < 128) {
        ++col;
        continue;
      }
      const uint32_t start = col;
      while (col < b.width && line[col] >= 128) ++col;
      const int64_t x0 = std::clamp<int64_t>(left + start, 0, width),
                    x1 = std::clamp<int64_t>(left + col, 0, width);
      if (x0 < x1)
        spans->push_back({static_cast<int32_t>(y), static_cast<int32_t>(x0), static_cast<int32_t>(x1)});
    }
  }
}

void TextEngine::DrawInCell(uint16_t code, double cx, double cy, int32_t width, int32_t height,
                            std::vector<Span>* spans) {
  const bool vertical = flags_ & kFontVertical;
  const int line = vertical && escapement_ == 0 ? 270 : escapement_;
  if (!vertical || !UprightInColumn(code)) {
    const Vec down = Down(line);
    return DrawChar(code, line, cx + ascent_ * down.x, cy + ascent_ * down.y, width, height, spans);
  }
  // Upright in the column: the cell's top-left in the upright frame is the line frame's
  // bottom-left; the character is centred across the column by its advance.
  const int upright = (line + 90) % 360;
  const Vec lineDown = Down(line), down = Down(upright), across = Along(upright);
  double advance = pixels_;
  if (FT_Load_Char(current_->face, code, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) == 0)
    advance = static_cast<double>(current_->face->glyph->linearHoriAdvance) / 65536.0;
  const double inset = (pixels_ - advance) / 2;
  const double ux = cx + pixels_ * lineDown.x, uy = cy + pixels_ * lineDown.y;
  DrawChar(code, upright, ux + ascent_ * down.x + inset * across.x, uy + ascent_ * down.y + inset * across.y,
           width, height, spans);
}

void TextEngine::CellCoverage(uint16_t code, int32_t x, int32_t y, double sx, double sy, int32_t width,
                              int32_t height, std::vector<Span>* spans) {
  if (!Prepare(sy)) return;
  double cx, cy;
  LineCorner(x * sx, y * sy, &cx, &cy);
  DrawInCell(code, cx, cy, width, height, spans);
}

void TextEngine::RunCoverage(const std::vector<uint16_t>& codes, const std::vector<int16_t>& deltas,
                             int32_t x, int32_t y, double sx, double sy, int32_t width, int32_t height,
                             std::vector<Span>* spans) {
  if (!Prepare(sy) || deltas.empty()) return;
  const int line = (flags_ & kFontVertical) && escapement_ == 0 ? 270 : escapement_;
  const Vec step = Along(line);
  double cx, cy;
  LineCorner(x * sx, y * sy, &cx, &cy);
  double along = 0;  // dots
  for (size_t i = 0; i < codes.size(); ++i) {
    DrawInCell(codes[i], cx + along * step.x * sx, cy + along * step.y * sy, width, height, spans);
    along += deltas.size() == 1 ? deltas[0] : deltas[i];
  }
}

}  // namespace jobstream::render
