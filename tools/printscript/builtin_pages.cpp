// The built-in pages: scripts in the drawing-script format, kept here so that kolthost prints
// them without a file. samples/jobs/ holds the same texts (the shapes page there without its
// long path, which is made here).
#include <cstdio>
#include <string>

#include "print_script.h"

namespace printscript {
namespace {
// The sample scripts, compiled in as byte arrays ending in 0.
#include "builtin_scripts.inc"

std::string Text(const unsigned char* bytes) { return reinterpret_cast<const char*>(bytes); }

// A stroked path of 76 rows of 66 Bézier curves (5,016 in all), each row a wave across the
// page going the other way from the row above.
std::string LongPath() {
  std::string out = "pen width=0.2mm color=#404040\npath\n  move 10mm,185mm\n";
  char point[64];
  for (int row = 0; row < 76; ++row) {
    const double y = 185 + row * 1.0;
    const bool forward = row % 2 == 0;
    if (row) {
      std::snprintf(point, sizeof point, "  line %.2fmm,%.2fmm\n", forward ? 10.0 : 194.8, y);
      out += point;
    }
    out += "  bezier";
    for (int k = 0; k < 66; ++k) {
      const double x0 = forward ? 10 + k * 2.8 : 194.8 - k * 2.8, d = forward ? 2.8 : -2.8;
      std::snprintf(point, sizeof point, " %.2fmm,%.2fmm %.2fmm,%.2fmm %.2fmm,%.2fmm", x0 + d / 3, y - 0.8,
                    x0 + 2 * d / 3, y + 0.8, x0 + d, y);
      out += point;
    }
    out += "\n";
  }
  return out + "end stroke\n";
}

// A script without its document line, to follow another one's pages.
std::string Pages(const std::string& script) {
  std::string out;
  size_t at = 0;
  while (at < script.size()) {
    size_t end = script.find('\n', at);
    end = end == std::string::npos ? script.size() : end + 1;
    const std::string line = script.substr(at, end - at);
    if (line.compare(0, 9, "document ") != 0) out += line;
    at = end;
  }
  return out;
}

const char kBlank[] = "# One blank page.\npage\n";
}  // namespace

bool BuiltinScript(const std::string& name, std::string* text) {
  if (name == "blank") {
    *text = kBlank;
  } else if (name == "shapes") {
    *text = Text(kBuiltinShapes) + LongPath();
  } else if (name == "images") {
    *text = Text(kImages);
  } else if (name == "text") {
    *text = Text(kText);
  } else if (name == "all") {
    *text = "# The built-in pages one after another: blank, shapes, images and text.\ndocument \"All\"\n" +
            Pages(kBlank) + Pages(Text(kBuiltinShapes) + LongPath()) + Pages(Text(kImages)) +
            Pages(Text(kText));
  } else {
    return false;
  }
  return true;
}

}  // namespace printscript
