// The custom paper sizes as the interface rewrites and seeds them: a resave keeps every slot
// and the settings, the driver-directory count is ten or none, and an installed size starts
// from an empty name, width and length.
#include "ui64/module_calls/free_size_list_files.h"

#include <gtest/gtest.h>

#include <string>

#include "list_files_fixture.h"

namespace free_size_list_files_test {

namespace {

class FreeSizeListFilesTest : public ListFilesTest {
 protected:
  std::u16string Section(int slot) {
    std::string text = std::to_string(slot);
    return u"FreeSize" + std::u16string(text.begin(), text.end()) + Language();
  }
  // Slot slot of the per-user INI holds a size of that width, saved through the settings.
  void MakeSlot(int slot, INT_PTR width) {
    SetText(kSetting_wdmFreeSizeName, u"Size");
    Set(kSetting_wdmFreeSizeWidth, width);
    Set(kSetting_wdmFreeSizeLength, width + 1000);
    ASSERT_NE(SaveFreeSize(context_, slot), 0) << slot;
  }
};

TEST_F(FreeSizeListFilesTest, TheDriverCountIsTenOrNone) {
  struct Case {
    const char16_t* stored;  // null: no key
    int count;
  } cases[] = {{u"10", 10}, {u"9", 0}, {u"11", 0}, {u"abc", 0}, {u"-10", 0}, {nullptr, 0}};
  for (const Case& c : cases) {
    ASSERT_TRUE(
        WritePrivateProfileStringW(Language().c_str(), u"FreeSizeCount", c.stored, DriverIni().c_str()));
    EXPECT_EQ(GetDriverIniFreeSizeCount(context_), c.count) << (c.stored ? "set" : "missing");
  }
  EXPECT_EQ(SetFreeSizeCount(context_, 10), 1);
  EXPECT_EQ(Read(IniPath(), Language(), u"FreeSizeCount"), u"10");
}

TEST_F(FreeSizeListFilesTest, AResaveKeepsEverySlotAndTheSettings) {
  for (int slot = 0; slot < kFreeSizeSlotCount; ++slot) MakeSlot(slot, 3000 + slot * 100);
  Set(kSetting_wdmFreeSizeWidth, 5555);
  SetText(kSetting_wdmFreeSizeName, u"current");
  loads_.clear();
  EXPECT_EQ(ResaveFreeSizes(context_), 1);
  EXPECT_EQ(loads_.size(), static_cast<size_t>(kFreeSizeSlotCount));
  EXPECT_EQ(Get(kSetting_wdmFreeSizeWidth), 5555);
  EXPECT_EQ(Text(kSetting_wdmFreeSizeName), u"current");
  for (int slot = 0; slot < kFreeSizeSlotCount; ++slot) {
    LoadFreeSize(context_, slot);
    EXPECT_EQ(Get(kSetting_wdmFreeSizeWidth), 3000 + slot * 100) << slot;
    EXPECT_EQ(Get(kSetting_wdmFreeSizeLength), 4000 + slot * 100) << slot;
  }
}

TEST_F(FreeSizeListFilesTest, AnInstalledSizeStartsEmptyAndComesFromItsSection) {
  // Slot 2 of the driver-directory INI holds only a width.
  MakeSlot(2, 7000);
  std::string perUser = test_machine::ReadDriveFile(IniPath());
  ASSERT_TRUE(test_machine::WriteDriveFile(DriverIni(), perUser));
  ASSERT_TRUE(
      WritePrivateProfileStringW(Section(2).c_str(), u"wdmFreeSizeName", nullptr, DriverIni().c_str()));
  ASSERT_TRUE(
      WritePrivateProfileStringW(Section(2).c_str(), u"wdmFreeSizeLength", nullptr, DriverIni().c_str()));
  struct Case {
    const char* name;
    bool bySection;
  } cases[] = {{"by slot", false}, {"by section", true}};
  for (const Case& c : cases) {
    SetText(kSetting_wdmFreeSizeName, u"before");
    Set(kSetting_wdmFreeSizeWidth, 1);
    Set(kSetting_wdmFreeSizeLength, 2);
    loads_.clear();
    if (c.bySection)
      LoadDriverIniFreeSizeSection(context_, Section(2).c_str());
    else
      LoadDriverIniFreeSize(context_, 2);
    ASSERT_EQ(loads_.size(), 1u) << c.name;
    EXPECT_EQ(loads_[0].path, DriverIni()) << c.name;
    EXPECT_EQ(loads_[0].mask, 0x80u) << c.name;
    EXPECT_EQ(loads_[0].section, Section(2)) << c.name;
    EXPECT_EQ(Text(kSetting_wdmFreeSizeName), u"") << c.name;
    EXPECT_EQ(Get(kSetting_wdmFreeSizeWidth), 7000) << c.name;
    EXPECT_EQ(Get(kSetting_wdmFreeSizeLength), 0) << c.name;
    EXPECT_EQ(Printer(), u"Sample") << c.name;
  }
  for (int slot : {-1, 10}) EXPECT_EQ(LoadDriverIniFreeSize(context_, slot), 0) << slot;
}

}  // namespace

}  // namespace free_size_list_files_test
