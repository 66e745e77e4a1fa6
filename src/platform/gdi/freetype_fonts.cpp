// Fonts through FreeType: one library per process, started on first use under a lock and
// released when winsub unloads; one face per font file, shared by every realised font of it,
// each realised font with its own size on that face and its own glyph cache of monochrome
// bitmaps and cubic outlines in 28.4 device units.
//
// A realised font is turned by its escapement: its transform (notional to device, y down)
// is s·(cos a, -sin a; sin a, cos a) and its glyphs come out of FreeType turned the same
// way. A vertical face ('@' name) has its line a quarter turn clockwise from that frame:
// the frame is the one of the characters that stand upright in the column, and every other
// character lies along the line, turned a further quarter turn clockwise and moved so that
// it sits on the line's own baseline while its position stays the upright character's.
// Bold or italic asked of a file that has neither is simulated: outlines emboldened,
// glyphs slanted.
//
// A font realised for the screen links, as a dialog's font does, to the machine's Japanese face:
// a character its own face lacks is drawn from that face at the same size, its glyph handle
// marked as the linked face's. Printer fonts do not link: what prints is the face asked for.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "font_engine.h"
#include "kernel/machine_db.h"
#include "winsub/errors.h"
#include "winsub/wtext.h"

namespace winsub::gdi {
namespace {
std::mutex gLibraryLock;
FT_Library gLibrary = nullptr;
ULONG gNextFontUniq = 1;

// Runs with gLibraryLock held: face creation and release share the library's state.
FT_Library Library() {
  if (!gLibrary && FT_Init_FreeType(&gLibrary) != 0) gLibrary = nullptr;
  return gLibrary;
}

void ReleaseParkedFonts();

// The library takes its faces with it; the kept fonts go first.
__attribute__((destructor)) void ReleaseLibrary() {
  ReleaseParkedFonts();
  std::lock_guard<std::mutex> guard(gLibraryLock);
  if (gLibrary) FT_Done_FreeType(gLibrary);
  gLibrary = nullptr;
}

struct Glyph {
  GLYPHDATA data;
  std::vector<BYTE> bits;  // GLYPHBITS with its rows
  PATHOBJ* path = nullptr;
};

// A font file's face. Its glyph slot, active size and transform serve one caller at a time:
// every use of the face holds `lock`; refs (under gLibraryLock) counts the realised fonts on it.
struct SharedFace {
  FT_Face face = nullptr;
  long refs = 0;
  long parked = 0;                              // of refs, the kept fonts not in use (see ParkFont)
  bool pinned = false;                          // a linked face, open until winsub unloads
  const std::vector<FT_Byte>* bytes = nullptr;  // what the face was opened from
  std::mutex lock;
};

// The open faces by host path; under gLibraryLock.
std::map<std::string, std::unique_ptr<SharedFace>>& OpenFaces() {
  static auto* faces = new std::map<std::string, std::unique_ptr<SharedFace>>();
  return *faces;
}

// The linked faces by host path and face index, each opened once and kept: every paint
// realises its fonts afresh, and a Japanese face is large to open. Under gLibraryLock.
std::map<std::string, std::unique_ptr<SharedFace>>& LinkedFaces() {
  static auto* faces = new std::map<std::string, std::unique_ptr<SharedFace>>();
  return *faces;
}

long long gLiveFonts = 0;

// A font file's bytes, read once while its size and time stay the same: a window's paint
// realises the dialog font anew for each DC, and mapping the file each time was most of it.
struct FileBytes {
  off_t size = -1;
  struct timespec modified = {};
  std::vector<FT_Byte> bytes;
};

// Under gLibraryLock; the bytes outlive every face made of them.
const std::vector<FT_Byte>* FontFileBytes(const std::string& hostPath) {
  static auto* files = new std::map<std::string, std::unique_ptr<FileBytes>>();
  static auto* retired = new std::vector<std::unique_ptr<FileBytes>>();
  struct stat info = {};
  if (::stat(hostPath.c_str(), &info) != 0) return nullptr;
  std::unique_ptr<FileBytes>& file = (*files)[hostPath];
  if (file && file->size == info.st_size && file->modified.tv_sec == info.st_mtim.tv_sec &&
      file->modified.tv_nsec == info.st_mtim.tv_nsec)
    return &file->bytes;
  // One read of the file's size (more only if the read comes back short); the size and time
  // kept are those of the file as it was read.
  const int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  if (::fstat(fd, &info) != 0 || info.st_size < 0) {
    ::close(fd);
    return nullptr;
  }
  std::vector<FT_Byte> bytes(static_cast<size_t>(info.st_size));
  size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return nullptr;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  bytes.resize(got);
  // A face of the old bytes may still be open: they stay, the new ones take their place.
  if (file) retired->push_back(std::move(file));
  file = std::make_unique<FileBytes>();
  file->size = info.st_size;
  file->modified = info.st_mtim;
  file->bytes = std::move(bytes);
  return &file->bytes;
}

// The file's face, opened on first use; null when FreeType cannot open it as a scalable face.
SharedFace* AcquireFace(const std::string& hostPath) {
  std::lock_guard<std::mutex> guard(gLibraryLock);
  auto found = OpenFaces().find(hostPath);
  if (found != OpenFaces().end()) {
    ++found->second->refs;
    return found->second.get();
  }
  FT_Library library = Library();
  FT_Face face = nullptr;
  const std::vector<FT_Byte>* bytes = library ? FontFileBytes(hostPath) : nullptr;
  if (!bytes || bytes->empty() ||
      FT_New_Memory_Face(library, bytes->data(), static_cast<FT_Long>(bytes->size()), 0, &face) != 0 ||
      !FT_IS_SCALABLE(face)) {
    if (face) FT_Done_Face(face);
    return nullptr;
  }
  auto shared = std::make_unique<SharedFace>();
  shared->face = face;
  shared->refs = 1;
  shared->bytes = bytes;
  SharedFace* raw = shared.get();
  OpenFaces()[hostPath] = std::move(shared);
  return raw;
}

// A linked face, opened from its file (FreeType maps it) on first use; null when it cannot be
// opened as a scalable face.
SharedFace* AcquireLinkedFace(const std::string& hostPath, int index) {
  std::lock_guard<std::mutex> guard(gLibraryLock);
  const std::string key = hostPath + "#" + std::to_string(index);
  auto found = LinkedFaces().find(key);
  if (found != LinkedFaces().end()) {
    ++found->second->refs;
    return found->second.get();
  }
  FT_Library library = Library();
  FT_Face face = nullptr;
  if (!library || FT_New_Face(library, hostPath.c_str(), index, &face) != 0 || !FT_IS_SCALABLE(face)) {
    if (face) FT_Done_Face(face);
    return nullptr;
  }
  auto shared = std::make_unique<SharedFace>();
  shared->face = face;
  shared->refs = 1;
  shared->pinned = true;
  SharedFace* raw = shared.get();
  LinkedFaces()[key] = std::move(shared);
  return raw;
}

// Drops a realised font's hold on its face; the last one closes it, unless it is pinned. The size goes first,
// under the face's lock.
void ReleaseFace(SharedFace* shared, FT_Size size) {
  std::lock_guard<std::mutex> guard(gLibraryLock);
  if (size && gLibrary) {
    std::lock_guard<std::mutex> use(shared->lock);
    FT_Done_Size(size);
  }
  if (--shared->refs > 0 || shared->pinned) return;
  for (auto it = OpenFaces().begin(); it != OpenFaces().end(); ++it) {
    if (it->second.get() != shared) continue;
    if (gLibrary) FT_Done_Face(shared->face);
    OpenFaces().erase(it);
    return;
  }
}

struct Font {
  FONTOBJ fo;
  SharedFace* shared = nullptr;
  FT_Face face = nullptr;  // shared->face, used only with shared->lock held and `size` active
  FT_Size size = nullptr;
  std::vector<BYTE> ifi;
  XFORMOBJ* xform = nullptr;
  LONG em = 0;
  LONG ascent = 0;
  LONG frameTenths = 0;  // the turn of the characters' frame, counter-clockwise
  bool vertical = false;
  std::map<FT_UInt, FT_ULong> charOfGlyph;  // vertical faces: which glyphs stand upright
  std::map<HGLYPH, std::unique_ptr<Glyph>> bitmaps;
  std::map<HGLYPH, std::unique_ptr<Glyph>> outlines;
  // Linking: what the linked font is realised from, and the font once looked for.
  LOGFONTW logfont{};
  ULONG dpi = 96;
  std::string hostPath;
  bool mayLink = false;
  std::mutex linkLock;
  bool linkTried = false;
  Font* linked = nullptr;
  // What a kept font is found again by: the LOGFONTW with its face name's tail cleared.
  LOGFONTW keptAs{};
};

// A glyph handle of the linked face: FreeType's glyph indices stay far below this bit.
constexpr HGLYPH kLinkedGlyph = 0x80000000u;

Font* FontOf(FONTOBJ* pfo) { return IsObject(pfo, kKindFont) ? reinterpret_cast<Font*>(pfo) : nullptr; }

// Holds a realised font's face for one use, with the font's own size active on it.
class FaceUse {
 public:
  explicit FaceUse(Font* font) : guard_(font->shared->lock) { FT_Activate_Size(font->size); }

