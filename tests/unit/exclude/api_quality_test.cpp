// What KOLTDrvEnable leaves in the per-user INI, and the quality data restored through the
// exports, read with a context of the same printer made in this process.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "api_library.h"
#include "context/printer_context.h"
#include "context_machine.h"
#include "drv/api_support.h"
#include "foundation/context_records.h"
#include "foundation/ini_access.h"
#include "foundation/languages.h"
#include "foundation/paths.h"
#include "foundation/wide_text.h"
#include "persistence/device_store.h"
#include "persistence/lists/user_lists.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/item_store.h"
#include "tables/model_tables.h"
#include "tables/setting_ids.h"
#include "test_machine.h"

namespace api_quality_test {

namespace {

constexpr int kDevmodeSize = KOLTDRV_DEVMODE_BYTES;
using Devmode = std::vector<BYTE>;

// The DLL under test and this process each have a context of the same printer. What the DLL writes
// to the per-user INI is read back through ini_ and section_, and the setting tables of context_
// serve to find fields in the DEVMODEs that the exports return.
class ApiQualityTest : public ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    ASSERT_TRUE(library_.Install(SampleApiPrinter(KOLTEXC_PATH)));
    ASSERT_TRUE(library_.Load());
    printer_ = test_machine::OpenPrinterHandle(u"ApiPrinter");
    ASSERT_NE(printer_, nullptr);
    context_ = Acquire(printer_, 0, kModeDrvApi);
    ASSERT_NE(context_, nullptr);
    ini_ = UserIniPath(context_);
    section_ = GetUserIniSection(context_);
    // Cuts the path at its last backslash, so that the INI's directory exists before a test writes
    // to the file.
    test_machine::MakeDriveDirectory(ini_.substr(0, ini_.rfind(u'\\')));
  }
  void TearDown() override {
    // The context goes before the printer handle it was made with. Both are checked because SetUp
    // may have stopped before setting them.
    if (context_) DestroyPrinterContext(context_, kDestroyNowReason);
    if (printer_) ClosePrinter(printer_);
    library_.Unload();
    ContextTest::TearDown();
  }
  std::u16string Ini(const std::u16string& section, const std::u16string& key) {
    WCHAR text[300] = {};
    // The default text tells a missing key from one that is present but empty.
    IniGetString(section.c_str(), key.c_str(), u"<missing>", text, 300, ini_.c_str());
    return text;
  }
  uint32_t Enable() {
    uint32_t handle = api().enable(library_.printerName().c_str());
    // Raises the level to 20 so that the later calls are not held back by the level chosen at
    // enable. A zero handle is passed on for the caller to assert.
    DrvInitRecord record = {0, 20};
    if (handle) api().init(handle, &record);
    return handle;
  }
  Devmode Current(uint32_t handle) {
    Devmode devmode(kDevmodeSize, 0);
    // EXPECT is used because ASSERT cannot stand in a function that returns a value.
    EXPECT_EQ(api().getDevmode(handle, KOLTDRV_DEVMODE_REFRESH, devmode.data()), kDevmodeSize);
    return devmode;
  }
  INT_PTR ValueIn(const Devmode& devmode, WORD id) {
    // The decoder works with offsets into a full settings image, so the DEVMODE is laid over the
    // start of a zeroed one.
    std::vector<BYTE> image(kSettingsImageBytes, 0);
    std::memcpy(image.data(), devmode.data(), devmode.size());
    return DecodeItemValue(image.data(), FindItemById(context_, id));
  }
  void SetValueIn(Devmode* devmode, WORD id, BYTE value) {
    std::vector<BYTE> image(kSettingsImageBytes, 0);
    std::memcpy(image.data(), devmode->data(), devmode->size());
    // The field is located in a scratch image, and its distance from the start is then used as the
    // index into the caller's DEVMODE. Only one byte is written, so the value must fit in 0 to 255
    // and any higher bytes of the field stay as they were.
    BYTE* field = ItemFieldAddress(image.data(), FindItemById(context_, id));
    ASSERT_NE(field, nullptr);
    (*devmode)[static_cast<size_t>(field - image.data())] = value;
  }
  // A bit setting (types 16 to 47: bit (type - 16) % 8 of byte (type - 16) / 8 of the field).
  void SetBitIn(Devmode* devmode, WORD id) {
    std::vector<BYTE> image(kSettingsImageBytes, 0);
    std::memcpy(image.data(), devmode->data(), devmode->size());
    OptionItem* item = FindItemById(context_, id);
    BYTE* field = ItemFieldAddress(image.data(), item);
    ASSERT_NE(field, nullptr);
    DWORD type = DescriptorType(item->descriptor);
    // Below 16 the subtraction would wrap. Type 27, for example, gives 27 - 16 = 11, which is bit
    // 3 (0x08) of the field's second byte; the OR leaves the neighbouring bits alone.
    ASSERT_GE(type, 16u);
    (*devmode)[static_cast<size_t>(field - image.data()) + (type - 16) / 8] |=
        static_cast<BYTE>(1u << ((type - 16) % 8));
  }
  const ApiExports& api() { return library_.api(); }

