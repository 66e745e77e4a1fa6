// The interface's lookups in the language table by locale and by printer.
#include "ui64/texts/language_lookups.h"

#include <gtest/gtest.h>

#include <string>

#include "ui_fixture.h"
#include "winsub/host.h"

namespace {

// A sublanguage asked for matches only a row carrying the same one, so most locales find no
// row and their callers fall back; kept as the table's lookup has always answered.
TEST(FindLanguageNumberTest, ALocaleWithASublanguageFindsOnlyTheRowsThatCarryOne) {
  struct Case {
    LCID lcid;
    WORD number;
  };
  const Case cases[] = {
      {0x0409, 0xFFFF},  // English (US): sublanguage 1, the us row has none
      {0x0804, 16},      // Chinese, sublanguage 2: cs
      {0x0404, 17},      // Chinese, sublanguage 1: ct
      {0x0411, 0xFFFF},  // Japanese, sublanguage 1
      {0x0011, 0},       // Japanese without a sublanguage: jp
      {0x0004, 16},      // Chinese without a sublanguage: the first Chinese row
      {0x0013, 9},       // Dutch
      {0x0019, 15},      // Russian stands after Korean in the table
      {0x0027, 0xFFFF},  // no row at all
  };
  for (const Case& c : cases) EXPECT_EQ(LanguageNumberForLangId(c.lcid), c.number) << std::hex << c.lcid;
  EXPECT_EQ(FindLanguageNumber(0x04, 2), 16);
  EXPECT_EQ(FindLanguageNumber(0x09, 0), 1);
}

TEST(LanguagePrimaryTest, TheNumberGivesItsPrimaryId) {
  EXPECT_EQ(LanguagePrimaryByNumber(0), 0x11);
  EXPECT_EQ(LanguagePrimaryByNumber(17), 0x04);
  EXPECT_EQ(LanguagePrimaryByNumber(21), 0x03);
}

class LanguageOfPrinterTest : public UiTest {};

TEST_F(LanguageOfPrinterTest, TheUserLocaleAndTheHelpFileOfThePrinter) {
  ASSERT_TRUE(winsub::host::SetSetting("locale.lcid", "2052"));  // 0x0804
  EXPECT_EQ(UserDefaultLanguageNumber(), 16);
  ASSERT_TRUE(winsub::host::SetSetting("locale.lcid", "1033"));
  EXPECT_EQ(UserDefaultLanguageNumber(), 0xFFFF);

  WCHAR name[] = u"HelpFileName";
  DeletePrinterDataW(printer_, name);
  EXPECT_STREQ(GetHelpLanguageOfPrinter(printer_), "us");
  const char16_t help[] = u"QV48Lgm.chm";
  ASSERT_EQ(SetPrinterDataW(printer_, name, REG_SZ, reinterpret_cast<LPBYTE>(const_cast<char16_t*>(help)),
                            sizeof help),
            ERROR_SUCCESS);
  EXPECT_STREQ(GetHelpLanguageOfPrinter(printer_), "gm");
}

}  // namespace
