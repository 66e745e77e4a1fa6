// Line attributes as pens: widths under transforms, caps and joins, and dash patterns of
// cosmetic (style units of resolution / 50 dots) and geometric styles.
#include <gtest/gtest.h>

#include <list>
#include <vector>

#include "graphics_fixture.h"

namespace {
// Converts LINEATTRS into PenAttributes and compares the result with tables of expected pens.
// Styled() builds dashed attributes on top of the Cosmetic() and Geometric() helpers, and
// ConvertLineAttributes applies the optional transform. A return of 0 means the pen cannot express
// the line, and the pen is then not examined. Dash patterns are 32 bits read from the highest bit
// down, a set bit being drawn, with a unit that stretches each bit.
class LineAttributesTest : public GraphicsTest {};

LINEATTRS Styled(bool geometric, const std::vector<float>& entries, FLONG extra = 0) {
  // Each pen keeps its own entries for the life of the test program.
  static std::list<std::vector<FLOAT_LONG>> kept;
  // LINEATTRS holds just a pointer to its entries, so they must outlive this call; growing a
  // std::list leaves the earlier ones in place.
  std::vector<FLOAT_LONG>& style = kept.emplace_back(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    // FLOAT_LONG is a union: geometric styles are read as floats, cosmetic ones as integers, so
    // the matching member has to be written.
    if (geometric)
      style[i].e = entries[i];
    else
      style[i].l = static_cast<LONG>(entries[i]);
  }
  LINEATTRS la = geometric ? Geometric(1) : Cosmetic();
  la.fl |= LA_STYLED | extra;
  la.pstyle = style.data();
  la.cstyle = static_cast<ULONG>(entries.size());
  return la;
}

TEST_F(LineAttributesTest, WidthsCapsAndJoins) {
  struct Case {
    const char* name;
    LINEATTRS la;
    XFORMOBJ* xform;
    int ok;
    // Width after scaling, at least 1: 4 at 2.5 gives 10, while 1 at 0.1 is raised to 1. Unequal
    // scaling is refused for a width of 4 but accepted for half a dot, which stays one dot wide.
    uint16_t width;
    // Joins keep their GDI numbers, but caps do not: ENDCAP_SQUARE is 1 and becomes 2, ENDCAP_BUTT
    // is 2 and becomes 1.
    int16_t cap, join;
    uint32_t miter;
  } cases[] = {
      {"cosmetic", Cosmetic(), nullptr, 1, 1, 0, 0, 2560},
      {"geometric", Geometric(10, JOIN_BEVEL, ENDCAP_SQUARE), nullptr, 1, 10, 2, 1, 1024},
      {"geometric butt miter", Geometric(10, JOIN_MITER, ENDCAP_BUTT), nullptr, 1, 10, 1, 2, 1024},
      {"scaled by 2.5", Geometric(4, JOIN_ROUND, ENDCAP_ROUND), Xform(2.5f, 2.5f), 1, 10, 0, 0, 1024},
      {"scaled to nothing", Geometric(1), Xform(0.1f, 0.1f), 1, 1, 1, 2, 1024},
      {"unequal scaling", Geometric(4), Xform(1.0f, 2.0f), 0, 0, 0, 0, 0},
      {"half a dot", Geometric(0.5f), nullptr, 1, 1, 1, 2, 1024},
      {"half a dot under unequal scaling", Geometric(0.5f), Xform(1.0f, 2.0f), 1, 1, 1, 2, 1024},
      {"zero width", Geometric(0), Xform(3.0f, 3.0f), 1, 1, 1, 2, 1024},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PenAttributes pen;
    int geometric = -1;
    EXPECT_EQ(ConvertLineAttributes(pdev_, &c.la, 0x123456, c.xform, &pen, &geometric), c.ok);
    // The flag is set even when the conversion is refused; starting from -1 shows that it was
    // written.
    EXPECT_EQ(geometric, (c.la.fl & LA_GEOMETRIC) ? 1 : 0);
    if (!c.ok) continue;
    EXPECT_EQ(pen.width, c.width);
    EXPECT_EQ(pen.cap, c.cap);
    EXPECT_EQ(pen.join, c.join);
    EXPECT_EQ(pen.miterLimit, c.miter);
    EXPECT_EQ(pen.color, 0x123456u);
    EXPECT_EQ(pen.dashPattern, 0xFFFFFFFFu);
  }
  // Miter limits stay within 1 and 32767.
  LINEATTRS la = Geometric(1);
  PenAttributes pen;
  int geometric = 0;
  la.eMiterLimit = 0.25f;
  ASSERT_TRUE(ConvertLineAttributes(pdev_, &la, 0, nullptr, &pen, &geometric));
  EXPECT_EQ(pen.miterLimit, 256u);
  la.eMiterLimit = 1e9f;
  ASSERT_TRUE(ConvertLineAttributes(pdev_, &la, 0, nullptr, &pen, &geometric));
  EXPECT_EQ(pen.miterLimit, 32767u * 256);
}

TEST_F(LineAttributesTest, DashPatterns) {
  // Cosmetic entries are style units of 600 / 50 = 12 dots.
  struct Case {
    const char* name;
    LINEATTRS la;
    // Where a style does not fit, a geometric pen is refused, while a cosmetic one is still
    // accepted with the unit held at 255 or a solid line.
    int ok;
    // Entries repeat to fill 32 bits. For {3, 2}, six repeats take 30 bits and the 2 left over
    // lengthen the first two runs to 4 and 3. For {5, 6, 7} the runs become 6, 7 and 8, and the
    // last bit fills the remaining 11.
    uint32_t pattern;
    // The total divided by 32, rounded down: 160 / 32 = 5 turns {100, 60} into 20 and 12 bits.
    // Cosmetic {3, 1} is 48 dots, giving unit 1 and runs of 24 and 8.
    uint16_t unit;
    int16_t offset;
  } cases[] = {
      {"cosmetic single entry", Styled(false, {5}), 1, 0xFFFFFFFF, 1, 0},
      {"cosmetic entries of 0", Styled(false, {0, 0, 0}), 1, 0xFFFFFFFF, 1, 0},
      {"two entries of 8 repeat four times", Styled(true, {4, 4}), 1, 0xF0F0F0F0, 1, 0},
      {"zero entry takes its left neighbour", Styled(true, {4, 0}), 1, 0xF0F0F0F0, 1, 0},
      {"zero entry takes its right neighbour", Styled(true, {0, 4}), 1, 0xF0F0F0F0, 1, 0},
      {"five repeated with a remainder", Styled(true, {3, 2}), 1, 0xF1CE739C, 1, 0},
      {"remainder lengthens entries and the last bit", Styled(true, {5, 6, 7}), 1, 0xFC07FFFF, 1, 0},
      {"cosmetic 36 and 12 dots", Styled(false, {3, 1}), 1, 0xFFFFFF00, 1, 0},
      {"sum above 32 gives a unit", Styled(true, {100, 60}), 1, 0xFFFFF000, 5, 0},
      {"start gap", Styled(true, {2, 4, 4}, LA_STARTGAP), 1, 0xF0F0F0F0, 1, 8},
      {"start gap leaving one entry", Styled(true, {2, 4}, LA_STARTGAP), 1, 0xFFFFFFFF, 1, 0},
      {"geometric unit above 255", Styled(true, {5000, 5000}), 0, 0, 0, 0},
      {"cosmetic unit above 255 takes 255", Styled(false, {700, 700}), 1, 0xFFFF0000, 255, 0},
      {"geometric scaled total above 32", Styled(true, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  1,
                                                        1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 100}),
       0, 0, 0, 0},
      {"cosmetic scaled total above 32 is solid",
       Styled(false, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  1,
                      1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 100}),
       1, 0xFFFFFFFF, 1, 0},
      {"negative entries count as 0", Styled(false, {-5, -5}), 1, 0xFFFFFFFF, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PenAttributes pen;
    int geometric = 0;
    EXPECT_EQ(ConvertLineAttributes(pdev_, &c.la, 0, nullptr, &pen, &geometric), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(pen.dashPattern, c.pattern) << std::hex << pen.dashPattern;
    EXPECT_EQ(pen.dashUnit, c.unit);
    EXPECT_EQ(pen.dashOffset, c.offset);
  }
}

TEST_F(LineAttributesTest, GeometricStylesScaleWithTheTransform) {
  // Entries of 2 and 2 at twice the size: 4 and 4.
  LINEATTRS la = Styled(true, {2, 2});
  la.elWidth.e = 0.5f;  // one dot at any scale, so the style may apply
  PenAttributes pen;
  int geometric = 0;
  ASSERT_TRUE(ConvertLineAttributes(pdev_, &la, 0, Xform(2.0f, 2.0f), &pen, &geometric));
  // Unscaled entries of 2 and 2 would give 0xCCCCCCCC, so this value proves the transform reached
  // the style.
  EXPECT_EQ(pen.dashPattern, 0xF0F0F0F0u);
}
}  // namespace
