// The statement reader: line ends, comments, multi-line values, syntax errors.
#include <string>
#include <vector>

#include "desc_test_support.h"
#include "winsub/machine.h"

namespace {

struct Read {
  int status;
  std::string keyword, option, option2, value;
};

std::vector<Read> ReadAll(const std::string& bytes) {
  DescReader reader;
  InitDescReader(&reader, reinterpret_cast<const BYTE*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
  DescStatement* statement = NewDescStatement();
  std::vector<Read> out;
  // The guard ends the loop after 100 reads, so a reader that stops advancing gives a wrong result
  // and not an endless test.
  for (int guard = 0; guard < 100; ++guard) {
    int status = ReadDescStatement(statement, &reader);
    out.push_back({status, statement->keyword.text, statement->option.text, statement->option2.text,
                   statement->value.text});
    // Reading goes on after a syntax error, because the reader must be able to find the next
    // statement. Any other status ends the loop.
    if (status != kDescStatement && status != kDescSyntaxError) break;
  }
  FreeDescStatement(statement);
  return out;
}

// Only what a caller may rely on: statements of status 0 carry their four texts; other
// statuses are listed by status alone.
std::string Describe(const std::vector<Read>& reads) {
  std::string out;
  for (const Read& r : reads) {
    if (r.status == kDescStatement) {
      out += "0[" + r.keyword + "|" + r.option + "|" + r.option2 + "|" + r.value + "]";
    } else {
      out += std::to_string(r.status);
    }
    out += ' ';
  }
  return out;
}

struct ReaderCase {
  const char* name;
  std::string bytes;
  std::string expected;
};

class ReaderTest : public MachineTest {};

TEST_F(ReaderTest, StatementTable) {
  // The value is built line by line because a brace group keeps its line ends. The statement ends
  // at the first line end after the closing brace, so *Next is a statement of its own.
  std::string tenLines = "*CommandGroup: JobStart {\n";
  for (int i = 1; i <= 9; ++i) tenLines += "  Type: FontType\n";
  tenLines += "}\n*Next: 1\n";
  std::string tenLinesValue = "JobStart {\n";
  for (int i = 1; i <= 9; ++i) tenLinesValue += "  Type: FontType\n";
  tenLinesValue += "}";

  // An error gives up the statement but not the text. In the case with the open parenthesis in
  // quotes, reading resumes at the next byte, finds *B in the same line and returns it as a
  // statement. A last line without a line end is dropped with no error, so just the end status
  // follows.
  const ReaderCase cases[] = {
      {"CR, LF and CRLF ends", "*A: v\r\n*B x: w\n*C x y: z\r", "0[A|||v] 0[B|x||w] 0[C|x|y|z] 1 "},
      {"comments and non-asterisk lines", "*% comment *X: 1\n plain *Y: 2\n#Z\n\n*K: 1\n", "0[K|||1] 1 "},
      {"brace value over ten lines", tenLines, "0[CommandGroup|||" + tenLinesValue + "] 0[Next|||1] 1 "},
      {"parenthesis inside quotes, resume at next byte", "*A: \"(*B: v\n", "3 0[B|||v] 1 "},
      {"closing brace that closes nothing", "*A: }\n*B: 1\n", "3 0[B|||1] 1 "},
      {"three option words", "*A x y z: v\n*B: 1\n", "3 0[B|||1] 1 "},
      {"slash in an option word", "*A x/y: v\n*B: 1\n", "3 0[B|||1] 1 "},
      {"keyword directly followed by a line end", "*A\n*B:\n", "0[A|||] 0[B|||] 1 "},
      {"last statement without a line end", "*A: 1\n*B: 2", "0[A|||1] 1 "},
      {"empty keyword", "* A: 1\n*B: 2\n", "3 0[B|||2] 1 "},
      {"percent escapes a quote inside quotes", "*A: \"x%\"y\"\n", "0[A|||\"x%\"y\"] 1 "},
      {"percent before a line end inside quotes", "*A: \"x%\n\"\n*B: 1\n", "3 0[B|||1] 1 "},
      {"percent outside quotes is ordinary", "*A: 5%\n", "0[A|||5%] 1 "},
      {"quoted line ends continue the value", "*A: \"x\ny\"\n", "0[A|||\"x\ny\"] 1 "},
      {"keyword class includes brackets, backslash, caret, underscore, backquote", "*A[\\]^_`: v\n",
       "0[A[\\]^_`|||v] 1 "},
      {"hyphen ends the keyword", "*A-B: v\n", "0[A|-B||v] 1 "},
      {"asterisk in mid-line after an error starts a statement", "*A: )*B: 2\n", "3 0[B|||2] 1 "},
  };
  for (const ReaderCase& c : cases) EXPECT_EQ(Describe(ReadAll(c.bytes)), c.expected) << c.name;
}

TEST_F(ReaderTest, LeadByteKeepsTheNextByteUninterpreted) {
  const std::string bytes = "*A: \x81{\n*B: 1\n";
  // In the default single-byte code page the brace opens a group that never closes.
  EXPECT_EQ(Describe(ReadAll(bytes)), "1 ");
  // In code page 932 the byte 81 is the first half of a double-byte character, so the brace after
  // it is its second half and opens nothing. The same bytes then give two statements instead of
  // none.
  ASSERT_TRUE(winsub::machine::SetSetting("codepage", "932"));
  EXPECT_EQ(Describe(ReadAll(bytes)), "0[A|||\x81{] 0[B|||1] 1 ");
}

// The value of 5000 characters must come back whole, neither cut at a buffer size nor split into
// two statements.
TEST_F(ReaderTest, LongValuesGrowTheBuffer) {
  std::string value(5000, 'x');
  auto reads = ReadAll("*A: " + value + "\n");
  ASSERT_EQ(reads.size(), 2u);
  EXPECT_EQ(reads[0].status, kDescStatement);
  EXPECT_EQ(reads[0].value, value);
}

}  // namespace
