/*
 * Checks stored setting values against a small description in the description language and pins
 * what happens to those that fail. Tests open that text through the fixture, put values straight
 * into the settings image with SetItemValue, then call the check or the repair and read the image
 * back. The order matters: the repair judges the value it is handed, but the tests see its work
 * only as a change to what was stored before. Merge flags in the work area and the registered
 * library variant are shared state that changes the answers, so the tests that set them also put
 * them back.
 */
#include "settings/values/value_checks.h"

#include <string>
#include <utility>

#include "../settings_fixture.h"
#include "deliverable_forms.h"
#include "description/desc_queries.h"
#include "foundation/library_variant.h"
#include "settings/defaults/item_defaults.h"
#include "settings/item_store.h"
#include "tables/model_tables.h"
#include "tables/setting_ids.h"

namespace {
// The description that the value tests open. Its numbers read as default, minimum and maximum
// after the first field: "0 100 20 400" gives scale 100 within 20 to 400, and "0 5 1 9" gives 5
// within 1 to 9. In MediaRules the first judge after a value disables it and the second hides it,
// so with duplex on transparencies are disabled and thick paper is hidden. Changing a default,
// range or option here changes the expected numbers in the tests below.
const char kSnippet[] =
    "*OpenUI *RPD_IDC_PRESET_CHOICE_MEDIATYPE: PickOne\n"
    "*DefaultRPD_IDC_PRESET_CHOICE_MEDIATYPE: IDS_MEDIATYPE_NORMAL\n"
    "*RPD_IDC_PRESET_CHOICE_MEDIATYPE IDS_MEDIATYPE_NORMAL: \"n\"\n"
    "*RPD_IDC_PRESET_CHOICE_MEDIATYPE IDS_MEDIATYPE_THICK: \"t\"\n"
    "*RPD_IDC_PRESET_CHOICE_MEDIATYPE IDS_MEDIATYPE_TRANSPARENCY: \"p\"\n"
    "*CloseUI: *RPD_IDC_PRESET_CHOICE_MEDIATYPE\n"
    "*OpenUI *RPD_IDC_EDIT_CHOICE_DUPLEX: Boolean\n"
    "*DefaultRPD_IDC_EDIT_CHOICE_DUPLEX: False\n"
    "*RPD_IDC_EDIT_CHOICE_DUPLEX True: \"a\"\n"
    "*RPD_IDC_EDIT_CHOICE_DUPLEX False: \"b\"\n"
    "*CloseUI: *RPD_IDC_EDIT_CHOICE_DUPLEX\n"
    "*OpenUI *RPD_IDC_PRESET_EDIT_SCALE: Numeric\n"
    "*NumericValue: 1 \"0 100 20 400\"\n"
    "*CloseUI: *RPD_IDC_PRESET_EDIT_SCALE\n"
    "*OpenUI *RPD_IDC_PRINTQUALITY_CHOICE_USER_TYPE: PickOne\n"
    "*DefaultRPD_IDC_PRINTQUALITY_CHOICE_USER_TYPE: IDS_QUALITY_KEY1\n"
    "*RPD_IDC_PRINTQUALITY_CHOICE_USER_TYPE IDS_QUALITY_KEY1: \"q\"\n"
    "*CloseUI: *RPD_IDC_PRINTQUALITY_CHOICE_USER_TYPE\n"
    "*OpenUI *RPD_IDC_USER_QUALITY_CHOICE_GLAYMODE: Boolean\n"
    "*DefaultRPD_IDC_USER_QUALITY_CHOICE_GLAYMODE: False\n"
    "*RPD_IDC_USER_QUALITY_CHOICE_GLAYMODE True: \"g\"\n"
    "*RPD_IDC_USER_QUALITY_CHOICE_GLAYMODE False: \"h\"\n"
    "*CloseUI: *RPD_IDC_USER_QUALITY_CHOICE_GLAYMODE\n"
    "*OpenUI *RPD_IDC_PRESET_ICONLIST: PickOne\n"
    "*DefaultRPD_IDC_PRESET_ICONLIST: IDS_PRESET_KEY2\n"
    "*RPD_IDC_PRESET_ICONLIST IDS_PRESET_KEY1: \"1\"\n"
    "*RPD_IDC_PRESET_ICONLIST IDS_PRESET_KEY2: \"2\"\n"
    "*CloseUI: *RPD_IDC_PRESET_ICONLIST\n"
    "*OpenUI *RPD_IDC_EDIT_CHOICE_NUP: Boolean\n"
    "*DefaultRPD_IDC_EDIT_CHOICE_NUP: False\n"
    "*RPD_IDC_EDIT_CHOICE_NUP True: \"u\"\n"
    "*RPD_IDC_EDIT_CHOICE_NUP False: \"v\"\n"
    "*CloseUI: *RPD_IDC_EDIT_CHOICE_NUP\n"
    "*OpenUI *RPD_IDC_EDIT_CHOICE_NUP_TYPE: PickOne\n"
    "*DefaultRPD_IDC_EDIT_CHOICE_NUP_TYPE: IDB_E_LAY_2A_P\n"
    "*RPD_IDC_EDIT_CHOICE_NUP_TYPE IDB_E_LAY_2A_P: \"2\"\n"
    "*RPD_IDC_EDIT_CHOICE_NUP_TYPE IDB_E_LAY_4A_P: \"4\"\n"
    "*RPD_IDC_EDIT_CHOICE_NUP_TYPE IDB_E_LAY_9A_P: \"9\"\n"
    "*RPD_IDC_EDIT_CHOICE_NUP_TYPE IDB_E_POS_4_P: \"P\"\n"
    "*CloseUI: *RPD_IDC_EDIT_CHOICE_NUP_TYPE\n"
    "*OpenUI *RPD_IDC_FINISH_CHOICE_PUNCH: PickOne | Boolean\n"
    "*CloseUI: *RPD_IDC_FINISH_CHOICE_PUNCH\n"
    "*OpenUI *RPD_IDC_INPUT_HF_EDIT_STRING: Numeric\n"
    "*NumericValue: 1 \"0 5 1 9\"\n"
    "*CloseUI: *RPD_IDC_INPUT_HF_EDIT_STRING\n"
    "*Judge 1=DuplexOn: (RPD_IDC_EDIT_CHOICE_DUPLEX == 1)\n"
    "*Item 1=MediaRules: {\n"
    "  { IDS_MEDIATYPE_TRANSPARENCY DuplexOn NULL NULL }\n"
    "  { IDS_MEDIATYPE_THICK NULL DuplexOn NULL }\n"
    "}\n"
    "*Exclusive: {\n"
    "  RPD_IDC_PRESET_CHOICE_MEDIATYPE NULL NULL MediaRules NULL NULL NULL NULL\n"
    "}\n";

class ValueChecksTest : public SettingsTest {
 protected:
  // The media item is looked up only once the description is open, as the lookup goes through the
  // opened context; a failed Open stops here.
  void SetUp() override {
    SettingsTest::SetUp();
    ASSERT_NE(Open(kSnippet), nullptr);
    media_ = FindItemById(context_, kSetting_rdmMediaType);
  }
  // Turns a value symbol into the number the image holds for it: the symbol gives an option code,
  // and MapValueIn maps that code through the item. A symbol missing from the table yields 0xDEAD,
  // so a misspelt name shows up as a failed comparison and not as a null dereference.
  DWORD Stored(OptionItem* item, const char* symbol) {
    const ValueSymbol* row = FindOptionValueByName(symbol);
    return row ? static_cast<DWORD>(MapValueIn(context_, item, row->optionCode)) : 0xDEAD;
  }
  OptionItem* media_ = nullptr;
};
}  // namespace

