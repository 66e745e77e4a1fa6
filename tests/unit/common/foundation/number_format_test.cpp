/*
 * Checks how a scaled integer becomes decimal text, with a point or a comma, and how points in
 * finished text are turned into commas. Two helpers wrap the buffer-based calls so that the cases
 * can compare whole strings.
 */
#include "foundation/number_format.h"

#include <gtest/gtest.h>

#include <string>

#include "test_context.h"

namespace {
std::u16string Formatted(LONG scale, LONG value, int comma) {
  WCHAR buffer[1025] = {};
  FormatDecimalText(buffer, scale, value, comma);
  return buffer;
}

// The by-value parameter is a private copy that can be edited in place. Returning through c_str()
// reads up to the first terminator, so a text cut short would show.
std::u16string Comma(std::u16string text) {
  CommaDecimal(text.data());
  return text.c_str();
}
}  // namespace

// The scale's power of ten sets the number of decimals: 10000 gives four, so 123456 becomes
// 12.3456. Small values are padded with zeros, and a scale of 1 or less gives no decimals.
TEST(FormatDecimal, DecimalsFollowTheTensOfTheScale) {
  struct Case {
    LONG scale;
    LONG value;
    const char16_t* text;
  } cases[] = {
      {10000, 123456, u"12.3456"},
      {100, 5, u"0.05"},
      {10, 5, u"0.5"},
      {1000, 1234, u"1.234"},
      {10, 0, u"0.0"},
      {1, 42, u"42"},
      {0, 42, u"42"},
      {-100, 42, u"42"},
      {100, 2147483647, u"21474836.47"},
  };
  for (const Case& c : cases) EXPECT_EQ(Formatted(c.scale, c.value, 0), c.text) << c.scale << " " << c.value;
}

// Integer division turns -5 / 10 into 0, which has lost the sign, so the sign has to be written
// separately.
TEST(FormatDecimal, NegativeValuesKeepTheirSignInFrontOfTheMagnitude) {
  EXPECT_EQ(Formatted(10, -5, 0), u"-0.5");
  EXPECT_EQ(Formatted(100, -1234, 0), u"-12.34");
  EXPECT_EQ(Formatted(1, -7, 0), u"-7");
  // The most negative value has no positive twin in 32 bits; its magnitude is still right.
  EXPECT_EQ(Formatted(1, -2147483647 - 1, 0), u"-2147483648");
}

TEST(FormatDecimal, CommaLanguagesWriteACommaSeparator) {
  EXPECT_EQ(Formatted(100, 12345, 1), u"123,45");
  EXPECT_EQ(Formatted(10, -5, 1), u"-0,5");
}

TEST(FormatDecimal, ContextWithoutACommaLanguageWritesAPoint) {
  // No language setting is stored yet, so the separator is the point.
  TestContext context;
  WCHAR buffer[1025] = {};
  FormatDecimal(buffer, 100, 5, context.get());
  EXPECT_EQ(std::u16string(buffer), u"0.05");
  FormatDecimal(buffer, 10000, 123456, nullptr);
  EXPECT_EQ(std::u16string(buffer), u"12.3456");
}

TEST(CommaDecimal, OnlyThePartAfterTheLastOpeningParenthesisChanges) {
  EXPECT_EQ(Comma(u"Size 1.5 (21.0 x 29.7mm)"), u"Size 1.5 (21,0 x 29,7mm)");
  EXPECT_EQ(Comma(u"a.b (1.2) (3.4)"), u"a.b (1.2) (3,4)");
  EXPECT_EQ(Comma(u"1.5.6"), u"1,5,6");
  EXPECT_EQ(Comma(u"(.)"), u"(,)");
  EXPECT_EQ(Comma(u""), u"");
  CommaDecimal(nullptr);
}
