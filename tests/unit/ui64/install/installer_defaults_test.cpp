// The device items of the driver directory's default settings file: written after a device
// commit without the log-code items, read back at installation with those items untouched.
#include "ui64/install/installer_defaults.h"

#include <gtest/gtest.h>

#include <string>

#include "context/printer_context.h"
#include "foundation/context_records.h"
#include "foundation/ini_access.h"
#include "foundation/paths.h"
#include "persistence/settings_file.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "test_machine.h"
#include "ui_context_fixture.h"

namespace {

// Follows the device items from the context's item store into the default settings file and back.
// SetUp creates that file with one key of its own, and NameDefaultFile makes the driver INI point
// to it. Key then reads the file while Text reads the store, so a test can see on which side a
// value changed. This marker tells a missing key from one with an empty value.
constexpr char16_t kDeviceItemMissing[] = u"<missing>";

class DeviceItemsTest : public UiContextTest {
 protected:
  void SetUp() override {
    // A fatal failure in the base SetUp returns only from that function; without this check the
    // lines below would go on with a context that may not exist.
    ASSERT_NO_FATAL_FAILURE(UiContextTest::SetUp());
    driverIni_ = DriverIniPath(context_);
    language_ = GetLanguageSectionCached(context_);
    WCHAR file[MAX_PATH] = {};
    PathInDriverDirByHandle(file, MAX_PATH, u"KOLTDEF.rsb", printer_);
    defaults_ = file;
    // The file exists in every test, but it counts as the default file only once the driver INI
    // names it.
    ASSERT_TRUE(test_machine::WriteDriveFile(defaults_, "[us]\r\nNumDeficonfiles=0\r\n"));
  }
  void NameDefaultFile() {
    // This replaces the whole driver INI, so any other section or key in it is gone.
    ASSERT_TRUE(test_machine::WriteDriveFile(driverIni_,
                                             "[" + Narrow(language_) + "]\r\nDefaultRst=KOLTDEF.rsb\r\n"));
  }
  static std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }
  std::u16string Key(WORD id) {
    WCHAR text[600] = {};
    IniGetString(language_.c_str(), GetItemName(context_, id), kDeviceItemMissing, text, 600,
                 defaults_.c_str());
    return text;
  }
  std::u16string Text(WORD id) {
    WCHAR text[600] = {};
    GetItemTextById(context_, id, text, 600);
    return text;
  }

  std::u16string driverIni_;
  std::u16string language_;
  std::u16string defaults_;
};

TEST_F(DeviceItemsTest, TheDefaultFileTakesTheDeviceItemsWithoutTheLogCodeItems) {
  NameDefaultFile();
  // A real code is set first, so a leak would put a recognisable value in the file.
  SetItemText(context_, FindItemById(context_, kSetting_rdmLogCode), u"4321");
  ASSERT_EQ(WriteDeviceItemsToDefaultRst(context_), 1);
  for (WORD id : {kSetting_rdmServerLogCode, kSetting_rdmLogCodeUse, kSetting_rdmLogCode})
    EXPECT_EQ(Key(id), kDeviceItemMissing) << id;
  // The first and last device item of each range that the model names, and the header.
  int written = 0;
  // The range begins right after the log code. Ids without an item in this model are passed over,
  // and one stored item from either range is enough.
  for (DWORD id = kSetting_rdmLogCode + 1; id <= kSetting_rdmLockDstResolutionBoth; ++id)
    if (FindItemById(context_, static_cast<WORD>(id)) && Key(static_cast<WORD>(id)) != kDeviceItemMissing)
      ++written;
  for (DWORD id = kSetting_wdmPrintPostTray1Name; id <= kSetting_wdmMedia16NameCharSet; ++id)
    if (FindItemById(context_, static_cast<WORD>(id)) && Key(static_cast<WORD>(id)) != kDeviceItemMissing)
      ++written;
  EXPECT_GT(written, 0);
  WCHAR version[32] = {};
  IniGetString(language_.c_str(), u"RstVersion", kDeviceItemMissing, version, 32, defaults_.c_str());
  EXPECT_NE(std::u16string(version), kDeviceItemMissing);
  // The section's own keys stay beside the items.
  WCHAR count[32] = {};
  IniGetString(language_.c_str(), u"NumDeficonfiles", kDeviceItemMissing, count, 32, defaults_.c_str());
  EXPECT_EQ(std::u16string(count), u"0");
}

TEST_F(DeviceItemsTest, WithoutADefaultFileNothingIsWritten) {
  ASSERT_TRUE(
      test_machine::WriteDriveFile(driverIni_, "[" + Narrow(language_) + "]\r\nNumInstallfiles=0\r\n"));
  std::string before = test_machine::ReadDriveFile(defaults_);
  // Having no default file is not a failure: the answer is 1 and the file keeps its exact content.
  EXPECT_EQ(WriteDeviceItemsToDefaultRst(context_), 1);
  EXPECT_EQ(test_machine::ReadDriveFile(defaults_), before);
}

TEST_F(DeviceItemsTest, ReadingTheItemsBackLeavesTheLogCodeItemsAlone) {
  NameDefaultFile();
  ASSERT_EQ(WriteDeviceItemsToDefaultRst(context_), 1);
  // The file holds a code of its own; the reader must not take it.
  ASSERT_TRUE(IniPutString(language_.c_str(), GetItemName(context_, kSetting_rdmLogCode), u"9999",
                           defaults_.c_str()));
  // Set after the file was written, so the store (1111) and the file (9999) disagree and the final
  // check shows which one won.
  SetItemText(context_, FindItemById(context_, kSetting_rdmLogCode), u"1111");
  ReadDeviceItemsFromFile(defaults_.c_str(), kItemRangeSkipLogCode, context_);
  EXPECT_EQ(Text(kSetting_rdmLogCode), u"1111");
}

}  // namespace