TEST_F(ValueChecksTest, OptionRulesGiveDisabledHiddenOrValid) {
  DWORD normal = Stored(media_, "IDS_MEDIATYPE_NORMAL");
  DWORD thick = Stored(media_, "IDS_MEDIATYPE_THICK");
  DWORD transparency = Stored(media_, "IDS_MEDIATYPE_TRANSPARENCY");
  DWORD recycled = Stored(media_, "IDS_MEDIATYPE_RECYCLED");  // in the item's list, not the node's
  // Normal paper has no row in MediaRules, so duplex leaves it valid. Recycled paper and 0xFFFF
  // are invalid with duplex off, when no rule applies: being absent from the node's options is
  // enough.
  struct Case {
    INT_PTR duplex;
    DWORD value;
    int check;
  } cases[] = {
      {0, transparency, kCheckValid}, {1, transparency, kCheckDisabled}, {1, thick, kCheckHidden},
      {1, normal, kCheckValid},       {0, recycled, kCheckInvalid},      {0, 0xFFFF, kCheckInvalid},
  };
  for (const Case& c : cases) {
    // Duplex goes into the image first because the DuplexOn judge takes its answer from the
    // setting's current value.
    SetItemValue(context_, kSetting_rdmFuncSelectDuplex, c.duplex);
    EXPECT_EQ(CheckOptionValueById(media_, kSetting_rdmMediaType, c.value, context_), c.check) << c.value;
  }
}

