// Angles, sines and lengths of text output in the printer's integer units.
#include "text/text_math.h"

#include <gtest/gtest.h>

#include <limits>

#include "graphics/mix_rop.h"

namespace {
TEST(TextMathTest, Tables) {
  // The index is in tenths of a degree and 32768 stands for 1: tan 30 degrees is 18918.6 at that
  // scale, stored without its fraction.
  EXPECT_EQ(TangentTable[0], 0);
  EXPECT_EQ(TangentTable[300], 18918);  // tan 30 degrees
  EXPECT_EQ(TangentTable[449], 32653);
  // Sines are indexed by whole degrees, with 16384 for 1.
  EXPECT_EQ(SineTable[0], 0);
  EXPECT_EQ(SineTable[21], 5871);
  EXPECT_EQ(SineTable[30], 8192);
  EXPECT_EQ(SineTable[90], 16384);
}

TEST(TextMathTest, AngleOfVector) {
  const struct {
    int16_t x, y, angle;
  } kCases[] = {
      {1000, 1000, 45}, {1000, 577, 30},   {1000, -577, -30},      {-866, -500, -150}, {3, 1, 18},
      {0, -5, -90},     {0, 5, 90},        {-5, 0, 180},           {5, 0, 0},          {0, 0, 0},
      {577, 1000, 60},  {-1000, 577, 150}, {-32768, -32768, -135}, {32767, 1, 0},
  };
  for (const auto& c : kCases) EXPECT_EQ(AngleOfVector(c.x, c.y), c.angle) << c.x << "," << c.y;
}

TEST(TextMathTest, SineAndCosine) {
  const struct {
    int32_t degrees, sine, cosine;
  } kCases[] = {
      {0, 0, 16384},    {30, 8192, 14189}, {90, 16384, 0},     {180, 0, -16384},
      {270, -16384, 0}, {21, 5871, 15296}, {359, -286, 16382},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(SineOf(c.degrees), c.sine) << c.degrees;
    EXPECT_EQ(CosineOf(c.degrees), c.cosine) << c.degrees;
  }
}

TEST(TextMathTest, IntegerHypotenuse) {
  // Roots are rounded up: (1, 1) is 1.41 and gives 2.
  EXPECT_EQ(IntegerHypotenuse(3, 4), 5);
  EXPECT_EQ(IntegerHypotenuse(1, 1), 2);
  EXPECT_EQ(IntegerHypotenuse(0, -7), 7);
  EXPECT_EQ(IntegerHypotenuse(0, 0), 0);
  // Squares beyond 32 bits.
  EXPECT_EQ(IntegerHypotenuse(60000, 80000), 100000);
  // The true length, 2 to the 31st, is one more than the type holds, so the result stops at the
  // maximum.
  EXPECT_EQ(IntegerHypotenuse(std::numeric_limits<int32_t>::min(), 0), std::numeric_limits<int32_t>::max());
}

TEST(TextMathTest, ScaleFloat) {
  EXPECT_EQ(ScaleFloat(1.5f, 10), 15);
  // The fraction is cut toward zero; too large a product is held at the maximum.
  EXPECT_EQ(ScaleFloat(-1.99f, 1), -1);
  EXPECT_EQ(ScaleFloat(1e20f, 10), std::numeric_limits<int32_t>::max());
}

// The angle is counted with y turned upward, so a negative eM12 gives a positive angle, and it
// runs from 0 up to 359: (0, 1) is 270, not -90.
TEST(TextMathTest, EscapementOfTransform) {
  const struct {
    float eM11, eM12;
    int32_t escapement;
  } kCases[] = {
      {1.0f, 0.0f, 0},
      {0.0f, -1.0f, 90},
      {-1.0f, 0.0f, 180},
      {0.0f, 1.0f, 270},
      {0.866f, -0.5f, 30},
      // Large transforms give the direction of the unit transform instead of a wrapped one.
      {8.0f, 0.0f, 0},
      {8.0f * 0.866f, -8.0f * 0.5f, 30},
      {0.0f, -40.0f, 90},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(EscapementOfTransform(c.eM11, c.eM12), c.escapement) << c.eM11 << "," << c.eM12;
}

// The codes speak of ink: R2_BLACK (1) gives 0xFF and R2_WHITE (16) gives 0x00. Values outside 1
// to 16, here 0 and 20, fall back to copy.
TEST(MixRopTest, Codes) {
  EXPECT_EQ(MixToRop3(13), 0xCC);
  EXPECT_EQ(MixToRop3(1), 0xFF);
  EXPECT_EQ(MixToRop3(16), 0x00);
  EXPECT_EQ(MixToRop3(20), 0xCC);
  EXPECT_EQ(MixToRop3(0), 0xCC);
}
}  // namespace
