// The store's small answers: build switches, the 32-bit muldiv, tray settings, custom
// functions and the custom-size code table; the driver id, typed characters, control links,
// the stamp and user macro queries and the module refreshes.
#include "settings/services/setting_services.h"

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "../settings_fixture.h"
#include "foundation/ini_access.h"
#include "foundation/paths.h"
#include "modules/module_table.h"
#include "settings/derived_settings.h"
#include "settings/item_store.h"
#include "settings/locks/setting_locks.h"
#include "settings/paper/free_size_codes.h"
#include "settings/store/item_cache.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"

namespace setting_services_test {

// The loop runs past 32 to show that high bit numbers answer 0 and do not wrap round: 39 is 32 +
// 7, and a shift count taken modulo 32 would report it as bit 7.
TEST(SettingServices, FeatureBitsAreTheBuildsBitmap) {
  for (DWORD bit = 0; bit < 64; ++bit) {
    bool on = bit == 7 || bit == 11 || bit == 14 || bit == 16 || bit == 20 || bit == 23;
    EXPECT_EQ(TestFeatureBit(bit), on ? 1 : 0) << bit;
  }
  EXPECT_EQ(IsRemapFeatureOn(), 0);
}

// The quotient is cut toward zero: 10 * 20 / 3 gives 66, where the Windows MulDiv would round to
// 67. The product keeps its low 32 bits, so INT_MAX * 2 becomes -2. INT_MIN / -1 does not fit in
// 32 bits and has to come back as INT_MIN without trapping.
TEST(SettingServices, MulDivWrapsIn32BitsAndAnswersMinusOneForZero) {
  struct Case {
    LONG a, b, c, result;
  } cases[] = {
      {10, 20, 3, 66}, {-10, 20, 3, -66}, {5, 5, 0, -1}, {INT_MAX, 2, 1, -2}, {INT_MIN, 1, -1, INT_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(MulDivOrMinusOne(c.a, c.b, c.c), c.result) << c.a << " " << c.b;
}

// The remapped ids form no single range: 1019 and 1023 belong to them while 1020 between them does
// not, and 1151 does while 1152 does not.
TEST(SettingServices, TraySettingsAreRemapped) {
  for (WORD id : {13,   123,  125,  127,  342,  346,  408,   938,   943,   1017, 1019,
                  1023, 1025, 1029, 1151, 1155, 1187, 10276, 10277, 10280, 10288})
    EXPECT_EQ(IsRemappedItem(id), 1) << id;
  for (WORD id : {0, 7, 1020, 1152, 1191, 10281}) EXPECT_EQ(IsRemappedItem(id), 0) << id;
}

// The second argument limits the rows: slot 10 gives 0 when only 10 are asked for, while slot 11
// gives 448 out of 12. In the other direction 0 has two meanings, slot 0 for code 384 and no slot
// for code 9, so the answer alone cannot tell them apart. Code 256 has slot 10 and yet does not
// count as a free-size code.
TEST(SettingServices, FreeSizeCodesOfTheSlots) {
  EXPECT_EQ(GetFreeSizeCodeCount(nullptr), 12);
  EXPECT_EQ(GetFreeSizeSlotCount(nullptr), 10);
  EXPECT_EQ(FreeSizeSlotToPaperCode(0, 12, nullptr), 384);
  EXPECT_EQ(FreeSizeSlotToPaperCode(11, 12, nullptr), 448);
  EXPECT_EQ(FreeSizeSlotToPaperCode(10, 10, nullptr), 0);  // beyond the rows asked for
  EXPECT_EQ(FreeSizeSlotToPaperCode(13, 12, nullptr), 0);
  EXPECT_EQ(PaperCodeToFreeSizeSlot(393, nullptr), 9);
  EXPECT_EQ(PaperCodeToFreeSizeSlot(256, nullptr), 10);
  EXPECT_EQ(PaperCodeToFreeSizeSlot(384, nullptr), 0);
  EXPECT_EQ(PaperCodeToFreeSizeSlot(9, nullptr), 0);
  EXPECT_EQ(IsFreeSizePaperCode(384), 1);
  EXPECT_EQ(IsFreeSizePaperCode(256), 0);
}

// These checks share one context and build on the values set before them, so their order counts.
TEST_F(SettingsTest, StoreUsersOfTheEnvironmentServices) {
  ASSERT_NE(Open(), nullptr);
  SetItemValue(context_, kSetting_wdmCustomFunc0, 1);
  SetItemValue(context_, kSetting_wdmCustomFunc31, 1);
  EXPECT_EQ(GetCustomFuncValue(context_, kSetting_wdmCustomFunc0), 1);
  EXPECT_EQ(GetCustomFuncValue(context_, kSetting_wdmCustomFunc31), 1);
  // The ids just outside the custom function range read as 0.
  EXPECT_EQ(GetCustomFuncValue(context_, kSetting_wdmCustomFunc0 - 1), 0);
  EXPECT_EQ(GetCustomFuncValue(context_, kSetting_wdmCustomFunc31 + 1), 0);
  StoreTrayValue(99, kSetting_rdmCoverInputTray, 261, context_);
  EXPECT_EQ(GetItemValue(context_, kSetting_rdmCoverInputTray), 261);
  context_->workArea->modelFlags = 0x4;
  // One common bit is enough: 0x4 and 0x6 share 0x4, while 0x4 and 0x1 share nothing.
  EXPECT_EQ(TestModelFlag(context_, 0x6), 1);
  EXPECT_EQ(TestModelFlag(context_, 0x1), 0);
  SetItemValue(context_, kSetting_rdmDspUnit, 1);
  EXPECT_EQ(IsMetricDisplay(context_), 0);
  SetItemValue(context_, kSetting_rdmLanguageID, 15);
  EXPECT_EQ(IsCommaDecimalLanguage(context_), 1);
  SetItemValue(context_, kSetting_rdmLanguageID, 16);
  EXPECT_EQ(IsCommaDecimalLanguage(context_), 0);
  // This must come before the lock bit is set below, to show that the answer changes because of
  // that bit. The header and footer lock stays off all the same.
  EXPECT_EQ(IsAnySettingLocked(context_), 0);
  SetItemValue(context_, kSetting_rdmLock001InfoBit7, 1);
  EXPECT_EQ(IsAnySettingLocked(context_), 1);
  EXPECT_EQ(IsHeaderFooterLocked(context_), 0);
}

// The id is read from the section named after the driver. A missing file, or a key found only in
// another section, stores 0 and does not keep the old value.
TEST_F(SettingsTest, DriverIdFromTheDriverDirectoryIni) {
  ASSERT_NE(Open(), nullptr);
  std::u16string ini = DriverIniPath(context_);
  std::u16string driver = DriverName(context_);
  ASSERT_EQ(ini.substr(1, 1), u":");
  // A value other than 0, so that the 0 read below can only come from the load.
  SetItemValue(context_, kSetting_rdmDriverID, 99);
  LoadDriverId(context_);  // no INI file
  EXPECT_EQ(GetItemValue(context_, kSetting_rdmDriverID), 0);
  ASSERT_TRUE(IniPutString(driver.c_str(), u"DriverID", u"42", ini.c_str()));
  LoadDriverId(context_);
  EXPECT_EQ(GetItemValue(context_, kSetting_rdmDriverID), 42);
  ASSERT_TRUE(IniPutString(driver.c_str(), u"DriverID", nullptr, ini.c_str()));  // the key removed
  ASSERT_TRUE(IniPutString(u"Other", u"DriverID", u"12", ini.c_str()));
  LoadDriverId(context_);
  EXPECT_EQ(GetItemValue(context_, kSetting_rdmDriverID), 0);
}

// Both kinds take backspace (8) and the characters from 32 to 126, but kind 1 refuses the
// quotation mark and the colon.
TEST(SettingServices, TypedCharactersByKind) {
  // Build feature bit 2 is off: the printable ASCII range only.
  struct Case {
    WCHAR character;
    int kind;
    int valid;
  } cases[] = {
      {8, 1, 1},    {8, 2, 1},    {31, 1, 0},   {31, 2, 0},   {32, 1, 1},     {u'A', 2, 1},
      {u'"', 1, 0}, {u'"', 2, 1}, {u':', 1, 0}, {u':', 2, 1}, {126, 1, 1},    {126, 2, 1},
      {127, 1, 0},  {127, 2, 0},  {200, 1, 0},  {200, 2, 0},  {0x3042, 2, 0}, {0, 2, 0},
      {u'A', 0, 0}, {u'A', 3, 0}, {8, 3, 0},  // other kinds take nothing
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsValidTextChar(c.character, c.kind), c.valid) << int{c.character} << " kind " << c.kind;
}

TEST(SettingServices, ControlLinkOfASetting) {
  const SettingControlLink* link = FindSettingControlLink(kSetting_dmPaperSize);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->pageId, 1002);
  EXPECT_EQ(link->controlId, 2017);
  // Finding the last row shows that the search reaches the end of the table.
  link = FindSettingControlLink(kSetting_rdmPresetNo);  // the last row
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->controlId, 2001);
  EXPECT_EQ(FindSettingControlLink(kSetting_dmOrientation), nullptr);
  EXPECT_EQ(FindSettingControlLink(0), nullptr);
}

// Both queries answer -1 when their switch is off, even though an id or a set is still stored. The
// macro query gives -1 for a value outside the sets as well: 34 is set 2, but 137 would be set
// 105.
TEST_F(SettingsTest, ActiveStampAndUserMacro) {
  ASSERT_NE(Open(), nullptr);
  SetItemValue(context_, kSetting_rdmWmID, 3);
  SetItemValue(context_, kSetting_rdmFuncSelectWaterMark, 0);
  EXPECT_EQ(GetActiveWatermarkId(context_), -1);
  SetItemValue(context_, kSetting_rdmFuncSelectWaterMark, 1);
  EXPECT_EQ(GetActiveWatermarkId(context_), 3);

  // Set k is stored as 32 + k; the old option code 137 names no set once in the settings.
  SetItemValue(context_, kSetting_rdmUserPrintMacro, 34);
  SetItemValue(context_, kSetting_rdmUseUserMacro, 0);
  EXPECT_EQ(GetUserMacroIndex(context_), -1);
  SetItemValue(context_, kSetting_rdmUseUserMacro, 1);
  EXPECT_EQ(GetUserMacroIndex(context_), 2);
  SetItemValue(context_, kSetting_rdmUserPrintMacro, 137);
  EXPECT_EQ(GetUserMacroIndex(context_), -1);
}

namespace {
std::vector<std::pair<DWORD, void*>> gEvents;
// Keeps only the event number and its parameter pointer; the context and the last argument are
// ignored.
int RecordEvent(PrinterContext*, DWORD event, void* params, void*) {
  gEvents.emplace_back(event, params);
  return 0;
}
}  // namespace

// Comparing the whole list fixes the order and the number of events as well as their values: the
// plain refresh sends 11 once and the one after a merge sends 13 once, both without parameters.
TEST_F(SettingsTest, ModuleRefreshes) {
  ASSERT_NE(Open(), nullptr);
  int32_t count = 0;
  FeatureModuleEntry* rows = GetModuleInstanceRows(context_, &count);
  ASSERT_TRUE(rows && count > 0);
  // Only the first module row is hooked, so each refresh should add one event to the list.
  rows[0].eventHook = RecordEvent;
  gEvents.clear();
  RefreshModules(context_);
  RefreshModulesAfterMerge(context_);
  std::vector<std::pair<DWORD, void*>> expected = {{11, nullptr}, {13, nullptr}};
  EXPECT_EQ(gEvents, expected);
}

}  // namespace setting_services_test
