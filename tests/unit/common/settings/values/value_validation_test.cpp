// The value checks' special settings and lighter forms over one description: the five type
// settings that count as disabled only while their switch is on and available, the colour-
// matching values that no rule refuses, the item-list escape of the validate-or-reset check,
// and the range-only test.
#include <gtest/gtest.h>

#include <string>

#include "../settings_fixture.h"
#include "description/desc_queries.h"
#include "settings/item_store.h"
#include "settings/rules/rule_queries.h"
#include "settings/values/value_checks.h"
#include "tables/model_tables.h"
#include "tables/setting_ids.h"

namespace {

// A type setting, its two options (the second disabled by the gate, the first hidden by it),
// and the switch that decides whether a disabled type counts.
struct SwitchedRow {
  WORD type;
  const char* typeKeyword;
  const char* first;
  const char* second;
  WORD switchId;
  const char* switchKeyword;
};
const SwitchedRow kSwitched[] = {
    {kSetting_rdmDuplexType, "RPD_IDC_EDIT_CHOICE_DUPLEX_TYPE", "IDB_E_DUP_L_P", "IDB_E_DUP_R_P",
     kSetting_rdmFuncSelectDuplex, "RPD_IDC_EDIT_CHOICE_DUPLEX"},
    {kSetting_rdmPunchType, "RPD_IDC_FINISH_CHOICE_PUNCH_TYPE", "IDS_PUNCH_2_TOP", "IDS_PUNCH_2_LEFT",
     kSetting_rdmFuncSelectPunch, "RPD_IDC_FINISH_CHOICE_PUNCH"},
    {kSetting_rdmStapleType, "RPD_IDC_FINISH_CHOICE_STAPLE_TYPE", "IDS_STAPLE_TOP_LEFT",
     "IDS_STAPLE_TOP_RIGHT", kSetting_rdmFuncSelectStaple, "RPD_IDC_FINISH_CHOICE_STAPLE"},
    {kSetting_rdmFoldType, "RPD_IDC_FINISH_CHOICE_Z_FOLD_TYPE", "IDS_MEDIATYPE_NORMAL", "IDS_MEDIATYPE_THICK",
     kSetting_rdmFuncSelectFold, "RPD_IDC_FINISH_CHOICE_Z_FOLD"},
    {kSetting_rdmCopyProtectTileMask, "RPD_IDC_ILLEGALCOPY_PROTECT_CHOICE_PATTERN_TYPE", "IDB_E_MS_SEK",
     "IDB_E_MS_AMI", kSetting_rdmCopyProtectFuncSelectMaskPattern,
     "RPD_IDC_ILLEGALCOPY_PROTECT_CHOICE_PATTERN"},
};

std::string Boolean(const std::string& keyword) {
  return "*OpenUI *" + keyword + ": Boolean\n*Default" + keyword + ": False\n*" + keyword +
         " True: \"1\"\n*" + keyword + " False: \"0\"\n*CloseUI: *" + keyword + "\n";
}

std::string PickOne(const std::string& keyword, std::initializer_list<const char*> options) {
  std::string text = "*OpenUI *" + keyword + ": PickOne\n*Default" + keyword + ": " + *options.begin() + "\n";
  for (const char* option : options) text += "*" + keyword + " " + option + ": \"" + option + "\"\n";
  return text + "*CloseUI: *" + keyword + "\n";
}

// The gate (N-up on) disables the second option of each type and hides the first; the stamp
// switch disables every switch node, the sort switch hides them. Colour matching: 200 and 205
// disabled and hidden by the gate, the media code disabled.
std::string Description() {
  std::string text =
      Boolean("RPD_IDC_EDIT_CHOICE_NUP") + Boolean("RPD_IDC_EDIT_CHOICE_STAMP") +
      Boolean("RPD_IDC_FINISH_CHOICE_SORT") +
      PickOne("RPD_IDC_PRESET_CHOICE_MEDIATYPE",
              {"IDS_MEDIATYPE_NORMAL", "IDS_MEDIATYPE_THICK", "IDS_MEDIATYPE_TRANSPARENCY"}) +
      PickOne("RPD_IDC_USER_QUALITY_CHOICE_ICMMODE",
              {"DMRESO_200DPI", "BUILT_IN_FUNC_FREE_REGIST", "IDS_MEDIATYPE_NORMAL"}) +
      "*OpenUI *RPD_IDC_PRESET_EDIT_SCALE: Numeric\n*NumericValue: 1 \"0 100 20 400\"\n"
      "*CloseUI: *RPD_IDC_PRESET_EDIT_SCALE\n"
      "*Judge 1=Gate: (RPD_IDC_EDIT_CHOICE_NUP == 1)\n"
      "*Judge 2=SwitchOff: (RPD_IDC_EDIT_CHOICE_STAMP == 1)\n"
      "*Judge 3=SwitchHidden: (RPD_IDC_FINISH_CHOICE_SORT == 1)\n"
      "*Item 1=MediaRules: { { IDS_MEDIATYPE_TRANSPARENCY Gate NULL NULL } }\n"
      "*Item 2=IcmRules: { { DMRESO_200DPI Gate NULL NULL } { BUILT_IN_FUNC_FREE_REGIST NULL Gate "
      "NULL } { IDS_MEDIATYPE_NORMAL Gate NULL NULL } }\n";
  std::string rows =
      "  RPD_IDC_PRESET_CHOICE_MEDIATYPE NULL NULL MediaRules NULL NULL NULL NULL\n"
      "  RPD_IDC_USER_QUALITY_CHOICE_ICMMODE NULL NULL IcmRules NULL NULL NULL NULL\n";
  int n = 10;
  for (const SwitchedRow& row : kSwitched) {
    std::string rules = "TypeRules" + std::to_string(n);
    text += PickOne(row.typeKeyword, {row.first, row.second}) + Boolean(row.switchKeyword);
    text += "*Item " + std::to_string(n++) + "=" + rules + ": { { " + row.second + " Gate NULL NULL } { " +
            row.first + " NULL Gate NULL } }\n";
    rows += std::string("  ") + row.typeKeyword + " NULL NULL " + rules + " NULL NULL NULL NULL\n";
    rows += std::string("  ") + row.switchKeyword + " SwitchOff SwitchHidden NULL NULL NULL NULL NULL\n";
  }
  return text + "*Exclusive: {\n" + rows + "}\n";
}

class ValueValidationTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    ASSERT_NE(Open(Description()), nullptr);
  }
  // The value a setting stores for an option symbol (itself for a setting without a list).
  DWORD Stored(WORD settingId, const char* symbol) {
    const ValueSymbol* row = FindOptionValueByName(symbol);
    return row ? static_cast<DWORD>(MapValueIn(context_, FindItemById(context_, settingId), row->optionCode))
               : 0xDEAD;
  }
  int Check(WORD settingId, DWORD value) {
    return CheckOptionValueById(FindItemById(context_, settingId), settingId, value, context_);
  }
  void Set(WORD id, INT_PTR value) { SetItemValue(context_, id, value); }
  INT_PTR Get(WORD id) { return GetItemValue(context_, id); }
};

