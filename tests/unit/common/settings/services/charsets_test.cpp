// The charset codes of the authentication texts: the table over code pages, the system's own
// code page, and the two settings that take it.
#include <gtest/gtest.h>

#include "../settings_fixture.h"
#include "settings/item_store.h"
#include "settings/services/setting_services.h"
#include "tables/setting_ids.h"
#include "winsub/machine.h"

TEST(Charsets, CodeOfACodePagesCharset) {
  struct Case {
    UINT codePage;
    int code;
  } cases[] = {
      {932, 1},   {1252, 2},  {1250, 3},  {1253, 4}, {1251, 5},  {1254, 6}, {1257, 7}, {936, 8},
      {950, 9},   {1255, 10}, {1256, 11}, {874, 12}, {1361, 13}, {949, 13},  // Johab and Hangul share a code
      {1258, 0},           // Vietnamese: a charset the table does not list
      {12345, 0}, {0, 0},  // no charset at all
  };
  for (const Case& c : cases) EXPECT_EQ(GetAcpCharset(c.codePage), c.code) << c.codePage;
}

TEST_F(SettingsTest, CharsetSettingsFollowTheSystemCodePage) {
  ASSERT_NE(Open(), nullptr);
  ASSERT_TRUE(winsub::machine::SetSetting("codepage", "932"));
  EXPECT_EQ(GetAcpCharset(), 1);
  SetCharsetItems(context_, 0x3);
  EXPECT_EQ(GetItemValue(context_, kSetting_rdmAuthUserNameCharSet), 1);
  EXPECT_EQ(GetItemValue(context_, kSetting_rdmAuthPasswordCharSet), 1);

  ASSERT_TRUE(winsub::machine::SetSetting("codepage", "1252"));
  EXPECT_EQ(GetAcpCharset(), 2);
  SetCharsetItems(context_, 0x1);  // the user name only
  EXPECT_EQ(GetItemValue(context_, kSetting_rdmAuthUserNameCharSet), 2);
  EXPECT_EQ(GetItemValue(context_, kSetting_rdmAuthPasswordCharSet), 1);
  SetCharsetItems(context_, 0x2);
  EXPECT_EQ(GetItemValue(context_, kSetting_rdmAuthPasswordCharSet), 2);
  SetItemToAcpCharset(context_, kSetting_rdmAuthUserNameCharSet);
  EXPECT_EQ(GetItemValue(context_, kSetting_rdmAuthUserNameCharSet), 2);
}
