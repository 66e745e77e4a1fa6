// Small pictures for the picture engine's tests: packed DIBs from palette indices, BMP files
// around them, and a resource module of such pictures.
#pragma once
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "winsub/gdi.h"
#include "winsub/resource_builder.h"

namespace pictures_test {
struct Dib {
  int bits = 8;
  LONG width = 1, height = 1;
  std::vector<COLORREF> colours;  // the table the data holds
  std::vector<int> pixels;        // indices (or 0x00RRGGBB above 8 bits), top row first
  DWORD clrUsed = 0;
  bool topDown = false;
};

template <typename T>
void Put(std::string& out, T value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof(value));
}

inline std::string Rows(const Dib& d) {
  const size_t stride = (static_cast<size_t>(d.width) * static_cast<size_t>(d.bits) + 31) / 32 * 4;
  std::string rows(stride * static_cast<size_t>(d.height), '\0');
  for (LONG y = 0; y < d.height; ++y) {
    LONG fileRow = d.topDown ? y : d.height - 1 - y;
    auto* row = reinterpret_cast<uint8_t*>(&rows[static_cast<size_t>(fileRow) * stride]);
    for (LONG x = 0; x < d.width; ++x) {
      uint32_t v = static_cast<uint32_t>(d.pixels[static_cast<size_t>(y * d.width + x)]);
      if (d.bits == 24 || d.bits == 32) {
        uint8_t* p = row + x * (d.bits / 8);
        p[0] = static_cast<uint8_t>(v >> 16);  // blue
        p[1] = static_cast<uint8_t>(v >> 8);
        p[2] = static_cast<uint8_t>(v);
        continue;
      }
      long bit = static_cast<long>(x) * d.bits;
      int shift = 8 - d.bits - static_cast<int>(bit % 8);
      row[bit / 8] = static_cast<uint8_t>(row[bit / 8] | (v << shift));
    }
  }
  return rows;
}

inline std::string Header(const Dib& d, DWORD compression = BI_RGB) {
  std::string out;
  Put<DWORD>(out, 40);
  Put<LONG>(out, d.width);
  Put<LONG>(out, d.topDown ? -d.height : d.height);
  Put<WORD>(out, 1);
  Put<WORD>(out, static_cast<WORD>(d.bits));
  Put<DWORD>(out, compression);
  Put<DWORD>(out, 0);
  Put<LONG>(out, 0);
  Put<LONG>(out, 0);
  // A table shorter than the bits can index says how long it is.
  DWORD used = d.clrUsed;
  if (!used && d.bits <= 8 && d.colours.size() < (size_t{1} << d.bits))
    used = static_cast<DWORD>(d.colours.size());
  Put<DWORD>(out, used);
  Put<DWORD>(out, 0);
  for (COLORREF c : d.colours) Put<DWORD>(out, ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
  return out;
}

inline std::string Packed(const Dib& d) { return Header(d) + Rows(d); }

// A BMP file: the file header with the rows' offset (gap bytes before them), then the DIB.
inline std::string BmpFile(const Dib& d, size_t gap = 0) {
  std::string head = Header(d);
  std::string out = "BM";
  Put<DWORD>(out, static_cast<DWORD>(14 + head.size() + gap + Rows(d).size()));
  Put<DWORD>(out, 0);
  Put<DWORD>(out, static_cast<DWORD>(14 + head.size() + gap));
  return out + head + std::string(gap, '\x7F') + Rows(d);
}

// A solid picture of one colour.
inline Dib Solid(COLORREF colour, LONG width = 2, LONG height = 2) {
  Dib d;
  d.width = width;
  d.height = height;
  d.colours = {colour};
  d.pixels.assign(static_cast<size_t>(width * height), 0);
  return d;
}

inline std::string ModuleOf(const std::map<WORD, Dib>& pictures,
                            const std::map<std::u16string, Dib>& named = {}) {
  winsub::host::ResourceModuleBuilder builder;
  for (const auto& [id, dib] : pictures) winsub::host::AddResource(builder, {2, {}}, {id, {}}, Packed(dib));
  for (const auto& [name, dib] : named) winsub::host::AddResource(builder, {2, {}}, {0, name}, Packed(dib));
  return winsub::host::BuildResourceModule(builder);
}
}  // namespace pictures_test
