// The store's small answers: build switches, the 32-bit muldiv, tray settings, custom
// functions and the custom-size code table.
#include "settings/setting_services.h"

#include <climits>

#include "settings/derived_settings.h"
#include "settings/free_size_codes.h"
#include "settings/item_cache.h"
#include "settings/item_store.h"
#include "settings/setting_locks.h"
#include "settings_fixture.h"
#include "tables/setting_ids.h"

// Checks small lookup and arithmetic helpers against fixed expected answers. The first four tests
// need no opened printer: they pass plain numbers, with a null last argument where the custom-size
// functions take one. The last test opens a context through the fixture, writes settings with
// SetItemValue and then queries the helpers, so its checks depend on the writes made above them.
TEST(SettingServices, FeatureBitsAreTheBuildsBitmap) {
  // Runs well past 23, the highest bit that is on, so numbers of 32 and more must answer 0 as
  // well.
  for (DWORD bit = 0; bit < 64; ++bit) {
    bool on = bit == 7 || bit == 11 || bit == 14 || bit == 16 || bit == 20 || bit == 23;
    EXPECT_EQ(TestFeatureBit(bit), on ? 1 : 0) << bit;
  }
  EXPECT_EQ(IsRemapFeatureOn(), 0);
}

TEST(SettingServices, MulDivWrapsIn32BitsAndAnswersMinusOneForZero) {
  struct Case {
    LONG a, b, c, result;
  } cases[] = {
      {10, 20, 3, 66}, {-10, 20, 3, -66}, {5, 5, 0, -1}, {INT_MAX, 2, 1, -2}, {INT_MIN, 1, -1, INT_MIN},
  };
  // 10 * 20 / 3 is cut to 66, and INT_MAX * 2 wraps to -2 before the division. INT_MIN / -1 has no
  // 32-bit result and must come back as INT_MIN.
  for (const Case& c : cases) EXPECT_EQ(MulDivOrMinusOne(c.a, c.b, c.c), c.result) << c.a << " " << c.b;
}

TEST(SettingServices, TraySettingsAreRemapped) {
  for (WORD id : {13,   123,  125,  127,  342,  346,  408,   938,   943,   1017, 1019,
                  1023, 1025, 1029, 1151, 1155, 1187, 10276, 10277, 10280, 10288})
    EXPECT_EQ(IsRemappedItem(id), 1) << id;
  for (WORD id : {0, 7, 1020, 1152, 1191, 10281}) EXPECT_EQ(IsRemappedItem(id), 0) << id;
}

TEST(SettingServices, FreeSizeCodesOfTheSlots) {
  EXPECT_EQ(GetFreeSizeCodeCount(nullptr), 12);
  EXPECT_EQ(GetFreeSizeSlotCount(nullptr), 10);
  EXPECT_EQ(FreeSizeSlotToPaperCode(0, 12, nullptr), 384);
  EXPECT_EQ(FreeSizeSlotToPaperCode(11, 12, nullptr), 448);
  EXPECT_EQ(FreeSizeSlotToPaperCode(10, 10, nullptr), 0);  // beyond the rows asked for
  EXPECT_EQ(FreeSizeSlotToPaperCode(13, 12, nullptr), 0);
  // Codes from 384 up map by distance, so 393 is slot 9, while 256 has slot 10 of its own. Slot 0
  // is ambiguous: it answers both for 384 and for the unrelated code 9.
  EXPECT_EQ(PaperCodeToFreeSizeSlot(393, nullptr), 9);
  EXPECT_EQ(PaperCodeToFreeSizeSlot(256, nullptr), 10);
  EXPECT_EQ(PaperCodeToFreeSizeSlot(384, nullptr), 0);
  EXPECT_EQ(PaperCodeToFreeSizeSlot(9, nullptr), 0);
  EXPECT_EQ(IsFreeSizePaperCode(384), 1);
  EXPECT_EQ(IsFreeSizePaperCode(256), 0);
}

TEST_F(SettingsTest, StoreUsersOfTheEnvironmentServices) {
  ASSERT_NE(Open(), nullptr);
  SetItemValue(context_, kSetting_wdmCustomFunc0, 1);
  SetItemValue(context_, kSetting_wdmCustomFunc31, 1);
  EXPECT_EQ(GetCustomFuncValue(context_, kSetting_wdmCustomFunc0), 1);
  EXPECT_EQ(GetCustomFuncValue(context_, kSetting_wdmCustomFunc31), 1);
  // The ids just outside the custom function range must read 0, whatever those settings hold.
  EXPECT_EQ(GetCustomFuncValue(context_, kSetting_wdmCustomFunc0 - 1), 0);
  EXPECT_EQ(GetCustomFuncValue(context_, kSetting_wdmCustomFunc31 + 1), 0);
  StoreTrayValue(99, kSetting_rdmCoverInputTray, 261, context_);
  EXPECT_EQ(GetItemValue(context_, kSetting_rdmCoverInputTray), 261);
  context_->workArea->modelFlags = 0x4;
  // One shared bit is enough: 0x4 and 0x6 have only 0x4 in common.
  EXPECT_EQ(TestModelFlag(context_, 0x6), 1);
  EXPECT_EQ(TestModelFlag(context_, 0x1), 0);
  SetItemValue(context_, kSetting_rdmDspUnit, 1);
  EXPECT_EQ(IsMetricDisplay(context_), 0);
  SetItemValue(context_, kSetting_rdmLanguageID, 15);
  EXPECT_EQ(IsCommaDecimalLanguage(context_), 1);
  SetItemValue(context_, kSetting_rdmLanguageID, 16);
  EXPECT_EQ(IsCommaDecimalLanguage(context_), 0);
  EXPECT_EQ(IsAnySettingLocked(context_), 0);
  SetItemValue(context_, kSetting_rdmLock001InfoBit7, 1);
  EXPECT_EQ(IsAnySettingLocked(context_), 1);
  EXPECT_EQ(IsHeaderFooterLocked(context_), 0);
}
