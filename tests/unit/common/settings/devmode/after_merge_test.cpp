// What follows the merge of the public fields, over the sample model: the duplex type from the
// merged duplex edge, the media type from the public field, and the steps that run only with
// their fields in both DEVMODEs.
#include "settings/devmode/after_merge.h"

#include <gtest/gtest.h>

#include <vector>

#include "../sample_context.h"
#include "foundation/context_records.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "winsub/spooler.h"

namespace {

// Runs ApplyMergedPublicFields on two DEVMODEs: the merged one, which is the start of the
// context's settings image, and an incoming one held in a separate buffer. SetUp copies the first
// into the second, so they begin equal and a test changes just the fields it is about. Each test
// then sets items and dmFields, calls Apply and reads the resulting items back. A second fixture
// repeats this over a model description that lists the duplex types.
class AfterMergeTest : public SampleSettingsTest {
 protected:
  void SetUp() override {
    SampleSettingsTest::SetUp();
    ASSERT_TRUE(OpenSample());
    // Has to follow the opening of the sample, which provides the image. The copy has its own
    // storage, so changes made through In do not touch the image.
    incoming_.assign(context_->settingsImage, context_->settingsImage + kDevmodeBytes);
  }
  // A view into the image, not a copy: writing through it changes what Apply receives as the
  // merged DEVMODE.
  DEVMODEW* Merged() { return reinterpret_cast<DEVMODEW*>(context_->settingsImage); }
  DEVMODEW* In() { return reinterpret_cast<DEVMODEW*>(incoming_.data()); }
  void Apply() { ApplyMergedPublicFields(context_->settingsImage, incoming_.data(), context_); }
  void Set(WORD id, INT_PTR value) { SetItemValue(context_, id, value); }
  INT_PTR Get(WORD id) { return GetItemValue(context_, id); }
  std::vector<BYTE> incoming_;
};

// Duplex switch and every duplex type described, so that the repairs after the merge keep the
// types the table gives.
const char kDuplexDescription[] =
    "*OpenUI *RPD_IDC_EDIT_CHOICE_DUPLEX: Boolean\n"
    "*DefaultRPD_IDC_EDIT_CHOICE_DUPLEX: False\n"
    "*RPD_IDC_EDIT_CHOICE_DUPLEX True: \"on\"\n"
    "*RPD_IDC_EDIT_CHOICE_DUPLEX False: \"off\"\n"
    "*CloseUI: *RPD_IDC_EDIT_CHOICE_DUPLEX\n"
    "*OpenUI *RPD_IDC_EDIT_CHOICE_DUPLEX_TYPE: PickOne\n"
    "*DefaultRPD_IDC_EDIT_CHOICE_DUPLEX_TYPE: IDB_E_DUP_L_P\n"
    "*RPD_IDC_EDIT_CHOICE_DUPLEX_TYPE IDB_E_DUP_L_P: \"1\"\n"
    "*RPD_IDC_EDIT_CHOICE_DUPLEX_TYPE IDB_E_DUP_R_P: \"2\"\n"
    "*RPD_IDC_EDIT_CHOICE_DUPLEX_TYPE IDB_E_DUP_T_P: \"3\"\n"
    "*RPD_IDC_EDIT_CHOICE_DUPLEX_TYPE IDB_E_BOO_AL_P: \"17\"\n"
    "*RPD_IDC_EDIT_CHOICE_DUPLEX_TYPE IDB_E_BOO_AR_P: \"18\"\n"
    "*RPD_IDC_EDIT_CHOICE_DUPLEX_TYPE IDB_E_BOO_AT_L: \"19\"\n"
    "*RPD_IDC_EDIT_CHOICE_DUPLEX_TYPE IDB_E_BOO_BL_P: \"20\"\n"
    "*RPD_IDC_EDIT_CHOICE_DUPLEX_TYPE IDB_E_BOO_BR_P: \"21\"\n"
    "*RPD_IDC_EDIT_CHOICE_DUPLEX_TYPE IDB_E_BOO_BT_L: \"22\"\n"
    "*CloseUI: *RPD_IDC_EDIT_CHOICE_DUPLEX_TYPE\n";

// Same helpers as above, but opened with the duplex description, since the repairs after the merge
// would otherwise not keep the types these cases expect.
class AfterMergeDuplexTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    ASSERT_TRUE(Open(kDuplexDescription));
    incoming_.assign(context_->settingsImage, context_->settingsImage + kDevmodeBytes);
  }
  DEVMODEW* Merged() { return reinterpret_cast<DEVMODEW*>(context_->settingsImage); }
  DEVMODEW* In() { return reinterpret_cast<DEVMODEW*>(incoming_.data()); }
  void Apply() { ApplyMergedPublicFields(context_->settingsImage, incoming_.data(), context_); }
  void Set(WORD id, INT_PTR value) { SetItemValue(context_, id, value); }
  INT_PTR Get(WORD id) { return GetItemValue(context_, id); }
  std::vector<BYTE> incoming_;
};

