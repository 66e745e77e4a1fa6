// The default section of the per-user INI and the reset of the stored default image: the
// section's name (refused when too long, never cut), its presence, the printer name put back
// on every path, and a reset that leaves the current image as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "../sample_context.h"
#include "faults.h"
#include "foundation/context_records.h"
#include "foundation/model_record.h"
#include "foundation/paths.h"
#include "foundation/wide_text.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/devmode/devmode_versions.h"
#include "settings/item_store.h"
#include "settings/rules/rule_eval.h"
#include "tables/model_tables.h"
#include "tables/setting_ids.h"
#include "test_machine.h"
#include "winsub/profile.h"
#include "winsub/unaligned.h"

namespace default_section_test {

namespace {

// A list setting in the private range and a number among the device items.
const char kSettings[] =
    "*UIResDLLName: \"QV48L8RS.DLL\"\n"
    "*OpenUI *RPD_IDC_PRESET_CHOICE_MEDIATYPE: PickOne\n"
    "*DefaultRPD_IDC_PRESET_CHOICE_MEDIATYPE: IDS_MEDIATYPE_THICK\n"
    "*RPD_IDC_PRESET_CHOICE_MEDIATYPE IDS_MEDIATYPE_NORMAL: \"N\"\n"
    "*RPD_IDC_PRESET_CHOICE_MEDIATYPE IDS_MEDIATYPE_THICK: \"K\"\n"
    "*CloseUI: *RPD_IDC_PRESET_CHOICE_MEDIATYPE\n"
    "*OpenUI *RPD_OptionRAMType: Numeric\n*NumericValue: 0 \"0 2 1 3\"\n"
    "*CloseUI: *RPD_OptionRAMType\n";

class DefaultSectionTest : public SettingsTest {
 protected:
  std::u16string PrinterName() const { return context_->workArea->printerName; }
  void SetPrinterName(const std::u16string& name) {
    ASSERT_TRUE(WideCopy(context_->workArea->printerName, kPrinterNameChars, name.c_str()));
  }
  // Writes key rdmMachineID into the section of the per-user INI.
  void WriteSection(const std::u16string& section, const std::u16string& value = u"114") {
    std::u16string path = UserIniPath(context_);
    ASSERT_TRUE(test_machine::MakeDriveDirectory(path.substr(0, path.rfind(u'\\'))));
    ASSERT_TRUE(
        WritePrivateProfileStringW(section.c_str(), u"rdmMachineID", value.c_str(), UserIniPath(context_)));
  }
  std::vector<BYTE> Image(const BYTE* image) const {
    return std::vector<BYTE>(image, image + kSettingsImageBytes);
  }
  BYTE* Defaults() const { return context_->workArea->defaultImage; }
  // The default image as one of this model, its settings taken from the current image.
  void HoldDefaults() {
    std::memcpy(Defaults(), context_->settingsImage, kSettingsImageBytes);
    StampPrivateDevmode(Defaults(), context_);
    Defaults()[kMachineIdAt] = static_cast<BYTE>(context_->modelRecord[kModelSlotMachineId].value);
    Defaults()[kDriverTypeAt] = static_cast<BYTE>(context_->modelRecord[kModelSlotDriverType].value);
  }
  INT_PTR DefaultValue(WORD id) { return DecodeItemValue(Defaults(), FindItemById(context_, id)); }
  void SetDefaultValue(WORD id, BYTE value) {
    BYTE* field = ItemFieldAddress(Defaults(), FindItemById(context_, id));
    ASSERT_NE(field, nullptr);
    *field = value;
  }
};

TEST_F(DefaultSectionTest, TheSectionCountsWhenItsMachineKeyIsSet) {
  ASSERT_TRUE(Open(kSettings));
  std::u16string printer = PrinterNameWithServer(context_);
  EXPECT_EQ(LoadDefaultSection(context_), 0);
  WriteSection(printer + u".DefaultSection", u"");
  EXPECT_EQ(LoadDefaultSection(context_), 0) << "an empty key";
  WriteSection(printer + u".DefaultSection");
  EXPECT_EQ(LoadDefaultSection(context_), 1);
  EXPECT_EQ(PrinterName(), printer);
  EXPECT_EQ(LoadDefaultSection(nullptr), 0);
}

// 260 characters fit the section name; a longer one is refused, never cut to the name of
// another printer's section.
TEST_F(DefaultSectionTest, ALongPrinterNameIsRefusedNotCut) {
  ASSERT_TRUE(Open(kSettings));
  const std::u16string suffix = u".DefaultSection";
  std::u16string fits(260 - suffix.size(), u'p');
  SetPrinterName(fits);
  WriteSection(fits + suffix);
  EXPECT_EQ(LoadDefaultSection(context_), 1);
  EXPECT_EQ(PrinterName(), fits);

  std::u16string longer = fits + u'q';
  SetPrinterName(longer);
  // The sections a cut name could have hit.
  WriteSection((longer + suffix).substr(0, 260));
  WriteSection(fits + suffix);
  EXPECT_EQ(LoadDefaultSection(context_), 0);
  EXPECT_EQ(SaveDefaultSection(context_), 0);
  EXPECT_EQ(PrinterName(), longer);
}

TEST_F(DefaultSectionTest, ThePrinterNameComesBackAfterEveryFailedAllocation) {
  ASSERT_TRUE(Open(kSettings));
  std::u16string printer = PrinterNameWithServer(context_);
  WriteSection(printer + u".DefaultSection");
  FailEachAllocation([&] { return LoadDefaultSection(context_) == 1; },
                     [&] { EXPECT_EQ(PrinterName(), printer); });
  FaultLoopOptions every;
  every.throughEveryAllocation = true;
  FailEachAllocation(
      [&] {
        SaveDefaultSection(context_);
        return true;
      },
      [&] { EXPECT_EQ(PrinterName(), printer); }, every);
}

TEST_F(DefaultSectionTest, ResetRevalidatesTheHeldDefaultsAndKeepsTheCurrentImage) {
  ASSERT_TRUE(Open(kSettings));
  HoldDefaults();
  // Stored values that no node offers: the media code 77 and a memory type out of range.
  SetDefaultValue(kSetting_rdmMediaType, 77);
  SetDefaultValue(kSetting_rdmMemoryType, 9);
  winsub::StoreU16(Defaults() + kImageBlockOffsetAt[2], 0x5555);
  SetItemValue(context_, kSetting_rdmMemoryType, 3);
  std::vector<BYTE> current = Image(context_->settingsImage);
  std::u16string printer = PrinterNameWithServer(context_);

  EXPECT_EQ(ResetToDefaults(context_), 1);
  EXPECT_EQ(Image(context_->settingsImage), current);
  EXPECT_EQ(PrinterName(), printer);
  // The fresh context holds the description's default, to which the repair goes back.
  EXPECT_EQ(DefaultValue(kSetting_rdmMediaType), GetItemValue(context_, kSetting_rdmMediaType));
  EXPECT_NE(DefaultValue(kSetting_rdmMediaType), 77);
  EXPECT_EQ(DefaultValue(kSetting_rdmMemoryType), 2);
  EXPECT_EQ(winsub::LoadU16(Defaults() + kImageBlockOffsetAt[2]), 6500);
}

TEST_F(DefaultSectionTest, ResetWithADefaultSectionTakesTheCurrentSettings) {
  ASSERT_TRUE(Open(kSettings));
  HoldDefaults();
  SetDefaultValue(kSetting_rdmMemoryType, 9);
  SetItemValue(context_, kSetting_rdmMemoryType, 3);
  WriteSection(std::u16string(PrinterNameWithServer(context_)) + u".DefaultSection");
  std::vector<BYTE> current = Image(context_->settingsImage);
  EXPECT_EQ(ResetToDefaults(context_), 1);
  EXPECT_EQ(Image(context_->settingsImage), current);
  // Nothing is revalidated: the section's walk loaded the settings on top of the current ones.
  EXPECT_EQ(DefaultValue(kSetting_rdmMemoryType), 3);
}

TEST_F(DefaultSectionTest, ResetBuildsDefaultsWhenNoneAreHeld) {
  ASSERT_TRUE(Open(kSettings));
  std::vector<BYTE> current = Image(context_->settingsImage);
  ASSERT_EQ(Image(Defaults()), std::vector<BYTE>(kSettingsImageBytes, 0));
  EXPECT_EQ(ResetToDefaults(context_), 1);
  EXPECT_EQ(Image(context_->settingsImage), current);
  EXPECT_EQ(std::memcmp(Defaults() + kPrivateSignatureAt, "KOLT", 4), 0);
  EXPECT_EQ(winsub::LoadU16(Defaults() + kImageBlockOffsetAt[1]), 1236);
  EXPECT_EQ(DefaultValue(kSetting_rdmMemoryType), 2);
}

TEST_F(DefaultSectionTest, AFailedAllocationChangesNothing) {
  ASSERT_TRUE(Open(kSettings));
  std::vector<BYTE> current = Image(context_->settingsImage);
  std::u16string printer = PrinterNameWithServer(context_);
  std::vector<BYTE> empty(kSettingsImageBytes, 0);
  FaultLoopOptions every;
  every.throughEveryAllocation = true;
  FailEachAllocation(
      [&] {
        std::memset(Defaults(), 0, kSettingsImageBytes);
        int answer = ResetToDefaults(context_);
        EXPECT_EQ(Image(context_->settingsImage), current);
        EXPECT_EQ(PrinterName(), printer);
        if (answer == 0) EXPECT_EQ(Image(Defaults()), empty);
        if (answer == 1) EXPECT_EQ(std::memcmp(Defaults() + kPrivateSignatureAt, "KOLT", 4), 0);
        return answer == 1;
      },
      {}, every);
}

}  // namespace

namespace {

class SampleDefaultsTest : public SampleSettingsTest {};

TEST_F(SampleDefaultsTest, OnTheSampleModelResetBuildsAndStoresDefaultsBesideTheCurrentImage) {
  ASSERT_TRUE(OpenSample());
  SetItemValue(context_, kSetting_rdmMediaType, GetItemValue(context_, kSetting_rdmMediaType) + 1);
  std::vector<BYTE> current(context_->settingsImage, context_->settingsImage + kSettingsImageBytes);
  EXPECT_EQ(ResetToDefaults(context_), 1);
  EXPECT_TRUE(std::equal(current.begin(), current.end(), context_->settingsImage));
  const BYTE* defaults = context_->workArea->defaultImage;
  EXPECT_EQ(std::memcmp(defaults + kPrivateSignatureAt, "KOLT", 4), 0);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(winsub::LoadU16(defaults + kImageBlockOffsetAt[i]), kSettingsBlockStart[i]);
  // A second reset gives the same defaults.
  std::vector<BYTE> first(defaults, defaults + kSettingsImageBytes);
  EXPECT_EQ(ResetToDefaults(context_), 1);
  EXPECT_TRUE(std::equal(first.begin(), first.end(), defaults));
}

}  // namespace

namespace {

// A list in the private range and a list among the device items, each with an option whose
// disable rule reads a computed condition of its own: the conditions read show the order in
// which the ranges are revalidated.
const char kOrderedSettings[] =
    "*UIResDLLName: \"QV48L8RS.DLL\"\n"
    "*OpenUI *RPD_IDC_PRESET_CHOICE_MEDIATYPE: PickOne\n"
    "*DefaultRPD_IDC_PRESET_CHOICE_MEDIATYPE: IDS_MEDIATYPE_THICK\n"
    "*RPD_IDC_PRESET_CHOICE_MEDIATYPE IDS_MEDIATYPE_THICK: \"K\"\n"
    "*CloseUI: *RPD_IDC_PRESET_CHOICE_MEDIATYPE\n"
    "*OpenUI *RPD_IDC_OPTION_CHOICE_TOTALRAM: PickOne\n"
    "*DefaultRPD_IDC_OPTION_CHOICE_TOTALRAM: IDS_OPTION_RAM96\n"
    "*RPD_IDC_OPTION_CHOICE_TOTALRAM IDS_OPTION_RAM96: \"96\"\n"
    "*CloseUI: *RPD_IDC_OPTION_CHOICE_TOTALRAM\n"
    "*Judge 1=First: (RPD_ResolutionOverCheck == 1)\n"
    "*Judge 2=Second: (RPD_PrintPaperOrient == 1)\n"
    "*Item 1=MediaRules: { { IDS_MEDIATYPE_THICK First NULL NULL } }\n"
    "*Item 2=RamRules: { { IDS_OPTION_RAM96 Second NULL NULL } }\n"
    "*Exclusive: { RPD_IDC_PRESET_CHOICE_MEDIATYPE NULL NULL MediaRules NULL NULL NULL NULL }\n"
    "*Exclusive: { RPD_IDC_OPTION_CHOICE_TOTALRAM NULL NULL RamRules NULL NULL NULL NULL }\n";

std::vector<WORD> gConditionsRead;
LONG RecordCondition(PrinterContext*, WORD settingId) {
  gConditionsRead.push_back(settingId);
  return 0;
}

TEST_F(DefaultSectionTest, ResetRevalidatesThePrivateRangeBeforeTheDeviceItems) {
  ASSERT_TRUE(Open(kOrderedSettings));
  HoldDefaults();
  gConditionsRead.clear();
  OverrideRuleConditions(RecordCondition);
  EXPECT_EQ(ResetToDefaults(context_), 1);
  OverrideRuleConditions(nullptr);
  ASSERT_FALSE(gConditionsRead.empty());
  const RpdNameRow* first = FindRpdName("RPD_ResolutionOverCheck");
  const RpdNameRow* second = FindRpdName("RPD_PrintPaperOrient");
  auto firstSecond = std::find(gConditionsRead.begin(), gConditionsRead.end(), second->settingId);
  ASSERT_NE(firstSecond, gConditionsRead.end());
  EXPECT_EQ(std::find(firstSecond, gConditionsRead.end(), first->settingId), gConditionsRead.end());
  EXPECT_NE(std::find(gConditionsRead.begin(), firstSecond, first->settingId), firstSecond);
}

}  // namespace

}  // namespace default_section_test
