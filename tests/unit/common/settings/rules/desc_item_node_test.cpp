#include "../settings_fixture.h"
#include "description/desc_image.h"
#include "description/desc_queries.h"
#include "settings/item_store.h"
#include "settings/rules/rule_queries.h"
#include "tables/setting_ids.h"

// The custom width's node is judged as if the size were typed in (input type 1): a width
// disabled only then has no usable node, although the input type reads 0 before and after.
TEST_F(SettingsTest, CustomWidthNodeIsJudgedAsTypedInAndTheInputTypeIsRestored) {
  ASSERT_NE(Open("*OpenUI *RPD_InputFreeSizeType: Boolean\n"
                 "*DefaultRPD_InputFreeSizeType: False\n"
                 "*CloseUI: *RPD_InputFreeSizeType\n"
                 "*OpenUI *RPD_IDC_FREE_EDIT_WIDTH1: Numeric\n"
                 "*NumericValue: 1 \"0 100 10 200\"\n"
                 "*CloseUI: *RPD_IDC_FREE_EDIT_WIDTH1\n"
                 "*Judge 1=Typed: (RPD_InputFreeSizeType == 1)\n"
                 "*Exclusive: {\n"
                 "  RPD_IDC_FREE_EDIT_WIDTH1 Typed NULL NULL NULL NULL NULL NULL\n"
                 "}\n"),
            nullptr);
  const DescItem* width = DescFindItemNode(kSetting_rdmPaperFreeSizeWidth, context_);
  ASSERT_NE(width, nullptr);
  SetItemValue(context_, kSetting_wdmInputFreeSizeType, 0);
  EXPECT_EQ(PickUsableItemNode(kSetting_rdmPaperFreeSizeWidth, context_, kPickNotDisabled), width);
  EXPECT_EQ(DescItemNode(kSetting_rdmPaperFreeSizeWidth, context_), nullptr);
  EXPECT_EQ(GetItemValue(context_, kSetting_wdmInputFreeSizeType), 0);
  // Any other setting is its plain item.
  EXPECT_EQ(DescItemNode(kSetting_wdmInputFreeSizeType, context_),
            DescFindItemNode(kSetting_wdmInputFreeSizeType, context_));
}