TEST_F(AfterMergeDuplexTest, DuplexTypeFollowsTheMergedEdge) {
  struct Case {
    const char* name;
    INT_PTR duplexOn, type;
    // dmDuplex is 1 for simplex, 2 for the long edge and 3 for the short edge; orientation is 1
    // for portrait and 2 for landscape.
    SHORT dmDuplex, orientation;
    INT_PTR expectOn, expectType;
  };
  // The edge comes from dmDuplex and the orientation together. In portrait the short edge is A and
  // the long edge is B; in landscape the long edge is A. So type 17, an edge-A type, becomes 19
  // for the long edge in portrait but stays 17 in landscape. With duplex off the old type 5 does
  // not count, and the edge alone picks 1 or 3. Simplex clears the switch and leaves the type.
  const Case cases[] = {
      {"type 17, long edge in portrait becomes 19", 1, 17, 2, 1, 1, 19},
      {"type 17, long edge in landscape stays", 1, 17, 2, 2, 1, 17},
      {"type 19, short edge in portrait becomes 17", 1, 19, 3, 1, 1, 17},
      {"type 2, an edge-B type, stays", 1, 2, 2, 1, 1, 2},
      {"type 20 in portrait long edge becomes 22", 1, 20, 2, 1, 1, 22},
      {"type 18 of group 9, edge A gives 17", 1, 18, 3, 1, 1, 17},
      {"type 21 of group 10, edge A gives 20", 1, 21, 3, 1, 1, 20},
      {"duplex off, edge A switches it on with type 1", 0, 5, 3, 1, 1, 1},
      {"duplex off, edge B switches it on with type 3", 0, 5, 2, 1, 1, 3},
      {"simplex switches duplex off", 1, 17, 1, 1, 0, 17},
  };
  // The context is shared by all cases, so each one sets every input again; otherwise the result
  // of the case before would leak in.
  for (const Case& c : cases) {
    Set(kSetting_rdmFuncSelectDuplex, c.duplexOn);
    Set(kSetting_rdmDuplexType, c.type);
    Merged()->dmDuplex = c.dmDuplex;
    Merged()->dmOrientation = c.orientation;
    Merged()->dmFields = DM_DUPLEX | DM_ORIENTATION;
    // The incoming DEVMODE names only the duplex field. The orientation is still taken into
    // account, from the merged side.
    In()->dmFields = DM_DUPLEX;
    Apply();
    EXPECT_EQ(Get(kSetting_rdmFuncSelectDuplex), c.expectOn) << c.name;
    EXPECT_EQ(Get(kSetting_rdmDuplexType), c.expectType) << c.name;
  }
}

TEST_F(AfterMergeTest, DuplexAndMediaOnlyWithTheirFieldsInBoth) {
  Set(kSetting_rdmFuncSelectDuplex, 1);
  Set(kSetting_rdmDuplexType, 17);
  Set(kSetting_rdmMediaType, 1);
  // Simplex would switch duplex off if the step ran. The switch staying at 1 shows that the field
  // bit in the merged DEVMODE alone is not enough.
  Merged()->dmDuplex = 1;
  Merged()->dmMediaType = 0x10000 + 1103;  // the low 16 bits count
  Merged()->dmFields = DM_DUPLEX | DM_MEDIATYPE;
  In()->dmFields = 0;
  Apply();
  EXPECT_EQ(Get(kSetting_rdmFuncSelectDuplex), 1);
  EXPECT_EQ(Get(kSetting_rdmMediaType), 1);
  // Transparency is refused while duplex is on: switch it off first.
  Set(kSetting_rdmFuncSelectDuplex, 0);
  // Now the media bit is set on both sides, so 0x10000 + 1103 is taken as 1103. The duplex bit is
  // still missing here, so that step stays out.
  In()->dmFields = DM_MEDIATYPE;
  Apply();
  EXPECT_EQ(Get(kSetting_rdmMediaType), 1103);
}

TEST_F(AfterMergeTest, SessionBytesAndUiStartAreSetAgain) {
  // Starts from values that differ from the expected ones, so that the zeros checked below must
  // have been written by Apply.
  Set(kSetting_wdmUIStart, 1);
  SetEnvironmentByte(context_, kSetting_rdmServerClientMode, 1);
  Set(kSetting_rdmUIModeChange, 1);
  Apply();
  EXPECT_EQ(Get(kSetting_wdmUIStart), 0);
  EXPECT_EQ(GetEnvironmentByte(context_, kSetting_rdmServerClientMode), 0);  // a local queue
  // Matches the 1 stored in rdmUIModeChange before the call.
  EXPECT_EQ(GetEnvironmentByte(context_, kSetting_rdmPresentUIMode), 1);
}

// Leaves out one DEVMODE at a time while the context stays valid. The whole image is compared, so
// a step that ran before the null check would show even outside the DEVMODE.
TEST_F(AfterMergeTest, NothingWithoutEitherDevmode) {
  std::vector<BYTE> before(context_->settingsImage, context_->settingsImage + kSettingsImageBytes);
  ApplyMergedPublicFields(nullptr, incoming_.data(), context_);
  ApplyMergedPublicFields(context_->settingsImage, nullptr, context_);
  EXPECT_EQ(before,
            std::vector<BYTE>(context_->settingsImage, context_->settingsImage + kSettingsImageBytes));
}

}  // namespace
