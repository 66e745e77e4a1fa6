// PNG pictures over libpng, for page renderings and their golden pictures.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <filesystem>

#include "winsub/host.h"

namespace winsub::host {
namespace {
// libpng reports errors by longjmp; nothing with a destructor lives across the jumps below.
void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
// Without this handler libpng would print its warnings to stderr; here they are dropped and the
// work goes on.
void OnWarning(png_structp, png_const_charp) {}

// The caller keeps and closes the file; rgb must hold width * height * 3 bytes with no padding
// between rows.
bool WriteRows(FILE* file, uint32_t width, uint32_t height, const uint8_t* rgb) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // setjmp answers 0 at first; a later libpng error jumps back here with 1, so one branch frees
  // the structures for both failures.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // The row offset is widened before multiplying: row 30000 of a 50000-pixel-wide picture starts
  // at byte 4,500,000,000, past 32 bits.
  for (uint32_t y = 0; y < height; ++y) png_write_row(png, rgb + size_t{y} * width * 3);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool ReadRows(FILE* file, uint32_t* width, uint32_t* height, std::vector<uint8_t>* rgb) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  // Together these bring palette, gray, 16-bit and alpha pictures to 8-bit RGB. They must be set
  // before png_read_update_info, which makes the row size checked below the converted one.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_strip_alpha(png);
  png_set_gray_to_rgb(png);
  png_read_update_info(png, info);
  const uint32_t w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  // At most 2^28 pixels are accepted, so 16384 x 16384 just passes. The jump reuses the cleanup
  // branch above.
  if (png_get_rowbytes(png, info) != size_t{w} * 3 || uint64_t{w} * h > (uint64_t{1} << 28))
    png_longjmp(png, 1);
  rgb->assign(size_t{w} * h * 3, 0);
  for (uint32_t y = 0; y < h; ++y) png_read_row(png, rgb->data() + size_t{y} * w * 3, nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  *width = w;
  *height = h;
  return true;
}
}  // namespace

bool WritePng(const std::string& path, uint32_t width, uint32_t height, const uint8_t* rgb) {
  // PNG limits each side to 2^31 - 1 and allows no zero side.
  if (!width || !height || width > 0x7FFFFFFF || height > 0x7FFFFFFF) return false;
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  bool ok = WriteRows(file, width, height, rgb);
  // fclose writes out buffered data, so its failure counts too; it stands first so that the file
  // is closed even when WriteRows failed.
  ok = std::fclose(file) == 0 && ok;
  if (!ok) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
  }
  return ok;
}

// Width and height are set only on success, while rgb may already have been overwritten when this
// answers false.
bool ReadPng(const std::string& path, uint32_t* width, uint32_t* height, std::vector<uint8_t>* rgb) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  const bool ok = ReadRows(file, width, height, rgb);
  std::fclose(file);
  return ok;
}
}  // namespace winsub::host