TEST_F(ValueChecksTest, ADisabledValueIsKeptOnlyUnderTheKeepFlag) {
  DWORD normal = Stored(media_, "IDS_MEDIATYPE_NORMAL");
  DWORD transparency = Stored(media_, "IDS_MEDIATYPE_TRANSPARENCY");
  SetItemValue(context_, kSetting_rdmFuncSelectDuplex, 1);
  // Only the keep flag saves the disabled transparency. With no flag, or with the flag meant for
  // scales, it falls back to normal paper, the node's default.
  struct Case {
    DWORD flags;
    DWORD after;
  } cases[] = {{0, normal}, {kMergeKeepDisabledValues, transparency}, {kMergeClampScales, normal}};
  for (const Case& c : cases) {
    context_->workArea->mergeState = c.flags;
    // The disabled value is stored unchecked before the repair, so a kept value and a reset one
    // can be told apart. The result is kSetAccepted either way; only the image shows whether the
    // value was replaced.
    SetItemValue(context_, kSetting_rdmMediaType, transparency);
    EXPECT_EQ(SetValidatedValue(kSetting_rdmMediaType, transparency, context_), kSetAccepted);
    EXPECT_EQ(GetItemValue(context_, kSetting_rdmMediaType), c.after) << c.flags;
  }
  context_->workArea->mergeState = 0;
}

TEST_F(ValueChecksTest, ScalesAreClampedUnderTheClampFlagAndResetOtherwise) {
  // With the clamp flag a scale goes to the nearer limit: 10 becomes 20 and 500 becomes 400.
  // Without it both go to the node's default of 100, and the keep flag does not change that.
  struct Case {
    DWORD flags;
    DWORD value;
    INT_PTR stored;
  } cases[] = {
      {kMergeClampScales, 10, 20},
      {kMergeClampScales, 500, 400},
      {0, 10, 100},
      {kMergeKeepDisabledValues, 500, 100},
  };
  for (const Case& c : cases) {
    context_->workArea->mergeState = c.flags;
    SetItemValue(context_, kSetting_rdmScaleH, c.value);
    EXPECT_EQ(SetValidatedValue(kSetting_rdmScaleH, c.value, context_), kSetAccepted);
    EXPECT_EQ(GetItemValue(context_, kSetting_rdmScaleH), c.stored) << c.value << " " << c.flags;
  }
  context_->workArea->mergeState = 0;
  // A scale inside the range stays as it is with no flag set, which shows that the reset to 100
  // depends on the range.
  SetItemValue(context_, kSetting_rdmScaleH, 250);
  EXPECT_EQ(SetValidatedValue(kSetting_rdmScaleH, 250, context_), kSetAccepted);
  EXPECT_EQ(GetItemValue(context_, kSetting_rdmScaleH), 250);
}