  ApiLibrary library_;
  HANDLE printer_ = nullptr;
  PrinterContext* context_ = nullptr;
  std::u16string ini_, section_;
};

TEST_F(ApiQualityTest, EnableLeavesTheApiQualitySlotAndScratchStamp) {
  // Slot 0 has to be in place before the enable, because slot 128 is derived from its path.
  ASSERT_TRUE(IniPutString(section_.c_str(), u"QualityList0", u"C:\\Data\\RQOO28U0.rsq", ini_.c_str()));
  uint32_t handle = Enable();
  ASSERT_NE(handle, 0u);
  // The character before the last dot becomes "y"; the name is the driver's string 922.
  EXPECT_EQ(Ini(section_, u"QualityList128"), u"C:\\Data\\RQOO28Uy.rsq");
  EXPECT_NE(Ini(section_, u"QualityList128Name"), u"<missing>");
  WCHAR stamp[64] = {};
  ASSERT_NE(StampKeyName(stamp, 64, 256, context_), nullptr);
  const WCHAR* kindName = GetItemName(context_, kSetting_rdmWmKind);
  ASSERT_NE(kindName, nullptr);
  EXPECT_NE(Ini(stamp, kindName), u"<missing>");
  EXPECT_EQ(api().disable(handle), 1);
}

// Restore puts back the quality-class settings (brightness) and leaves the others (the even
// margin) as they are now.
TEST_F(ApiQualityTest, RestoreTouchesOnlyTheQualityData) {
  uint32_t handle = Enable();
  ASSERT_NE(handle, 0u);
  Devmode saved = Current(handle);
  ASSERT_EQ(api().saveQualityData(handle), 1);
  Devmode changed = saved;
  SetBitIn(&changed, kSetting_rdmFuncSelectMargin);
  SetValueIn(&changed, kSetting_rdmBrightness, 5);
  SetValueIn(&changed, kSetting_rdmMarginEven, 40);
  // The merge changes the settings held behind the handle, and the fresh read below asserts that
  // both values arrived. Without that, the check of the untouched margin would prove nothing.
  ASSERT_EQ(api().getDevmodeEx(handle, KOLTDRV_DEVMODE_MERGE, nullptr, changed.data()), kDevmodeSize);
  Devmode merged = Current(handle);
  ASSERT_EQ(ValueIn(merged, kSetting_rdmBrightness), 5);
  ASSERT_EQ(ValueIn(merged, kSetting_rdmMarginEven), 40);
  EXPECT_EQ(api().restoreQualityData(handle), 1);
  Devmode restored = Current(handle);
  EXPECT_EQ(ValueIn(restored, kSetting_rdmBrightness), ValueIn(saved, kSetting_rdmBrightness));
  EXPECT_EQ(ValueIn(restored, kSetting_rdmMarginEven), 40);
  EXPECT_EQ(api().disable(handle), 1);
}

}  // namespace

