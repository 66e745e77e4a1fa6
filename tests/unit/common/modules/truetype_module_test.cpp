// Font substitution's event 3: the device-font check box of the TrueType pages is disabled
// while one document's settings are edited or on the user substitution dialog.
#include <gtest/gtest.h>

#include "../settings/settings_fixture.h"
#include "kolt/feature_modules.h"
#include "modules/module_table.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"

namespace {

constexpr WORD kDeviceFontCheckBox = 2384;  // RPD_IDC_TTF_CHOICE_DEVICEFONT
constexpr WORD kTrueTypeCheckBox = 2385;    // RPD_IDC_TTF_CHOICE_TTF

TEST_F(SettingsTest, TrueTypeModuleDisablesTheDeviceFontCheckBox) {
  ASSERT_NE(Open(), nullptr);
  struct Case {
    const char* name;
    DWORD event;
    WORD controlId;
    INT_PTR callSource;  // rdmCallSrc: 0 while one document's settings are edited
    int pageId;          // -1: no page record
    WORD stateBefore;
    int answer;
    WORD stateAfter;
    uint64_t handled;
  } cases[] = {
      {"document settings", 3, kDeviceFontCheckBox, 0, kPage_RPD_IDD_TTF, 0x00F3, 1, 0x00F7, 1},
      {"user substitution page", 3, kDeviceFontCheckBox, 1, kPage_RPD_IDD_DIALOG_USER_TTF, 0x0000, 1, 0x0004,
       1},
      {"enabled state 10 becomes 01", 3, kDeviceFontCheckBox, 0, -1, 0x8008, 1, 0x8004, 1},
      {"printer settings elsewhere", 3, kDeviceFontCheckBox, 1, kPage_RPD_IDD_TTF, 0x00F3, 1, 0x00F3, 0},
      {"printer settings, no page", 3, kDeviceFontCheckBox, 1, -1, 0x0008, 1, 0x0008, 0},
      {"another control", 3, kTrueTypeCheckBox, 0, kPage_RPD_IDD_DIALOG_USER_TTF, 0x0000, 0, 0x0000, 0},
      {"another event", 66, kDeviceFontCheckBox, 0, kPage_RPD_IDD_DIALOG_USER_TTF, 0x0000, 0, 0x0000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetItemValue(context_, kSetting_rdmCallSrc, c.callSource);
    ASSERT_EQ(GetItemValue(context_, kSetting_rdmCallSrc), c.callSource);
    PageRecord page = {};
    page.pageId = static_cast<WORD>(c.pageId);
    // Once called directly for its answer, once through the broadcast: the common table
    // routes the event to the font-substitution row.
    for (bool broadcast : {false, true}) {
      ControlRecord control = {};
      control.controlId = c.controlId;
      control.state = c.stateBefore;
      ControlStateEventParams params = {&control, c.pageId < 0 ? nullptr : &page, 0};
      if (broadcast) {
        BroadcastModuleEvent(context_, static_cast<ModuleEvent>(c.event), &params);
      } else {
        EXPECT_EQ(TrueTypeModuleEvent(context_, c.event, &params, nullptr), c.answer);
      }
      EXPECT_EQ(control.state, c.stateAfter) << broadcast;
      EXPECT_EQ(params.handled, c.handled) << broadcast;
    }
  }
  EXPECT_EQ(TrueTypeModuleEvent(context_, kModuleEventControlDisabledState, nullptr, nullptr), 0);
}

}  // namespace