// 160 and 255 pass whatever their nodes list, except in the interface DLL.
TEST_F(ValueChecksTest, UserMacro160AndColourMode255AreValidExceptInTheInterfaceForm) {
  OptionItem* macro = FindItemById(context_, kSetting_rdmUserPrintMacro);
  OptionItem* colour = FindItemById(context_, kSetting_rdmColorMode);
  EXPECT_EQ(CheckOptionValueById(macro, kSetting_rdmUserPrintMacro, 160, context_), kCheckValid);
  EXPECT_EQ(CheckOptionValueById(colour, kSetting_rdmColorMode, 255, context_), kCheckValid);
  // The neighbouring value 254 fails, so 255 passes as a special case and not because large
  // numbers are let through.
  EXPECT_EQ(CheckOptionValueById(colour, kSetting_rdmColorMode, 254, context_), kCheckInvalid);
  // Static, so the variant outlives its registration. The same two values are checked again under
  // it, and registering null afterwards keeps the interface form from leaking into later tests.
  static const LibraryVariant kInterface = {.settingsForm = InterfaceForm()};
  RegisterLibraryVariant(&kInterface);
  EXPECT_EQ(CheckOptionValueById(macro, kSetting_rdmUserPrintMacro, 160, context_), kCheckInvalid);
  EXPECT_EQ(CheckOptionValueById(colour, kSetting_rdmColorMode, 255, context_), kCheckInvalid);
  RegisterLibraryVariant(nullptr);
}

TEST_F(ValueChecksTest, PresetNumbersOutOfRangeBecomeOptionZero) {
  // The image starts at 7, and 125 and 118 leave it there: a value that passes is not written by
  // SetValidatedValue, so a caller has to store it itself. 200 is refused and the setting becomes
  // 0, not the description's default, which is preset 1.
  struct Case {
    DWORD value;
    INT_PTR stored;
  } cases[] = {{125, 7}, {118, 7}, {200, 0}};
  for (const Case& c : cases) {
    SetItemValue(context_, kSetting_rdmPresetNo, 7);
    EXPECT_EQ(SetValidatedValue(kSetting_rdmPresetNo, c.value, context_), kSetAccepted);
    EXPECT_EQ(GetItemValue(context_, kSetting_rdmPresetNo), c.stored) << c.value;
  }
}

// Testing an N-up type of another kind switches the kind, although the call only tests.
TEST_F(ValueChecksTest, TestingAnNupTypeOfAnotherKindSwitchesTheKind) {
  // With N-up on, layout 33 moves kind 1 to 2 and layout 65 moves kind 2 to 3, while a layout of
  // the current kind changes nothing. With N-up off, layout 33 still passes but kind 1 stays.
  struct Case {
    INT_PTR nupOn;
    INT_PTR kind;
    DWORD type;
    INT_PTR kindAfter;
  } cases[] = {{1, 1, 33, 2}, {0, 1, 33, 1}, {1, 2, 33, 2}, {1, 2, 65, 3}, {1, 1, 1, 1}};
  for (const Case& c : cases) {
    SetItemValue(context_, kSetting_rdmFuncSelectNup, c.nupOn);
    SetItemValue(context_, kSetting_rdmNUPPOSTKind, c.kind);
    EXPECT_EQ(IsValueAllowed(kSetting_rdmNUPType, c.type, context_), 1);
    EXPECT_EQ(GetItemValue(context_, kSetting_rdmNUPPOSTKind), c.kindAfter) << c.type;
  }
  // The mapping also works without a context: 32770 is the poster's kind 9, and a number that is
  // no known layout, such as 4, gives 0.
  EXPECT_EQ(NupKindOfType(32770), 9);
  EXPECT_EQ(NupKindOfType(4), 0);
}