 private:
  std::lock_guard<std::mutex> guard_;
};

FIX FromF26(FT_Pos v) { return static_cast<FIX>(v / 4); }

constexpr double kPi = 3.14159265358979323846;
// The slant of italic simulation: x moves by this much per unit of height.
constexpr double kItalicShear = 0.2126;
// The lightest weight drawn bold.
constexpr LONG kSemiBold = 600;

// Cosine and sine of a turn in tenths of a degree, exact at the quarter turns.
double CosTenths(LONG tenths) {
  switch (tenths) {
    case 0:
      return 1;
    case 900:
    case 2700:
      return 0;
    case 1800:
      return -1;
    default:
      return std::cos(tenths * kPi / 1800);
  }
}
double SinTenths(LONG tenths) { return CosTenths((tenths + 2700) % 3600); }

// Characters of the vertical writing systems, which stand upright in a column.
bool UprightInColumn(FT_ULong c) {
  static constexpr std::pair<FT_ULong, FT_ULong> kRanges[] = {
      {0x1100, 0x11FF}, {0x2E80, 0xA4CF}, {0xAC00, 0xD7AF}, {0xE000, 0xF8FF},   {0xF900, 0xFAFF},
      {0xFE30, 0xFE4F}, {0xFF01, 0xFF60}, {0xFFE0, 0xFFE6}, {0x20000, 0x3FFFF},
  };
  for (const auto& [low, high] : kRanges)
    if (c >= low && c <= high) return true;
  return false;
}

bool LiesAlongLine(Font* font, HGLYPH hg) {
  if (!font->vertical) return false;
  if (font->charOfGlyph.empty()) {
    FT_UInt glyph = 0;
    for (FT_ULong c = FT_Get_First_Char(font->face, &glyph); glyph;
         c = FT_Get_Next_Char(font->face, c, &glyph))
      font->charOfGlyph.emplace(glyph, c);
  }
  auto found = font->charOfGlyph.find(static_cast<FT_UInt>(hg));
  return found == font->charOfGlyph.end() || !UprightInColumn(found->second);
}

// The turn (tenths of a degree, counter-clockwise) a glyph is drawn at.
LONG GlyphTenths(Font* font, HGLYPH hg) {
  return LiesAlongLine(font, hg) ? (font->frameTenths + 2700) % 3600 : font->frameTenths;
}

// Where a glyph lying along a vertical line has its origin, in 26.6 device pixels (y down)
// from the upright character's: on the line's baseline, at the line's start.
FT_Vector LyingShift(Font* font) {
  const LONG line = (font->frameTenths + 2700) % 3600;
  const double ux = CosTenths(line), uy = -SinTenths(line), nx = SinTenths(line), ny = CosTenths(line);
  const double across = static_cast<double>(font->ascent - font->em);
  const double along = -static_cast<double>(font->ascent);
  return FT_Vector{std::lround((across * nx + along * ux) * 64),
                   std::lround((across * ny + along * uy) * 64)};
}

// Loads a glyph turned, slanted and emboldened as the font asks; the slot's advance is the
// turned advance vector in FreeType's y-up axes.
bool LoadGlyph(Font* font, HGLYPH hg, FT_Int32 flags) {
  const LONG tenths = GlyphTenths(font, hg);
  const double c = CosTenths(tenths), s = SinTenths(tenths);
  const double shear = (font->fo.flFontType & FO_SIM_ITALIC) ? kItalicShear : 0;
  FT_Matrix m;
  m.xx = static_cast<FT_Fixed>(std::lround(c * 0x10000));
  m.xy = static_cast<FT_Fixed>(std::lround((c * shear - s) * 0x10000));
  m.yx = static_cast<FT_Fixed>(std::lround(s * 0x10000));
  m.yy = static_cast<FT_Fixed>(std::lround((s * shear + c) * 0x10000));
  FT_Set_Transform(font->face, &m, nullptr);
  if (FT_Load_Glyph(font->face, static_cast<FT_UInt>(hg), flags) != 0) return false;
  FT_GlyphSlot slot = font->face->glyph;
  if ((font->fo.flFontType & FO_SIM_BOLD) && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    // A GDI's bold simulation: the strokes a little wider, the advance as much longer.
    const FT_Pos strength = std::max<FT_Pos>(64, font->em * 64 / 32);
    if (FT_Outline_Embolden(&slot->outline, strength) != 0) return false;
    const double length =
        std::hypot(static_cast<double>(slot->advance.x), static_cast<double>(slot->advance.y));
    const double grow = length > 0 ? (length + static_cast<double>(strength)) / length : 1;
    slot->advance.x = std::lround(static_cast<double>(slot->advance.x) * grow);
    slot->advance.y = std::lround(static_cast<double>(slot->advance.y) * grow);
  }
  return true;
}

void FillMetrics(Glyph* glyph, FT_GlyphSlot slot, HGLYPH hg) {
  glyph->data = GLYPHDATA{};
  glyph->data.hg = hg;
  // The advance along the baseline, whichever way the glyph is turned.
  const auto length = static_cast<FT_Pos>(
      std::lround(std::hypot(static_cast<double>(slot->advance.x), static_cast<double>(slot->advance.y))));
  glyph->data.fxD = FromF26(length);
  glyph->data.fxA = FromF26(slot->metrics.horiBearingX);
  glyph->data.fxAB = FromF26(slot->metrics.horiBearingX + slot->metrics.width);
  glyph->data.fxInkTop = FromF26(slot->metrics.horiBearingY);
  glyph->data.fxInkBottom = FromF26(slot->metrics.horiBearingY - slot->metrics.height);
  glyph->data.ptqD.x.QuadPart = static_cast<LONGLONG>(slot->advance.x) * (LONGLONG{1} << 26);
  glyph->data.ptqD.y.QuadPart = -static_cast<LONGLONG>(slot->advance.y) * (LONGLONG{1} << 26);
}

// A glyph FreeType cannot render keeps an empty bitmap: text goes on without it.
Glyph* BitmapGlyph(Font* font, HGLYPH hg) {
  auto found = font->bitmaps.find(hg);
  if (found != font->bitmaps.end()) return found->second.get();
  auto glyph = std::make_unique<Glyph>();
  glyph->bits.assign(sizeof(GLYPHBITS), 0);
  if (LoadGlyph(font, hg, FT_LOAD_TARGET_MONO) &&
      (font->face->glyph->format == FT_GLYPH_FORMAT_BITMAP ||
       FT_Render_Glyph(font->face->glyph, FT_RENDER_MODE_MONO) == 0) &&
      font->face->glyph->bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
    FT_GlyphSlot slot = font->face->glyph;
    FillMetrics(glyph.get(), slot, hg);
    POINTL shift = {0, 0};
    if (LiesAlongLine(font, hg)) {
      const FT_Vector v = LyingShift(font);
      shift = POINTL{static_cast<LONG>((v.x + 32) >> 6), static_cast<LONG>((v.y + 32) >> 6)};
    }
    LONG cx = static_cast<LONG>(slot->bitmap.width), cy = static_cast<LONG>(slot->bitmap.rows);
    // FreeType's width and row count are unsigned, so the sizes stay unsigned too.
    size_t rowBytes = (size_t{slot->bitmap.width} + 7) / 8;
    size_t rows = slot->bitmap.rows;
    glyph->bits.assign(offsetof(GLYPHBITS, aj) + std::max<size_t>(rowBytes * rows, 1), 0);
    auto* gb = reinterpret_cast<GLYPHBITS*>(glyph->bits.data());
    gb->ptlOrigin = POINTL{slot->bitmap_left + shift.x, -slot->bitmap_top + shift.y};
    gb->sizlBitmap = SIZEL{cx, cy};
    for (size_t y = 0; y < rows; ++y)
      std::memcpy(gb->aj + y * rowBytes, slot->bitmap.buffer + static_cast<ptrdiff_t>(y) * slot->bitmap.pitch,
                  rowBytes);
    glyph->data.rclInk = RECTL{gb->ptlOrigin.x, gb->ptlOrigin.y, gb->ptlOrigin.x + cx, gb->ptlOrigin.y + cy};
  }
  glyph->data.hg = hg;
  glyph->data.gdf.pgb = reinterpret_cast<GLYPHBITS*>(glyph->bits.data());
  Glyph* raw = glyph.get();
  font->bitmaps[hg] = std::move(glyph);
  return raw;
}

struct OutlineBuilder {
  PATHOBJ* path;
  FT_Vector last;
  FT_Vector shift = {0, 0};  // 26.6, y down
  bool open = false;
};

POINTFIX ToDevice(const OutlineBuilder* b, const FT_Vector* v) {
  return POINTFIX{FromF26(v->x + b->shift.x), FromF26(b->shift.y - v->y)};
}

int MoveTo(const FT_Vector* to, void* user) {
  auto* b = static_cast<OutlineBuilder*>(user);
  if (b->open) PATHOBJ_bCloseFigure(b->path);
  PATHOBJ_bMoveTo(b->path, ToDevice(b, to));
  b->last = *to;
  b->open = true;
  return 0;
}

int LineTo(const FT_Vector* to, void* user) {
  auto* b = static_cast<OutlineBuilder*>(user);
  POINTFIX p = ToDevice(b, to);
  PATHOBJ_bPolyLineTo(b->path, &p, 1);
  b->last = *to;
  return 0;
}

int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  auto* b = static_cast<OutlineBuilder*>(user);
  POINTFIX points[3] = {ToDevice(b, c1), ToDevice(b, c2), ToDevice(b, to)};
  PATHOBJ_bPolyBezierTo(b->path, points, 3);
  b->last = *to;
  return 0;
}

// A quadratic arc is the cubic with control points two thirds of the way to its control.
int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
  auto* b = static_cast<OutlineBuilder*>(user);
  FT_Vector c1 = {b->last.x + 2 * (control->x - b->last.x) / 3, b->last.y + 2 * (control->y - b->last.y) / 3};
  FT_Vector c2 = {to->x + 2 * (control->x - to->x) / 3, to->y + 2 * (control->y - to->y) / 3};
  return CubicTo(&c1, &c2, to, user);
}

