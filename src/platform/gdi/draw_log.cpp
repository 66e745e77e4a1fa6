// The drawing log of raster DCs: a test switches it on and reads back where each call drew,
// with the font and colours it drew with, instead of comparing glyph pixels.
#include <atomic>
#include <mutex>

#include "dc_internal.h"

namespace winsub::gdi {
namespace {
std::atomic<bool> gLogOn{false};
std::mutex gLogLock;
std::vector<DrawRecord>& Log() {
  static auto* log = new std::vector<DrawRecord>();
  return *log;
}
thread_local int tQuietDepth = 0;

// A face name fills its array without a null at most.
std::u16string FaceOf(const LOGFONTW& logfont) {
  size_t n = 0;
  while (n < LF_FACESIZE && logfont.lfFaceName[n]) ++n;
  return std::u16string(logfont.lfFaceName, n);
}
}  // namespace

QuietDrawing::QuietDrawing() { ++tQuietDepth; }
QuietDrawing::~QuietDrawing() { --tQuietDepth; }

bool LogsDrawing(const Dc* dc) {
  return dc && !dc->printer && tQuietDepth == 0 && gLogOn.load(std::memory_order_relaxed);
}

void LogDrawing(const Dc* dc, DrawRecord record, const GdiObj* brush) {
  record.window = dc->window;
  if (dc->font) {
    record.face = FaceOf(dc->font->logfont);
    record.height = dc->font->logfont.lfHeight;
    record.escapement = dc->font->logfont.lfEscapement;
  }
  // What a person sees of the text: the characters neither the font nor its linked face draws.
  const bool glyphIndices = record.call == "ExtTextOutW" && (record.options & ETO_GLYPH_INDEX);
  if (!record.text.empty() && dc->font && !glyphIndices)
    if (FONTOBJ* font = FontFor(const_cast<Dc*>(dc)))
      for (char16_t c : record.text)
        if (c >= 0x20 && !winsub::ddi::GlyphOfChar(font, c)) record.missing.push_back(c);
  record.textColor = dc->textColor;
  record.bkColor = dc->bkColor;
  if (dc->pen) record.penColor = dc->pen->color;
  if (!brush) brush = dc->brush;
  if (brush) record.brushColor = brush->color;
  std::lock_guard<std::mutex> guard(gLogLock);
  if (gLogOn.load(std::memory_order_relaxed)) Log().push_back(std::move(record));
}

WINSUB_CXX_API void SetDrawingLog(bool on) {
  std::lock_guard<std::mutex> guard(gLogLock);
  if (on) Log().clear();
  gLogOn.store(on, std::memory_order_relaxed);
}

WINSUB_CXX_API std::vector<DrawRecord> DrawingLog() {
  std::lock_guard<std::mutex> guard(gLogLock);
  return Log();
}
}  // namespace winsub::gdi
