// The display text of a setting's current value, by the kind of its description node, on the
// sample printer with a resource module of the test's own strings.
#include "ui64/texts/value_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "context/printer_context.h"
#include "settings/item_store.h"
#include "settings/length_units.h"
#include "tables/model_tables.h"
#include "tables/setting_ids.h"
#include "test_machine.h"
#include "ui64/session/page_lookups.h"
#include "ui_context_fixture.h"
#include "winsub/modules.h"
#include "winsub/resource_builder.h"

namespace {

constexpr uint64_t kShownWithDecimals = 0x80000000;
constexpr uint64_t kShownSigned = 0x40000000;
constexpr UINT kCopiesUnit = 1;  // the unit word of the sample's copies range

class SettingValueTextTest : public UiContextTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(UiContextTest::SetUp());
    UseStrings({{370, u"On"},
                {371, u"Off"},
                {96, u"No stamp"},
                {40049, u"Text stamp"},
                {40050, u"Image stamp"},
                {60405, u"Fast"},
                {kCopiesUnit, u" mm"},
                {2131, u"Replaced before it is shown"}});
  }
  void UseStrings(const std::vector<std::pair<UINT, std::u16string>>& strings) {
    winsub::host::ResourceModuleBuilder builder;
    for (const auto& [id, text] : strings) ASSERT_TRUE(winsub::host::AddString(builder, id, text));
    const std::u16string path = u"C:\\texts\\TEXTRES.DLL";
    ASSERT_TRUE(test_machine::WriteDriveFile(path, winsub::host::BuildResourceModule(builder)));
    if (context_->resourceModule) FreeLibrary(context_->resourceModule);
    context_->resourceModule = LoadLibraryW(path.c_str());
    ASSERT_NE(context_->resourceModule, nullptr);
  }
  static WORD Key(const char* rpdName) { return FindRpdName(rpdName)->key; }
  std::u16string Text(WORD key, DWORD capacity = kValueTextChars) {
    std::vector<WCHAR> buffer(capacity + 1, u'#');
    EXPECT_EQ(FormatSettingValueText(context_, key, buffer.data(), capacity), buffer.data());
    EXPECT_EQ(buffer[capacity], u'#');  // nothing past the capacity
    return buffer.data();
  }
  void ShowCopiesAs(uint64_t flags) { FindItemById(context_, kSetting_dmCopies)->changeClassMask = flags; }
};

TEST_F(SettingValueTextTest, AListValueIsItsRemappedStringOrSaysItHasNone) {
  struct Case {
    INT_PTR value;
    const char16_t* text;
  };
  const Case cases[] = {
      {2565, u"Fast"},                         // remapped to 60405
      {2131, u"Replaced before it is shown"},  // remapped, the replacement has no string: its own
      {7777, u"7777 is not string-ID"},        // no row, no string
  };
  for (const Case& c : cases) {
    SetItemValue(context_, kSetting_dmPaperSize, c.value);
    EXPECT_EQ(Text(Key("RPD_IDC_PRESET_CHOICE_PAPERSIZE")), c.text) << c.value;
  }
}

TEST_F(SettingValueTextTest, ASwitchShowsTheOnOrOffString) {
  for (INT_PTR value : {1, 0}) {
    SetItemValue(context_, kSetting_rdmFuncSelectDuplex, value);
    EXPECT_EQ(Text(Key("RPD_IDC_EDIT_CHOICE_DUPLEX")), value ? u"On" : u"Off");
  }
}

TEST_F(SettingValueTextTest, ANumberInDisplayUnitsWithItsDecimalsSignAndUnit) {
  struct Case {
    uint64_t flags;
    INT_PTR unit;  // rdmDspUnit: 0 millimetres (tenths), 1 inches (hundredths)
    int language;  // rdmLanguageID; 2 writes decimals with a comma
    LONG display;  // the value in display units
    const char16_t* text;
  };
  const Case cases[] = {
      {kShownWithDecimals | kShownSigned, 0, 1, -15, u"-1.5 mm"},
      {kShownWithDecimals | kShownSigned, 0, 1, -5, u"-0.5 mm"},
      {kShownWithDecimals, 1, 1, 125, u"1.25 mm"},
      {kShownWithDecimals | kShownSigned, 0, 2, -15, u"-1,5 mm"},
      {kShownWithDecimals, 1, 2, 125, u"1,25 mm"},
  };
  for (const Case& c : cases) {
    ShowCopiesAs(c.flags);
    SetItemValue(context_, kSetting_rdmDspUnit, c.unit);
    SetItemValue(context_, kSetting_rdmLanguageID, c.language);
    SetItemFromDisplayUnits(context_, kSetting_dmCopies, c.display);
    EXPECT_EQ(Text(Key("RPD_IDC_PRESET_EDIT_COPIES")), c.text) << c.display;
  }
  // A number that is no length reads as it is stored, whatever the display unit: a scale of 100 %
  // once read 22, as if it were a distance.
  ShowCopiesAs(0);
  SetItemValue(context_, kSetting_rdmDspUnit, 1);
  SetItemValue(context_, kSetting_dmCopies, 125);
  EXPECT_EQ(Text(Key("RPD_IDC_PRESET_EDIT_COPIES")), u"125 mm");
}

TEST_F(SettingValueTextTest, AUnitThatDoesNotFitIsCutAtTheCapacity) {
  ShowCopiesAs(kShownWithDecimals);
  SetItemValue(context_, kSetting_rdmDspUnit, 1);
  SetItemFromDisplayUnits(context_, kSetting_dmCopies, 125);
  EXPECT_EQ(Text(Key("RPD_IDC_PRESET_EDIT_COPIES"), 6), u"1.25 ");
  EXPECT_EQ(FormatSettingValueText(context_, Key("RPD_IDC_PRESET_EDIT_COPIES"), nullptr, 8), nullptr);
}

TEST_F(SettingValueTextTest, ATextSettingShowsItsText) {
  SetItemText(context_, FindItemById(context_, kSetting_rdmUserID), u"OPS7");
  EXPECT_EQ(Text(Key("RPD_IDC_PRINTTYPE_EDIT_USERID")), u"OPS7");
}

TEST_F(SettingValueTextTest, TheStampKindAndTheStampNameOfThatKind) {
  SetItemText(context_, FindItemById(context_, kSetting_wdmWmCharName), u"DRAFT");
  struct Case {
    INT_PTR kind;
    const char16_t* kindText;
    const char16_t* nameText;
  };
  const Case cases[] = {
      {1, u"Text stamp", u"DRAFT"},
      {2, u"Image stamp", u""},
      {0, u"No stamp", u"No stamp"},
  };
  for (const Case& c : cases) {
    SetItemValue(context_, kSetting_rdmWmKind, c.kind);
    EXPECT_EQ(Text(Key("RPD_StampKind")), c.kindText) << c.kind;
    EXPECT_EQ(Text(Key("RPD_WmID")), c.nameText) << c.kind;
  }
}

TEST_F(SettingValueTextTest, ASettingWithoutANodeShowsItsNumberOrItsText) {
  SetItemValue(context_, kSetting_rdmShiftMarginX, 42);
  EXPECT_EQ(Text(static_cast<WORD>(FindItemById(context_, kSetting_rdmShiftMarginX)->key)), u"42");
  // A text setting whose node sits under another name shows its text, not its field's address.
  SetItemText(context_, FindItemById(context_, kSetting_rdmHFFontName), u"Gothic");
  EXPECT_EQ(Text(Key("RPD_HFFontName")), u"Gothic");
}

}  // namespace