TEST_F(ValueValidationTest, ATypeCountsAsDisabledOnlyWhileItsSwitchIsOnAndAvailable) {
  struct Case {
    const char* name;
    INT_PTR gate, switchOn, switchDisabled, switchHidden;
    int second, first;
  } cases[] = {
      {"switch off", 1, 0, 0, 0, kCheckValid, kCheckValid},
      {"switch on and available", 1, 1, 0, 0, kCheckDisabled, kCheckValid},
      {"switch on but disabled", 1, 1, 1, 0, kCheckValid, kCheckValid},
      {"switch on but hidden", 1, 1, 0, 1, kCheckValid, kCheckValid},
      {"nothing disabled", 0, 1, 0, 0, kCheckValid, kCheckValid},
  };
  for (const SwitchedRow& row : kSwitched) {
    ASSERT_NE(DescItemNode(row.type, context_), nullptr) << row.typeKeyword;
    for (const Case& c : cases) {
      Set(kSetting_rdmFuncSelectNup, c.gate);
      Set(kSetting_rdmFuncSelectWaterMark, c.switchDisabled);
      Set(kSetting_rdmFuncSelectSort, c.switchHidden);
      Set(row.switchId, c.switchOn);
      EXPECT_EQ(Check(row.type, Stored(row.type, row.second)), c.second) << row.typeKeyword << ": " << c.name;
      // The hide rule is not asked for a type.
      EXPECT_EQ(Check(row.type, Stored(row.type, row.first)), c.first) << row.typeKeyword << ": " << c.name;
      Set(row.switchId, 0);
    }
  }
}

