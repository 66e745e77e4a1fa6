// The option codes of the fuller model against the fields their settings store them in: every
// option of every list, set as a sheet sets it and read back, is the option it was; and the
// tables the code keys on tray codes find the model's trays.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "description/desc_image.h"
#include "full_model_fixture.h"
#include "modules/chapter_module.h"
#include "settings/item_store.h"
#include "settings/rules/rule_eval.h"
#include "tables/model_tables.h"
#include "tables/setting_ids.h"

namespace model_codes_test {

namespace {

class ModelCodes : public FullModelFixture {};

// The settings that radio buttons show without a list of stored values: a radio button's
// option code is its control id, which none of these fields stores as it is. The fuller model
// describes the one it offers (the reverse-cover type) as a range instead.
const std::set<WORD> kRadioWithoutValueList = {kSetting_rdmBackCoverType, kSetting_rdmAddressType,
                                               kSetting_rdmReverseCoverType, kSetting_wdmPaperFreeSizeOrient3,
                                               kSetting_wdmFreeSizeOrient3};

// The N-up and duplex types read their second list in landscape: a landscape option set in
// portrait is not of the list in force.
const std::set<WORD> kOrientationLists = {kSetting_rdmNUPType, kSetting_rdmDuplexType};

const char* SymbolName(WORD settingId, WORD code) {
  const ValueSymbol* symbol = FindOptionValue(settingId, code);
  return symbol && symbol->name ? symbol->name : "?";
}

TEST_F(ModelCodes, EveryOptionSetReadsBackAsItsCode) {
  int checked = 0;
  for (WORD key = 1; key <= kRpdNameCount + 10; ++key) {
    const DescItem* node = FindDescItemByKey(key, context_);
    if (!node) continue;
    DescItem copy = ImgRead(node);
    if (!ImgIsListType(copy.type) || DescBaseType(copy.type) == kUiFontTbl || copy.settingId == 0) continue;
    OptionItem* item = FindItemById(context_, copy.settingId);
    if (!item || kRadioWithoutValueList.count(copy.settingId) || kOrientationLists.count(copy.settingId))
      continue;
    for (const auto* entry = static_cast<const DescValue*>(copy.values); entry; entry = ImgRead(entry).next) {
      auto code = static_cast<WORD>(ImgRead(entry).optionCode);
      if (code == 0) break;
      SetItemMappedValue(context_, item, code);
      auto back = static_cast<WORD>(GetMappedValue(context_, copy.settingId));
      // Options that share a stored value (the manual feed and the multi-purpose tray, say)
      // read back as the first of them.
      const ValueSymbol* set = FindOptionValue(copy.settingId, code);
      const ValueSymbol* read = FindOptionValue(copy.settingId, back);
      bool same = back == code || (set && read && set->storedValue == read->storedValue);
      EXPECT_TRUE(same) << "setting " << copy.settingId << ", key " << key << ", "
                        << SymbolName(copy.settingId, code) << " reads back as " << back;
      ++checked;
    }
  }
  EXPECT_GT(checked, 0);
}

// The options the issue found cut into their byte fields, each by its symbol: the option code
// is the stored value.
TEST_F(ModelCodes, ByteSettingsStoreTheirValues) {
  struct Case {
    WORD setting;
    const char* symbol;
    INT_PTR stored;
  };
  const Case cases[] = {
      {kSetting_rdmImagePrint, "IDS_IMAGE_STANDARD", 0},
      {kSetting_rdmImagePrint, "IDS_IMAGE_SPEED", 2},
      {kSetting_rdmWmKind, "RDMWATER_OFF", 0},
      {kSetting_rdmWmKind, "RDMWATER_OVL", 3},
      {kSetting_wdmWmUnit, "RDMWUNIT_PAGE", 1},
      {kSetting_wdmSrcFreeSizeOrient, "DMORIENT_LANDSCAPE", 2},
      {kSetting_rdmLanguageID, "RDMLANG_CATALAN", 21},
  };
  for (const Case& c : cases) {
    const ValueSymbol* symbol = FindOptionValueByName(c.symbol);
    ASSERT_NE(symbol, nullptr) << c.symbol;
    SetItemMappedValue(context_, FindItemById(context_, c.setting), symbol->optionCode);
    EXPECT_EQ(GetItemValue(context_, c.setting), c.stored) << c.symbol;
  }
}

// Every tray the model offers counts as a tray of its own.
TEST_F(ModelCodes, EachTrayHasItsOwnTrayBit) {
  std::set<int> bits;
  const char* trays[] = {"IDS_SOURCE_TRAY1", "IDS_SOURCE_TRAY2",    "IDS_SOURCE_TRAY3",
                         "IDS_SOURCE_TRAY4", "IDS_SOURCE_MANUAL",   "IDS_SOURCE_MULTI",
                         "IDS_SOURCE_ROLL1", "IDS_SOURCE_ROLL2",    "IDS_SOURCE_ROLL3",
                         "IDS_SOURCE_ROLL4", "IDS_SOURCE_CUTTRAY1", "IDS_SOURCE_CUTTRAY2"};
  for (const char* tray : trays) {
    const ValueSymbol* symbol = FindOptionValueByName(tray);
    ASSERT_NE(symbol, nullptr) << tray;
    EXPECT_TRUE(bits.insert(GetTrayBitIndex(symbol->optionCode)).second) << tray;
  }
}

}  // namespace

}  // namespace model_codes_test