Glyph* OutlineGlyph(Font* font, HGLYPH hg) {
  auto found = font->outlines.find(hg);
  if (found != font->outlines.end()) return found->second.get();
  auto glyph = std::make_unique<Glyph>();
  glyph->data = GLYPHDATA{};
  glyph->path = EngCreatePath();
  if (LoadGlyph(font, hg, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) &&
      font->face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
    FillMetrics(glyph.get(), font->face->glyph, hg);
    static const FT_Outline_Funcs kFuncs = {MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
    OutlineBuilder builder{glyph->path, {0, 0}};
    if (LiesAlongLine(font, hg)) builder.shift = LyingShift(font);
    FT_Outline_Decompose(&font->face->glyph->outline, &kFuncs, &builder);
    if (builder.open) PATHOBJ_bCloseFigure(glyph->path);
  }
  glyph->data.hg = hg;
  glyph->data.gdf.ppo = glyph->path;
  Glyph* raw = glyph.get();
  font->outlines[hg] = std::move(glyph);
  return raw;
}

void FillIfiMetrics(Font* font, const LOGFONTW& lf) {
  FT_Face face = font->face;
  std::u16string family = Utf8ToUtf16(face->family_name ? face->family_name : "");
  std::u16string style = Utf8ToUtf16(face->style_name ? face->style_name : "");
  size_t namesAt = sizeof(IFIMETRICS);
  size_t styleAt = namesAt + (family.size() + 1) * 2;
  size_t total = styleAt + (style.size() + 1) * 2;
  font->ifi.assign(total, 0);
  std::memcpy(font->ifi.data() + namesAt, family.data(), family.size() * 2);
  std::memcpy(font->ifi.data() + styleAt, style.data(), style.size() * 2);
  auto* ifi = reinterpret_cast<IFIMETRICS*>(font->ifi.data());
  ifi->cjThis = static_cast<ULONG>(total);
  ifi->dpwszFamilyName = static_cast<PTRDIFF>(namesAt);
  ifi->dpwszFaceName = static_cast<PTRDIFF>(namesAt);
  ifi->dpwszUniqueName = static_cast<PTRDIFF>(namesAt);
  ifi->dpwszStyleName = static_cast<PTRDIFF>(styleAt);
  ifi->jWinCharSet = lf.lfCharSet;
  ifi->jWinPitchAndFamily = lf.lfPitchAndFamily;
  ifi->usWinWeight = (face->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400;
  ifi->flInfo = FM_INFO_TECH_TRUETYPE;
  ifi->fwdUnitsPerEm = static_cast<FWORD>(face->units_per_EM);
  ifi->fwdWinAscender = static_cast<FWORD>(face->ascender);
  ifi->fwdWinDescender = static_cast<FWORD>(-face->descender);
  ifi->fwdMacAscender = static_cast<FWORD>(face->ascender);
  ifi->fwdMacDescender = static_cast<FWORD>(face->descender);
  ifi->fwdTypoAscender = static_cast<FWORD>(face->ascender);
  ifi->fwdTypoDescender = static_cast<FWORD>(face->descender);
  ifi->fwdMacLineGap = ifi->fwdTypoLineGap =
      static_cast<FWORD>(face->height - face->ascender + face->descender);
  ifi->fwdMaxCharInc = static_cast<FWORD>(face->max_advance_width);
  ifi->fwdAveCharWidth = static_cast<FWORD>(face->max_advance_width / 2);
  ifi->fwdUnderscoreSize = static_cast<FWORD>(face->underline_thickness);
  ifi->fwdUnderscorePosition = static_cast<FWORD>(face->underline_position);
  ifi->fwdStrikeoutSize = static_cast<FWORD>(face->underline_thickness);
  ifi->fwdStrikeoutPosition = static_cast<FWORD>(face->ascender / 3);
  ifi->wcFirstChar = 0x20;
  ifi->wcLastChar = 0xFFFF;
  ifi->wcDefaultChar = 0x20;
  ifi->wcBreakChar = 0x20;
  ifi->chFirstChar = 0x20;
  ifi->chLastChar = 0xFF;
  ifi->chDefaultChar = 0x20;
  ifi->chBreakChar = 0x20;
  ifi->ptlBaseline = POINTL{1, 0};
  ifi->ptlAspect = POINTL{1, 1};
  ifi->ptlCaret = POINTL{0, 1};
  ifi->rclFontBox = RECTL{static_cast<LONG>(face->bbox.xMin), static_cast<LONG>(face->bbox.yMax),
                          static_cast<LONG>(face->bbox.xMax), static_cast<LONG>(face->bbox.yMin)};
}
// A font on the face: its size, transform and metrics from the LOGFONTW; null (the face let go)
// when FreeType cannot size it.
Font* Realise(const LOGFONTW& logfont, ULONG dpi, SharedFace* shared, const std::string& hostPath) {
  std::u16string faceName(logfont.lfFaceName, std::char_traits<char16_t>::length(logfont.lfFaceName));
  auto* font = new Font();
  font->shared = shared;
  FT_Face face = shared->face;
  font->face = face;
  std::unique_lock<std::mutex> use(shared->lock);
  if (FT_New_Size(face, &font->size) != 0) font->size = nullptr;
  LONG em = 12;
  if (logfont.lfHeight < 0) em = -logfont.lfHeight;
  if (logfont.lfHeight > 0) {
    LONG cell = face->ascender - face->descender;
    em = cell > 0 ? static_cast<LONG>(
                        (static_cast<long long>(logfont.lfHeight) * face->units_per_EM + cell / 2) / cell)
                  : logfont.lfHeight;
  }
  if (em < 1) em = 1;
  if (!font->size || FT_Activate_Size(font->size) != 0 ||
      FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(logfont.lfWidth > 0 ? logfont.lfWidth * 2 : 0),
                         static_cast<FT_UInt>(em)) != 0) {
    use.unlock();
    ReleaseFace(shared, font->size);
    delete font;
    return nullptr;
  }
  font->em = em;
  font->ascent = static_cast<LONG>((face->size->metrics.ascender + 63) / 64);
  font->vertical = !faceName.empty() && faceName[0] == u'@';
  font->logfont = logfont;
  font->dpi = dpi;
  font->hostPath = hostPath;
  const LONG lineTenths = (logfont.lfEscapement % 3600 + 3600) % 3600;
  font->frameTenths = font->vertical ? (lineTenths + 900) % 3600 : lineTenths;
  FONTOBJ& fo = font->fo;
  fo = FONTOBJ{};
  fo.iUniq = __atomic_fetch_add(&gNextFontUniq, 1, __ATOMIC_RELAXED);
  fo.iFace = 1;
  fo.cxMax = static_cast<ULONG>((face->size->metrics.max_advance + 63) / 64);
  fo.flFontType = FO_TYPE_TRUETYPE | (font->vertical ? FO_VERT_FACE : 0);
  // Simulated only what the file lacks: a bold file asked for bold is drawn as it is.
  const bool fileBold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
  if (logfont.lfWeight >= kSemiBold && !fileBold) fo.flFontType |= FO_SIM_BOLD;
  if (logfont.lfItalic && !(face->style_flags & FT_STYLE_FLAG_ITALIC)) fo.flFontType |= FO_SIM_ITALIC;
  fo.iTTUniq = fo.iUniq;
  fo.iFile = std::hash<std::string>()(hostPath);
  fo.sizLogResPpi = SIZE{static_cast<LONG>(dpi), static_cast<LONG>(dpi)};
  fo.ulStyleSize = static_cast<ULONG>(em);
  FillIfiMetrics(font, logfont);
  const double scale = static_cast<double>(em) / static_cast<double>(face->units_per_EM);
  const auto c = static_cast<FLOATL>(scale * CosTenths(font->frameTenths));
  const auto s = static_cast<FLOATL>(scale * SinTenths(font->frameTenths));
  font->xform = winsub::ddi::CreateXform(XFORML{c, -s, s, c, 0, 0});
  return font;
}

void Destroy(Font* font) {
  if (font->linked) Destroy(font->linked);
  for (auto& entry : font->outlines) EngDeletePath(entry.second->path);
  winsub::ddi::DeleteXform(font->xform);
  ReleaseFace(font->shared, font->size);
  delete font;
}

// Screen fonts their DCs have let go, kept for the next DC that asks for the same one: every
// paint makes a new DC, and a realisation made afresh sizes its face again (the face's hinting
// program runs) and renders each glyph again. A kept font is found by its file, LOGFONTW and
// resolution; it keeps its glyphs and its linked font. At most kMaxParkedFonts are kept, the
// oldest let go first; all go when the machine changes (another root, a setting written) or
// winsub unloads, and one whose file has changed is let go when it is asked for. Kept fonts are
// not in use: LiveFontRealizations and OpenFontFaces leave them out. Printer fonts are not kept:
// a driver may hold data of its own on a FONTOBJ.
struct ParkedFonts {
  std::mutex lock;
  unsigned long long generation = 0;  // the machine's settings generation they were kept under
  std::vector<Font*> fonts;           // oldest first
};
ParkedFonts& Parked() {
  static auto* parked = new ParkedFonts();
  return *parked;
}
constexpr size_t kMaxParkedFonts = 48;

LOGFONTW KeyOf(const LOGFONTW& logfont) {
  LOGFONTW key = logfont;
  const size_t length = std::char_traits<char16_t>::length(logfont.lfFaceName);
  for (size_t i = length; i < LF_FACESIZE; ++i) key.lfFaceName[i] = 0;
  return key;
}

void NoteParked(SharedFace* shared, long change) {
  std::lock_guard<std::mutex> guard(gLibraryLock);
  shared->parked += change;
}

// Destroys fonts taken out of the park.
void DestroyUnparked(const std::vector<Font*>& fonts) {
  for (Font* font : fonts) {
    NoteParked(font->shared, -1);
    Destroy(font);
  }
}

// Takes every kept font out when the machine has changed since they were kept; under the park's lock.
void TakeStale(ParkedFonts& parked, std::vector<Font*>* stale) {
  const unsigned long long generation = winsub::internal::SettingsGeneration();
  if (parked.generation == generation) return;
  stale->insert(stale->end(), parked.fonts.begin(), parked.fonts.end());
  parked.fonts.clear();
  parked.generation = generation;
}

// Keeps a screen font its caller has let go; false when it is not kept.
bool ParkFont(Font* font) {
  if (!font->mayLink) return false;
  NoteParked(font->shared, 1);
  std::vector<Font*> gone;
  {
    ParkedFonts& parked = Parked();
    std::lock_guard<std::mutex> guard(parked.lock);
    TakeStale(parked, &gone);
    if (parked.fonts.size() >= kMaxParkedFonts) {
      gone.push_back(parked.fonts.front());
      parked.fonts.erase(parked.fonts.begin());
    }
    parked.fonts.push_back(font);
  }
  DestroyUnparked(gone);
  return true;
}

// A kept screen font of the file for the LOGFONTW at the resolution, taken out of the park; null
// when none is kept or the file has changed since.
Font* UnparkFont(const LOGFONTW& logfont, ULONG dpi, const std::string& hostPath) {
  const LOGFONTW key = KeyOf(logfont);
  Font* found = nullptr;
  std::vector<Font*> gone;
  {
    ParkedFonts& parked = Parked();
    std::lock_guard<std::mutex> guard(parked.lock);
    TakeStale(parked, &gone);
    for (auto it = parked.fonts.end(); it != parked.fonts.begin();) {
      --it;
      Font* font = *it;
      if (font->dpi == dpi && font->hostPath == hostPath &&
          std::memcmp(&font->keptAs, &key, sizeof(key)) == 0) {
        found = font;
        parked.fonts.erase(it);
        break;
      }
    }
  }
  DestroyUnparked(gone);
  if (!found) return nullptr;
  bool sameFile = false;
  {
    std::lock_guard<std::mutex> guard(gLibraryLock);
    found->shared->parked -= 1;
    sameFile = gLibrary && FontFileBytes(hostPath) == found->shared->bytes;
  }
  if (sameFile) return found;
  Destroy(found);
  return nullptr;
}

long long EngineObjectsOf(const Font* font) {
  if (!font) return 0;
  return 1 + static_cast<long long>(font->outlines.size()) + EngineObjectsOf(font->linked);
}

void ReleaseParkedFonts() {
  std::vector<Font*> gone;
  {
    ParkedFonts& parked = Parked();
    std::lock_guard<std::mutex> guard(parked.lock);
    gone.swap(parked.fonts);
  }
  DestroyUnparked(gone);
}

// The font's linked font at the same em, realised on the first character its face lacks; null
// for a font that does not link or where the machine has no linked face.
Font* LinkedFont(Font* font) {
  if (!font->mayLink) return nullptr;
  std::lock_guard<std::mutex> guard(font->linkLock);
  if (font->linkTried) return font->linked;
  font->linkTried = true;
  // The family name stays as the face was opened: read without the face's lock.
  const bool serif = font->face->family_name && std::strstr(font->face->family_name, "Serif");
  std::string hostPath;
  int index = 0;
  if (!FindLinkedFace(serif, &hostPath, &index) || hostPath == font->hostPath) return nullptr;
  SharedFace* shared = AcquireLinkedFace(hostPath, index);
  if (!shared) return nullptr;
  LOGFONTW logfont = font->logfont;
  logfont.lfHeight = -font->em;
  font->linked = Realise(logfont, font->dpi, shared, hostPath);
  return font->linked;
}

// The glyph of a character: the font's own, else the linked face's (marked), else 0, the
// face's missing-glyph box.
HGLYPH GlyphFor(Font* font, WCHAR character) {
  {
    FaceUse use(font);
    if (FT_UInt own = FT_Get_Char_Index(font->face, character)) return own;
  }
  if (character < 0x20) return 0;
  Font* linked = LinkedFont(font);
  if (!linked) return 0;
  FaceUse use(linked);
  const FT_UInt other = FT_Get_Char_Index(linked->face, character);
  return other ? static_cast<HGLYPH>(other) | kLinkedGlyph : 0;
}

// The font a glyph handle is drawn with and the handle on its face.
Font* FontOfGlyph(Font* font, HGLYPH* hg) {
  if (!(*hg & kLinkedGlyph)) return font;
  *hg &= ~kLinkedGlyph;
  std::lock_guard<std::mutex> guard(font->linkLock);
  if (font->linked) return font->linked;
  *hg = 0;  // a linked glyph of a font that has none: its own box
  return font;
}

Glyph* BitmapOf(Font* font, HGLYPH hg) {
  Font* drawn = FontOfGlyph(font, &hg);
  FaceUse use(drawn);
  return BitmapGlyph(drawn, hg);
}

Glyph* OutlineOf(Font* font, HGLYPH hg) {
  Font* drawn = FontOfGlyph(font, &hg);
  FaceUse use(drawn);
  return OutlineGlyph(drawn, hg);
}
}  // namespace

