// Value readers, word groups and the byte classes.
#include <cstring>
#include <string>

#include "desc_test_support.h"
#include "winsub/memory.h"

namespace {

// A token over a copy of text, as the handlers see a value: cursor at 0.
struct TokenText {
  // token.text points into this object's own buffer, so a copied TokenText would still refer to
  // the original's text.
  explicit TokenText(const std::string& text) : buffer(text) {
    token.capacity = static_cast<uint32_t>(buffer.size());
    token.length = 0;
    token.text = buffer.data();
  }
  // Relies on the terminating null of the std::string, as the cursor may stand at the very end.
  std::string rest() const { return token.text + token.length; }
  std::string buffer;
  DescToken token{};
};

// The reader hands back a GlobalAlloc block that the caller owns, so the text is copied out before
// the block is freed.
std::string Quoted(const std::string& text, char* next = nullptr) {
  TokenText t(text);
  char after = 0;
  char* decoded = NextQuotedString(&t.token, &after);
  if (next) *next = after;
  std::string out = decoded ? std::string(decoded) : "<null>";
  if (decoded) GlobalFree(decoded);
  return out;
}

// Inside quotes a percent sign keeps the next quote as text, angle brackets hold hex pairs (4a is
// J) with blanks skipped, and line breaks are dropped. An empty string gives null just like a
// missing one, so callers can't tell them apart. Without a closing quote the text runs to the end.
TEST(DescValues, QuotedStrings) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"\"A%\"B\"", "A\"B"}, {"\"<41 42>C\"", "ABC"}, {"\"<4G1>\"", "<null>"},
      {"x \"<4a>\"", "J"},   {"\"a\r\nb\"", "ab"},    {"no quote", "<null>"},
      {"\"\"", "<null>"},    {"\"open", "open"},      {"\"<41\"", "A"},
  };
  for (const auto& c : cases) EXPECT_EQ(Quoted(c.in), c.out) << c.in;
}

TEST(DescValues, QuotedStringGivesTheByteAfterTheClosingQuote) {
  TokenText t("\"ab\" \"cd\"");
  // Starts as a byte that is not expected, so a reader that leaves it unwritten is noticed.
  char next = 'x';
  char* first = NextQuotedString(&t.token, &next);
  EXPECT_EQ(next, ' ');
  // Works because the first call left the cursor behind its closing quote; otherwise that quote
  // would open the next string.
  char* second = NextQuotedString(&t.token, &next);
  EXPECT_EQ(next, 0);
  EXPECT_STREQ(first, "ab");
  EXPECT_STREQ(second, "cd");
  GlobalFree(first);
  GlobalFree(second);
}

// Hex pairs are decoded before widening: 2E becomes the dot.
TEST(DescValues, QuotedStringWide) {
  TokenText t("\"kolt<2E>dll\"");
  char next = 0;
  WCHAR* wide = NextQuotedStringWide(&t.token, &next);
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(std::u16string(wide), u"kolt.dll");
  GlobalFree(wide);
}

// The leading star is left out of the word, and the cursor moves past the terminator, so the comma
// is reported but not read again.
TEST(DescValues, NextTokenWord) {
  TokenText t("*RPD_Tray1PaperSize,rest");
  char terminator = 0;
  char* word = NextTokenWord(&t.token, &terminator);
  ASSERT_NE(word, nullptr);
  EXPECT_STREQ(word, "RPD_Tray1PaperSize");
  EXPECT_EQ(terminator, ',');
  EXPECT_EQ(t.rest(), "rest");

  word = NextTokenWord(&t.token, &terminator);
  EXPECT_STREQ(word, "rest");
  EXPECT_EQ(terminator, 0);
  // Null means that the text is used up, whereas a delimiter with only blanks before it, as below,
  // gives an empty word.
  EXPECT_EQ(NextTokenWord(&t.token, &terminator), nullptr);
  EXPECT_EQ(terminator, 0);

  TokenText empty(" \r\n ,x");
  word = NextTokenWord(&empty.token, &terminator);
  ASSERT_NE(word, nullptr);
  EXPECT_STREQ(word, "");
  EXPECT_EQ(terminator, ',');
}

// The cursor stays on the byte that ended the number, unlike with NextTokenWord. A minus is
// consumed even if no digit follows, but a plus is not a sign here. 4294967297 is 2^32 + 1 and so
// wraps to 1. A result of 0 may also mean that there was no number.
TEST(DescValues, NextTokenInteger) {
  const struct {
    const char* in;
    int32_t value;
    char next;
    const char* rest;
  } cases[] = {
      {"  -12 x", -12, ' ', " x"}, {"7\"", 7, '"', "\""}, {"abc", 0, 'a', "abc"},   {"-x", 0, 'x', "x"},
      {"+5", 0, '+', "+5"},        {"42", 42, 0, ""},     {"4294967297", 1, 0, ""},  // wraps in 32 bits
  };
  for (const auto& c : cases) {
    TokenText t(c.in);
    char next = 1;
    EXPECT_EQ(NextTokenInteger(&t.token, &next), c.value) << c.in;
    EXPECT_EQ(next, c.next) << c.in;
    EXPECT_EQ(t.rest(), c.rest) << c.in;
  }
}