namespace {

// Narrows each unit by itself, which is right only for ASCII text such as a language code.
std::string Ansi(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// Flag 0x40 from level 11: the installer's default quality files that resolve and are not listed
// yet (by file name, case ignored) are appended; the list keeps its order.
TEST_F(ApiQualityTest, QualityListGainsTheMissingDefaultFiles) {
  // The section names in the quality files are language codes, so the files are written for the
  // language that this context uses.
  std::string language = Ansi(CopyLanguageCode(context_));
  ASSERT_FALSE(language.empty());
  WriteFileBytes(u"C:\\Inst\\RQA0.rsq", "[" + language + "]\r\nsetname=Fine\r\n");
  WriteFileBytes(u"C:\\Inst\\RQB0.rsq", "[" + language + "]\r\nsetname=Draft\r\n");
  // The list names three files. The first is new, the second has the same file name as the entry
  // already listed, and the third does not exist, so only RQA0.rsq may be added.
  WriteFileBytes(u"C:\\Inst\\defaults.rsb",
                 "[" + language +
                     "]\r\nNumDefqualityfiles=3\r\nDefqualityfiles1=C:\\Inst\\RQA0.rsq\r\n"
                     "Defqualityfiles2=C:\\Inst\\RQB0.rsq\r\n"
                     "Defqualityfiles3=C:\\Inst\\missing.rsq\r\n");
  const char16_t* section = section_.c_str();
  ASSERT_TRUE(IniPutString(section, u"DefaultRst", u"C:\\Inst\\defaults.rsb", ini_.c_str()));
  ASSERT_TRUE(IniPutString(section, u"QualityCount", u"1", ini_.c_str()));
  // Differs from the default RQB0.rsq in both directory and case, and must still count as the same
  // file.
  ASSERT_TRUE(IniPutString(section, u"QualityList0", u"C:\\Data\\rqb0.RSQ", ini_.c_str()));
  uint32_t handle = Enable();
  ASSERT_NE(handle, 0u);
  // 10 and 11 are the two sides of the limit. The pass at 20 repeats the request on a list that is
  // already complete, and the count must stay at 2.
  for (int level : {10, 11, 20}) {
    SCOPED_TRACE(level);
    DrvInitRecord record = {0, level};
    ASSERT_EQ(api().init(handle, &record), 1);
    // The quality list is updated and the size returned even though no output buffer is given.
    EXPECT_EQ(api().getDevmode(handle, KOLTDRV_DEVMODE_REFRESH | KOLTDRV_DEVMODE_QUALITY_LIST, nullptr),
              kDevmodeSize);
    EXPECT_EQ(Ini(section_, u"QualityCount"), level < 11 ? u"1" : u"2");
    EXPECT_EQ(Ini(section_, u"QualityList0"), u"C:\\Data\\rqb0.RSQ");
    EXPECT_EQ(Ini(section_, u"QualityList1"), level < 11 ? u"<missing>" : u"C:\\Inst\\RQA0.rsq");
    if (level >= 11) {
      EXPECT_EQ(Ini(section_, u"QualityList1Name"), u"Fine");
    }
  }
  EXPECT_EQ(api().disable(handle), 1);
}

// The switches of the model INI, read for a context whose call holds its own printer handle.
TEST_F(ApiQualityTest, ApiSwitchesAreBitsOfTheModelIni) {
  WideCopy(context_->workArea->plainPrinterName, kPrinterNameChars, u"ApiPrinter");
  // Kept for comparison: after the switches are read, the context must hold the same printer
  // handle as before.
  HANDLE own = context_->printerHandle;
  struct Case {
    const char* value;
    int bit0, bit1, bit2, any6;
  };
  // The last column is the test against mask 6, which is bits 1 and 2 together. The value 1 gives
  // 1 & 6 = 0, the value 4 gives 4 and so 1, and -1 has every bit set. A null value leaves the key
  // out, and all switches read 0.
  const Case cases[] = {{nullptr, 0, 0, 0, 0}, {"1", 1, 0, 0, 0}, {"2", 0, 1, 0, 1},
                        {"4", 0, 0, 1, 1},     {"7", 1, 1, 1, 1}, {"-1", 1, 1, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "none");
    std::string ini = "[KOLTAPI]\r\nKOLTAPIVer=20\r\n";
    if (c.value) ini += std::string("KOLTAPIFunc1=") + c.value + "\r\n";
    ASSERT_TRUE(library_.WriteModelIni(ini));
    EXPECT_EQ(apiFunc1Bit0(context_), c.bit0);
    EXPECT_EQ(apiFunc1Bit1(context_), c.bit1);
    EXPECT_EQ(apiFunc1Bit2(context_), c.bit2);
    EXPECT_EQ(apiFunc1Any(context_, 6), c.any6);
    EXPECT_EQ(context_->printerHandle, own);
  }
  EXPECT_EQ(readApiFunc1(nullptr, u"KOLTAPI", u"KOLTAPIFunc1"), 0);
}

}  // namespace

}  // namespace api_quality_test