// A model that lists its own N-up kinds stores them as the layouts number them (2-in-1 is 1, the
// poster 9): a layout of the chosen kind keeps it, a layout of another kind brings its own.
class NupKindChecksTest : public SettingsTest {
 protected:
  // Puts a node for the N-up kinds in front of the common description, so the layouts and the N-up
  // switch are still described. The std::string around kSnippet is needed, as two character arrays
  // cannot be joined with +.
  void SetUp() override {
    SettingsTest::SetUp();
    ASSERT_NE(Open("*OpenUI *RPD_IDC_EDIT_CHOICE_NUP_KIND: PickOne\n"
                   "*DefaultRPD_IDC_EDIT_CHOICE_NUP_KIND: IDS_NUP_2IN1\n"
                   "*RPD_IDC_EDIT_CHOICE_NUP_KIND IDS_NUP_2IN1: \"0\"\n"
                   "*RPD_IDC_EDIT_CHOICE_NUP_KIND IDS_NUP_4IN1: \"1\"\n"
                   "*RPD_IDC_EDIT_CHOICE_NUP_KIND IDS_NUP_9IN1: \"2\"\n"
                   "*RPD_IDC_EDIT_CHOICE_NUP_KIND IDS_NUP_POSTER: \"4\"\n"
                   "*CloseUI: *RPD_IDC_EDIT_CHOICE_NUP_KIND\n" +
                   std::string(kSnippet)),
              nullptr);
  }
};

TEST_F(NupKindChecksTest, TheListedKindsAreTheKindsOfTheirLayouts) {
  OptionItem* item = FindItemById(context_, kSetting_rdmNUPPOSTKind);
  ASSERT_NE(item, nullptr);
  // Each pair is a kind's option code and a layout of that kind. Both routes must give one number,
  // for example code 30078 and layout 32770 both give 9; otherwise testing a layout would store a
  // kind the list does not have.
  const std::pair<INT_PTR, DWORD> kindLayouts[] = {{30074, 1}, {30075, 33}, {30076, 65}, {30078, 32770}};
  for (auto [code, layout] : kindLayouts)
    EXPECT_EQ(MapValueIn(context_, item, code), NupKindOfType(layout)) << code;
  struct Case {
    INT_PTR kind;
    DWORD type;
    INT_PTR kindAfter;
  } cases[] = {{9, 32770, 9}, {2, 33, 2}, {3, 65, 3}, {9, 33, 2}, {2, 1, 1}, {1, 32770, 9}};
  // N-up has to be on for the whole loop, since a layout leaves the kind alone while it is off.
  // Kind 9 with layout 33 then becomes 2, and kind 1 with layout 32770 becomes 9.
  SetItemValue(context_, kSetting_rdmFuncSelectNup, 1);
  for (const Case& c : cases) {
    SetItemValue(context_, kSetting_rdmNUPPOSTKind, c.kind);
    EXPECT_EQ(IsValueAllowed(kSetting_rdmNUPType, c.type, context_), 1);
    EXPECT_EQ(GetItemValue(context_, kSetting_rdmNUPPOSTKind), c.kindAfter) << c.kind << " " << c.type;
  }
}

