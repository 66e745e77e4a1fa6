// The images of the drawing script: BMP files as the reader finds them (either row order,
// 1 to 32 bits a pixel, uncompressed) and the gradients it makes. A header that does not
// describe its file is refused, never trusted.
#include <cstring>
#include <string>
#include <vector>

#include "print_script.h"

namespace printscript {
namespace {

// Turns BMP bytes or a gradient specification into an Image, and lays an Image out again as one
// packed DIB. ReadBmp and MakeGradient both pass ValidBpp and WithinLimits before pixel memory is
// allocated, and both fill the same form: a positive height with topDown for the row order, a
// palette up to 8 bits a pixel, and rows padded to four bytes. PackedDib relies on that form when
// it writes the signed height and copies the parts. A false return comes with a message, and the
// Image may then be partly filled.
uint32_t U32(const uint8_t* p) {
  // The top byte is widened before its shift, since 0x80 << 24 does not fit a signed int.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

bool Fail(std::string* error, const std::string& message) {
  *error = message;
  return false;
}

bool ValidBpp(int bpp) { return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32; }

// The size limits shared by files and gradients.
bool WithinLimits(int width, int height, int bpp, std::string* error) {
  if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide)
    return Fail(error, "an image of " + std::to_string(width) + " x " + std::to_string(height) +
                           " pixels (1 to " + std::to_string(kMaxImageSide) + " a side)");
  // Rows round up to four bytes, in 64 bits so that the product cannot wrap: 10 pixels of 24 bits
  // are 240 bits, (240 + 31) / 32 = 8 words, 32 bytes.
  uint64_t bytes = ((static_cast<uint64_t>(width) * static_cast<uint64_t>(bpp) + 31) / 32) * 4 *
                   static_cast<uint64_t>(height);
  if (bytes > kMaxImageBytes) return Fail(error, "an image of more than 256 MiB");
  return true;
}

constexpr size_t kFileHeader = 14;

}  // namespace

bool ReadBmp(const uint8_t* data, size_t size, Image* image, std::string* error) {
  // The 40 bytes after the file header cover the info fields read below, so the size is tested
  // before the first of them.
  if (size < kFileHeader + 40 || data[0] != 'B' || data[1] != 'M') return Fail(error, "not a BMP file");
  const uint8_t* info = data + kFileHeader;
  uint32_t headerSize = U32(info);
  if (headerSize != 40 && headerSize != 108 && headerSize != 124)
    return Fail(error, "BMP header of " + std::to_string(headerSize) + " bytes (40, 108 or 124 are read)");
  if (size < kFileHeader + headerSize) return Fail(error, "BMP header past the end of the file");
  int32_t width = static_cast<int32_t>(U32(info + 4));
  int32_t height = static_cast<int32_t>(U32(info + 8));
  int bpp = U16(info + 14);
  uint32_t compression = U32(info + 16);
  uint32_t colorsUsed = U32(info + 32);
  if (U16(info + 12) != 1) return Fail(error, "BMP with other than one plane");
  if (!ValidBpp(bpp)) return Fail(error, "BMP of " + std::to_string(bpp) + " bits a pixel");
  if (compression != BI_RGB) return Fail(error, "compressed BMP (only uncompressed is read)");
  // INT32_MIN has no positive counterpart; the negation below would overflow.
  if (height == INT32_MIN) return Fail(error, "BMP height out of range");
  image->width = width;
  image->topDown = height < 0;
  image->height = height < 0 ? -height : height;
  image->bpp = bpp;
  // A negative width stops here, before RowBytes turns it into a huge size_t.
  if (!WithinLimits(image->width, image->height, bpp, error)) return false;
  // The colour table: 2^bpp entries unless fewer are named; past 8 bits it is not used.
  uint64_t colors = bpp <= 8 ? (colorsUsed ? colorsUsed : (1u << bpp)) : colorsUsed;
  if (bpp <= 8 && colors > (1u << bpp)) return Fail(error, "BMP colour count past its bits a pixel");
  // Past 8 bits a pixel a named table is not copied, but it still counts in tableEnd, so the
  // pixels must begin after it.
  if (colors > 256) return Fail(error, "BMP colour table of more than 256 entries");
  uint64_t tableEnd = kFileHeader + headerSize + colors * 4;
  uint64_t offBits = U32(data + 10);
  uint64_t imageBytes = static_cast<uint64_t>(image->RowBytes()) * static_cast<uint64_t>(image->height);
  if (offBits < tableEnd) return Fail(error, "BMP pixels overlap its header");
  // offBits is compared with size first, so the subtraction cannot wrap below zero.
  if (offBits > size || size - offBits < imageBytes)
    return Fail(error, "BMP pixels past the end of the file");
  image->palette.clear();
  if (bpp <= 8) {
    for (uint64_t k = 0; k < colors; ++k) {
      const uint8_t* q = data + kFileHeader + headerSize + k * 4;
      // The file's order is blue, green, red, as in RGBQUAD; its fourth byte is replaced by 0.
      image->palette.push_back(RGBQUAD{q[0], q[1], q[2], 0});
    }
  }
  image->bits.assign(data + offBits, data + offBits + imageBytes);
  return true;
}

bool MakeGradient(const std::string& spec, Image* image, std::string* error) {
  unsigned field[3] = {0, 0, 0};
  const char kSeparators[3] = {'x', ':', '\0'};
  size_t at = 0;
  for (int k = 0; k < 3; ++k) {
    size_t digits = 0;
    // A sixth digit is taken just so that the test below can refuse it; six digits still fit an
    // unsigned.
    while (at < spec.size() && spec[at] >= '0' && spec[at] <= '9' && digits < 6) {
      field[k] = field[k] * 10 + static_cast<unsigned>(spec[at++] - '0');
      ++digits;
    }
    bool separated = k < 2 ? at < spec.size() && spec[at] == kSeparators[k] : at == spec.size();
    if (digits == 0 || digits > 5 || !separated)
      return Fail(error, "bad gradient 'gradient:" + spec + "' (gradient:WxH:BPP)");
    ++at;
  }
  const unsigned width = field[0], height = field[1], bpp = field[2];
  if (!ValidBpp(static_cast<int>(bpp)))
    return Fail(error, "a gradient of " + std::to_string(bpp) + " bits a pixel");
  if (!WithinLimits(static_cast<int>(width), static_cast<int>(height), static_cast<int>(bpp), error))
    return false;
  image->width = static_cast<int>(width);
  image->height = static_cast<int>(height);
  image->bpp = static_cast<int>(bpp);
  image->topDown = true;
  image->palette.clear();
  const unsigned colors = bpp <= 8 ? 1u << bpp : 0;
  for (unsigned k = 0; k < colors; ++k) {
    // Levels spread evenly from 0 to 255: with 4 bits, entry 5 is 5 * 255 / 15 = 85.
    auto level = static_cast<BYTE>(k * 255 / (colors - 1));
    image->palette.push_back(RGBQUAD{level, level, level, 0});
  }
  const size_t rowBytes = image->RowBytes();
  image->bits.assign(rowBytes * height, 0);
  // A side of one pixel would give a zero divisor, so its span counts as 1.
  const unsigned across = width > 1 ? width - 1 : 1, down = height > 1 ? height - 1 : 1;
  for (unsigned y = 0; y < height; ++y) {
    uint8_t* row = image->bits.data() + rowBytes * y;
    for (unsigned x0 = 0; x0 < width; ++x0) {
      // Indexed: a gray ramp along the diagonal; direct: red across, green down, blue half.
      if (bpp <= 8) {
        // Rounded to the nearest level, so that even two levels split the ramp at its middle.
        const unsigned steps = across + down;
        // Adding half the divisor rounds: 4 x 1 pixels at 1 bit have steps 4, and x0 = 0 to 3
        // gives 4/8, 6/8, 8/8, 10/8, so 0, 0, 1, 1.
        unsigned index = ((x0 + y) * (colors - 1) * 2 + steps) / (2 * steps);
        size_t bit = static_cast<size_t>(x0) * bpp;
        // The leftmost pixel takes the high bits: at 4 bits, x0 = 1 has bit 4 and shift 0, the low
        // half of byte 0. The OR needs the zeroed rows from assign.
        row[bit / 8] |= static_cast<uint8_t>(index << (8 - bpp - bit % 8));
      } else if (bpp == 16) {
        // Five bits a channel, red highest, stored low byte first below.
        unsigned value = ((x0 * 31 / across) << 10) | ((y * 31 / down) << 5) | 15;
        uint8_t* p = row + static_cast<size_t>(x0) * 2;
        p[0] = static_cast<uint8_t>(value);
        p[1] = static_cast<uint8_t>(value >> 8);
      } else {
        // Bytes run blue, green, red; at 32 bits the fourth stays 0.
        uint8_t* p = row + static_cast<size_t>(x0) * (bpp / 8);
        p[0] = 128;
        p[1] = static_cast<uint8_t>(y * 255 / down);
        p[2] = static_cast<uint8_t>(x0 * 255 / across);
      }
    }
  }
  return true;
}

std::vector<uint8_t> PackedDib(const Image& image) {
  // The sign of the height carries topDown. The colour count is the palette's real size, so a
  // table shorter than 2^bpp is still described correctly and the rows are found behind it.
  BITMAPINFOHEADER header = {sizeof(BITMAPINFOHEADER),
                             image.width,
                             image.topDown ? -image.height : image.height,
                             1,
                             static_cast<WORD>(image.bpp),
                             BI_RGB,
                             static_cast<DWORD>(image.bits.size()),
                             0,
                             0,
                             static_cast<DWORD>(image.palette.size()),
                             0};
  std::vector<uint8_t> dib(sizeof header + image.palette.size() * sizeof(RGBQUAD) + image.bits.size());
  std::memcpy(dib.data(), &header, sizeof header);
  if (!image.palette.empty())
    std::memcpy(dib.data() + sizeof header, image.palette.data(), image.palette.size() * sizeof(RGBQUAD));
  if (!image.bits.empty())
    std::memcpy(dib.data() + sizeof header + image.palette.size() * sizeof(RGBQUAD), image.bits.data(),
                image.bits.size());
  return dib;
}

}  // namespace printscript
