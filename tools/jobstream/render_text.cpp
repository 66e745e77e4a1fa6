// Character-route text: the face named by the font record, looked up in the font list, at
// the record's em height and escapement; a face not listed is drawn with the list's first.
#include "render_text.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cmath>
#include <cstring>

#include "kolt/job_stream.h"

namespace jobstream::render {
namespace {
constexpr double kPi = 3.14159265358979323846;
// Characters are drawn at most this many pixels to the em.
constexpr double kMaxEmPixels = 2000;

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// The face name: UTF-16 units when its second byte is 0, else bytes up to the first 0.
std::string FaceName(const uint8_t* p, uint32_t bytes) {
  std::string out;
  if (bytes >= 2 && p[0] && !p[1]) {
    for (uint32_t i = 0; i + 1 < bytes; i += 2) {
      const uint32_t u = p[i] | uint32_t{p[i + 1]} << 8;
      if (!u) break;
      if (u < 0x80) {
        out += static_cast<char>(u);
      } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | u >> 6);
        out += static_cast<char>(0x80 | (u & 0x3F));
      } else {
        out += static_cast<char>(0xE0 | u >> 12);
        out += static_cast<char>(0x80 | (u >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
      }
    }
    return out;
  }
  for (uint32_t i = 0; i < bytes && p[i]; ++i) out += static_cast<char>(p[i]);
  return out;
}
}  // namespace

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

TextEngine::Face* TextEngine::FaceFor(const std::string& name, std::vector<std::string>* notes) {
  if (!library_ || fonts_.empty()) {
    notes->push_back("no font list: character text is not drawn");
    return nullptr;
  }
  const RenderFont* chosen = &fonts_.front();
  bool listed = false;
  for (const RenderFont& f : fonts_)
    if (Lower(f.face) == Lower(name)) {
      chosen = &f;
      listed = true;
      break;
    }
  if (!listed) {
    const std::string note = "face \"" + name + "\" is not in the font list: drawn with " + chosen->face;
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
  current_ = FaceFor(faceAt < size ? FaceName(r + faceAt, size - faceAt) : std::string(), notes);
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
  }
  const double a = escapement_ * kPi / 180;
  FT_Matrix m;
  m.xx = static_cast<FT_Fixed>(std::cos(a) * 0x10000);
  m.xy = static_cast<FT_Fixed>(-std::sin(a) * 0x10000);
  m.yx = static_cast<FT_Fixed>(std::sin(a) * 0x10000);
  m.yy = static_cast<FT_Fixed>(std::cos(a) * 0x10000);
  FT_Set_Transform(current_->face, &m, nullptr);
  return true;
}

void TextEngine::DrawChar(uint16_t code, double ox, double oy, int32_t width, int32_t height,
                          std::vector<Span>* spans) {
  FT_Face face = current_->face;
  if (FT_Load_Char(face, code, FT_LOAD_NO_BITMAP) != 0) return;
  if (flags_ & (kFontBold | kFontBold2)) FT_GlyphSlot_Embolden(face->glyph);
  if (flags_ & kFontItalic) FT_GlyphSlot_Oblique(face->glyph);
  if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return;
  const FT_Bitmap& b = face->glyph->bitmap;
  if (b.pixel_mode != FT_PIXEL_MODE_GRAY) return;
  const int64_t left = static_cast<int64_t>(std::lround(ox)) + face->glyph->bitmap_left;
  const int64_t top = static_cast<int64_t>(std::lround(oy)) - face->glyph->bitmap_top;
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

void TextEngine::CellCoverage(uint16_t code, int32_t x, int32_t y, double sx, double sy, int32_t width,
                              int32_t height, std::vector<Span>* spans) {
  if (!Prepare(sy)) return;
  const double a = escapement_ * kPi / 180;
  DrawChar(code, x * sx + ascent_ * std::sin(a), y * sy + ascent_ * std::cos(a), width, height, spans);
}

void TextEngine::RunCoverage(const std::vector<uint16_t>& codes, const std::vector<int16_t>& deltas,
                             int32_t x, int32_t y, double sx, double sy, int32_t width, int32_t height,
                             std::vector<Span>* spans) {
  if (!Prepare(sy) || deltas.empty()) return;
  const bool vertical = flags_ & kFontVertical;
  double along = 0;
  for (size_t i = 0; i < codes.size(); ++i) {
    const double px = x * sx + (vertical ? 0 : along * sx),
                 py = y * sy + ascent_ + (vertical ? along * sy : 0);
    DrawChar(codes[i], px, py, width, height, spans);
    along += deltas.size() == 1 ? deltas[0] : deltas[i];
  }
}

}  // namespace jobstream::render