// Colour-matching values 200 to 215 pass whatever rule disables or hides them; another value
// of the same node does not, and a value the node does not list is invalid all the same.
TEST_F(ValueValidationTest, ColourMatchingValuesTwoHundredToTwoFifteenPassTheRules) {
  DWORD media = FindOptionValueByName("IDS_MEDIATYPE_NORMAL")->optionCode;
  struct Case {
    INT_PTR gate;
    DWORD value;
    int check;
  } cases[] = {
      {1, 200, kCheckValid},   {1, 205, kCheckValid},   {1, media, kCheckDisabled},
      {0, media, kCheckValid}, {1, 210, kCheckInvalid}, {0, 199, kCheckInvalid},
  };
  for (const Case& c : cases) {
    Set(kSetting_rdmFuncSelectNup, c.gate);
    EXPECT_EQ(Check(kSetting_rdmColorMatchingMode, c.value), c.check) << c.value << " gate " << c.gate;
  }
}

// A listed setting that the lighter check refuses answers whether its item's list holds the
// value, and keeps it; a setting without that escape is reset to its default.
TEST_F(ValueValidationTest, ValidateOrResetAnswersByTheItemListOrResets) {
  DWORD normal = Stored(kSetting_rdmMediaType, "IDS_MEDIATYPE_NORMAL");
  DWORD transparency = Stored(kSetting_rdmMediaType, "IDS_MEDIATYPE_TRANSPARENCY");
  DWORD recycled = Stored(kSetting_rdmMediaType, "IDS_MEDIATYPE_RECYCLED");  // the item's list only
  struct Case {
    const char* name;
    WORD setting;
    INT_PTR gate;
    DWORD value;
    int answer;
    INT_PTR after;
  } cases[] = {
      {"valid", kSetting_rdmMediaType, 0, transparency, kSetAccepted, transparency},
      {"disabled, in the item's list: kept", kSetting_rdmMediaType, 1, transparency, 1, transparency},
      {"not in the node, in the item's list: kept", kSetting_rdmMediaType, 0, recycled, 1, recycled},
      {"in no list: refused and kept", kSetting_rdmMediaType, 0, 0xFFFF, 0, 0xFFFF},
      {"a number out of range: reset", kSetting_rdmScaleH, 0, 500, kSetAccepted, 100},
      {"a type without an item list, not in the node: reset", kSetting_rdmFoldType, 0, 4242, kSetAccepted,
       Stored(kSetting_rdmFoldType, "IDS_MEDIATYPE_NORMAL")},
  };
  ASSERT_NE(normal, transparency);
  for (const Case& c : cases) {
    Set(kSetting_rdmFuncSelectNup, c.gate);
    Set(c.setting, c.value);
    EXPECT_EQ(ValidateOrResetValue(c.setting, c.value, context_), c.answer) << c.name;
    EXPECT_EQ(Get(c.setting), c.after) << c.name;
  }
}

// The range-only test: a numeric node's range decides, every other node passes.
TEST_F(ValueValidationTest, TheAltTestAsksOnlyANumericRange) {
  Set(kSetting_rdmFuncSelectNup, 1);
  struct Case {
    const char* name;
    WORD setting;
    DWORD value;
    int answer;
  } cases[] = {
      {"numeric in range", kSetting_rdmScaleH, 400, 1},
      {"numeric past its maximum", kSetting_rdmScaleH, 401, 0},
      {"numeric below its minimum", kSetting_rdmScaleH, 19, 0},
      {"a list value in no list", kSetting_rdmMediaType, 0xFFFF, 1},
      {"a disabled list value", kSetting_rdmMediaType,
       Stored(kSetting_rdmMediaType, "IDS_MEDIATYPE_TRANSPARENCY"), 1},
      {"no item", 1598, 1, kSetNoItem},
      {"RPD key 0", kSetting_rdmMachineID, 1, kSetNoItem},
      {"no node", kSetting_rdmUserPrintMacro, 1, kSetNoNode},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValueAllowedAlt(c.setting, c.value, context_), c.answer) << c.name;
}

}  // namespace
