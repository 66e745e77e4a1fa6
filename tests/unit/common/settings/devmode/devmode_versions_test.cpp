// DEVMODE versions: the comparison, the dmSpecVersion of a public size, and the upgrade that
// steps wdmConvertVersion through the model's conversion rows.
#include "settings/devmode/devmode_versions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../settings_fixture.h"
#include "foundation/context_records.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/item_store.h"
#include "settings/rules/rule_eval.h"
#include "tables/setting_ids.h"
#include "winsub/unaligned.h"

namespace devmode_versions_test {

namespace {

// A DEVMODE of public size `size` and private size `extra`, its private version at
// dmSize + 137 when the private part holds it; in a buffer of exactly the bytes it claims.
std::vector<BYTE> Devmode(WORD size, WORD extra, DWORD version, WORD specVersion = 0) {
  // The buffer has at least 72 bytes, so the size words below have room even when a caller claims
  // 0 and 0.
  std::vector<BYTE> bytes(std::max<size_t>(72, size_t{size} + extra), 0);
  // Offset 64 is dmSpecVersion, which follows the 32 two-byte characters of dmDeviceName.
  winsub::StoreU16(bytes.data() + 64, specVersion);
  winsub::StoreU16(bytes.data() + kDevmodeSizeAt, size);
  winsub::StoreU16(bytes.data() + kDevmodeExtraAt, extra);
  // The version takes bytes 137 to 140 of the private part, so 141 is the smallest extra that
  // holds it. With less, the version argument is dropped and the buffer stays zero there.
  if (extra >= 141) winsub::StoreU32(bytes.data() + size + 137, version);
  return bytes;
}

// The hundreds act as the major version. 0 means the first is not older, 1 that it is older within
// the same major version, and 2 that it cannot be brought up.
TEST(DevmodeVersionsTest, CompareVersionsByMajorAndMinor) {
  struct Case {
    DWORD first, second;
    int expected;
  };
  // Equal hundreds are not enough for a 1: 230 against 250 gives 2, and so does 0 against 0, while
  // 301 against 399 gives 1.
  const Case cases[] = {
      {329, 330, 1}, {330, 330, 0}, {331, 330, 0}, {430, 330, 0}, {230, 330, 2}, {230, 250, 2},
      {300, 330, 1}, {301, 399, 1}, {330, 430, 2}, {0, 0, 2},     {399, 300, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CompareVersions(c.first, c.second), c.expected) << c.first << " against " << c.second;
}

TEST(DevmodeVersionsTest, CompareDevmodeVersionReadsThePrivateVersionAfterThePublicSize) {
  struct Case {
    const char* name;
    WORD size, extra;
    DWORD version;
    int expected;
  };
  // This is stricter than CompareVersions. 331 against 330 is 0 there, but a DEVMODE of version
  // 331 gives 2 here, because a newer private part may be laid out differently. The rows with 140
  // and 141 extra bytes stand on either side of the shortest private part that holds a version.
  const Case cases[] = {
      {"current", 220, 1016, 330, 0},
      {"older minor", 220, 1016, 329, 1},
      {"much older minor", 220, 1016, 300, 1},
      {"older minor after a 188-byte public part", 188, 1016, 328, 1},
      {"newer minor: another layout", 220, 1016, 331, 2},
      {"newer major: another layout", 220, 1016, 430, 2},
      {"older major", 220, 1016, 230, 2},
      {"private part too short for a version", 220, 140, 329, 2},
      {"just long enough", 220, 141, 329, 1},
      {"no private part", 220, 0, 0, 2},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> devmode = Devmode(c.size, c.extra, c.version);
    EXPECT_EQ(CompareDevmodeVersion(devmode.data()), c.expected) << c.name;
  }
  // Null has an answer of its own, apart from the 0, 1 and 2 of a real DEVMODE.
  EXPECT_EQ(CompareDevmodeVersion(nullptr), -1);
}

// Whatever sizes a DEVMODE claims, the version is read within them (the buffers are exactly
// as long as claimed, so the sanitizer build sees any byte beyond).
TEST(DevmodeVersionsTest, TheVersionIsReadWithinTheClaimedSizes) {
  // The sizes crowd around the version's end at 141 and the known public sizes, and run up to the
  // largest WORD. With 65535 for both, the version lies at 65535 + 137 = 65672, an offset that no
  // longer fits in 16 bits.
  const WORD sizes[] = {0, 72, 137, 140, 141, 188, 212, 220, 221, 1016, 1024, 65535};
  for (WORD size : sizes)
    for (WORD extra : sizes) {
      std::vector<BYTE> devmode = Devmode(size, extra, 329);
      int answer = CompareDevmodeVersion(devmode.data());
      // The stored version is 329 throughout, so the answer depends on the private size alone:
      // older when the version fits, unusable when it does not. The public size must make no
      // difference.
      EXPECT_EQ(answer, extra >= 141 ? 1 : 2) << size << "/" << extra;
    }
}

TEST(DevmodeVersionsTest, SpecVersionFollowsThePublicSize) {
  struct Case {
    WORD size, ownSpec, expected;
  };
  // The three known sizes decide the version whatever the DEVMODE says: 188 bytes with 0x401
  // stored still gives 0x320. For other sizes the stored value is returned, as with 156 and 221.
  const Case cases[] = {
      {188, 0x401, 0x320}, {212, 0x320, 0x400}, {220, 0, 0x401}, {156, 0x300, 0x300}, {221, 0, 0},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> devmode = Devmode(c.size, 0, 0, c.ownSpec);
    EXPECT_EQ(SpecVersionForSize(devmode.data()), c.expected) << c.size;
  }
  EXPECT_EQ(SpecVersionForSize(nullptr), 0);
}

// Conversion rows whose judge reads a computed condition: the hook counts the runs, records
// the version each run saw, and may move wdmConvertVersion on as a model's rows could.
const char kConvertRows[] =
    "*OpenUI *RPD_IDC_PRESET_EDIT_COPIES: Numeric\n*NumericValue: 1 \"0 1 1 999\"\n"
    "*CloseUI: *RPD_IDC_PRESET_EDIT_COPIES\n"
    "*Judge 1: RPD_FinZambeziPortSet == 1\n"
    "*Action 1=Copies: { RPD_IDC_PRESET_EDIT_COPIES 7 }\n"
    "*Transact 1: { { Judge1 Copies } }\n"
    "*Exclusive: { RPD_ConvertDevmode NULL NULL NULL NULL Transact1 NULL NULL }\n";

// The hook is a plain function pointer and cannot capture anything, so it shares its record and
// its orders with the tests through these globals.
std::vector<INT_PTR> gSeenVersions;
INT_PTR gJumpTo = 0;
LONG RecordConvertRun(PrinterContext* context, WORD) {
  // The version is read before any jump, so the record holds what the stepping code set for this
  // run.
  gSeenVersions.push_back(GetItemValue(context, kSetting_wdmConvertVersion));
  if (gJumpTo) SetItemValue(context, kSetting_wdmConvertVersion, gJumpTo);
  // 0 makes Judge 1 fail, since it asks for 1. The Copies action is therefore skipped while the
  // run itself still counts.
  return 0;
}

class ConvertStepsTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    gSeenVersions.clear();
    gJumpTo = 0;
  }
  void TearDown() override {
    // The override outlives the fixture, so it is taken back here, or later tests would evaluate
    // their rules through this hook.
    OverrideRuleConditions(nullptr);
    SettingsTest::TearDown();
  }
  // The current image as a DEVMODE of the driver's sizes and the given private version.
  std::vector<BYTE> CurrentAt(DWORD version) {
    // The sizes and version go into the context's own image before it is copied. A test that later
    // asks the context for its version thus starts from the same number as the DEVMODE it passes.
    winsub::StoreU16(context_->settingsImage + kDevmodeSizeAt, kPublicDevmodeBytes);
    winsub::StoreU16(context_->settingsImage + kDevmodeExtraAt, kPrivateDevmodeBytes);
    winsub::StoreU32(context_->settingsImage + kPrivateVersionAt, version);
    return std::vector<BYTE>(context_->settingsImage, context_->settingsImage + kDevmodeBytes);
  }
};

TEST_F(ConvertStepsTest, TheRowsRunOncePerVersionUntilTheyReachTheTarget) {
  ASSERT_TRUE(Open(kConvertRows));
  OverrideRuleConditions(RecordConvertRun);
  struct Case {
    DWORD stored;
    INT_PTR jumpTo;
    std::vector<INT_PTR> seen;
  };
  // Stepping starts one above the stored version: 328 runs at 329 and 330. A jump to 330 or past
  // it to 331 ends the loop after the first run. From 330 nothing runs, yet the answer is still 1.
  const std::vector<Case> cases = {
      {328, 0, {329, 330}}, {328, 330, {329}}, {328, 331, {329}}, {329, 0, {330}}, {330, 0, {}},
  };
  for (const Case& c : cases) {
    gSeenVersions.clear();
    gJumpTo = c.jumpTo;
    EXPECT_EQ(RunConvertSteps(c.stored, 330, context_), 1);
    EXPECT_EQ(gSeenVersions, c.seen) << c.stored << " jumping to " << c.jumpTo;
  }
}

TEST_F(ConvertStepsTest, UpgradeRunsTheStepsAndStampsTheModelVersion) {
  ASSERT_TRUE(Open(kConvertRows));
  OverrideRuleConditions(RecordConvertRun);
  std::vector<BYTE> devmode = CurrentAt(328);
  EXPECT_EQ(UpgradePrivateDevmode(devmode.data(), context_), 1);
  EXPECT_EQ(gSeenVersions, (std::vector<INT_PTR>{329, 330}));
  EXPECT_EQ(GetDmPrivateVersion(nullptr, context_), 330u);
  // Copies stays at 1 instead of the action's 7, so the version is stamped even when no conversion
  // row applies.
  EXPECT_EQ(GetItemValue(context_, kSetting_dmCopies), 1) << "the judge did not hold";

  // Not older: nothing runs, nothing is stamped.
  for (DWORD version : {330u, 331u, 230u}) {
    gSeenVersions.clear();
    // The image has to be set again for each version, because the upgrade above left 330 in it.
    devmode = CurrentAt(version);
    EXPECT_EQ(UpgradePrivateDevmode(devmode.data(), context_), 0) << version;
    EXPECT_TRUE(gSeenVersions.empty());
    EXPECT_EQ(GetDmPrivateVersion(nullptr, context_), version);
  }
  EXPECT_EQ(UpgradePrivateDevmode(nullptr, context_), 0);
}

TEST_F(ConvertStepsTest, WithoutConversionRowsTheUpgradeOnlyStamps) {
  ASSERT_TRUE(Open());
  // 17 is a marker: finding it at the end proves that no step wrote wdmConvertVersion.
  SetItemValue(context_, kSetting_wdmConvertVersion, 17);
  std::vector<BYTE> devmode = CurrentAt(329);
  EXPECT_EQ(RunConvertSteps(329, 330, context_), 0);
  // A 0 here does not mean that nothing changed. It reports that no rows ran, while the version is
  // stamped all the same.
  EXPECT_EQ(UpgradePrivateDevmode(devmode.data(), context_), 0);
  EXPECT_EQ(GetDmPrivateVersion(nullptr, context_), 330u);
  EXPECT_EQ(GetItemValue(context_, kSetting_wdmConvertVersion), 17);
}

TEST_F(ConvertStepsTest, TheRowsSetWhatTheyAssign) {
  ASSERT_TRUE(Open(kConvertRows));
  // With the condition at 1 the judge holds, so the one step from 329 to 330 carries out the
  // Copies action.
  OverrideRuleConditions([](PrinterContext*, WORD) -> LONG { return 1; });
  EXPECT_EQ(RunConvertSteps(329, 330, context_), 1);
  EXPECT_EQ(GetItemValue(context_, kSetting_dmCopies), 7);
  EXPECT_EQ(GetItemValue(context_, kSetting_wdmConvertVersion), 330);
}

}  // namespace

}  // namespace devmode_versions_test