TEST_F(ValueChecksTest, SettingsWithoutItemOrNodeAreReportedAndNotWritten) {
  EXPECT_EQ(SetValidatedValue(1598, 1, context_), kSetNoItem);
  EXPECT_EQ(SetValidatedValue(kSetting_rdmMachineID, 1, context_), kSetNoItem);  // RPD key 0
  // The description has no staple node, so there is nothing to check against or reset to. The 3
  // stored beforehand must survive, and the answer differs from that of a setting without an item.
  SetItemValue(context_, kSetting_rdmStapleType, 3);
  EXPECT_EQ(SetValidatedValue(kSetting_rdmStapleType, 3, context_), kSetNoNode);
  EXPECT_EQ(GetItemValue(context_, kSetting_rdmStapleType), 3);
  EXPECT_EQ(IsValidDmPaperSize(kSetting_dmPaperSize, 9, context_), 0);
  EXPECT_EQ(IsValidDmOrientation(kSetting_dmOrientation, 2, context_), 1);
  EXPECT_EQ(IsValidDmOrientation(kSetting_dmOrientation, 3, context_), 0);
  EXPECT_EQ(IsFreeSizeSlotCode(448, context_), 1);
  EXPECT_EQ(IsFreeSizeSlotCode(0, context_), 0);
  EXPECT_EQ(IsFreeSizeSlotCode(394, context_), 0);
}

// A combined type has no value data in the image and passes by its base type.
TEST_F(ValueChecksTest, PickOneWithBooleanPassesByItsBaseType) {
  // Asserted first because the loop below means something only if the node really carries both
  // type bits; with a single type, 7 or 0xFFFFFFFF would be judged by another rule.
  ASSERT_EQ(DescItemRawType(kSetting_rdmFuncSelectPunch, context_), kUiPickOne | kUiBoolean);
  OptionItem* punch = FindItemById(context_, kSetting_rdmFuncSelectPunch);
  for (DWORD value : {0u, 1u, 7u, 0xFFFFFFFFu})
    EXPECT_EQ(CheckOptionValueById(punch, kSetting_rdmFuncSelectPunch, value, context_), kCheckValid);
}

TEST_F(ValueChecksTest, DescriptionDefaultsFillTheImageAndLocksKeepTheirItems) {
  DWORD normal = Stored(media_, "IDS_MEDIATYPE_NORMAL");
  DWORD thick = Stored(media_, "IDS_MEDIATYPE_THICK");
  // These three hold before any explicit call for defaults: opening the description has already
  // filled the image.
  EXPECT_EQ(GetItemValue(context_, kSetting_rdmMediaType), normal);
  EXPECT_EQ(GetItemValue(context_, kSetting_rdmScaleH), 100);
  EXPECT_EQ(GetItemValue(context_, kSetting_rdmPresetNo), 1);  // IDS_PRESET_KEY2 is preset 1
  struct Case {
    INT_PTR mediaLock;
    DWORD after;
  } cases[] = {{0, normal}, {1, thick}};
  for (const Case& c : cases) {
    // Both settings are moved off their defaults before each pass. The media lock keeps thick
    // paper when it is 1, yet the scale returns from 300 to 100 in both passes, so a lock covers
    // its own item and not the rest.
    SetItemValue(context_, kSetting_rdmLock000InfoBitMedia, c.mediaLock);
    SetItemValue(context_, kSetting_rdmMediaType, thick);
    SetItemValue(context_, kSetting_rdmScaleH, 300);
    ApplyItemDescriptionDefaults(context_);
    EXPECT_EQ(GetItemValue(context_, kSetting_rdmMediaType), c.after);
    EXPECT_EQ(GetItemValue(context_, kSetting_rdmScaleH), 100);
  }
}

// A text setting described as a number is repaired with its default as a string id; the
// default is never taken for the address of a text.
TEST_F(ValueChecksTest, ATextSettingResetToANumericDefaultStoresTextNotAnAddress) {
  OptionItem* text = FindItemById(context_, kSetting_rdmHFString);
  // A text is stored first, so that the empty result at the end proves it was replaced. 50 lies
  // outside the node's 1 to 9, which leads to the default 5, and that is looked up as a string id.
  ASSERT_NE(SetItemText(context_, text, u"header"), nullptr);
  EXPECT_EQ(SetValidatedValue(kSetting_rdmHFString, 50, context_), kSetAccepted);
  WCHAR read[33];
  ASSERT_NE(GetItemText(context_, text, read), nullptr);
  EXPECT_EQ(std::u16string(read), u"");  // string 5 of a context without resource module
}
