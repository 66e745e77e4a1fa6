/*
 * Checks the wide-string helpers and the loads and stores at odd addresses, mostly by running
 * tables of inputs against expected results. The tests need no fixture and share no state, so they
 * can run in any order.
 */
#include "winsub/wtext.h"

#include <gtest/gtest.h>

#include <string>

#include "winsub/unaligned.h"

TEST(TextHelpers, LengthCopyAndConcatenate) {
  EXPECT_EQ(lstrlenW(nullptr), 0);
  EXPECT_EQ(lstrlenW(u"abc"), 3);
  WCHAR buffer[8];
  // A bounded copy keeps room for the terminator.
  struct Case {
    const char16_t* source;
    // Counts the terminator too: 4 keeps three letters of "abcdef", and 1 leaves just an empty
    // string.
    int max;
    const char16_t* expected;
  } cases[] = {{u"abcdef", 4, u"abc"}, {u"ab", 8, u"ab"}, {u"abc", 1, u""}, {nullptr, 8, u""}};
  for (const Case& c : cases) {
    lstrcpynW(buffer, c.source, c.max);
    EXPECT_EQ(std::u16string(buffer), c.expected);
  }
  lstrcpyW(buffer, u"ab");
  lstrcatW(buffer, u"cd");
  EXPECT_EQ(std::u16string(buffer), u"abcd");
}

TEST(TextHelpers, CompareWithAndWithoutCase) {
  struct Case {
    const char16_t* a;
    const char16_t* b;
    int exact;
    int ignoringCase;
  } cases[] = {
      {u"abc", u"abc", 0, 0},
      {u"abc", u"ABC", 1, 0},
      {u"abc", u"abd", -1, -1},
      {u"ab", u"abc", -1, -1},
      {u"\u00e9t\u00e9", u"\u00c9T\u00c9", 1, 0},
      {u"\u0436", u"\u0416", 1, 0},
      {nullptr, u"a", -1, -1},
  };
  for (const Case& c : cases) {
    // The functions promise only the sign of the result, so any negative or positive number is
    // reduced to -1 or 1 before the comparison.
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    EXPECT_EQ(sign(lstrcmpW(c.a, c.b)), c.exact);
    EXPECT_EQ(sign(lstrcmpiW(c.a, c.b)), c.ignoringCase);
    EXPECT_EQ(sign(_wcsicmp(c.a, c.b)), c.ignoringCase);
  }
  // Seven characters leave out the final 1 and 2, the one place where the names differ beyond
  // case.
  EXPECT_EQ(_wcsnicmp(u"PRINTER1", u"printer2", 7), 0);
}

TEST(TextHelpers, NumbersToAndFromText) {
  struct Case {
    const char16_t* text;
    int value;
  } cases[] = {{u"42", 42},
               {u"  -17x", -17},
               {u"+5", 5},
               {u"abc", 0},
               {u"99999999999", 2147483647},
               {u"-99999999999", -2147483647 - 1},
               {u"", 0}};
  // Text past the range of int stops at the nearest limit instead of wrapping, and reading ends at
  // the first character that is no digit.
  for (const Case& c : cases) EXPECT_EQ(_wtoi(c.text), c.value) << winsub::Utf16ToUtf8(c.text);
  WCHAR buffer[40];
  EXPECT_EQ(std::u16string(_itow(-1234, buffer, 10)), u"-1234");
  EXPECT_EQ(std::u16string(_itow(255, buffer, 16)), u"ff");
  EXPECT_EQ(std::u16string(_itow(-1, buffer, 16)), u"ffffffff");  // negative only in radix 10
  EXPECT_EQ(std::u16string(_itow(0, buffer, 10)), u"0");
}

TEST(Unaligned, LoadsAndStoresAtOddOffsets) {
  unsigned char bytes[16] = {};
  winsub::StoreU32(bytes + 1, 0x11223344u);
  winsub::StoreU16(bytes + 7, 0xBEEF);
  EXPECT_EQ(bytes[1], 0x44);  // little-endian
  EXPECT_EQ(winsub::LoadU32(bytes + 1), 0x11223344u);
  EXPECT_EQ(winsub::LoadU16(bytes + 7), 0xBEEF);
  // Covers bytes 3 to 6 and so overwrites half of the first value, which is why that one is
  // checked before.
  winsub::StoreI32(bytes + 3, -2);
  EXPECT_EQ(winsub::LoadI32(bytes + 3), -2);
}
