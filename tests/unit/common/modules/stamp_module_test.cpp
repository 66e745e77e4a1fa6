// The stamp module's command: 327 saves over the listed stamp the settings name, answers 1
// in every case, and no other command is its own.
#include <gtest/gtest.h>

#include "../persistence/lists_fixture.h"

namespace {

class StampModuleTest : public ListsTest {
 protected:
  void SetUp() override {
    ListsTest::SetUp();
    PutIni(Language(), u"StampCount", u"3");
  }
  // Whether a save ran: it drops the preset snapshots.
  bool Saved() { return Snapshot(0) == nullptr; }
  void TakeSnapshot() { PresetSnapshot(context_, u"PresetList0", kPresetSnapshotTake); }
};

TEST_F(StampModuleTest, SavesOnlyAListedStamp) {
  struct Case {
    const char* name;
    WORD command;
    INT_PTR on, stamp;
    int answer;
    bool saves;
  } cases[] = {
      {"listed stamp", 327, 1, 2, 1, true}, {"stamp at the count", 327, 1, 3, 1, false},
      {"stamps off", 327, 0, 1, 1, false},  {"another command", 328, 1, 1, 0, false},
      {"no command", 0, 1, 1, 0, false},
  };
  for (const Case& c : cases) {
    Set(kSetting_rdmFuncSelectWaterMark, c.on);
    Set(kSetting_rdmWmID, c.stamp);
    TakeSnapshot();
    EXPECT_EQ(StampModuleCommand(context_, c.command, nullptr), c.answer) << c.name;
    EXPECT_EQ(Saved(), c.saves) << c.name;
    EXPECT_EQ(Ini(Language(), u"StampCount"), u"3") << c.name;
    EXPECT_EQ(Get(kSetting_rdmWmID), c.stamp) << c.name;
  }
}

TEST_F(StampModuleTest, TheCommandReachesRowOne) {
  int32_t count = 0;
  const FeatureModuleEntry* table = GetFeatureModules(&count);
  ASSERT_EQ(count, kFeatureModuleCount);
  EXPECT_EQ(table[1].commandHook, StampModuleCommand);
  Set(kSetting_rdmFuncSelectWaterMark, 1);
  Set(kSetting_rdmWmID, 1);
  TakeSnapshot();
  SendModuleCommand(context_, 327);
  EXPECT_TRUE(Saved());
}

}  // namespace
