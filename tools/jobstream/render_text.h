// Internal to the renderer: character-route text drawn with FreeType from the font list.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "job_renderer.h"
#include "render_canvas.h"

namespace jobstream::render {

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
  Face* FaceFor(const std::string& name, std::vector<std::string>* notes);
  // The character with its baseline origin at (ox, oy) canvas pixels.
  void DrawChar(uint16_t code, double ox, double oy, int32_t width, int32_t height, std::vector<Span>* spans);
  bool Prepare(double sy);

  std::vector<RenderFont> fonts_;
  void* library_ = nullptr;
  std::map<std::string, Face*> faces_;  // by file
  Face* current_ = nullptr;
  int emHeight_ = 0, escapement_ = 0;
  uint16_t flags_ = 0;
  double pixels_ = 0, ascent_ = 0;
};

}  // namespace jobstream::render
