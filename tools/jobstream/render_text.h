// Internal to the renderer: character-route text drawn with FreeType from the font list.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "job_renderer.h"
#include "render_canvas.h"

namespace jobstream::render {

// The face bytes of a font record as UTF-8 candidates, in the order they are tried against
// the font list: the record's character set's code page (the ANSI one when the set names
// none), the ANSI code page, then code page 932, in which the printer knows its resident faces.
std::vector<std::string> FaceNameReadings(const uint8_t* bytes, uint32_t length, uint8_t charSet);

class TextEngine {
 public:
  explicit TextEngine(const std::vector<RenderFont>& fonts);
  ~TextEngine();
  TextEngine(const TextEngine&) = delete;
  TextEngine& operator=(const TextEngine&) = delete;

  // A font or downloaded-font record: its face, size, escapement and simulations.
  void SelectFont(const uint8_t* r, uint32_t size, bool downloaded, std::vector<std::string>* notes);
  // One character whose cell's top-left (along the escapement) is at (x, y) in dots.
  void CellCoverage(uint16_t code, int32_t x, int32_t y, double sx, double sy, int32_t width, int32_t height,
                    std::vector<Span>* spans);
  // A run from the cell top-left (x, y): one delta per character, or one for all.
  void RunCoverage(const std::vector<uint16_t>& codes, const std::vector<int16_t>& deltas, int32_t x,
                   int32_t y, double sx, double sy, int32_t width, int32_t height, std::vector<Span>* spans);

 private:
  struct Face;
  Face* FaceFor(const std::vector<std::string>& readings, std::vector<std::string>* notes);
  // The character in the cell whose top-left corner, in the line's frame, is (cx, cy) pixels.
  void DrawInCell(uint16_t code, double cx, double cy, int32_t width, int32_t height,
                  std::vector<Span>* spans);
  // The character turned by degrees, its baseline origin at (ox, oy) canvas pixels.
  void DrawChar(uint16_t code, int degrees, double ox, double oy, int32_t width, int32_t height,
                std::vector<Span>* spans);
  bool Prepare(double sy);
  // The corner of a cell given in the escapement's frame, moved into the line's frame.
  void LineCorner(double x, double y, double* cx, double* cy) const;

  std::vector<RenderFont> fonts_;
  void* library_ = nullptr;
  std::map<std::string, Face*> faces_;  // by file
  Face* current_ = nullptr;
  int emHeight_ = 0, escapement_ = 0;
  uint16_t flags_ = 0;
  double pixels_ = 0, ascent_ = 0, descent_ = 0;
};

}  // namespace jobstream::render
