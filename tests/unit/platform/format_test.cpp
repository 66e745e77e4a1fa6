/*
 * Checks the printf-style formatter's output for wide and narrow formats. Two variadic helpers
 * pass their arguments through a stack buffer and return the text, so that most cases are simply a
 * call and an expected string. The limit cases call the bounded functions directly, because there
 * the return value and the characters left in the buffer matter too. The last test sets the code
 * page before it formats, since narrow text is converted by it.
 */
#include "winsub/format.h"

#include <gtest/gtest.h>

#include <string>

#include "machine_fixture.h"
#include "winsub/machine.h"
#include "winsub/wtext.h"

namespace {
// wvsprintfW takes no buffer size. It stops at 1024 characters with the terminator, so 1100 leaves
// room for any result.
std::u16string W(const char16_t* format, ...) {
  WCHAR buffer[1100];
  va_list args;
  va_start(args, format);
  wvsprintfW(buffer, format, args);
  va_end(args);
  return buffer;
}
std::string A(const char* format, ...) {
  char buffer[1100];
  va_list args;
  va_start(args, format);
  wvsprintfA(buffer, format, args);
  va_end(args);
  return buffer;
}
}  // namespace

TEST(Formatter, IntegersAsTheMicrosoftLibrary) {
  LONG minus = -5;
  DWORD big = 0xFFFFFFFFu;
  // %hd and %hu keep the low 16 bits: 70000 - 65536 = 4464. A precision of zero prints nothing for
  // the value 0, and %p gives sixteen upper-case digits without 0x.
  struct Case {
    std::u16string got;
    const char16_t* expected;
  } cases[] = {
      {W(u"%ld", minus), u"-5"},  // %ld takes 32 bits
      {W(u"%lu", big), u"4294967295"},
      {W(u"%d|%5d|%-5d|%05d", 7, 7, 7, -7), u"7|    7|7    |-0007"},
      {W(u"%02x %02X %x", 10, 255, 0xABCDu), u"0a FF abcd"},
      {W(u"%#x %#o %+d % d", 255, 8, 3, 3), u"0xff 010 +3  3"},
      {W(u"%u", -1), u"4294967295"},
      {W(u"%.3d|%.0d|", 5, 0), u"005||"},
      {W(u"%*d|%-*d|", 4, 1, 3, 2), u"   1|2  |"},
      {W(u"%I64d %lld %I64x", -9000000000LL, 9000000000LL, 0x123456789ULL),
       u"-9000000000 9000000000 123456789"},
      {W(u"%hd %hu", 70000, 70000), u"4464 4464"},
      {W(u"%04d%02d%02d", 2024, 3, 9), u"20240309"},
      {W(u"%ld.%01d x %ld.%02u", 21L, 0, 29L, 7u), u"21.0 x 29.07"},
      {W(u"100%%"), u"100%"},
      {W(u"%p", reinterpret_cast<void*>(0x12FF7C)), u"000000000012FF7C"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << winsub::Utf16ToUtf8(c.expected);
}

TEST(Formatter, StringsAndCharactersOfBothWidths) {
  struct Case {
    std::u16string got;
    const char16_t* expected;
  } cases[] = {
      {W(u"[%s]", u"wide"), u"[wide]"},  // %s in a wide format is wide
      {W(u"[%S]", "narrow"), u"[narrow]"},
      {W(u"[%hs|%ls|%ws]", "h", u"l", u"w"), u"[h|l|w]"},
      {W(u"[%6s|%-6s|%.2s]", u"ab", u"ab", u"abcdef"), u"[    ab|ab    |ab]"},
      {W(u"[%c%C%lc]", u'x', 'y', u'z'), u"[xyz]"},
      {W(u"[%s]", static_cast<const char16_t*>(nullptr)), u"[(null)]"},
      {W(u"%%SystemDrive%%\\_kolt\\%ws", u"QV71N857.ini"), u"%SystemDrive%\\_kolt\\QV71N857.ini"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << winsub::Utf16ToUtf8(c.expected);
  // In a narrow format the roles turn round.
  EXPECT_EQ(A("[%s|%S|%ls|%hs|%c]", "a", u"b", u"c", "d", 'e'), "[a|b|c|d|e]");
  EXPECT_EQ(A("@PJL COMMENT NOTIFICATION = \"0x%02x\" \r\n", 5), "@PJL COMMENT NOTIFICATION = \"0x05\" \r\n");
  EXPECT_EQ(A("%.2f|% g|%e", 1.005, 2.5, 1.0), "1.00| 2.5|1.000000e+00");
}

TEST(Formatter, BufferLimits) {
  WCHAR small[4];
  // _snwprintf: -1 and no terminator when it does not fit; no terminator either when it fits exactly.
  EXPECT_EQ(_snwprintf(small, 4, u"%d", 123456), -1);
  // The digits that fit are still written: all four places hold text, so the string is built with
  // a length.
  EXPECT_EQ(std::u16string(small, 4), u"1234");
  // The mark sits just past the count of 3, so a terminator written there would replace it.
  small[3] = u'#';
  EXPECT_EQ(_snwprintf(small, 3, u"%s", u"abc"), 3);
  EXPECT_EQ(small[3], u'#');
  // swprintf always terminates.
  EXPECT_EQ(swprintf(small, 4, u"%s", u"abcdef"), -1);
  // Three characters and the terminator fill the size of 4, yet the call reports -1 for the cut.
  EXPECT_EQ(std::u16string(small), u"abc");
  EXPECT_EQ(swprintf(small, 4, u"%d", 12), 2);
  EXPECT_EQ(std::u16string(small), u"12");
  // wsprintfW stops at 1024 characters with the terminator.
  std::u16string longText(2000, u'x');
  WCHAR big[1100];
  EXPECT_EQ(wsprintfW(big, u"%s", longText.c_str()), 1023);
  EXPECT_EQ(big[1023], 0);
}

class FormatterDoubleByte : public MachineTest {};

// Precision counts bytes here: 3 covers the first pair and half of the second, so one whole
// character is printed.
TEST_F(FormatterDoubleByte, NarrowTextIsTakenInTheActiveCodePage) {
  ASSERT_TRUE(winsub::machine::SetSetting("codepage", "932"));
  // "日本" in code page 932.
  EXPECT_EQ(W(u"[%S]", "\x93\xfa\x96\x7b"), u"[\u65e5\u672c]");
  EXPECT_EQ(A("[%S]", u"\u65e5\u672c"), "[\x93\xfa\x96\x7b]");
  // A precision never splits a double-byte character.
  EXPECT_EQ(A("[%.3s]", "\x93\xfa\x96\x7b"), "[\x93\xfa]");
}
