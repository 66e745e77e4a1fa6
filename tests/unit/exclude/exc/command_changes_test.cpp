// Bases and updates: the changes a base or an update reports, and the base rewritten in the
// caller's order with the engine's values.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "exc_fixture.h"
#include "faults.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"

namespace {

class CommandChangesTest : public ExcEngineTest {
 protected:
  void SetUp() override {
    ExcEngineTest::SetUp();
    OpenHandle();
  }
};

TEST_F(CommandChangesTest, BaseKeepsTheCallersOrderWithTheEnginesValues) {
  const std::string base = Line("COPIES", "2") + Line("USERCODE", "\"1234\"") +
                           BaseWith(Line("NUP", "4IN1P2")) + Line("NOSUCH", "1") + Line("COPIES", "5") +
                           Line("COLLATE", "OFF");
  // The first COPIES line is the base's value of the command, so the kept 5 is a change.
  EXPECT_EQ(LoadBase(base), 1);
  EXPECT_EQ(TakeChanges(), Line("COPIES", "5"));
  // USERCODE (a printer value) and the unknown command are dropped; both COPIES lines take
  // the value the engine kept.
  EXPECT_EQ(BaseText(), Line("COPIES", "5") + BaseWith(Line("NUP", "4IN1P2")) + Line("COPIES", "5") +
                            Line("COLLATE", "OFF"));
  EXPECT_EQ(handle_.baseLength, static_cast<int32_t>(BaseText().size() + 1));
}

TEST_F(CommandChangesTest, BaseNeedsTheFourRequiredCommands) {
  EXPECT_EQ(LoadCommandBase(&handle_, nullptr), -2);
  EXPECT_EQ(LoadCommandBase(&handle_, ""), -2);
  EXPECT_EQ(ApplyCommandUpdate(&handle_, nullptr), 0);
  EXPECT_EQ(handle_.baseLength, 0);
  std::string withoutTray =
      Line("APLPAGESIZE", "A4") + Line("APLPAGELAYOUT", "PORTRAIT") + Line("PAPER", "A4");
  EXPECT_EQ(LoadBase(withoutTray), -2);
  EXPECT_EQ(LoadBase(BaseWith() + "@PJL SET COPIES=2\r\n" + Line("NUP", "4IN1P2")), -1);
  // The lines before the error stay recorded.
  EXPECT_TRUE(IsSet(kSetting_dmDefaultSource));
  EXPECT_FALSE(IsSet(kSetting_rdmNUPType));
}

// A rule that forces a base value is reported, once, with the value it forced.
TEST_F(CommandChangesTest, ForcedValueOfABaseIsReported) {
  SetItemValue(Context(), kSetting_rdmFuncSelectDuplex, 1);
  EXPECT_EQ(LoadBase(BaseWith(Line("MEDIATYPE", "RECYCLED"))), 1);
  EXPECT_EQ(handle_.changeLength, static_cast<int32_t>(Line("MEDIATYPE", "PLAIN").size() + 1));
  EXPECT_EQ(TakeChanges(), Line("MEDIATYPE", "PLAIN"));
  EXPECT_EQ(BaseText(), BaseWith(Line("MEDIATYPE", "PLAIN")));
}

TEST_F(CommandChangesTest, UpdatesReportWhatTheCallerDidNotAskFor) {
  ASSERT_EQ(LoadBase(BaseWith(Line("NUP", "4IN1P2") + Line("MEDIATYPE", "PLAIN"))), 0);
  // The caller's own change is not echoed.
  EXPECT_EQ(Update(Line("NUP", "2IN1P2")), 0);
  EXPECT_EQ(BaseText(), BaseWith(Line("NUP", "2IN1P2") + Line("MEDIATYPE", "PLAIN")));
  // A change the rules refuse is reported with the value the base keeps.
  SetItemValue(Context(), kSetting_rdmFuncSelectDuplex, 1);
  EXPECT_EQ(Update(Line("MEDIATYPE", "RECYCLED")), 1);
  EXPECT_EQ(TakeChanges(), Line("MEDIATYPE", "PLAIN"));
  EXPECT_EQ(BaseText(), BaseWith(Line("NUP", "2IN1P2") + Line("MEDIATYPE", "PLAIN")));
  // Setting a command to its base value changes nothing.
  EXPECT_EQ(Update(Line("NUP", "2IN1P2")), 0);
  EXPECT_EQ(handle_.changeLength, 0);
}

TEST_F(CommandChangesTest, UpdatesThatChangeNothing) {
  ASSERT_EQ(LoadBase(BaseWith()), 0);
  const std::string base = BaseText();
  struct Case {
    std::string line;
    int result;
  };
  const Case kCases[] = {
      {Line("COPIES", "3"), 0},       // not in the base, so not settable
      {Line("USERCODE", "1"), 0},     // not a job command
      {Line("NOSUCH", "1"), 0},       //
      {"@PJL SET TRAY=ALL\r\n", -1},  //
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(Update(c.line), c.result) << c.line;
    EXPECT_EQ(BaseText(), base) << c.line;
  }
  EXPECT_FALSE(IsSet(kSetting_dmCopies));
}

TEST_F(CommandChangesTest, DiffRules) {
  const std::string base = Line("A", "1") + Line("B", "2") + Line("C", "3");
  const std::string newText = Line("A", "1") + Line("B", "9") + Line("C", "3") + Line("D", "4");
  struct Case {
    const char* update;
    std::string changes;
  };
  const Case kCases[] = {
      {nullptr, Line("B", "9")},
      {"@PJL SET B = 9\r\n", ""},
      {"@PJL SET B = 7\r\n", Line("B", "9")},
      {"@PJL SET C = 5\r\n", Line("B", "9") + Line("C", "3")},
      {"@PJL SET D = 5\r\n", Line("B", "9")},
  };
  for (const Case& c : kCases) {
    TextBuffer buffer{};
    ASSERT_EQ(InitTextBuffer(&buffer), 0);
    EXPECT_EQ(DiffCommandText(&buffer, base.c_str(), newText.c_str(), c.update), 0);
    EXPECT_EQ(std::string(buffer.data), c.changes) << (c.update ? c.update : "no update");
    FreeTextBuffer(&buffer);
  }
}

// A failed allocation gives -1 with no change list, or the list with the base rewritten or
// gone; nothing is left allocated.
TEST_F(CommandChangesTest, AllocationFailures) {
  SetItemValue(Context(), kSetting_rdmFuncSelectDuplex, 1);
  const std::string base = BaseWith(Line("MEDIATYPE", "RECYCLED"));
  const std::string rewritten = BaseWith(Line("MEDIATYPE", "PLAIN"));
  FaultLoopResult result = FailEachAllocation([&] {
    std::fill(std::begin(flags_), std::end(flags_), 0);
    int answer = LoadBase(base);
    bool done = false;
    if (answer == -1) {
      EXPECT_EQ(handle_.changeLength, 0);
      EXPECT_EQ(handle_.changeText, nullptr);
    } else {
      EXPECT_EQ(answer, 1);
      EXPECT_EQ(TakeChanges(), Line("MEDIATYPE", "PLAIN"));
      EXPECT_TRUE(handle_.baseLength == 0 || BaseText() == rewritten);
      done = BaseText() == rewritten;
    }
    clearCommandChange(&handle_);
    FreeCommandBase(&handle_);
    return done;
  });
  EXPECT_TRUE(result.succeeded);
  EXPECT_GT(result.failures, 2u);
}

// A base of 10,000 lines goes through the text buffers whole.
TEST_F(CommandChangesTest, LongBase) {
  std::string lines;
  for (int i = 0; i < 2500; ++i)
    lines += Line("COPIES", "2") + Line("NUP", "4IN1P2") + Line("X" + std::to_string(i), "1") +
             Line("COLLATE", "OFF");
  ASSERT_EQ(LoadBase(BaseWith(lines)), 0);
  std::string expected;
  for (int i = 0; i < 2500; ++i)
    expected += Line("COPIES", "2") + Line("NUP", "4IN1P2") + Line("COLLATE", "OFF");
  EXPECT_EQ(BaseText(), BaseWith(expected));
}

}  // namespace
