// BMP files as the drawing script reads them: every bit depth in either row order, and headers
// that do not describe their file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "print_script.h"

namespace {

// The defaults describe a valid file of 3 x 2 pixels at 8 bits, so a test changes just the fields
// it is about. A negative height asks for rows stored from the top down.
struct BmpSpec {
  int width = 3, height = 2, bpp = 8;
  uint32_t headerSize = 40;
  uint32_t colors = 0;    // biClrUsed
  int tableEntries = -1;  // entries written (default: 2^bpp up to 8 bits)
  uint32_t compression = 0;
  uint16_t planes = 1;
  long offBitsDelta = 0;  // added to the true pixel offset
  long trim = 0;          // bytes cut from the end
};

// Writes the low byte first, as BMP fields are stored. The vector must already reach past at + 3,
// since nothing here makes it grow.
void Put32(std::vector<uint8_t>* b, size_t at, uint32_t v) {
  for (int k = 0; k < 4; ++k) (*b)[at + k] = static_cast<uint8_t>(v >> (8 * k));
}
void Put16(std::vector<uint8_t>* b, size_t at, uint16_t v) {
  (*b)[at] = static_cast<uint8_t>(v);
  (*b)[at + 1] = static_cast<uint8_t>(v >> 8);
}

// A file whose pixel bytes count up from 1, so that each row is told apart.
std::vector<uint8_t> MakeBmp(const BmpSpec& s) {
  int rows = s.height < 0 ? -s.height : s.height;
  // Rows are padded to a multiple of 4 bytes: 3 pixels at 24 bits are 72 bits, (72 + 31) / 32 = 3
  // words, so 12 bytes.
  size_t rowBytes = ((static_cast<size_t>(s.width) * s.bpp + 31) / 32) * 4;
  // An explicit tableEntries wins, then colors, then the full 2^bpp; above 8 bits there is no
  // table unless one is asked for.
  int entries = s.tableEntries >= 0 ? s.tableEntries : (s.bpp <= 8 ? (s.colors ? s.colors : 1 << s.bpp) : 0);
  // The file header takes 14 bytes and a table entry 4, so the default file has its pixels at 14 +
  // 40 + 1024 = 1078.
  size_t offBits = 14 + s.headerSize + static_cast<size_t>(entries) * 4;
  std::vector<uint8_t> b(offBits + rowBytes * static_cast<size_t>(rows > 0 ? rows : 0), 0);
  b[0] = 'B';
  b[1] = 'M';
  // Taken before the trim at the end, so a trimmed file still states its full size.
  Put32(&b, 2, static_cast<uint32_t>(b.size()));
  // Only the stored offset moves with offBitsDelta; the pixels themselves stay where they are.
  Put32(&b, 10, static_cast<uint32_t>(static_cast<long>(offBits) + s.offBitsDelta));
  Put32(&b, 14, s.headerSize);
  Put32(&b, 18, static_cast<uint32_t>(s.width));
  Put32(&b, 22, static_cast<uint32_t>(s.height));
  Put16(&b, 26, s.planes);
  Put16(&b, 28, static_cast<uint16_t>(s.bpp));
  Put32(&b, 30, s.compression);
  // The fields are written up to offset 49 whatever headerSize says. With a header of 12 bytes the
  // later ones land in the colour table, which leaves room enough for them.
  Put32(&b, 46, s.colors);
  for (int k = 0; k < entries; ++k) b[14 + s.headerSize + k * 4 + 2] = static_cast<uint8_t>(k);  // red = k
  // The count would wrap after 255, but the largest file read successfully below has 24 pixel
  // bytes, so its last byte still equals their number.
  for (size_t i = offBits; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i - offBits + 1);
  b.resize(b.size() - static_cast<size_t>(s.trim));
  return b;
}

TEST(BmpReader, EveryDepthInEitherRowOrder) {
  for (int bpp : {1, 4, 8, 16, 24, 32}) {
    for (int height : {2, -2}) {
      // With 124 the extra header bytes stay zero and the colour table moves back behind them, so
      // a reader that assumed 40 would take the wrong colours.
      for (uint32_t header : {40u, 124u}) {
        BmpSpec spec;
        spec.bpp = bpp;
        spec.height = height;
        spec.headerSize = header;
        std::vector<uint8_t> file = MakeBmp(spec);
        printscript::Image image;
        std::string error;
        SCOPED_TRACE(std::to_string(bpp) + " bpp, height " + std::to_string(height) + ", header " +
                     std::to_string(header));
        ASSERT_TRUE(printscript::ReadBmp(file.data(), file.size(), &image, &error)) << error;
        EXPECT_EQ(image.width, 3);
        EXPECT_EQ(image.height, 2);
        EXPECT_EQ(image.topDown, height < 0);
        EXPECT_EQ(image.palette.size(), bpp <= 8 ? size_t{1} << bpp : 0u);
        if (bpp <= 8) {
          // MakeBmp sets red to the entry's index, so the last entry shows that the whole table
          // was read from the right place: 1 at 1 bit, 15 at 4 bits, 255 at 8 bits.
          EXPECT_EQ(image.palette.back().rgbRed, static_cast<uint8_t>((1 << bpp) - 1));
        }
        ASSERT_EQ(image.bits.size(), image.RowBytes() * 2);
        EXPECT_EQ(image.bits.front(), 1);
        // Together with the front byte this shows that the rows are kept in file order, without a
        // flip, for both signs of the height. At 24 bits two rows of 12 bytes end in 24.
        EXPECT_EQ(image.bits.back(), image.bits.size());
        // Packed again, the DIB keeps the row order and the pixels.
        std::vector<uint8_t> dib = printscript::PackedDib(image);
        BITMAPINFOHEADER packed;
        std::memcpy(&packed, dib.data(), sizeof packed);
        EXPECT_EQ(packed.biHeight, height);
        // The pixels end the packed DIB, so counting back from its end finds them whatever the
        // size of the colour table.
        EXPECT_EQ(0, std::memcmp(dib.data() + dib.size() - image.bits.size(), image.bits.data(),
                                 image.bits.size()));
      }
    }
  }
}

TEST(BmpReader, AHeaderThatLiesIsRefused) {
  struct Case {
    const char* name;
    BmpSpec spec;
    const char* message;
  };
  BmpSpec base;
  // Changes a copy of the valid spec, so that one case does not carry over into the next.
  auto with = [&](auto change) {
    BmpSpec s = base;
    change(s);
    return s;
  };
  // Each row breaks a valid file in one way. The delta of -4 points at the last table entry, and
  // three colours are one more than 1 bit can name. The tall image is cut to 8 pixel bytes and is
  // still refused for its height, so the dimensions are checked before the end of the file.
  const Case kCases[] = {
      {"pixels past the end", with([](BmpSpec& s) { s.trim = 1; }), "BMP pixels past the end of the file"},
      {"offset past the end", with([](BmpSpec& s) { s.offBitsDelta = 100000; }),
       "BMP pixels past the end of the file"},
      {"pixels in the table", with([](BmpSpec& s) { s.offBitsDelta = -4; }), "BMP pixels overlap its header"},
      {"more colours than bits", with([](BmpSpec& s) { s.bpp = 1, s.colors = 3, s.tableEntries = 3; }),
       "BMP colour count past its bits a pixel"},
      {"compressed", with([](BmpSpec& s) { s.compression = 1; }),
       "compressed BMP (only uncompressed is read)"},
      {"two bits", with([](BmpSpec& s) { s.bpp = 2, s.tableEntries = 4; }), "BMP of 2 bits a pixel"},
      {"two planes", with([](BmpSpec& s) { s.planes = 2; }), "BMP with other than one plane"},
      {"no width", with([](BmpSpec& s) { s.width = 0; }), "an image of 0 x 2 pixels (1 to 16384 a side)"},
      {"too tall", with([](BmpSpec& s) { s.height = 16385, s.trim = 16385L * 4 - 8; }),
       "an image of 3 x 16385 pixels (1 to 16384 a side)"},
      {"core header", with([](BmpSpec& s) { s.headerSize = 12; }),
       "BMP header of 12 bytes (40, 108 or 124 are read)"},
  };
  for (const Case& c : kCases) {
    std::vector<uint8_t> file = MakeBmp(c.spec);
    printscript::Image image;
    std::string error;
    EXPECT_FALSE(printscript::ReadBmp(file.data(), file.size(), &image, &error)) << c.name;
    EXPECT_EQ(error, c.message) << c.name;
  }
  printscript::Image image;
  std::string error;
  // The signature alone is not enough: a file too short for its headers gets the same message as
  // one without it.
  const uint8_t kShort[] = {'B', 'M', 0};
  EXPECT_FALSE(printscript::ReadBmp(kShort, sizeof kShort, &image, &error));
  EXPECT_EQ(error, "not a BMP file");
}

TEST(BmpReader, GradientsFillTheirRange) {
  printscript::Image image;
  std::string error;
  ASSERT_TRUE(printscript::MakeGradient("3x3:8", &image, &error)) << error;
  EXPECT_TRUE(image.topDown);
  EXPECT_EQ(image.palette.size(), 256u);
  EXPECT_EQ(image.bits[0], 0);                           // the top left is the first colour
  EXPECT_EQ(image.bits[2 * image.RowBytes() + 2], 255);  // the bottom right the last
  ASSERT_TRUE(printscript::MakeGradient("2x2:24", &image, &error)) << error;
  // Row 1, pixel 1, at 3 bytes a pixel. A row of two such pixels is 6 bytes padded to 8, so this
  // is byte 11.
  const uint8_t* last = image.bits.data() + image.RowBytes() + 3;
  EXPECT_EQ(last[0], 128);  // blue
  EXPECT_EQ(last[1], 255);  // green down
  EXPECT_EQ(last[2], 255);  // red across
}

// Two levels split the ramp along its middle diagonal: the pixels nearer the top left are
// black, the others white.
TEST(BmpReader, AOneBitGradientIsHalfBlackHalfWhite) {
  printscript::Image image;
  std::string error;
  ASSERT_TRUE(printscript::MakeGradient("8x1:1", &image, &error)) << error;
  ASSERT_EQ(image.palette.size(), 2u);
  // The leftmost pixel is the highest bit, so four black pixels and then four white ones read
  // 00001111.
  EXPECT_EQ(image.bits[0], 0x0F);
  ASSERT_TRUE(printscript::MakeGradient("4x4:1", &image, &error)) << error;
  // Four pixels fill the high half of the byte and the low half is padding. In row 0 just x = 3 is
  // white, giving 0001; in row 3 all four are, giving 1111.
  const uint8_t kRows[] = {0x10, 0x30, 0x70, 0xF0};  // x + y >= 3 of 6 steps is white
  for (int y = 0; y < 4; ++y) EXPECT_EQ(image.bits[y * image.RowBytes()], kRows[y]) << "row " << y;
}
}  // namespace
