// The built-in hook's relabels and the per-context set-up of items and controls.
#include "ui64/controls/control_hooks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "context/printer_context.h"
#include "foundation/context_records.h"
#include "mini_page.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "ui64/controls/control_state.h"
#include "ui64/session/interface_session.h"
#include "ui_context_fixture.h"

namespace {

constexpr UINT kShortEdgeText = 13724;
constexpr UINT kLongEdgeText = 13725;

class BuiltinHookTest : public MiniPageTest {};

// The feed radio buttons of the options dialog say which edge the machine feeds first.
TEST_F(BuiltinHookTest, TheOptionsDialogLabelsItsFeedButtonsByTheMachinesFeed) {
  ASSERT_TRUE(Open("", {{kShortEdgeText, u"Short edge"}, {kLongEdgeText, u"Long edge"}}));
  HWND window = CreateWindowExW(0, u"#32770", u"options", WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr,
                                nullptr, nullptr);
  ControlRecord controls[2]{};
  controls[0].controlId = 2173;
  controls[1].controlId = 2175;
  for (ControlRecord& control : controls) {
    control.window =
        CreateWindowExW(0, u"BUTTON", u"unset", WS_CHILD | BS_AUTORADIOBUTTON, 0, 0, 80, 20, window,
                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(control.controlId)), nullptr, nullptr);
  }
  PageRecord page{};
  page.pageId = kPage_RPD_IDD_DIALOG_OPTION;
  page.controls = controls;
  page.controlCount = 2;
  page.window = window;
  auto Label = [&](WORD id) {
    WCHAR text[32] = {};
    GetWindowTextW(GetDlgItem(window, id), text, 32);
    return std::u16string(text);
  };
  struct Case {
    INT_PTR feed;
    bool withControl;  // a call that names a control relabels nothing
    const char16_t* first;
    const char16_t* second;
  };
  const Case cases[] = {
      {0, false, u"Long edge", u"Short edge"},
      {1, false, u"Short edge", u"Long edge"},
      {0, true, u"Short edge", u"Long edge"},  // left as the case before made them
  };
  for (const Case& c : cases) {
    SetItemValue(context_, kSetting_rdmMachineTypeFeed, c.feed);
    EXPECT_EQ(
        BuiltinControlHook(context_, &page, c.withControl ? &controls[0] : nullptr, WM_INITDIALOG, 0, 0), 0);
    EXPECT_EQ(Label(2173), c.first) << c.feed << c.withControl;
    EXPECT_EQ(Label(2175), c.second) << c.feed << c.withControl;
  }
  DestroyWindow(window);
}

// The set-up on the sample printer's own page and control tables.
class UiAttributeFlagsTest : public UiContextTest {
 protected:
  const ControlRecord* ControlOn(WORD pageId, WORD controlId) {
    return FindControlById(context_, FindPageRecord(context_, pageId), controlId);
  }
  OptionItem* ItemOf(WORD pageId, WORD controlId) {
    const ControlRecord* control = ControlOn(pageId, controlId);
    return control ? FindItemByKey(context_, control->key) : nullptr;
  }
};

// Writing the paper size re-initialises the staple, punch and fold lists at the next refresh,
// but not the print-type choices.
TEST_F(UiAttributeFlagsTest, ThePaperSizeRaisesTheClassesOfTheFinishingLists) {
  SetUiAttributeFlags(context_);
  ClearChangeBits(context_, 0xFFFFFFFF);
  INT_PTR paper = GetItemValue(context_, kSetting_dmPaperSize);
  SetItemValue(context_, kSetting_dmPaperSize, paper == 9 ? 8 : 9);
  DWORD state = GetChangeState(context_);
  EXPECT_EQ(state & kChangeClassBits, 0x01030000u);
  struct Case {
    WORD pageId;
    WORD controlId;
    bool reinitialised;
  };
  const Case cases[] = {
      {kPage_RPD_IDD_FINISH, 2100, true},   // staple type
      {kPage_RPD_IDD_FINISH, 2102, true},   // punch type
      {kPage_RPD_IDD_FINISH, 2895, true},   // Z-fold type
      {kPage_RPD_IDD_PRESET, 2032, false},  // print type
      {kPage_RPD_IDD_BASIC, 2041, false},
  };
  for (const Case& c : cases) {
    const ControlRecord* control = ControlOn(c.pageId, c.controlId);
    ASSERT_NE(control, nullptr) << c.controlId;
    EXPECT_EQ((control->flags & state & kChangeClassBits) != 0, c.reinitialised) << c.controlId;
  }
}

