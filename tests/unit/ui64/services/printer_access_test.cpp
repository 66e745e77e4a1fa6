// The lock judges of a node (the row's own and an option rule's), kept apart from its hide
// judge, and the framework's lock test that asks them before the control's lock setting.
#include "ui64/printer/printer_access.h"

#include "mini_page.h"
#include "ui64/change/control_values.h"
#include "ui64/session/interface_variants.h"

namespace {

// On the media node: hidden while duplex is on, locked while thick media is chosen; the
// transparency option locked while duplex is on.
const char kRules[] =
    "*Judge 1=DuplexOn: RPD_IDC_EDIT_CHOICE_DUPLEX == 1\n"
    "*Judge 2=IsThick: RPD_IDC_PRESET_CHOICE_MEDIATYPE == IDS_MEDIATYPE_THICK\n"
    "*Item 1=MediaRules: { { IDS_MEDIATYPE_TRANSPARENCY NULL NULL DuplexOn } }\n"
    "*Exclusive: { RPD_IDC_PRESET_CHOICE_MEDIATYPE NULL DuplexOn MediaRules NULL NULL NULL IsThick }\n";

class NodeLockTest : public MiniPageTest {
 protected:
  void SetUp() override {
    MiniPageTest::SetUp();
    ASSERT_NE(Open(kRules), nullptr);
  }
  void Set(INT_PTR duplex, const char* media) {
    SetMappedValue(context_, kSetting_rdmFuncSelectDuplex, duplex);
    SetMappedValue(context_, kSetting_rdmMediaType, Code(media));
  }
};

TEST_F(NodeLockTest, TheLockJudgeIsTheNodesOwnNotItsHideJudge) {
  const INT_PTR transparency = Code("IDS_MEDIATYPE_TRANSPARENCY");
  const INT_PTR thick = Code("IDS_MEDIATYPE_THICK");
  struct Case {
    INT_PTR duplex;
    const char* media;
    LONG hidden;
    int rowLocked;
    int transparencyLocked;
  } cases[] = {
      {0, "IDS_MEDIATYPE_NORMAL", 0, 0, 0},
      {1, "IDS_MEDIATYPE_NORMAL", 1, 0, 1},
      {0, "IDS_MEDIATYPE_THICK", 0, 1, 0},
      {1, "IDS_MEDIATYPE_THICK", 1, 1, 1},
  };
  const DescItem* media = Node(kMiniMedia);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.duplex) + " " + c.media);
    Set(c.duplex, c.media);
    EXPECT_EQ(EvaluateNodeHideJudge(media, 0, context_) != 0, c.hidden != 0);
    EXPECT_EQ(EvaluateNodeLockJudge(media, 0, context_), c.rowLocked);
    EXPECT_EQ(EvaluateNodeLockJudge(media, static_cast<int>(transparency), context_), c.transparencyLocked);
    // An option without a rule of its own has no lock judge: the row's is not taken for it.
    EXPECT_EQ(EvaluateNodeLockJudge(media, static_cast<int>(thick), context_), 0);
  }
  EXPECT_EQ(HasNodeLockJudge(media, 0), 1);
  EXPECT_EQ(HasNodeLockJudge(media, static_cast<int>(thick)), 0);
  EXPECT_EQ(HasNodeLockJudge(Node(kMiniDuplex), 0), 0);
  EXPECT_EQ(EvaluateNodeLockJudge(nullptr, 0, context_), 0);
}

// A control whose node carries a lock judge is locked by that judge alone; without one, the
// control's lock setting decides.
TEST_F(NodeLockTest, TheFrameworksLockTestAsksTheLockJudgeFirst) {
  struct Case {
    WORD controlId;
    const char* media;
    INT_PTR lockSetting;
    int locked;
  } cases[] = {
      {kMiniMedia, "IDS_MEDIATYPE_NORMAL", 1, 0},
      {kMiniMedia, "IDS_MEDIATYPE_THICK", 0, 1},
      {kMiniDuplex, "IDS_MEDIATYPE_THICK", 0, 0},
      {kMiniDuplex, "IDS_MEDIATYPE_NORMAL", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.controlId) + " " + c.media);
    ControlRecord* control = Control(c.controlId);
    control->lockTextId = kMiniInfoText;
    control->lockSettingId = kSetting_rdmLock001InfoBitColor;
    Set(0, c.media);
    SetItemValue(context_, kSetting_rdmLock001InfoBitColor, c.lockSetting);
    EXPECT_EQ(ControlIsLocked(context_, control), c.locked);
  }
}

}  // namespace
