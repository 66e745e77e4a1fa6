// The DEVMODE texts that the private check reads keep a terminator within their fields, so a
// context's own DEVMODE with a text as long as its field is still its own: it passes the check
// and merges whole, private settings and all.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../sample_context.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/devmode/devmode_merge.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "winsub/machine.h"

namespace {

struct TextRow {
  WORD settingId;
  DWORD fieldBytes;
};
const TextRow kCheckedTexts[] = {
    {kSetting_rdmHFString, 33},
    {kSetting_rdmHFFontName, 32},
    {kSetting_rdmCopyProtectFontName, 32},
    {kSetting_rdmTrackID, 21},
};

enum Writer { kTextWriter, kRawWriter };

class DevmodeTextsTest : public SampleSettingsTest {
 protected:
  void Write(Writer writer, WORD settingId, const std::string& text) {
    OptionItem* item = FindItemById(context_, settingId);
    ASSERT_NE(item, nullptr);
    if (writer == kTextWriter) {
      std::u16string wide(text.begin(), text.end());
      ASSERT_NE(SetItemText(context_, item, wide.c_str()), nullptr);
    } else {
      SetItemValue(context_, settingId, reinterpret_cast<INT_PTR>(text.c_str()));
    }
  }
  std::string Stored(WORD settingId, DWORD fieldBytes) {
    const auto* at = reinterpret_cast<const char*>(GetItemValue(context_, settingId));
    return std::string(at, strnlen(at, fieldBytes));
  }
};

TEST_F(DevmodeTextsTest, AFieldLengthTextKeepsTheOwnDevmodeValid) {
  ASSERT_TRUE(OpenSample());
  for (const TextRow& row : kCheckedTexts) {
    for (Writer writer : {kTextWriter, kRawWriter}) {
      SetItemValue(context_, kSetting_rdmFuncSelectStaple, 0);
      // Whatever follows the field is not empty.
      Write(kTextWriter, kSetting_rdmHFFontName, "Face");
      Write(kTextWriter, kSetting_rdmCopyProtectFontName, "Face");
      Write(writer, row.settingId, std::string(row.fieldBytes, 'H'));
      EXPECT_EQ(Stored(row.settingId, row.fieldBytes), std::string(row.fieldBytes - 1, 'H'))
          << row.settingId << " writer " << writer;
      BYTE* image = context_->settingsImage;
      EXPECT_EQ(ValidatePrivateDevmode(image, context_), 1) << row.settingId << " writer " << writer;
      // The own DEVMODE, carrying a private setting, comes back whole.
      SetItemValue(context_, kSetting_rdmFuncSelectStaple, 1);
      std::vector<BYTE> own(image, image + kDevmodeBytes);
      SetItemValue(context_, kSetting_rdmFuncSelectStaple, 0);
      EXPECT_EQ(ClassifyIncomingDevmode(own.data(), context_), 0) << row.settingId << " writer " << writer;
      ASSERT_EQ(MergeDevmode(context_, own.data(), kMergeSettings), 1);
      EXPECT_EQ(GetItemValue(context_, kSetting_rdmFuncSelectStaple), 1)
          << row.settingId << " writer " << writer;
      Write(kTextWriter, row.settingId, "");
    }
  }
}

// Shorter texts and the other text settings keep what they were given.
TEST_F(DevmodeTextsTest, OtherTextsKeepTheirWholeField) {
  ASSERT_TRUE(OpenSample());
  Write(kTextWriter, kSetting_rdmHFString, std::string(32, 'h'));
  EXPECT_EQ(Stored(kSetting_rdmHFString, 33), std::string(32, 'h'));
  OptionItem* user = FindItemById(context_, kSetting_rdmUserCode);
  ASSERT_NE(user, nullptr);
  DWORD userBytes = static_cast<DWORD>(user->descriptor & 0xFFFF);
  for (Writer writer : {kTextWriter, kRawWriter}) {
    Write(writer, kSetting_rdmUserCode, std::string(userBytes, '7'));
    EXPECT_EQ(Stored(kSetting_rdmUserCode, userBytes), std::string(userBytes, '7')) << writer;
  }
}

// A raw text cut to its limit never keeps the first half of a double-byte character.
TEST_F(DevmodeTextsTest, ACutDropsALoneLeadByte) {
  ASSERT_TRUE(winsub::machine::SetSetting("codepage", "932"));
  ASSERT_TRUE(OpenSample());
  // 31 single bytes, then a double-byte character across the 32nd and 33rd bytes.
  std::string text = std::string(31, 'a') + "\x82\xa0";
  Write(kRawWriter, kSetting_rdmHFString, text);
  EXPECT_EQ(Stored(kSetting_rdmHFString, 33), std::string(31, 'a'));
  text = std::string(30, 'a') + "\x82\xa0" + "b";
  Write(kRawWriter, kSetting_rdmHFString, text);
  EXPECT_EQ(Stored(kSetting_rdmHFString, 33), std::string(30, 'a') + "\x82\xa0");
}

}  // namespace