long long KeptFontObjects() {
  ParkedFonts& parked = Parked();
  std::lock_guard<std::mutex> guard(parked.lock);
  long long n = 0;
  for (const Font* font : parked.fonts) n += EngineObjectsOf(font);
  return n;
}

bool ProbeFontFile(const std::string& hostPath, std::string* family) {
  std::lock_guard<std::mutex> guard(gLibraryLock);
  FT_Library library = Library();
  FT_Face face = nullptr;
  if (!library || hostPath.empty() || FT_New_Face(library, hostPath.c_str(), 0, &face) != 0) return false;
  bool scalable = FT_IS_SCALABLE(face);
  if (family) *family = face->family_name ? face->family_name : "";
  FT_Done_Face(face);
  return scalable;
}

bool MetricsOf(FONTOBJ* pfo, FontMetrics* metrics) {
  Font* font = FontOf(pfo);
  if (!font || !metrics) return false;
  FaceUse use(font);
  const FT_Size_Metrics& size = font->size->metrics;
  metrics->em = font->em;
  metrics->ascent = static_cast<LONG>((size.ascender + 63) / 64);
  metrics->descent = static_cast<LONG>((-size.descender + 63) / 64);
  metrics->lineGap =
      std::max<LONG>(0, static_cast<LONG>((size.height + 32) / 64) - metrics->ascent - metrics->descent);
  metrics->maxWidth = static_cast<LONG>((size.max_advance + 63) / 64);
  // The face's own average width when it states one, else the width of an "x".
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(font->face, FT_SFNT_OS2));
  if (os2 && os2->xAvgCharWidth > 0 && font->face->units_per_EM > 0) {
    metrics->averageWidth = static_cast<LONG>(
        (static_cast<long long>(os2->xAvgCharWidth) * font->em + font->face->units_per_EM / 2) /
        font->face->units_per_EM);
  } else {
    metrics->averageWidth = (BitmapGlyph(font, FT_Get_Char_Index(font->face, 'x'))->data.fxD + 8) >> 4;
  }
  return true;
}

