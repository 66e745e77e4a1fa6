// The renderer of a decoded job page: the display list drawn on white paper of the page's
// size, at a chosen resolution, into 8-bit RGB pixels.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "job_decoder.h"

namespace jobstream {

// One face of the font list: its name (UTF-8) and the font file drawing it.
struct RenderFont {
  std::string face;
  std::string path;
};

struct RenderOptions {
  int dpi = 150;
  // Character-route text is drawn with the file listed for the record's face name; a face
  // not listed is drawn with the first entry.
  std::vector<RenderFont> fonts;
  uint64_t maxPixels = 100'000'000;
};

struct Picture {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgb;  // rows top first, width x 3 bytes each
};

// Draws a page decoded with DecodeOptions::keepData. False with a message when it has no
// page-begin record, a resolution of 0 or a canvas above options.maxPixels. Notes say what
// was drawn other than the records ask (a face drawn with another file, a glyph never sent).
bool RenderPage(const Page& page, const RenderOptions& options, Picture* picture, std::string* error,
                std::vector<std::string>* notes);

// A page drawn record by record as its bytes arrive, for a reader that does not hold the page.
class PageRenderer {
 public:
  PageRenderer(const RenderOptions& options, Picture* picture, std::vector<std::string>* notes);
  ~PageRenderer();
  PageRenderer(const PageRenderer&) = delete;
  PageRenderer& operator=(const PageRenderer&) = delete;
  // Each record of the page in order; false with a message when the page is refused.
  bool Draw(uint8_t op, const uint8_t* record, uint32_t size, std::string* error);
  // After the last record; false with a message when no page-begin record came.
  bool Finish(std::string* error);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The raster-operation reading: each bit of the result is bit (P << 2 | S << 1 | D) of rop3.
uint8_t ApplyRop3(uint8_t rop3, uint8_t p, uint8_t s, uint8_t d);

}  // namespace jobstream
