// The value queries: settable commands, all and settable values, installed options, printer
// values, and trials that leave the records and the settings image as they were.
#include "exc/command_queries.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "exc_fixture.h"
#include "foundation/context_records.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"

namespace {

// Recycled paper sends the output to the default bin: a media value that changes another line.
const char kRecycledRule[] =
    "*Judge 21=RecycledMedia: (RPD_IDC_PRESET_CHOICE_MEDIATYPE == IDS_MEDIATYPE_RECYCLED)\n"
    "*Action 21=OutputDefault: { RPD_IDC_PRESET_CHOICE_OUTPUT IDS_OUTPUT_DEFAULT }\n"
    "*Transact 21=RecycledGoesUp: { { RecycledMedia OutputDefault } }\n"
    "*Exclusive: {\n  RPD_IDC_PRESET_CHOICE_COLOR NULL NULL NULL NULL RecycledGoesUp NULL NULL\n}\n";

using Words = std::vector<std::string>;

// Every test here runs on a handle whose description is the fixture's items plus the
// recycled-media rule, so a RECYCLED trial has a side effect on the output bin. The helpers turn
// the raw query buffers into word lists or short strings that the tests can compare directly.
class CommandQueriesTest : public ExcEngineTest {
 protected:
  void SetUp() override {
    ExcEngineTest::SetUp();
    OpenHandle(std::string(kExcFixtureItems) + kRecycledRule);
  }
  // The builder is passed in as a function pointer, and the row is looked up under the given class
  // mask. The words are copied out before the buffer is freed, so the result does not depend on
  // it.
  Words Collect(int (*build)(TextBuffer*, ExclusiveHandle*, const PjlCommandRow*, const char*), uint64_t mask,
                const char* name) {
    TextBuffer buffer{};
    EXPECT_EQ(InitTextBuffer(&buffer), 0);
    EXPECT_EQ(build(&buffer, &handle_, FindPjlCommand(&handle_, name, mask), name), 0);
    Words words = Split(buffer);
    FreeTextBuffer(&buffer);
    return words;
  }
  // With settableOnly at 1 the list is narrowed to what the current base and rules allow; with 0
  // it is the full list. The lookup uses the job command class, so a name that exists only as a
  // printer value has no row here.
  Words Values(const char* name, int settableOnly) {
    TextBuffer buffer{};
    EXPECT_EQ(InitTextBuffer(&buffer), 0);
    EXPECT_EQ(BuildCommandValueList(&buffer, &handle_, FindPjlCommand(&handle_, name, kPjlJobCommand), name,
                                    settableOnly),
              0);
    Words words = Split(buffer);
    FreeTextBuffer(&buffer);
    return words;
  }
  // Each word with its terminator, then one more NUL, or nothing at all.
  static Words Split(const TextBuffer& buffer) {
    Words words;
    int32_t at = 0;
    // An empty word ends the loop, just as the closing NUL does. An empty word in the middle of a
    // list would therefore leave the length check below unsatisfied.
    while (at < buffer.length && buffer.data[at]) {
      words.emplace_back(buffer.data + at);
      at += static_cast<int32_t>(words.back().size()) + 1;
    }
    // The words 5, 100 and 100 take 2 + 4 + 4 = 10 bytes, and the closing NUL makes the length 11.
    // An empty list must have length 0, without a lone NUL.
    EXPECT_EQ(buffer.length, words.empty() ? 0 : at + 1);
    return words;
  }
  // Gives an empty string when no bytes are needed, "text/needed" when the value fits, and the
  // needed size alone when it does not. The capacity is passed on as given, so it must not exceed
  // the 64 bytes of the local array.
  std::string PrinterValue(const char* name, int capacity = 64, int* result = nullptr) {
    char out[64] = "untouched";
    int needed = -1;
    int answer = GetPrinterValueText(Context(), FindPjlCommand(&handle_, name, kPjlPrinterValue), capacity,
                                     out, &needed);
    if (result) *result = answer;
    EXPECT_EQ(answer, capacity < needed ? 1 : 0);
    return needed == 0   ? ""
           : answer == 0 ? std::string(out) + "/" + std::to_string(needed)
                         : std::to_string(needed);
  }
  std::vector<BYTE> Image() const {
    return std::vector<BYTE>(Context()->settingsImage, Context()->settingsImage + SettingsImageSize());
  }
};

TEST_F(CommandQueriesTest, SettableCommandsAreThoseTheBaseRecorded) {
  ASSERT_EQ(LoadBase(BaseWith(Line("NUP", "4IN1P2"))), 0);
  EXPECT_EQ(IsPjlCommandSettable(&handle_, FindPjlCommand(&handle_, "NUP", kPjlJobCommand)), 1);
  // COPIES is a known job command, but this base has no line for it. Its settable list is
  // therefore empty while its full list still shows the range.
  EXPECT_EQ(IsPjlCommandSettable(&handle_, FindPjlCommand(&handle_, "COPIES", kPjlJobCommand)), 0);
  EXPECT_EQ(Values("COPIES", 1), Words{});
  EXPECT_EQ(Values("COPIES", 0), (Words{"1", "999", "1"}));
}

TEST_F(CommandQueriesTest, ScaleValuesWhileScalingIsOn) {
  ASSERT_EQ(LoadBase(BaseWith(Line("SCALETYPE", "OFF") + Line("PAPERSCALEH", "100"))), 0);
  EXPECT_NE(GetItemValue(Context(), kSetting_rdmScaleType), 1);
  EXPECT_EQ(Values("PAPERSCALEH", 1), Words{});
  EXPECT_EQ(Values("PAPERSCALEH", 0), (Words{"25", "400", "100"}));
  // PAPERSCALEH is already recorded by the base, so being recorded is not enough: its values
  // become settable once the scale type item is 1.
  SetItemValue(Context(), kSetting_rdmScaleType, 1);
  EXPECT_EQ(Values("PAPERSCALEH", 1).size(), 3u);
}

TEST_F(CommandQueriesTest, AllValuesLeaveAliasesOut) {
  ASSERT_EQ(LoadBase(BaseWith(Line("OUTBIN", "LOWER") + Line("NUP", "OFF"))), 0);
  EXPECT_EQ(Values("OUTBIN", 0), (Words{"UPPER", "LOWER"}));
  // The folding unit the model supports decides which LOWER row is listed; one is, either way.
  SetItemValue(Context(), kSetting_rdmOutOption3SupportFoldingFan, 1);
  EXPECT_EQ(Values("OUTBIN", 0), (Words{"UPPER", "LOWER"}));
  Words nup = Values("NUP", 0);
  EXPECT_EQ(nup.size(), 15u);
  // NUP types 1 and 3 both go with the keyword 2IN1P1, yet the word may appear just once.
  EXPECT_EQ(std::count(nup.begin(), nup.end(), "2IN1P1"), 1);
}

// A value whose rules would change another line of the base is left out of the settable ones.
TEST_F(CommandQueriesTest, SettableValuesChangeNothingElse) {
  // OUTBIN has to be in the base, because the recycled rule moves the output to the default bin
  // and that must show up as a changed line.
  ASSERT_EQ(LoadBase(BaseWith(Line("MEDIATYPE", "PLAIN") + Line("OUTBIN", "LOWER"))), 0);
  Words all = Values("MEDIATYPE", 0);
  Words settable = Values("MEDIATYPE", 1);
  EXPECT_EQ(std::count(all.begin(), all.end(), "RECYCLED"), 1);
  EXPECT_EQ(std::count(settable.begin(), settable.end(), "RECYCLED"), 0);
  EXPECT_EQ(std::count(settable.begin(), settable.end(), "PLAIN"), 1);
  // The difference of one shows that RECYCLED is the sole value left out.
  EXPECT_EQ(settable.size() + 1, all.size());
}

// Trials and value lists put the records and the whole settings image back.
TEST_F(CommandQueriesTest, QueriesLeaveTheHandleAsItWas) {
  SetItemValue(Context(), kSetting_rdmFuncSelectDuplex, 1);  // media is forced to plain
  // The result is 0 because PLAIN is already the value that duplex forces, so the rules have
  // nothing to report.
  ASSERT_EQ(LoadBase(BaseWith(Line("MEDIATYPE", "PLAIN") + Line("OUTBIN", "LOWER") +
                              Line("PAPERSCALEH", "100") + Line("SCALETYPE", "PAPERSCALE"))),
            0);
  const std::vector<BYTE> image = Image();
  const std::vector<BYTE> flags(flags_, flags_ + kExcRecordCount);
  const std::vector<int32_t> values(values_, values_ + kExcRecordCount);
  // The returned words are ignored; the calls are made for the trials they run. The snapshots must
  // be taken before this loop.
  for (const char* name : {"MEDIATYPE", "OUTBIN", "PAPERSCALEH", "TRAY", "PAPER"}) Values(name, 1);
  const PjlCommandRow* media = FindPjlCommand(&handle_, "MEDIATYPE", kPjlJobCommand);
  // 260 is the value RECYCLED records. Duplex forces it back to 1, plain, and the trial returns
  // that result.
  EXPECT_EQ(TrialEffectiveValue(Context(), media, 260), 1);
  EXPECT_EQ(Image(), image);
  EXPECT_EQ(std::vector<BYTE>(flags_, flags_ + kExcRecordCount), flags);
  EXPECT_EQ(std::vector<int32_t>(values_, values_ + kExcRecordCount), values);
}

TEST_F(CommandQueriesTest, InstalledOptions) {
  struct Case {
    const char* name;
    DWORD option;  // set to 1 first, 0 for none
    Words words;
  };
  // The cases share one handle and options are not reset, so the TRAY case without cut trays must
  // come before the one that turns them on.
  const Case kCases[] = {
      {"COLLATE", 0, {"SORT", "ROTATEALL", "OFF"}},
      {"OUTBIN", 0, {"UPPER", "LOWER"}},
      {"TRAY", 0, {"ALL", "MANUAL"}},
      {"TRAY", kSetting_rdmSourceOptionTypeCut, {"ALL", "CUTTRAY1", "CUTTRAY2", "MANUAL"}},
  };
  for (const Case& c : kCases) {
    if (c.option) SetItemValue(Context(), static_cast<WORD>(c.option), 1);
    EXPECT_EQ(Collect(BuildPrinterOptionList, kPjlOptionList, c.name), c.words) << c.name;
  }
  Words paper = Collect(BuildPrinterOptionList, kPjlOptionList, "PAPER");
  EXPECT_EQ(paper.size(), 16u);
  EXPECT_EQ(paper.front(), "SAME");
  EXPECT_EQ(paper.back(), "CUSTOM");
  EXPECT_EQ(FindPjlCommand(&handle_, "COPIES", kPjlOptionList), nullptr);
}

// A Numeric row without description item lists its range header's minimum and maximum, then
// the maximum again, in text units; its number lines use the same factors.
TEST_F(CommandQueriesTest, NumericRowWithoutDescriptionItem) {
  // The maximum stands before the minimum, and the factors 1 and 2 turn a setting value into text:
  // 10 * 1 / 2 = 5 and 200 * 1 / 2 = 100.
  static const PjlRangeHeader kRange = {200, 10, 1, 2, nullptr};
  static const PjlCommandRow kRows[] = {
      {kSetting_rdmScaleH, 0, 0, kPjlJobCommand, kPjlNumeric, "HALFSCALE", nullptr, &kRange, nullptr}};
  static const TableVector<PjlCommandRow> kTable = {1, kRows};
  CommandTableOverride table(&kTable);
  const PjlCommandRow* row = FindPjlCommand(&handle_, "HALFSCALE", kPjlJobCommand);
  ASSERT_EQ(row, &kRows[0]);
  EXPECT_EQ(Values("HALFSCALE", 0), (Words{"5", "100", "100"}));
  EXPECT_EQ(ApplyPjlCommand(&handle_, row, "HALFSCALE", "30", 0), kApplyPlain);
  // Reading goes the other way: 30 * 2 / 1 = 60.
  EXPECT_EQ(Recorded(kSetting_rdmScaleH), 60);
  EXPECT_EQ(Values("HALFSCALE", 1), (Words{"5", "100", "100"}));
  // Trials take setting units, not text units, and clamp to the range: 500 becomes 200 and 1
  // becomes 10.
  EXPECT_EQ(TrialEffectiveValue(Context(), row, 500), 200);
  EXPECT_EQ(TrialEffectiveValue(Context(), row, 1), 10);
  TextBuffer text{};
  ASSERT_EQ(InitTextBuffer(&text), 0);
  ASSERT_EQ(BuildCommandText(&text, &handle_), 0);
  EXPECT_STREQ(text.data, Line("HALFSCALE", "30").c_str());
  FreeTextBuffer(&text);
}

TEST_F(CommandQueriesTest, PrinterValues) {
  SetMappedValue(Context(), kSetting_rdmPrinterMemory, 30134);
  SetItemValue(Context(), kSetting_rdmTray17Paper, 525);
  SetItemText(Context(), FindItemById(Context(), kSetting_rdmUserCode), reinterpret_cast<const WCHAR*>(u""));
  // Five bytes are the four digits and their terminator, written straight into the item's stored
  // value.
  std::memcpy(ItemValueAddress(Context(), FindItemById(Context(), kSetting_rdmUserCode)), "1234", 5);
  EXPECT_EQ(PrinterValue("MEMORYSIZE"), "96MB/5");
  EXPECT_EQ(PrinterValue("ROLLPAPER1"), "A4/3");
  EXPECT_EQ(PrinterValue("USERCODE"), "\"1234\"/7");
  int result = 0;
  // The quoted text has six characters, so a capacity of 6 lacks room for the terminator; the
  // answer is 1 and the needed size is 7.
  EXPECT_EQ(PrinterValue("USERCODE", 6, &result), "7");
  EXPECT_EQ(result, 1);
  SetItemValue(Context(), kSetting_rdmTray17Paper, 7);  // no row lists it
  // An unlisted value needs 0 bytes, so even a capacity of 0 counts as enough and the answer is 0.
  EXPECT_EQ(PrinterValue("ROLLPAPER1", 0), "");
}

}  // namespace