LONG CharAdvance(FONTOBJ* pfo, WCHAR character) {
  Font* font = FontOf(pfo);
  if (!font) return 0;
  return (BitmapOf(font, GlyphFor(font, character))->data.fxD + 8) >> 4;
}

FontLine LineOf(FONTOBJ* pfo) {
  FontLine line;
  Font* font = FontOf(pfo);
  if (!font) return line;
  const LONG tenths = font->vertical ? (font->frameTenths + 2700) % 3600 : font->frameTenths;
  line.cosine = CosTenths(tenths);
  line.sine = SinTenths(tenths);
  line.vertical = font->vertical;
  line.unturned = tenths == 0;
  return line;
}
}  // namespace winsub::gdi

using namespace winsub::gdi;

// One glyph per call, as the engine hands them out: FO_GLYPHBITS gives monochrome rows,
// FO_PATHOBJ the outline; both stay valid until the font is deleted.
WINSUB_API ULONG FONTOBJ_cGetGlyphs(FONTOBJ* pfo, ULONG iMode, ULONG cGlyph, HGLYPH* phg, PVOID* ppvGlyph) {
  Font* font = FontOf(pfo);
  if (!font || !phg || !ppvGlyph || cGlyph != 1 || (iMode != FO_GLYPHBITS && iMode != FO_PATHOBJ)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  Glyph* glyph = iMode == FO_GLYPHBITS ? BitmapOf(font, *phg) : OutlineOf(font, *phg);
  *ppvGlyph = &glyph->data;
  return 1;
}

WINSUB_API IFIMETRICS* FONTOBJ_pifi(FONTOBJ* pfo) {
  Font* font = FontOf(pfo);
  if (!font) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return reinterpret_cast<IFIMETRICS*>(font->ifi.data());
}

// Notional (font design units) to device pixels.
WINSUB_API XFORMOBJ* FONTOBJ_pxoGetXform(FONTOBJ* pfo) {
  Font* font = FontOf(pfo);
  if (!font) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return font->xform;
}

namespace winsub::ddi {
WINSUB_CXX_API std::vector<FontFace> MachineFonts() {
  std::vector<FontFace> out;
  for (const FontEntry& e : ReadFontList()) {
    FontFace face{e.face, e.file, e.hostPath, false, std::string()};
    face.opens = ProbeFontFile(e.hostPath, &face.family);
    out.push_back(face);
  }
  return out;
}

WINSUB_CXX_API FONTOBJ* CreateFont(const LOGFONTW& logfont, ULONG dpi, bool linkFaces) {
  std::u16string faceName(logfont.lfFaceName, std::char_traits<char16_t>::length(logfont.lfFaceName));
  FontEntry entry;
  if (!FindFontFile(faceName, &entry) || entry.hostPath.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  Font* font = linkFaces ? UnparkFont(logfont, dpi, entry.hostPath) : nullptr;
  if (font) {
    // A kept font handed out again is a new realisation to its caller.
    font->fo.iUniq = __atomic_fetch_add(&gNextFontUniq, 1, __ATOMIC_RELAXED);
    font->fo.iTTUniq = font->fo.iUniq;
    font->fo.pvConsumer = nullptr;
    font->fo.pvProducer = nullptr;
  } else {
    SharedFace* shared = AcquireFace(entry.hostPath);
    font = shared ? Realise(logfont, dpi, shared, entry.hostPath) : nullptr;
    if (!font) {
      SetLastError(ERROR_INVALID_DATA);
      return nullptr;
    }
    font->mayLink = linkFaces;
    font->keptAs = KeyOf(logfont);
  }
  RegisterObject(font, kKindFont);
  __atomic_add_fetch(&gLiveFonts, 1, __ATOMIC_RELAXED);
  return &font->fo;
}

WINSUB_CXX_API void DeleteFont(FONTOBJ* pfo) {
  Font* font = FontOf(pfo);
  if (!font) return;
  UnregisterObject(font);
  __atomic_sub_fetch(&gLiveFonts, 1, __ATOMIC_RELAXED);
  if (!ParkFont(font)) Destroy(font);
}

WINSUB_CXX_API HGLYPH GlyphOfChar(FONTOBJ* pfo, WCHAR character) {
  Font* font = FontOf(pfo);
  return font ? GlyphFor(font, character) : 0;
}

WINSUB_CXX_API FIX GlyphAdvance(FONTOBJ* pfo, HGLYPH glyph) {
  Font* font = FontOf(pfo);
  return font ? BitmapOf(font, glyph)->data.fxD : 0;
}

WINSUB_CXX_API LONG FontEmPixels(FONTOBJ* pfo) {
  Font* font = FontOf(pfo);
  return font ? font->em : 0;
}

WINSUB_CXX_API LONG FontAscentPixels(FONTOBJ* pfo) {
  Font* font = FontOf(pfo);
  return font ? static_cast<LONG>((font->size->metrics.ascender + 63) / 64) : 0;
}

WINSUB_CXX_API long long LiveFontRealizations() { return __atomic_load_n(&gLiveFonts, __ATOMIC_RELAXED); }

WINSUB_CXX_API long long OpenFontFaces() {
  std::lock_guard<std::mutex> guard(gLibraryLock);
  long long open = 0;
  for (const auto& entry : OpenFaces())
    if (entry.second->refs > entry.second->parked) ++open;
  return open;
}
}  // namespace winsub::ddi
