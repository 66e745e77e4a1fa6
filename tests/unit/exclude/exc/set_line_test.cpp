// The set-line grammar, the line search and the written form of a set line.
#include <gtest/gtest.h>

#include <string>

#include "exc/command_engine.h"

namespace {

// Each row gives a text, the bytes consumed and the tokens read. The second row stops after 26
// bytes, at the end of its first line, and leaves the next line for another call. Blanks around
// the keywords may be missing, but one must stand before the equals sign.
TEST(SetLineTest, Grammar) {
  // A name or value of 271 characters still parses, while one character more makes the line a
  // syntax error.
  const std::string longToken(271, 'N');
  struct Case {
    std::string text;
    int result;  // bytes consumed, 0 end, -1 syntax error
    const char* name;
    const char* value;
  };
  const Case kCases[] = {
      {"@PJL SET COPIES = 2\r\n", 21, "COPIES", "2"},
      {"\t @PJL\tSET  COPIES\t=\t2 \t\r\n@PJL SET X = 1\r\n", 26, "COPIES", "2"},
      {"@PJLSETCOPIES = 2\r\n", 19, "COPIES", "2"},
      {"@PJL SET OUTBIN = \r\n", 20, "OUTBIN", ""},
      {"@PJL SET USERCODE = \"12\"\r\n", 26, "USERCODE", "\"12\""},
      {"@PJL SET " + longToken + " = " + longToken + "\r\n", 9 + 271 + 3 + 271 + 2, nullptr, nullptr},
      {"", 0, "", ""},
      {" \t ", 0, "", ""},
      {"@pjl SET COPIES = 2\r\n", -1, nullptr, nullptr},
      {"@PJL set COPIES = 2\r\n", -1, nullptr, nullptr},
      {"@PJL SET COPIES= 2\r\n", -1, nullptr, nullptr},
      {"@PJL SET COPIES =2 3\r\n", -1, nullptr, nullptr},
      {"@PJL SET COPIES = 2\n", -1, nullptr, nullptr},
      {"@PJL SET COPIES = 2", -1, nullptr, nullptr},
      {"\r\n", -1, nullptr, nullptr},
      {"@PJL SET " + longToken + "N = 2\r\n", -1, nullptr, nullptr},
      {"@PJL SET COPIES = " + longToken + "2\r\n", -1, nullptr, nullptr},
  };
  for (const Case& c : kCases) {
    char name[kPjlTokenBytes];
    char value[kPjlTokenBytes];
    EXPECT_EQ(ParseSetLine(c.text.c_str(), name, value), c.result) << c.text;
    // A null name marks rows whose output is not compared. At the end of the text both outputs are
    // checked to be empty strings.
    if (c.name) {
      EXPECT_STREQ(name, c.name) << c.text;
      EXPECT_STREQ(value, c.value) << c.text;
    }
  }
}

TEST(SetLineTest, FindLineValueStopsAtTheFirstMatchOrABadLine) {
  const std::string text =
      "@PJL SET A = 1\r\n@PJL SET B = 2\r\n@PJL SET B = 3\r\n@PJL SET C=4\r\n@PJL SET D = 5\r\n";
  char value[kPjlTokenBytes] = "stale";
  // The result is the byte offset of the line found. Each of the first three lines is 16 bytes
  // long, so the first B starts at 16.
  EXPECT_EQ(FindLineValue(text.c_str(), "B", value), 16);
  EXPECT_STREQ(value, "2");
  EXPECT_EQ(FindLineValue(text.c_str(), "A", value), 0);
  EXPECT_STREQ(value, "1");
  // Names are compared with case, so the search runs on to the line without blanks at 48. The
  // offset alone does not tell a miss from a hit; the emptied value does.
  EXPECT_EQ(FindLineValue(text.c_str(), "b", value), 48);
  EXPECT_STREQ(value, "");
  // D stands after a line that does not parse.
  EXPECT_FALSE(FindNamedLine(text.c_str(), "D", value));
  EXPECT_STREQ(value, "");
  EXPECT_TRUE(FindNamedLine(text.c_str(), "A", value));
}

TEST(SetLineTest, AppendSetLineWritesOneBlankBeforeTheLineEnd) {
  TextBuffer buffer{};
  ASSERT_EQ(InitTextBuffer(&buffer), 0);
  ASSERT_EQ(AppendSetLine(&buffer, "COPIES", "2"), 0);
  EXPECT_STREQ(buffer.data, "@PJL SET COPIES = 2 \r\n");
  char name[kPjlTokenBytes];
  char value[kPjlTokenBytes];
  // The parser consumes the extra blank with the line, so all 22 bytes written are read back.
  EXPECT_EQ(ParseSetLine(buffer.data, name, value), buffer.length);
  FreeTextBuffer(&buffer);
}

}  // namespace
