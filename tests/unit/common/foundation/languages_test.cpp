/*
 * Checks the language table and the lookups built on it: number to code, code to number, Windows
 * language ids, and the language letters in a help file name. Unknown or missing input falls back
 * to number 1 or "us" in the code and file name lookups. The last tests cover the language code
 * kept in a context's work area.
 */
#include "foundation/languages.h"

#include <gtest/gtest.h>

#include <string>

#include "tables/shared_tables.h"
#include "test_context.h"
#include "test_text.h"

TEST(LanguagesTest, TableHoldsTwentyOneRowsInLookupOrder) {
  const LanguageRow* rows = GetLanguageTable();
  int count = 0;
  while (rows[count].number != kLanguageTableEnd) ++count;
  EXPECT_EQ(count, 21);
  EXPECT_EQ(rows[count].code, nullptr);
  // A row's position is not its number, so a row has to be searched for by number and not used as
  // an index.
  EXPECT_EQ(rows[18].number, 15);  // 15 stands after 18
  EXPECT_EQ(std::string(rows[18].code), "ru");
  EXPECT_EQ(IsKnownLanguage(19), 0);
  EXPECT_EQ(IsKnownLanguage(21), 1);
  // The class column (the row's fourth number): 9 for Japanese, the two Chinese, Korean and Russian, 1 for
  // the others.
  std::string nines;
  for (int i = 0; i < count; ++i) {
    EXPECT_TRUE(rows[i].reserved == 1 || rows[i].reserved == 9) << rows[i].code;
    if (rows[i].reserved == 9) nines += std::string(rows[i].code) + " ";
  }
  // The codes are collected in table order, so this also fixes the order of the five rows; "ru"
  // comes last because it stands at position 18.
  EXPECT_EQ(nines, "jp cs ct kr ru ");
  // The end row is 0xFFFF in every number.
  EXPECT_EQ(rows[count].primaryLanguage, 0xFFFF);
  EXPECT_EQ(rows[count].subLanguage, 0xFFFF);
  EXPECT_EQ(rows[count].reserved, 0xFFFF);
}

TEST(LanguagesTest, LookupsBetweenNumberAndCode) {
  EXPECT_EQ(LanguageIdFromCode(u"RU"), 15);
  EXPECT_EQ(LanguageIdFromCode(u"xx"), 1);
  EXPECT_EQ(LanguageIdFromCode(nullptr), 1);
  // Number 19 has no row, so the answer is the fallback "us". Number 0 is a real language, "jp",
  // and not a missing value.
  EXPECT_EQ(std::string(LanguageCodeFromId(19)), "us");
  EXPECT_EQ(std::string(LanguageCodeFromId(0)), "jp");
  EXPECT_EQ(std::string(LanguageCodeFromId(16)), "cs");
  const char* known = KnownLanguageCode(u"GM");
  EXPECT_EQ(std::string(known), "gm");
  // The addresses are compared, not the text: the caller gets a pointer into the table, not a
  // copy.
  EXPECT_EQ(known, GetLanguageTable()[4].code);  // the table's own string
  EXPECT_EQ(std::string(KnownLanguageCode(nullptr)), "us");
}

TEST(LanguagesTest, PrimaryIdUsesTheLowByteAndStoresOnlyNonZeroSublanguages) {
  struct Case {
    int number;
    WORD primary;
    WORD sub;
  } cases[] = {
      {17, 0x04, 1}, {0x111, 0x04, 1}, {16, 0x04, 2}, {19, 0, 0}, {0, 0x11, 0}, {15, 0x19, 0}, {21, 0x03, 0},
  };
  for (const Case& c : cases) {
    // The marker value shows that the sublanguage is written even when it is 0, as for numbers 19,
    // 0, 15 and 21. In the cases above 0x111 acts like 17, because its low byte is 0x11.
    WORD sub = 0xBEEF;
    EXPECT_EQ(LanguagePrimaryId(c.number, &sub), c.primary) << c.number;
    EXPECT_EQ(sub, c.sub) << c.number;
  }
  EXPECT_EQ(LanguagePrimaryId(1, nullptr), 0x09);
}

TEST(LanguagesTest, TwoLettersBeforeTheExtension) {
  struct Case {
    const WCHAR* name;
    int number;
    std::string code;
  } cases[] = {
      {u"C:\\drv\\HELPcs.chm", 16, "cs"},
      {u"helpJP.hlp", 0, "jp"},
      {u"help.xx.chm", 1, "us"},  // "xx" is no language
      {u"x.chm", 1, "us"},        // one character before the dot: nothing outside is read
      {u"C:\\ab\\.chm", 1, "us"},
      {u"noext", 1, "us"},
      {nullptr, 1, "us"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LanguageIdFromFileName(c.name, nullptr), c.number) << Narrow(c.name);
    EXPECT_EQ(std::string(HelpFileLanguageCode(c.name, nullptr)), c.code) << Narrow(c.name);
  }
}

TEST(LanguagesTest, LanguageSectionsAreTheLanguageCode) {
  auto test = MakeTestContext();
  // Both sides are pointers, so this checks that the work area's own buffer is returned.
  EXPECT_EQ(GetLanguageSection(test->get()), test->area.languageCode);
  // Emptying the buffer makes the cached getter fill it again; the next two checks cover the
  // address and the new content.
  test->area.languageCode[0] = 0;
  EXPECT_EQ(GetLanguageSectionCached(test->get()), test->area.languageCode);
  EXPECT_EQ(Narrow(test->area.languageCode), Narrow(LanguageCode(test->get())));
  EXPECT_STREQ(GetLanguageSectionDirect(test->get()), LanguageCode(test->get()));
  EXPECT_EQ(GetLanguageSection(nullptr), nullptr);
}

TEST(LanguagesTest, CopyLanguageCodeFillsTheWorkAreaBuffer) {
  auto test = MakeTestContext();
  WCHAR* code = CopyLanguageCode(test->get());
  // The result is the work area's buffer, so the caller must not free it, and it lives no longer
  // than the work area.
  EXPECT_EQ(code, test->area.languageCode);
  EXPECT_EQ(Narrow(code), Narrow(LanguageCode(test->get())));
  EXPECT_EQ(CopyLanguageCode(nullptr), nullptr);
}