// The preset-name edits of the pages all show and edit the maintenance page's name.
TEST_F(UiAttributeFlagsTest, PresetNameEditsShareTheMaintenancePagesStorage) {
  SetUiAttributeFlags(context_);
  OptionItem* maintenance = ItemOf(kPage_RPD_IDD_MAINTENANCE, 2145);
  ASSERT_NE(maintenance, nullptr);
  EXPECT_EQ(maintenance->flags & 0xC, 0x4u);  // a preset item
  SetItemText(context_, maintenance, u"Holiday");
  for (auto [pageId, controlId] :
       {std::pair<WORD, WORD>{kPage_RPD_IDD_BASIC, 2388}, {kPage_RPD_IDD_EDIT, 2389}}) {
    OptionItem* edit = ItemOf(pageId, controlId);
    ASSERT_NE(edit, nullptr) << controlId;
    WCHAR text[kScratchTextChars] = {};
    GetItemText(context_, edit, text);
    EXPECT_EQ(std::u16string(text), u"Holiday") << controlId;
  }
  // The preset choices of the other pages are bound to the basic page's preset choice.
  EXPECT_EQ(ControlOn(kPage_RPD_IDD_EDIT, 2078)->key, ControlOn(kPage_RPD_IDD_BASIC, 2036)->key);
}

TEST_F(UiAttributeFlagsTest, ThePresetNumberReadsItsBuiltInCodes) {
  SetUiAttributeFlags(context_);
  struct Case {
    INT_PTR stored;
    INT_PTR code;
  };
  // 255 is the settings core's and the settings API's "no preset" (a settings-file load
  // writes it); the sheets read it as 118 and write 118 back as that same byte.
  for (const Case& c : {Case{-1, 118}, Case{255, 118}, Case{0, 119}, Case{15, 134}}) {
    SetItemValue(context_, kSetting_rdmPresetNo, c.stored);
    EXPECT_EQ(GetMappedValue(context_, kSetting_rdmPresetNo), c.code) << c.stored;
    SetMappedValue(context_, kSetting_rdmPresetNo, c.code);
    EXPECT_EQ(GetItemValue(context_, kSetting_rdmPresetNo) & 0xFF, c.stored & 0xFF) << c.stored;
  }
}

// Each context converts its own copy of the preview and sample blocks: a second context's
// set-up never rewrites the first one's.
TEST_F(UiAttributeFlagsTest, TheParameterBlocksAreEachContextsOwn) {
  PrinterContext* second = MakeContext(printer_, kCreateReuseWithFlags);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(second, context_);
  SetUiAttributeFlags(context_);
  SetUiAttributeFlags(second);
  for (PrinterContext* context : {context_, second}) {
    ControlState* controls = FindControlState(context);
    ASSERT_NE(controls, nullptr);
    const ControlRecord* preview =
        FindControlById(context, FindPageRecord(context, kPage_RPD_IDD_BASIC), 2039);
    const ControlRecord* presets =
        FindControlById(context, FindPageRecord(context, kPage_RPD_IDD_PRESET), 2001);
    EXPECT_EQ(preview->extraBlock, &controls->previewBlock.head);
    EXPECT_EQ(presets->extraBlock, &controls->previewBlock.head);
    EXPECT_EQ(controls->previewBlock.refs[1], kSetting_wdmWmFontName);
    const ControlRecord* sample =
        FindControlById(context, FindPageRecord(context, kPage_RPD_IDD_DIALOG_USER_BALANCE), 2249);
    EXPECT_EQ(sample->extraBlock, &controls->qualitySampleBlock.head);
    for (WORD setting : controls->qualitySampleBlock.sources)
      EXPECT_NE(setting, 0) << "a setting id in every word";
  }
  // Running it again converts the table's block afresh, not the copy.
  PictureAdjustBlock before = FindControlState(context_)->qualitySampleBlock;
  SetUiAttributeFlags(context_);
  EXPECT_EQ(std::memcmp(&before, &FindControlState(context_)->qualitySampleBlock, sizeof before), 0);
  EndContext(second);
}

}  // namespace
