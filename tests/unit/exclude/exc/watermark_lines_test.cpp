// The command block of a watermark stamp: the rows of its kind through their description
// items, the literal order line, and start and end page only with a page range.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "exc/command_queries.h"
#include "exc_fixture.h"
#include "foundation/context_records.h"
#include "foundation/paths.h"
#include "persistence/lists/user_lists.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"
#include "test_machine.h"

namespace {

// Kept apart from the other items so that a test can open a model that has no page item.
const char kStampPage[] =
    "*OpenUI *RPD_IDC_STAMP_CHAR_CHOICE_PAGE: Boolean\n"
    "*RPD_IDC_STAMP_CHAR_CHOICE_PAGE True: \"RANGE\"\n"
    "*RPD_IDC_STAMP_CHAR_CHOICE_PAGE False: \"ALL\"\n"
    "*OptionCommand: { \"@PJL SET WMKPAGE = \" \" <0D0A>\" }\n"
    "*CloseUI: *RPD_IDC_STAMP_CHAR_CHOICE_PAGE\n";
// The order of these items does not decide the order of the block: the page item is placed before
// them, yet WMKPAGE is expected after WMKCHAR. None of them carries WMKORDER, which the builder
// writes as a literal line.
const char kStampItems[] =
    "*OpenUI *RPD_IDC_STAMP_CHAR_EDIT_CHAR: String\n"
    "*StringValue: 32 ASCII\n"
    "*OptionCommand: { \"@PJL SET WMKCHAR = <22>\" \"<22> <0D0A>\" }\n"
    "*CloseUI: *RPD_IDC_STAMP_CHAR_EDIT_CHAR\n"
    "*OpenUI *RPD_IDC_STAMP_IMAGE_EDIT_FILE: String\n"
    "*OptionCommand: { \"@PJL SET WMKIMAGE = <22>\" \"<22> <0D0A>\" }\n"
    "*CloseUI: *RPD_IDC_STAMP_IMAGE_EDIT_FILE\n"
    "*OpenUI *RPD_WmStartPage: Numeric\n"
    "*NumericValue: 1 \"0 1 1 9999 0 1 1 1\"\n"
    "*OptionCommand: { \"@PJL SET WMKSTARTPAGE = \" \" <0D0A>\" }\n"
    "*CloseUI: *RPD_WmStartPage\n"
    "*OpenUI *RPD_WmEndPage: Numeric\n"
    "*NumericValue: 1 \"0 1 1 9999 0 1 1 1\"\n"
    "*OptionCommand: { \"@PJL SET WMKENDPAGE = \" \" <0D0A>\" }\n"
    "*CloseUI: *RPD_WmEndPage\n"
    "*OpenUI *RPD_IDC_STAMP_CHAR_CHOICE_POSITION: PickOne\n"
    "*RPD_IDC_STAMP_CHAR_CHOICE_POSITION IDS_STAMP_POS_CENTER: \"CENTER\"\n"
    "*RPD_IDC_STAMP_CHAR_CHOICE_POSITION IDS_STAMP_POS_TL: \"TOPLEFT\"\n"
    "*OptionCommand: { \"@PJL SET WMKPOSITION = \" \" <0D0A>\" }\n"
    "*CloseUI: *RPD_IDC_STAMP_CHAR_CHOICE_POSITION\n"
    "*OpenUI *RPD_IDC_STAMP_CHAR_EDIT_DENSITY: Numeric\n"
    "*NumericValue: 1 \"0 50 0 100 0 50 1 1\"\n"
    "*OptionCommand: { \"@PJL SET WMKDENSITY = \" \" <0D0A>\" }\n"
    "*CloseUI: *RPD_IDC_STAMP_CHAR_EDIT_DENSITY\n"
    "*OpenUI *RPD_IDC_STAMP_IMAGE_EDIT_SIZE: Numeric\n"
    "*NumericValue: 1 \"0 100 10 400 0 100 1 1\"\n"
    "*OptionCommand: { \"@PJL SET WMKSCALE = \" \" <0D0A>\" }\n"
    "*CloseUI: *RPD_IDC_STAMP_IMAGE_EDIT_SIZE\n";

// Each test has to open the handle with its own model text before it calls Block or Stamp, since
// the items present decide which lines appear.
class WatermarkLinesTest : public ExcEngineTest {
 protected:
  // Kind 0 asks for the text stamp's block and 1 for the image stamp's. The string is built from
  // the length because the closing NUL counts as part of the block and would be lost in a plain C
  // string conversion.
  std::string Block(int kind) {
    TextBuffer buffer{};
    EXPECT_EQ(InitTextBuffer(&buffer), 0);
    EXPECT_EQ(BuildWatermarkLines(&buffer, Context(), kind), 0);
    std::string block(buffer.data, static_cast<size_t>(buffer.length));
    FreeTextBuffer(&buffer);
    return block;
  }
  // Sets the current stamp in the settings without saving it. Density, scale and position are the
  // same for every stamp, so the expected blocks differ only by text, pages and kind.
  void Stamp(const char* text, int page, int start, int end) {
    SetItemText(Context(), FindItemById(Context(), kSetting_wdmWmChar), reinterpret_cast<const WCHAR*>(u""));
    // The copy brings no terminator, so the byte after the text must already be zero. That is why
    // the item is emptied first.
    std::memcpy(ItemValueAddress(Context(), FindItemById(Context(), kSetting_wdmWmChar)), text,
                std::strlen(text));
    SetItemValue(Context(), kSetting_wdmWmPage, page);
    SetItemValue(Context(), kSetting_wdmWmStartPage, start);
    SetItemValue(Context(), kSetting_wdmWmEndPage, end);
    SetItemValue(Context(), kSetting_wdmWmDensity, 40);
    SetItemValue(Context(), kSetting_wdmWmFontScale, 150);
    // The mapped value 30200 is the one that comes out as TOPLEFT in the blocks.
    SetMappedValue(Context(), kSetting_wdmWmPosi, 30200);
  }
};

TEST_F(WatermarkLinesTest, TextAndImageStamps) {
  OpenHandle(std::string(kExcFixtureItems) + kStampPage + kStampItems);
  Stamp("SECRET", 0, 2, 5);
  const std::string common = Line("WMKORDER", "PAPER") + Line("WMKPOSITION", "TOPLEFT");
  // Page 0 is written as ALL, and the start and end pages 2 and 5 stay out of the block although
  // both are set.
  EXPECT_EQ(Block(0), Line("WMKCHAR", "\"SECRET\"") + Line("WMKPAGE", "ALL") + common +
                          Line("WMKDENSITY", "40") + std::string(1, '\0'));
  Stamp("SECRET", 1, 2, 5);
  EXPECT_EQ(Block(0), Line("WMKCHAR", "\"SECRET\"") + Line("WMKPAGE", "RANGE") + Line("WMKSTARTPAGE", "2") +
                          Line("WMKENDPAGE", "5") + common + Line("WMKDENSITY", "40") + std::string(1, '\0'));
  // An image stamp writes its file path where a text stamp writes its text.
  SetItemValue(Context(), kSetting_wdmWmImage, reinterpret_cast<INT_PTR>("C:\\Stamps\\logo.bmp"));
  // The text SECRET is still set but has no row in an image block. The 150 appears as WMKSCALE, in
  // the place where a text block writes the density 40.
  EXPECT_EQ(Block(1), Line("WMKIMAGE", "\"C:\\Stamps\\logo.bmp\"") + Line("WMKPAGE", "RANGE") +
                          Line("WMKSTARTPAGE", "2") + Line("WMKENDPAGE", "5") + common +
                          Line("WMKSCALE", "150") + std::string(1, '\0'));
  // The reverse holds too: the image path stays set and the text block ignores it.
  EXPECT_EQ(Block(0).find("WMKIMAGE"), std::string::npos);
  // An empty text writes nothing of its row.
  Stamp("", 0, 2, 5);
  // The nine characters are the start of a whole set line, so the skipped row leaves neither a
  // prefix nor an opening quote behind.
  EXPECT_EQ(Block(0).substr(0, 9), "@PJL SET ");
  EXPECT_EQ(Block(0).find("WMKCHAR"), std::string::npos);
}

// A row without description item writes nothing and skips no further rows.
TEST_F(WatermarkLinesTest, MissingPageItemSkipsNothing) {
  OpenHandle(std::string(kExcFixtureItems) + kStampItems);
  Stamp("A", 0, 3, 4);
  // Page 0 would drop the start and end page if the page row had its item. Without that item
  // nothing is skipped, so 3 and 4 are both written.
  EXPECT_EQ(Block(0), Line("WMKCHAR", "\"A\"") + Line("WMKSTARTPAGE", "3") + Line("WMKENDPAGE", "4") +
                          Line("WMKORDER", "PAPER") + Line("WMKPOSITION", "TOPLEFT") +
                          Line("WMKDENSITY", "40") + std::string(1, '\0'));
  // A missing buffer or context is answered with -1.
  EXPECT_EQ(BuildWatermarkLines(nullptr, Context(), 0), -1);
  TextBuffer buffer{};
  ASSERT_EQ(InitTextBuffer(&buffer), 0);
  EXPECT_EQ(BuildWatermarkLines(&buffer, nullptr, 0), -1);
  FreeTextBuffer(&buffer);
}

// The list loads each stamp in turn and puts the settings image back whole, including the
// stamp items that lie past the DEVMODE part.
TEST_F(WatermarkLinesTest, ListOfTheUsersStamps) {
  OpenHandle(std::string(kExcFixtureItems) + kStampPage + kStampItems);
  auto list = [&](int kind) {
    TextBuffer buffer{};
    EXPECT_EQ(InitTextBuffer(&buffer), 0);
    EXPECT_EQ(BuildWatermarkList(&buffer, Context(), kind), 0);
    std::string text(buffer.data, static_cast<size_t>(buffer.length));
    FreeTextBuffer(&buffer);
    return text;
  };
  // With no stamps saved the list has length 0, without even a closing NUL.
  EXPECT_EQ(list(0), "");
  std::u16string ini = UserIniPath(Context());
  ASSERT_FALSE(ini.empty());
  // Everything before the last backslash is the directory of the user's ini file, which is made
  // before the stamps are saved.
  ASSERT_TRUE(test_machine::MakeDriveDirectory(ini.substr(0, ini.rfind(u'\\'))));
  // The stored kind is 1 for text and 2 for image, whereas the list is asked with 0 and 1. So
  // list(0) picks ALPHA and GAMMA, and list(1) picks only the stamp between them.
  const struct {
    const char* text;
    int kind;
  } kStamps[] = {{"ALPHA", 1}, {"", 2}, {"GAMMA", 1}};
  for (int n = 0; n < 3; ++n) {
    Stamp(kStamps[n].text, 0, 1, 1);
    SetItemValue(Context(), kSetting_rdmWmKind, kStamps[n].kind);
    ASSERT_NE(SaveStamp(Context(), n), 0);
  }
  ASSERT_EQ(GetStampCount(Context()), 3);
  // This stamp is never saved, and its text and page range differ from the saved ones, so a value
  // left over from loading a stamp would show in the image comparison.
  Stamp("CURRENT", 1, 7, 9);
  const std::vector<BYTE> image(Context()->settingsImage, Context()->settingsImage + SettingsImageSize());
  const std::string text = list(0);
  // Each block ends with its own NUL, and the list adds one more after the last block.
  const std::string rest = Line("WMKPAGE", "ALL") + Line("WMKORDER", "PAPER") +
                           Line("WMKPOSITION", "TOPLEFT") + Line("WMKDENSITY", "40") + std::string(1, '\0');
  EXPECT_EQ(text,
            Line("WMKCHAR", "\"ALPHA\"") + rest + Line("WMKCHAR", "\"GAMMA\"") + rest + std::string(1, '\0'));
  // No image path is set in this test, so the block has no WMKIMAGE line. Of the two NULs, one
  // closes the block and one the list.
  EXPECT_EQ(list(1), Line("WMKPAGE", "ALL") + Line("WMKORDER", "PAPER") + Line("WMKPOSITION", "TOPLEFT") +
                         Line("WMKSCALE", "150") + std::string(2, '\0'));
  EXPECT_EQ(std::vector<BYTE>(Context()->settingsImage, Context()->settingsImage + SettingsImageSize()),
            image);
  // The first 28 characters run from the prefix to the closing quote of CURRENT: 19 up to the
  // value and 9 for the quoted text.
  EXPECT_EQ(Block(0).substr(0, 28), Line("WMKCHAR", "\"CURRENT\"").substr(0, 28));
}

}  // namespace
