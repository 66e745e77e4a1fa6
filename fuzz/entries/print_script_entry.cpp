// Fuzz entry of the drawing script's reader: the input as a script and as a BMP file. A script
// that reads must hold commands in line order within the limits; a BMP that reads must hold
// exactly its rows.
#include <string>

#include "fuzz_entries.h"
#include "print_script.h"

void RunPrintScript(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  printscript::Script script;
  int line = 0;
  std::string error;
  if (printscript::ParseScript(text, &script, &line, &error)) {
    int last = 0;
    for (const printscript::Command& c : script.commands) {
      FUZZ_CHECK(c.line > last);
      last = c.line;
      FUZZ_CHECK(c.text.size() <= printscript::kMaxStringUnits);
      size_t points = 0;
      for (const printscript::PathStep& step : c.path) points += step.points.size();
      FUZZ_CHECK(points <= printscript::kMaxPathPoints);
      FUZZ_CHECK(c.image.bits.size() == c.image.RowBytes() * static_cast<size_t>(c.image.height));
    }
  } else {
    FUZZ_CHECK(line >= 1 && !error.empty());
  }
  printscript::Image image;
  if (printscript::ReadBmp(data, size, &image, &error)) {
    FUZZ_CHECK(image.bits.size() == image.RowBytes() * static_cast<size_t>(image.height));
    FUZZ_CHECK(image.palette.size() <= 256);
    FUZZ_CHECK(printscript::PackedDib(image).size() >= image.bits.size() + 40);
  }
}
