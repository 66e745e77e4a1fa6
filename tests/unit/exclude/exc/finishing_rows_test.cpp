// The finishing rows over a table that has them: punch and duplex kinds joined to their type
// settings, and the feed direction that stapling asks for.
#include "exc/finishing_rows.h"

#include <gtest/gtest.h>

#include <vector>

#include "exc/command_queries.h"
#include "exc_fixture.h"
#include "settings/item_store.h"
#include "tables/pjl_tables.h"
#include "tables/setting_ids.h"

namespace {

// A mapped type keeps its place when the kind changes: type 3 under punch kind 3 is 19, and
// MapPunchType(4, 19) carries it to 35. Type 0 stays 0 under any kind tried here. In the reverse
// maps the second argument settles unclear cases: punch type 3 gives kind 1 or 2 depending on it,
// and the unknown type 100 gives it back as 5.
TEST(FinishingMapsTest, PunchAndDuplexTypesUnderKinds) {
  struct Case {
    int32_t (*function)(int32_t, int32_t);
    int32_t a, b, expected;
  };
  const Case kCases[] = {
      {MapPunchType, 3, 2, 18},     {MapPunchType, 3, 3, 19},     {MapPunchType, 4, 19, 35},
      {MapPunchType, 5, 1, 49},     {MapPunchType, 6, 35, 66},    {MapPunchType, 2, 0, 0},
      {MapPunchType, 0, 18, 18},  // no kind recorded
      {PunchKindOfType, 18, 1, 3},  {PunchKindOfType, 66, 1, 6},  {PunchKindOfType, 69, 1, 7},
      {PunchKindOfType, 3, 1, 1},   {PunchKindOfType, 3, 2, 2},   {PunchKindOfType, 3, 3, 2},
      {PunchKindOfType, 100, 5, 5}, {MapDuplexType, 1, 2, 18},    {MapDuplexType, 2, 19, 22},
      {MapDuplexType, 0, 22, 3},    {MapDuplexType, 1, 0, 0},     {DuplexKindOfType, 21, 0, 2},
      {DuplexKindOfType, 3, 2, 0},  {DuplexKindOfType, 50, 1, 1},
  };
  for (const Case& c : kCases) EXPECT_EQ(c.function(c.a, c.b), c.expected) << c.a << ", " << c.b;
}

// Set on each row added below, all of which bring their own value list.
constexpr uint64_t kOwn = kPjlOwnList;
const PjlValueRow kPunchKinds[] = {{0, 2, "2HOLE", nullptr, nullptr, nullptr, nullptr},
                                   {0, 3, "3HOLE", nullptr, nullptr, nullptr, nullptr},
                                   {0, 4, "4HOLE", nullptr, nullptr, nullptr, nullptr}};
// The rows number the types from 1 without regard to the kind; the recorded setting joins the two,
// so TOP under 3HOLE is 18, not 2.
const PjlValueRow kPunchTypes[] = {{0, 1, "LEFT", nullptr, nullptr, nullptr, nullptr},
                                   {0, 2, "TOP", nullptr, nullptr, nullptr, nullptr}};
// Kind 2 has no word here, though a duplex type can still lead to it, as the duplex test shows.
const PjlValueRow kDuplexKinds[] = {{0, 0, "NORMAL", nullptr, nullptr, nullptr, nullptr},
                                    {0, 1, "BOOKLET", nullptr, nullptr, nullptr, nullptr}};
const PjlValueRow kOnOff[] = {{0, 1, "ON", nullptr, nullptr, nullptr, nullptr},
                              {0, 0, "OFF", nullptr, nullptr, nullptr, nullptr}};
const PjlValueRow kFeeds[] = {{0, 1, "SEF", nullptr, nullptr, nullptr, nullptr},
                              {0, 2, "LEF", nullptr, nullptr, nullptr, nullptr},
                              {0, 3, "ALL", nullptr, nullptr, nullptr, nullptr}};
// The first number is the row count of the array beside it and must change with it, or rows are
// missed or read past the end.
const PjlValueList kPunchKindList = {3, kPunchKinds};
const PjlValueList kPunchTypeList = {2, kPunchTypes};
const PjlValueList kDuplexKindList = {2, kDuplexKinds};
const PjlValueList kOnOffList = {2, kOnOff};
const PjlValueList kFeedList = {3, kFeeds};

class FinishingRowsTest : public ExcEngineTest {
 protected:
  // The order matters: the built-in rows are copied before the override, rows_ is complete before
  // table_ takes its address, since a later push_back could move the rows, and the override stands
  // before the handle opens.
  void SetUp() override {
    ExcEngineTest::SetUp();
    const TableVector<PjlCommandRow>* builtIn = GetPjlCommandTable();
    rows_.assign(builtIn->rows, builtIn->rows + builtIn->count);
    rows_.push_back({kExcPunchKindRecord, 0, kPjlPunchKindRow | kOwn, kPjlJobCommand, kPjlPickOne,
                     "PUNCHKIND", nullptr, &kPunchKindList, nullptr});
    rows_.push_back({kSetting_rdmPunchType, 0, kPjlPunchTypeRow | kOwn, kPjlJobCommand, kPjlPickOne,
                     "PUNCHTYPE", nullptr, &kPunchTypeList, nullptr});
    rows_.push_back({kExcDuplexKindRecord, 0, kPjlDuplexKindRow | kOwn, kPjlJobCommand, kPjlPickOne,
                     "DUPLEXKIND", nullptr, &kDuplexKindList, nullptr});
    rows_.push_back({kSetting_rdmFuncSelectStaple, 0, kOwn, kPjlJobCommand, kPjlBoolean, "STAPLE", nullptr,
                     &kOnOffList, nullptr});
    // The id is 0 because the direction is not tied to a setting; the stapling test expects it to
    // match what FeedDirectionWord finds in the context.
    rows_.push_back({0, 0, kPjlFeedDirectionRow | kOwn, kPjlJobCommand, kPjlPickOne, kFeedDirectionCommand,
                     nullptr, &kFeedList, nullptr});
    table_ = {static_cast<WORD>(rows_.size()), rows_.data()};
    override_ = std::make_unique<CommandTableOverride>(&table_);
    OpenHandle();
  }
  void TearDown() override {
    // Puts the built-in table back while rows_ still exists; a table left in place would point to
    // freed rows in the next test.
    override_.reset();
    ExcEngineTest::TearDown();
  }
  // The answer tells which sort of change was made, and ComputeCommandChanges takes it as its last
  // argument. The tests pass live as 0 while building up settings and as 1 for a change to a
  // stored base.
  int Apply(const char* name, const char* value, int live) {
    const PjlCommandRow* row = FindPjlCommand(&handle_, name, kPjlJobCommand);
    EXPECT_NE(row, nullptr) << name;
    return ApplyPjlCommand(&handle_, row, name, value, live);
  }
  std::vector<std::string> Values(const char* name, int settableOnly) {
    TextBuffer buffer{};
    EXPECT_EQ(InitTextBuffer(&buffer), 0);
    EXPECT_EQ(BuildCommandValueList(&buffer, &handle_, FindPjlCommand(&handle_, name, kPjlJobCommand), name,
                                    settableOnly),
              0);
    std::vector<std::string> words;
    // Steps over each word and its zero, and stops at the empty word that closes the list. The
    // words are copied, so the buffer can be freed before they are returned.
    for (const char* at = buffer.data; *at; at += std::strlen(at) + 1) words.emplace_back(at);
    FreeTextBuffer(&buffer);
    return words;
  }
  std::vector<PjlCommandRow> rows_;
  TableVector<PjlCommandRow> table_{};
  std::unique_ptr<CommandTableOverride> override_;
};

TEST_F(FinishingRowsTest, PunchTypeFollowsTheRecordedKind) {
  EXPECT_EQ(Apply("PUNCHKIND", "3HOLE", 0), kApplyPunchKind);
  EXPECT_EQ(Recorded(kExcPunchKindRecord), 3);
  EXPECT_EQ(Apply("PUNCHTYPE", "TOP", 0), kApplyPunchType);
  // TOP is 2 in its row and the recorded kind is 3, so the type becomes 18. The kind therefore has
  // to be applied first.
  EXPECT_EQ(Recorded(kSetting_rdmPunchType), 18);
  EXPECT_EQ(GetItemValue(Context(), kSetting_rdmPunchType), 18);
  // A new kind moves the type under it and switches the punch off.
  SetItemValue(Context(), kSetting_rdmFuncSelectPunch, 1);
  // The punch is switched on in both the context and the record, so that the 0 expected below can
  // only come from the new kind.
  RecordSetting(&handle_, kSetting_rdmFuncSelectPunch, 1);
  ASSERT_EQ(StoreCommandBase(&handle_, (Line("PUNCHKIND", "3HOLE") + Line("PUNCHTYPE", "TOP")).c_str()), 0);
  EXPECT_EQ(Apply("PUNCHKIND", "4HOLE", 1), kApplyPunchKind);
  ComputeCommandChanges(&handle_, Line("PUNCHKIND", "4HOLE").c_str(), kApplyPunchKind);
  // Type 18, the second under kind 3, becomes the second under kind 4.
  EXPECT_EQ(Recorded(kSetting_rdmPunchType), 34);
  EXPECT_EQ(Recorded(kSetting_rdmFuncSelectPunch), 0);
  EXPECT_EQ(Recorded(kExcPunchKindRecord), 4);
  // No value row writes type 34; an update keeps the base's line of a job command as it was.
  EXPECT_EQ(BaseText(), Line("PUNCHKIND", "4HOLE") + Line("PUNCHTYPE", "TOP"));
}

TEST_F(FinishingRowsTest, DuplexTypeFollowsTheDuplexKind) {
  RecordSetting(&handle_, kSetting_rdmDuplexType, 2);
  EXPECT_EQ(Apply("DUPLEXKIND", "BOOKLET", 0), kApplyPlain);
  EXPECT_EQ(Recorded(kExcDuplexKindRecord), 1);
  // The recorded type 2 moves under kind 1, as in MapDuplexType(1, 2) = 18.
  EXPECT_EQ(Recorded(kSetting_rdmDuplexType), 18);
  SetItemValue(Context(), kSetting_rdmDuplexType, 21);
  // The other direction: type 21 is set in the context alone, and the refresh derives kind 2 from
  // it.
  RefreshRecordedValues(&handle_, 0);
  EXPECT_EQ(Recorded(kExcDuplexKindRecord), 2);
}

TEST_F(FinishingRowsTest, StaplingStatesTheFeedDirection) {
  // The direction depends on the context, so it is asked for rather than fixed, and the base is
  // then given the opposite one to force a correction.
  const std::string word = FeedDirectionWord(Context());
  const std::string other = word == "SEF" ? "LEF" : "SEF";
  ASSERT_EQ(LoadBase(BaseWith(Line("STAPLE", "ON") + Line(kFeedDirectionCommand, other))), 1);
  EXPECT_EQ(TakeChanges(), Line(kFeedDirectionCommand, word));
  const std::string base = BaseText();
  EXPECT_EQ(base, BaseWith(Line("STAPLE", "ON") + Line(kFeedDirectionCommand, word)));
  // With stapling on, only the direction in force can be set, while the full list still shows all
  // three words.
  EXPECT_EQ(Values(kFeedDirectionCommand, 1), std::vector<std::string>{word});
  EXPECT_EQ(Values(kFeedDirectionCommand, 0), (std::vector<std::string>{"SEF", "LEF", "ALL"}));
  // An update of the direction keeps the base and reports the base's direction.
  EXPECT_EQ(Update(Line(kFeedDirectionCommand, other)), 1);
  EXPECT_EQ(TakeChanges(), Line(kFeedDirectionCommand, word));
  EXPECT_EQ(BaseText(), base);
}

}  // namespace
