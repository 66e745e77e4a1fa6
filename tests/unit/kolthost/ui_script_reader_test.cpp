// kolthost ui's script reader: each step's arguments as the run needs them, and the line and
// reason of everything it refuses before a window opens.
#include "through_dlls/ui_script_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tables/page_tables.h"
#include "winsub/user.h"

namespace {

// Feeds short scripts to ReadUiScript and checks the steps it returns, or the line and reason of a
// refusal. The tables of accepted lines run one line at a time and compare the fields of the
// single step read from it; a separate script of several lines checks the numbering. Refused lines
// sit inside an otherwise good script, so the reported line is checked along with the reason.
// ControlIdOf looks a control up by name, so that expected ids follow the control table.
int ControlIdOf(const char* name) {
  const ControlRecord* control = FindControlByName(nullptr, name);
  return control ? control->controlId : -1;
}

TEST(UiScriptReader, ReadsEachStepsArguments) {
  const int sort = ControlIdOf("RPD_IDC_FINISH_CHOICE_SORT");
  // A name the table lacks comes back as -1, so the test stops here instead of comparing steps
  // with an id that does not exist.
  ASSERT_GT(sort, 0);
  struct Case {
    const char* line;
    UiStepKind kind;
    int control, page;
    // One field serves several step kinds: set's value, key's key code, answer's button, wait's
    // time. A control name given as set's value becomes that control's id, and -0x10 is read as
    // -16.
    long long number;
    // Tells set's quoted text from a number; type and settext expect it false even when their text
    // came in quotes.
    bool quoted;
    const char* text;
  } cases[] = {
      {"open document", kUiOpen, 0, 0, 0, false, ""},
      {"page 1004", kUiPage, 0, 1004, 0, false, ""},
      {"page RPD_IDD_FINISH", kUiPage, 0, 1004, 0, false, ""},
      {"set RPD_IDC_FINISH_CHOICE_SORT 3", kUiSet, sort, 0, 3, false, ""},
      {"set 2160 -0x10", kUiSet, 2160, 0, -16, false, ""},
      {"set 2160 \"A4 \\\"wide\\\"\"", kUiSet, 2160, 0, 0, true, "A4 \"wide\""},
      // A backslash escapes only a quote or a backslash; before anything else it is itself.
      {"set 2160 \"C:\\Users\\a.rst\"", kUiSet, 2160, 0, 0, true, "C:\\Users\\a.rst"},
      {"set 2160 \"C:\\\\Temp\\\\b.rst\"", kUiSet, 2160, 0, 0, true, "C:\\Temp\\b.rst"},
      {"type 2160 \"end\\\\\"", kUiType, 2160, 0, 0, false, "end\\"},
      // \r and \n stand for CR and LF, which no script line can hold; an escaped backslash before
      // an r or n stays a backslash and the letter.
      {"settext 2160 \"b\\r\\nb\"", kUiSetText, 2160, 0, 0, false, "b\r\nb"},
      {"type 2160 \"a\\nb\"", kUiType, 2160, 0, 0, false, "a\nb"},
      {"set 2160 \"C:\\\\new\\\\r.rst\"", kUiSet, 2160, 0, 0, true, "C:\\new\\r.rst"},
      {"set 2095 RPD_IDC_FINISH_CHOICE_SORT", kUiSet, 2095, 0, sort, false, ""},
      {"type 2160 two  words ", kUiType, 2160, 0, 0, false, "two  words "},
      {"type 2160 \"quoted\"", kUiType, 2160, 0, 0, false, "quoted"},
      {"key 2160 VK_RETURN", kUiKey, 2160, 0, VK_RETURN, false, ""},
      {"key 2160 65", kUiKey, 2160, 0, 65, false, ""},
      {"answer IDYES", kUiAnswer, 0, 0, IDYES, false, ""},
      {"answer 3", kUiAnswer, 0, 0, 3, false, ""},
      {"choose 0", kUiChoose, 0, 0, 0, false, ""},
      {"wait 250", kUiWait, 0, 0, 250, false, ""},
      {"  focus\t2160", kUiFocus, 2160, 0, 0, false, ""},
      {"click 1", kUiClick, 1, 0, 0, false, ""},
      {"state", kUiState, 0, 0, 0, false, ""},
      {"ok", kUiOk, 0, 0, 0, false, ""},
      {"cancel", kUiCancel, 0, 0, 0, false, ""},
      {"apply", kUiApply, 0, 0, 0, false, ""},
      {"help", kUiHelp, 0, 0, 0, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<UiStep> steps;
    int line = -1;
    std::string error;
    ASSERT_TRUE(ReadUiScript(c.line, &steps, &line, &error)) << error;
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].kind, c.kind);
    EXPECT_EQ(steps[0].control, c.control);
    EXPECT_EQ(steps[0].page, c.page);
    EXPECT_EQ(steps[0].number, c.number);
    EXPECT_EQ(steps[0].quoted, c.quoted);
    // Text without quotes is kept to the end of the line: "two  words " keeps both inner blanks
    // and the trailing one.
    EXPECT_EQ(steps[0].text, c.text);
  }
}

