#include "foundation/text_convert.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "services_machine.h"
#include "test_text.h"

namespace text_convert_test {

using namespace services_test;

namespace {
class TextConvertTest : public MachineTest {};
}  // namespace

TEST_F(TextConvertTest, AnsiToWideCutsAtSizeMinusOne) {
  const char* text = "ABCDEFGHIJKLMNOPQRST";  // 20 characters
  WCHAR wide[32];
  for (WCHAR& c : wide) c = u'?';
  AnsiToWide(wide, text, 15);
  EXPECT_EQ(Wide(wide), u"ABCDEFGHIJKLMN");
  EXPECT_EQ(wide[15], u'?');  // nothing written past the size
  AnsiToWide(wide, text, 0);  // below 1: the source length + 1
  EXPECT_EQ(Narrow(wide), text);
  AnsiToWide(wide, "", 1);
  EXPECT_EQ(wide[0], 0);
}

TEST_F(TextConvertTest, WideToAnsiFillsFixedFieldsWithoutTerminator) {
  char bytes[16];
  std::memset(bytes, '?', sizeof(bytes));
  WideToAnsi(bytes, u"0123456789", 10);
  EXPECT_EQ(std::string(bytes, 10), "0123456789");
  EXPECT_EQ(bytes[10], '?');  // no terminator, nothing past the size
  std::memset(bytes, '?', sizeof(bytes));
  WideToAnsi(bytes, u"abc", 8);
  EXPECT_EQ(std::string(bytes, 8), std::string("abc\0\0\0\0\0", 8));  // zero-filled
  WideToAnsi(bytes, u"xyz", 0);
  EXPECT_EQ(std::string(bytes), "xyz");
}

TEST_F(TextConvertTest, DoubleBytePairsAreNeverSplit) {
  SetCodePage(932);
  // "A" then two double-byte characters (hiragana a, i) then "B".
  const WCHAR text[] = {u'A', 0x3042, 0x3044, u'B', 0};
  char bytes[8];
  struct Case {
    int size;
    int kept;  // bytes of text kept before the zero fill
  } cases[] = {{6, 6}, {5, 5}, {4, 3}, {3, 3}, {2, 1}};
  for (const Case& c : cases) {
    std::memset(bytes, '?', sizeof(bytes));
    WideToAnsi(bytes, text, c.size);
    SCOPED_TRACE(c.size);
    EXPECT_EQ(bytes[0], 'A');
    for (int i = c.kept; i < c.size; ++i) EXPECT_EQ(bytes[i], 0) << i;
    EXPECT_EQ(bytes[c.size], '?');
  }
  // Round trip through both converters.
  char full[8] = {};
  WideToAnsi(full, text, 8);
  WCHAR back[8];
  AnsiToWide(back, full, 8);
  EXPECT_EQ(std::u16string(back), std::u16string(text));
  // A cut in the wide direction keeps whole characters too.
  AnsiToWide(back, full, 3);
  EXPECT_EQ(back[0], u'A');
  EXPECT_EQ(back[1], 0x3042);
  EXPECT_EQ(back[2], 0);
}

}  // namespace text_convert_test
