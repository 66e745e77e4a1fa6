// The command text of the records: carriers, value rows chosen by value and implied settings,
// lines through description items, ascending setting order and the counted terminator.
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "exc_fixture.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"

namespace {

class CommandTextTest : public ExcEngineTest {
 protected:
  void SetUp() override {
    ExcEngineTest::SetUp();
    OpenHandle();
  }
  std::string Text(std::initializer_list<std::pair<DWORD, int32_t>> records) {
    std::fill(std::begin(flags_), std::end(flags_), 0);
    for (auto [id, value] : records) RecordSetting(&handle_, id, value);
    TextBuffer buffer{};
    EXPECT_EQ(InitTextBuffer(&buffer), 0);
    EXPECT_EQ(BuildCommandText(&buffer, &handle_), 0);
    EXPECT_GE(buffer.length, 1);
    EXPECT_EQ(buffer.data[buffer.length - 1], '\0');  // the terminator is counted
    std::string text(buffer.data);
    EXPECT_EQ(text.size() + 1, static_cast<size_t>(buffer.length));
    FreeTextBuffer(&buffer);
    return text;
  }
};

TEST_F(CommandTextTest, ChoiceLines) {
  struct Case {
    std::initializer_list<std::pair<DWORD, int32_t>> records;
    std::string text;
  };
  const Case kCases[] = {
      // The sort switch has no command of its own: the sort type's command carries it.
      {{{kSetting_rdmFuncSelectSort, 0}, {kSetting_rdmSortType, 1}}, Line("COLLATE", "OFF")},
      {{{kSetting_rdmFuncSelectSort, 1}, {kSetting_rdmSortType, 6}}, Line("COLLATE", "ROTATEALL")},
      // No value row agrees with a recorded sort switch of 1 and a sort type of 0: no line.
      {{{kSetting_rdmFuncSelectSort, 1}}, ""},
      {{{kSetting_rdmNUPType, 3}, {kSetting_rdmNUPPOSTKind, 1}, {kSetting_rdmFuncSelectNup, 1}},
       Line("NUP", "2IN1P1")},
      {{{kSetting_rdmNUPType, 37}, {kSetting_rdmNUPPOSTKind, 1}, {kSetting_rdmFuncSelectNup, 1}}, ""},
      {{{kSetting_rdmNUPType, 37}, {kSetting_rdmNUPPOSTKind, 2}}, Line("NUP", "4IN1P2")},
      {{{kSetting_rdmOutPaperSize, 385}}, Line("PAPER", "CUSTOM")},
      {{{kSetting_rdmOutputTrayID, 0}}, Line("OUTBIN", "UPPER")},
      {{{kSetting_rdmMediaType, 999}}, ""},  // no row writes it
      {{{kSetting_rdmOutPaperSize, 9},
        {kSetting_dmCopies, 2},
        {kSetting_dmDefaultSource, 4},
        {kSetting_dmOrientation, 2}},
       Line("APLPAGELAYOUT", "LANDSCAPE") + Line("COPIES", "2") + Line("TRAY", "MANUAL") +
           Line("PAPER", "A4")},
      {{}, ""},
  };
  for (const Case& c : kCases) EXPECT_EQ(Text(c.records), c.text);
}

// A description whose command strings do not make a set line gets no line: it would end every
// later reading of the text.
TEST_F(CommandTextTest, DescriptionLinesMustBeSetLines) {
  CloseHandle();
  OpenHandle(
      std::string(kExcFixtureItems) +
      "*OpenUI *RPD_IDC_EDIT_EDIT_MARGIN_BACK: Numeric\n*NumericValue: 1 \"0 0 0 2000 0 0 1 1\"\n"
      "*OptionCommand: { \"@PJL SET MARGINEVEN=\" \"<0D0A>\" }\n*CloseUI: *RPD_IDC_EDIT_EDIT_MARGIN_BACK\n");
  EXPECT_EQ(Text({{kSetting_rdmMarginEven, 5}, {kSetting_rdmSortType, 1}, {kSetting_rdmFuncSelectSort, 0}}),
            Line("COLLATE", "OFF"));
  EXPECT_EQ(Text({{kSetting_rdmScaleV, 50}}), Line("PAPERSCALEH", "50"));
}

TEST_F(CommandTextTest, NoRecordsNoText) {
  handle_.recordFlags = nullptr;
  TextBuffer buffer{};
  ASSERT_EQ(InitTextBuffer(&buffer), 0);
  EXPECT_EQ(BuildCommandText(&buffer, &handle_), -1);
  FreeTextBuffer(&buffer);
}

}  // namespace
