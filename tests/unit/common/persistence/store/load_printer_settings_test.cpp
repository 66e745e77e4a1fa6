// The carry-over at context creation: device results a standard user's acquisition kept in
// the device-result INI move into printer data once a context may write it, and the graphics
// DLL's form only tries the write.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../store_fixture.h"
#include "deliverable_forms.h"
#include "device/bidi_state.h"
#include "foundation/ini_access.h"
#include "foundation/library_variant.h"
#include "foundation/paths.h"
#include "persistence/device_store.h"
#include "persistence/settings_file.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "test_machine.h"

namespace load_printer_settings_test {

namespace {

// Plants per-user device results in the INI, runs LoadPrinterSettings over them, and reads back
// the rdmBidiFunc item, the INI keys and the printer data. KeepPerUser needs a live context,
// because the INI path and the section name both come from it, so the tests create a context
// first, plant the results, and then load again by hand. The outcome turns on the printer handle,
// the printer's own BidiFlag, the planted keys, the registered variant and the server-client item.
const LibraryVariant kGraphicsForm = {.keepsBidiResults = 1, .settingsForm = GraphicsForm()};

class CarryOverTest : public StoreTest {
 protected:
  // A registered variant outlives the test body, and a failed ASSERT leaves the body early, so it
  // is cleared here; otherwise the tests after the graphics one would run under its form.
  void TearDown() override {
    RegisterLibraryVariant(nullptr);
    StoreTest::TearDown();
  }
  static std::u16string ResultIni(PrinterContext* context) {
    WCHAR path[MAX_PATH] = {};
    PathInDataFolder(path, MAX_PATH, u"QV71N857.ini", context);
    return path;
  }
  // The results as a standard user's acquisition leaves them: the saved section, flags and
  // the tray roles.
  void KeepPerUser(PrinterContext* context) {
    std::u16string ini = ResultIni(context);
    // The folder must exist before the first write; cutting the path at its last backslash leaves
    // the folder without the file name.
    ASSERT_TRUE(test_machine::MakeDriveDirectory(ini.substr(0, ini.rfind(u'\\'))));
    // The results' section as the acquisition saves it: header and device items.
    ASSERT_EQ(SaveUserBidiSettings(context), 1);
    const WCHAR* section = PrinterNameWithServer(context);
    ASSERT_TRUE(IniPutString(section, u"BidiFlag", u"1", ini.c_str()));
    ASSERT_TRUE(IniPutString(section, u"BidiFunc", u"5", ini.c_str()));
    ASSERT_TRUE(IniPutString(section, u"BidiExFlag", u"1", ini.c_str()));
  }
  // An absent key answers the marker text instead of an empty string, so a deleted key can be told
  // from an empty one.
  static std::u16string Result(PrinterContext* context, const WCHAR* key) {
    WCHAR value[64] = {};
    IniGetString(PrinterNameWithServer(context), key, u"<missing>", value, 64, ResultIni(context).c_str());
    return value;
  }
};

TEST_F(CarryOverTest, ResultsMoveIntoPrinterDataWhereItMayBeWritten) {
  struct Case {
    const char* name;
    bool standardUser;
    bool printerFlag;  // printer data "BidiFlag" exists
    bool moved;
  } cases[] = {
      {"administrator", false, true, true},
      {"administrator, no printer flag yet", false, false, false},
      {"standard user", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.printerFlag)
      PutData(u"BidiFlag", std::string("\1\0\0\0", 4));
    else
      DropData(u"BidiFlag");
    PrinterContext* context = Fresh(c.standardUser ? OpenAsStandardUser() : nullptr);
    ASSERT_NE(context, nullptr);
    KeepPerUser(context);
    ASSERT_TRUE(IsUserBidiFlagSet(context)) << "the per-user device results are kept";
    // KeepPerUser stored 5 in the INI; with the item zeroed, a 5 afterwards must have been read by
    // the load. All three cases expect it, so loading does not depend on the move.
    SetItemValue(context, kSetting_rdmBidiFunc, 0);
    ASSERT_EQ(LoadPrinterSettings(context), 1);
    EXPECT_EQ(GetItemValue(context, kSetting_rdmBidiFunc), 5);
    EXPECT_EQ(Result(context, u"BidiFlag"), c.moved ? u"<missing>" : u"1");
    Destroy(context);
  }
}

// Results that do not load (here another machine's) are neither moved nor deleted.
TEST_F(CarryOverTest, ResultsThatDoNotLoadStay) {
  PutData(u"BidiFlag", std::string("\1\0\0\0", 4));
  PrinterContext* context = Fresh();
  ASSERT_NE(context, nullptr);
  KeepPerUser(context);
  const WCHAR* section = PrinterNameWithServer(context);
  std::u16string ini = ResultIni(context);
  ASSERT_TRUE(IniPutString(section, u"RstMachine", u"999", ini.c_str()));
  ASSERT_TRUE(IniPutString(section, u"rdmPrinterMemory", u"777", ini.c_str()));
  ASSERT_EQ(LoadPrinterSettings(context), 1);
  // The load still answers 1 for a section it does not take, so the status is what tells the two
  // outcomes apart.
  EXPECT_NE(GetSettingsFileStatus(context), kRstStatusLoaded);
  EXPECT_EQ(Result(context, u"BidiFlag"), u"1");
  EXPECT_EQ(Result(context, u"RstMachine"), u"999");
  EXPECT_EQ(Result(context, u"rdmPrinterMemory"), u"777");
}

TEST_F(CarryOverTest, TheGraphicsFormOnlyTriesTheWrite) {
  PutData(u"BidiFlag", std::string("\1\0\0\0", 4));
  PrinterContext* context = Fresh();
  ASSERT_NE(context, nullptr);
  KeepPerUser(context);
  ASSERT_TRUE(IsUserBidiFlagSet(context)) << "the per-user device results are kept";
  RegisterLibraryVariant(&kGraphicsForm);
  SetItemValue(context, kSetting_rdmBidiFunc, 0);
  winsub::spooler::ResetCallLog();
  ASSERT_EQ(LoadPrinterSettings(context), 1);
  EXPECT_EQ(GetItemValue(context, kSetting_rdmBidiFunc), 0);
  EXPECT_EQ(Result(context, u"BidiFlag"), u"1");
  // The one logged write is the attempt; it leaves the bytes as planted, and the item staying 0
  // shows that the results were not loaded.
  EXPECT_EQ(Logged("SetPrinterDataW"), std::vector<std::u16string>{u"BidiFlag"});
  EXPECT_EQ(Data(u"BidiFlag"), std::string("\1\0\0\0", 4));
}

TEST_F(CarryOverTest, ServerClientModeLoadsNothingPerUser) {
  PutData(u"BidiFlag", std::string("\1\0\0\0", 4));
  PrinterContext* context = Fresh();
  ASSERT_NE(context, nullptr);
  KeepPerUser(context);
  // Set after the results are planted, so they are there to be found and the mode alone keeps them
  // out: the item stays 0 rather than 5 and, unlike under the graphics form, not even a trial
  // write is logged.
  SetItemValue(context, kSetting_rdmServerClientMode, 1);
  SetItemValue(context, kSetting_rdmBidiFunc, 0);
  winsub::spooler::ResetCallLog();
  ASSERT_EQ(LoadPrinterSettings(context), 1);
  EXPECT_EQ(GetItemValue(context, kSetting_rdmBidiFunc), 0);
  EXPECT_EQ(Result(context, u"BidiFlag"), u"1");
  EXPECT_TRUE(Logged("SetPrinterDataW").empty());
}

}  // namespace

}  // namespace load_printer_settings_test