TEST(DescValues, SkipPastChar) {
  TokenText t("a{b");
  EXPECT_TRUE(SkipPastChar(&t.token, '{'));
  EXPECT_EQ(t.rest(), "b");
  // A failed search uses up the rest of the text, so a caller can't go on to look for another
  // character from the old position.
  EXPECT_FALSE(SkipPastChar(&t.token, '{'));
  EXPECT_EQ(t.rest(), "");
}

// Names match whole and regardless of case. No match is -1, because 0 is a valid value, as MB_OK
// shows. ParseBoolWord does heed case, so "true" counts as false.
TEST(DescValues, WordGroups) {
  EXPECT_EQ(LookupEnumName(kEnumUiTypes, "FontTbl"), 0x401);
  EXPECT_EQ(LookupEnumName(kEnumUiTypes, "pickone"), 1);
  EXPECT_EQ(LookupEnumName(kEnumIcons, "MB_ICONSTOP"), 0x10);
  EXPECT_EQ(LookupEnumName(kEnumIcons, "MB_ICONSTOPP"), -1);
  EXPECT_EQ(LookupEnumName(kEnumButtons, "MB_OK"), 0);
  EXPECT_EQ(LookupEnumName(kEnumAlertTimings, "Later"), -1);
  EXPECT_EQ(LookupEnumName(kEnumOperators, "<="), 9);
  EXPECT_EQ(LookupEnumName(kEnumCommandBlocks, "DocReset"), 5);
  EXPECT_EQ(ParseBoolWord("True"), 1);
  EXPECT_EQ(ParseBoolWord("true"), 0);
}

TEST(DescValues, DigitsHexAndRuleNumbers) {
  // Empty text passes, so a caller that needs a number must check for emptiness itself.
  EXPECT_EQ(IsAllDigits(""), 1);
  EXPECT_EQ(IsAllDigits("0123"), 1);
  EXPECT_EQ(IsAllDigits("12a"), 0);
  EXPECT_EQ(HexDigitValue('7'), 7);
  EXPECT_EQ(HexDigitValue('c'), 12);
  EXPECT_EQ(HexDigitValue('F'), 15);
  EXPECT_EQ(ReadRuleNumber("Judge12"), 12);
  EXPECT_EQ(ReadRuleNumber("12=TrayOneIsA4"), 12);
  EXPECT_EQ(ReadRuleNumber("J-3"), -3);
  EXPECT_EQ(ReadRuleNumber("4 5"), 4);
  // The kind of rule sits in the high 16 bits and its number in the low ones: Judge7 is 1 and 7.
  // AlertAction must be told apart from its prefix Alert, or AlertAction2 would come out as
  // 0x50002.
  EXPECT_EQ(ParseRuleReference("Judge7"), 0x10007);
  EXPECT_EQ(ParseRuleReference("AlertAction2"), 0x60002);
  EXPECT_EQ(ParseRuleReference("Alert2"), 0x50002);
  EXPECT_EQ(ParseRuleReference("NULL"), 0);
  // A word that is neither NULL nor one of the numbered forms is marked as a rule referred to by
  // name.
  EXPECT_EQ(ParseRuleReference("TrayOneIsA4"), kRuleNamed);
}

TEST(DescValues, CharClasses) {
  EXPECT_TRUE(HasCharClass('`', kClassKeyword));
  EXPECT_TRUE(HasCharClass('\\', kClassKeyword));
  EXPECT_FALSE(HasCharClass('-', kClassKeyword));
  EXPECT_TRUE(HasCharClass('/', kClassKeyword | kClassDelimiter));
  EXPECT_FALSE(HasCharClass('/', kClassOption));
  EXPECT_FALSE(HasCharClass(':', kClassOption | kClassPrintable));
  EXPECT_TRUE(HasCharClass('|', kClassDelimiter));
  // The table is indexed up to 0xFF, so a byte must be used as unsigned; as a signed char 0xFF
  // would be -1.
  EXPECT_EQ(CharClassTable[0x80], 0);
  EXPECT_EQ(CharClassTable[0xFF], 0);
  EXPECT_EQ(CharClassTable[0x7F], 0);
  // Compares the whole entry, so a tab may have these three classes and no other.
  EXPECT_EQ(CharClassTable['\t'], kClassDelimiter | kClassPrintable | kClassBlank);
}

}  // namespace
