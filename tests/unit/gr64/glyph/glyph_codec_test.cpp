// The glyph bitmap code, on worked examples and round trips.
#include "glyph/glyph_codec.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
using Bytes = std::vector<uint8_t>;

Bytes Repeat(size_t n, uint8_t b) { return Bytes(n, b); }
Bytes Join(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(GlyphCodecTest, WorkedExamples) {
  // Zeros at the end are not coded: nine blank bytes give an empty code, and the last zero of
  // "three then zero" leaves no trace. From 15 zeros on the count spills into further bytes: 15
  // give 0x78 0x00, 20 give 0x78 0x05, and 15 + 255 + 3 give 0x78 0xFF 0x03.
  const struct {
    const char* name;
    Bytes in;
    Bytes code;
  } kCases[] = {
      {"row", {0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x3C, 0x00, 0x81}, {0x92, 0xFF, 0x00, 0x3C, 0x08, 0x81}},
      {"20 zeros", Join(Repeat(20, 0), {0xAA}), {0x78, 0x05, 0xAA}},
      {"15 zeros", Join(Repeat(15, 0), {0xAA}), {0x78, 0x00, 0xAA}},
      {"twelve FF", Repeat(12, 0xFF), {0x87, 0x03, 0xFF}},
      {"run inside", {0x01, 0x02, 0x03, 0x03, 0x03, 0x03, 0x04}, {0x01, 0x01, 0x02, 0x82, 0x03, 0x00, 0x04}},
      {"three then zero", {0x01, 0x02, 0x03, 0x03, 0x03, 0x00}, {0x01, 0x01, 0x02, 0x81, 0x03}},
      {"blank", Repeat(9, 0), {}},
      {"long zeros", Join(Repeat(15 + 255 + 3, 0), {0x07}), {0x78, 0xFF, 0x03, 0x07}},
  };
  for (const auto& c : kCases) {
    uint8_t out[64] = {};
    int32_t n = CompressGlyphBits(c.in.data(), c.in.size(), out, sizeof out);
    // Must stop the test on a mismatch, because a result of -1 would make the range below invalid.
    ASSERT_EQ(n, static_cast<int32_t>(c.code.size())) << c.name;
    EXPECT_EQ(Bytes(out, out + n), c.code) << c.name;
    // Filled with 0xEE so that uncoded trailing zeros count only if the decoder really writes
    // them.
    Bytes back(c.in.size(), 0xEE);
    ASSERT_TRUE(DecompressGlyphBits(out, static_cast<size_t>(n), back.data(), back.size())) << c.name;
    EXPECT_EQ(back, c.in) << c.name;
  }
}

TEST(GlyphCodecTest, NeverWritesPastCapacity) {
  const Bytes row = {0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x3C, 0x00, 0x81};
  uint8_t out[8];
  // The row's code takes six bytes, so each smaller capacity must be refused. Bytes within the
  // capacity may already have been written by then.
  for (size_t capacity = 0; capacity < 6; ++capacity) {
    std::fill(std::begin(out), std::end(out), 0xEE);
    EXPECT_EQ(CompressGlyphBits(row.data(), row.size(), out, capacity), -1) << capacity;
    for (size_t i = capacity; i < sizeof out; ++i) EXPECT_EQ(out[i], 0xEE) << capacity;
  }
  EXPECT_EQ(CompressGlyphBits(row.data(), row.size(), out, 6), 6);
}

TEST(GlyphCodecTest, RoundTripsMixedBitmaps) {
  for (uint32_t seed = 1; seed < 200; ++seed) {
    // Sizes run from 1 to 97 bytes. The contents follow from the seed alone, so a reported seed
    // reproduces its bitmap.
    Bytes in(1 + seed % 97);
    uint32_t x = seed * 2654435761u;
    for (auto& b : in) {
      x = x * 1103515245u + 12345u;
      uint32_t pick = (x >> 16) % 4;
      // About a quarter zeros, a quarter 0xFF and the rest mixed, so that runs and literals meet
      // in many orders.
      b = pick == 0 ? 0 : pick == 1 ? 0xFF : static_cast<uint8_t>(x >> 8);
    }
    Bytes code(in.size() * 2 + 8);
    int32_t n = CompressGlyphBits(in.data(), in.size(), code.data(), code.size());
    ASSERT_GE(n, 0);
    Bytes back(in.size());
    ASSERT_TRUE(DecompressGlyphBits(code.data(), static_cast<size_t>(n), back.data(), back.size()));
    EXPECT_EQ(back, in) << seed;
  }
}

TEST(GlyphCodecTest, RefusesCodeBeyondItsBitmap) {
  // The first three codes produce more than the bitmap holds, the others end too early. As "run
  // inside" shows, 0x82 0x03 stands for four bytes, one more than the three offered here.
  const struct {
    const char* name;
    Bytes code;
    size_t size;
  } kCases[] = {
      {"repeat too long", {0x82, 0x03}, 3},
      {"literal too long", {0x02, 0x01, 0x02, 0x03}, 2},
      {"zeros too many", {0x78, 0x05, 0xAA}, 10},
      {"cut extension", {0x78, 0xFF}, 400},
      {"cut repeat data", {0x82}, 8},
      {"cut literal data", {0x03, 0x01}, 8},
  };
  for (const auto& c : kCases) {
    Bytes bitmap(c.size);
    EXPECT_FALSE(DecompressGlyphBits(c.code.data(), c.code.size(), bitmap.data(), bitmap.size())) << c.name;
  }
}
}  // namespace
