// The interface's accessors: environment bytes, the finisher code table, the build switches
// and the custom-paper answers.
#include "ui64/session/interface_accessors.h"

#include <gtest/gtest.h>

#include "context/printer_context.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "ui_context_fixture.h"

namespace {

// The tests here set items or environment bytes in the fixture's context and read them back
// through the accessors, and the tear-down destroys the context before the base class finishes.
// Tests of plain lookups that need no context stand outside the fixture.
class InterfaceAccessorsTest : public UiContextTest {
 protected:
  void TearDown() override {
    DestroyContext();
    // A null override puts the built-in switches back, so the next test starts from them.
    OverrideUiBuildSwitches(nullptr);
    UiContextTest::TearDown();
  }
};

TEST_F(InterfaceAccessorsTest, TheSettersWriteTheirEnvironmentByteAndTheGettersReadIt) {
  struct Case {
    void (*set)(PrinterContext*);
    WORD settingId;
    BYTE value;
  };
  const Case cases[] = {
      {SetCallSrcOff, kSetting_rdmCallSrc, 0},        {SetBatchInstOff, kSetting_rdmBatchInst, 0},
      {SetPrintLogOn, kSetting_rdmPrintLog, 1},       {SetNoPermissionOn, kSetting_rdmNoPermission, 1},
      {SetUserCodeGetOn, kSetting_rdmUserCodeGet, 1}, {SetPropertyTypeOn, kSetting_rdmPropertyType, 1},
      {SetUserCodeDllOn, kSetting_rdmUserCodeDLL, 1},
  };
  for (const Case& c : cases) {
    // The byte starts at the opposite value, for example 1 for a setter that writes 0, so a setter
    // that did nothing would fail.
    SetEnvironmentByte(context_, c.settingId, static_cast<BYTE>(1 - c.value));
    c.set(context_);
    EXPECT_EQ(GetEnvironmentByte(context_, c.settingId), c.value) << c.settingId;
  }
  // These two bytes have no setter in the table above. The print-log and no-permission bytes read
  // below still hold the 1 the loop left.
  SetEnvironmentByte(context_, kSetting_rdmBiDirect, 1);
  SetEnvironmentByte(context_, kSetting_rdmPresentUIMode, 1);
  EXPECT_EQ(GetPrintLog(context_), 1);
  EXPECT_EQ(GetNoPermission(context_), 1);
  EXPECT_EQ(GetBidiFlag(context_), 1);
  EXPECT_EQ(GetUiModeChange(context_), 1);
}

TEST_F(InterfaceAccessorsTest, TheFinisherTableHasARowPerSettingAndEndsWithCodesZero) {
  int rows = 0;
  const FinisherCodeRow* table = FinisherCodeTable(&rows);
  // The count includes the end row, so the last valid index is 35. It has to be asserted because
  // the lines below index the table directly.
  ASSERT_EQ(rows, 36);  // 35 settings and the end row
  EXPECT_EQ(table[0].settingId, kSetting_rdmOutputOptionTypeFin1000);
  EXPECT_EQ(table[34].settingId, kSetting_rdmOutputOption2TypeFin2Dom);
  // Strictly rising ids also rule out duplicates. The loop stops at 34 and leaves the end row out
  // of the order.
  for (int i = 1; i < 35; ++i) EXPECT_LT(table[i - 1].settingId, table[i].settingId) << i;
  // With no finisher installed the search stops on the end row instead of returning null, so
  // callers can read the codes without a null check.
  const FinisherCodeRow* end = FindInstalledFinisherRow(context_);
  EXPECT_EQ(end, &table[35]);
  EXPECT_EQ(end->settingId, kFinisherTableEnd);
  EXPECT_EQ(end->codeA, 0);
  EXPECT_EQ(end->codeB, 0);
}

TEST_F(InterfaceAccessorsTest, TheFirstInstalledFinisherGivesItsCodes) {
  struct Case {
    WORD installed;
    WORD codeA, codeB;
  };
  // kNoFinisherCode in column A marks a finisher that has a code in column B alone.
  const Case cases[] = {
      {kSetting_rdmOutputOptionTypeFin1000, kNoFinisherCode, 5},
      {kSetting_rdmOutputOptionTypeFin2000EU, 31, 32},
      {kSetting_rdmOutputOption2TypeFin3000NA3, 6, 7},
      {kSetting_rdmOutputOption2TypeFIN4NE, kNoFinisherCode, 33},
  };
  for (const Case& c : cases) {
    SetItemValue(context_, c.installed, 1);
    const FinisherCodeRow* row = FindInstalledFinisherRow(context_);
    EXPECT_EQ(row->settingId, c.installed);
    EXPECT_EQ(row->codeA, c.codeA) << c.installed;
    EXPECT_EQ(row->codeB, c.codeB) << c.installed;
    // The item is cleared again because the first installed row wins: the Fin1000 row is table[0]
    // and would hide the cases after it.
    SetItemValue(context_, c.installed, 0);
  }
  // The first row in table order wins.
  SetItemValue(context_, kSetting_rdmOutputOption2TypeFin100, 1);
  // Two finishers are now installed but one row comes back, so the result depends on the table,
  // not on the order of these calls.
  SetItemValue(context_, kSetting_rdmOutputOptionTypeFinBF, 1);
  EXPECT_EQ(FindInstalledFinisherRow(context_)->codeB, 34);
}

TEST(FinisherCodeListTest, AColumnIsChosenByTheSelector) {
  struct Case {
    WORD code;
    char selector;
    int listed;
  };
  // The pair 6 and 5 shows that the columns are separate lists. The row with 'x' shows that this
  // selector also finds a code.
  const Case cases[] = {
      {5, kFinisherColumnB, 1},
      {5, 'A', 0},  // 5 is only in column B
      {6, 'A', 1},
      {6, kFinisherColumnB, 0},
      {45, kFinisherColumnB, 1},
      {44, 'x', 1},
      {35, kFinisherColumnB, 0},
      {kNoFinisherCode, 'A', 0},  // "none" is no code
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsFinisherCodeListed(c.code, c.selector), c.listed) << c.code << c.selector;
}

TEST(UiBuildSwitchTest, OnlySwitchOneIsOnAndTheSeamFlipsTheOthers) {
  for (int number : {0, 1, 2, 8, 9, -1}) EXPECT_EQ(IsUiBuildSwitchOn(number), number == 1 ? 1 : 0) << number;
  // Switch n is read from index n - 1, so the 1 at index 1 turns on switch 2 and the 7 at index 7
  // turns on switch 8. Any nonzero entry answers 1, and 9 is past the table's end.
  const int flipped[kUiBuildSwitches] = {0, 1, 0, 0, 0, 0, 0, 7};
  OverrideUiBuildSwitches(flipped);
  EXPECT_EQ(IsUiBuildSwitchOn(1), 0);
  EXPECT_EQ(IsUiBuildSwitchOn(2), 1);
  EXPECT_EQ(IsUiBuildSwitchOn(8), 1);
  EXPECT_EQ(IsUiBuildSwitchOn(9), 0);
  OverrideUiBuildSwitches(nullptr);
  EXPECT_EQ(IsUiBuildSwitchOn(1), 1);
  EXPECT_EQ(IsAlternateTrayMark(), 0);
}

TEST_F(InterfaceAccessorsTest, ACustomPaperIsInMillimetresOnlyInMetricDisplay) {
  struct Case {
    INT_PTR unit;  // rdmDspUnit: 0 millimetres
    INT_PTR paper;
    int answer;
  };
  // Both conditions are needed: paper 256 fails with unit 1, and unit 0 fails with paper 9.
  const Case cases[] = {{0, 256, 1}, {1, 256, 0}, {0, 9, 0}};
  for (const Case& c : cases) {
    SetItemValue(context_, kSetting_rdmDspUnit, c.unit);
    SetItemValue(context_, kSetting_dmPaperSize, c.paper);
    EXPECT_EQ(IsCustomPaperInMillimetres(context_), c.answer) << c.unit << " " << c.paper;
  }
}

TEST_F(InterfaceAccessorsTest, AUserPaperCodeGivesItsSlotsTrayOrStoresItAsTheSource) {
  SetItemValue(context_, kSetting_rdmPaperFreeSizeTray, 4);
  // The source differs from the tray, 7 against 4, so the checks can tell a read that leaves it
  // alone from a store that overwrites it.
  SetItemValue(context_, kSetting_dmDefaultSource, 7);
  EXPECT_EQ(FreeSizeSlotTray(context_, 256, kFreeSizeTrayRead), 4);
  EXPECT_EQ(GetItemValue(context_, kSetting_dmDefaultSource), 7);
  // The store mode returns 1 for done, not the tray number; the tray goes into the source setting.
  EXPECT_EQ(FreeSizeSlotTray(context_, 256, kFreeSizeTrayStore), 1);
  EXPECT_EQ(GetItemValue(context_, kSetting_dmDefaultSource), 4);
  EXPECT_EQ(FreeSizeSlotTray(context_, 256, 2), 0);                // no such mode
  EXPECT_EQ(FreeSizeSlotTray(context_, 9, kFreeSizeTrayRead), 0);  // A4 is no user paper
}

TEST_F(InterfaceAccessorsTest, TheDevmodeFieldsAreReadFromTheImage) {
  BYTE* image = context_->settingsImage;
  // 220 is the size of DEVMODEW, so the private part starts right behind the public structure.
  // Byte 810 of the image below is thus byte 590 of that part.
  EXPECT_EQ(GetPrivateDevmodePart(image), image + 220);
  image[810] = 0x5;
  EXPECT_EQ(GetDmMachineTypeBits(image), 0x5);
  reinterpret_cast<DEVMODEW*>(image)->dmColor = 2;
  EXPECT_EQ(GetDmColor(image), 2);
  EXPECT_EQ(GetDmColor(nullptr), 0);
  EXPECT_EQ(GetPrivateDevmodePart(nullptr), nullptr);
}

}  // namespace