// The pointer steps: hover's optional point, hold's time, scroll's code by name or number with an
// optional position, tab's index.
TEST(UiScriptReader, ReadsThePointerSteps) {
  struct Case {
    const char* line;
    UiStepKind kind;
    int control;
    // Hold's milliseconds, scroll's code or tab's index. A scroll code may be given as a number,
    // so 3 is the same as SB_PAGERIGHT.
    long long number;
    // Set for hover's X and Y and also for scroll's position: scroll 2264 SB_THUMBPOSITION 120
    // expects true with x and y at 0 and position 120. Without the flag, hover at 0 0 would look
    // like hover without a point.
    bool hasPoint;
    int x, y;
    long long position;
  } cases[] = {
      {"hover 2067", kUiHover, 2067, 0, false, 0, 0, 0},
      {"hover 2067 -12 40", kUiHover, 2067, 0, true, -12, 40, 0},
      {"hold 2503 750", kUiHold, 2503, 750, false, 0, 0, 0},
      {"release-outside", kUiReleaseOutside, 0, 0, false, 0, 0, 0},
      {"scroll 2264 SB_LINERIGHT", kUiScroll, 2264, SB_LINERIGHT, false, 0, 0, 0},
      {"scroll 2264 SB_THUMBPOSITION 120", kUiScroll, 2264, SB_THUMBPOSITION, true, 0, 0, 120},
      {"scroll 2264 3", kUiScroll, 2264, SB_PAGERIGHT, false, 0, 0, 0},
      {"tab 2900 2", kUiTab, 2900, 2, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<UiStep> steps;
    int line = -1;
    std::string error;
    ASSERT_TRUE(ReadUiScript(c.line, &steps, &line, &error)) << error;
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].kind, c.kind);
    EXPECT_EQ(steps[0].control, c.control);
    EXPECT_EQ(steps[0].number, c.number);
    EXPECT_EQ(steps[0].hasPoint, c.hasPoint);
    EXPECT_EQ(steps[0].x, c.x);
    EXPECT_EQ(steps[0].y, c.y);
    EXPECT_EQ(steps[0].position, c.position);
  }
}

// Blank lines and comments are no steps but keep their numbers; the device sheet is named.
TEST(UiScriptReader, NumbersLinesFromOneAcrossBlanksAndComments) {
  std::vector<UiStep> steps;
  int line = -1;
  std::string error;
  ASSERT_TRUE(ReadUiScript("answer IDOK\n\n# the sheet\r\nopen device\r\n   \nstate", &steps, &line, &error));
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[0].line, 1);
  EXPECT_EQ(steps[1].line, 4);
  EXPECT_TRUE(steps[1].device);
  EXPECT_STREQ(steps[1].word, "open");
  EXPECT_EQ(steps[2].line, 6);
}

TEST(UiScriptReader, RefusesAScriptNamingTheLineAndReason) {
  struct Case {
    const char* line;
    const char* reason;
  } cases[] = {
      {"jump 3", "unknown step 'jump'"},
      {"\"open\" document", "unknown step 'open'"},
      {"open printer", "open: expected document or device"},
      {"page RPD_IDD_NOPE", "page: no page named 'RPD_IDD_NOPE'"},
      {"page 0", "page: page id 0 out of range"},
      {"set 2160", "set: expected a control and a value"},
      {"set RPD_IDC_NOPE 1", "set: no control named 'RPD_IDC_NOPE'"},
      {"set 2160 RPD_IDC_NOPE", "set: 'RPD_IDC_NOPE' is no number, quoted text or control name"},
      {"set 2160 \"A4", "unterminated quoted text"},
      {"click 70000", "click: control id 70000 out of range"},
      {"click", "click: expected a control"},
      {"key 2160 VK_NOPE", "key: unknown key 'VK_NOPE'"},
      {"answer MAYBE", "answer: 'MAYBE' is not a number"},
      {"wait -5", "wait: '-5' is not a number from 0"},
      {"choose 1 2", "choose: unexpected '2'"},
      {"state now", "state: unexpected 'now'"},
      {"hover 2067 5", "hover: expected X and Y after the control"},
      {"hover", "hover: expected a control and optionally X Y"},
      {"hold 2503", "hold: expected a control and milliseconds"},
      {"scroll 2264 SB_NOPE", "scroll: unknown scroll code 'SB_NOPE'"},
      {"scroll 2264 SB_LINEUP 1 2", "scroll: unexpected '2'"},
      {"tab 2900", "tab: expected a control and an index"},
      {"release-outside 2503", "release-outside: unexpected '2503'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<UiStep> steps;
    int line = -1;
    std::string error;
    EXPECT_FALSE(ReadUiScript(std::string("open document\n# fine so far\n") + c.line + "\nstate\n", &steps,
                              &line, &error));
    EXPECT_EQ(line, 3);
    // rfind with position 0 matches only at the very start, so the message must begin with the
    // reason but may go on after it.
    EXPECT_EQ(error.rfind(c.reason, 0), 0u) << error;
  }
}

}  // namespace
