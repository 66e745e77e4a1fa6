// Locked values from the printer's data, the locked default image, and the user function
// switches of the user-information file.
#include "settings/locks/locked_values.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "../settings_fixture.h"
#include "description/image_cache.h"
#include "faults.h"
#include "foundation/ini_access.h"
#include "foundation/paths.h"
#include "modules/module_table.h"
#include "settings/item_store.h"
#include "settings/services/user_functions.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"
#include "test_machine.h"
#include "winsub/faults.h"
#include "winsub/security.h"
#include "winsub/spooler.h"

namespace locked_values_test {

namespace {

std::vector<WORD>* gCommands = nullptr;
int RecordCommand(PrinterContext*, WORD command, void*) {
  if (gCommands) gCommands->push_back(command);
  return 0;
}

constexpr WORD kLockBits[] = {
    kSetting_rdmLock000InfoBitTray,      kSetting_rdmLock000InfoBitMedia,
    kSetting_rdmLock000InfoBitNupKind,   kSetting_rdmLock000InfoBitDuplex,
    kSetting_rdmLock000InfoBitPrintType, kSetting_rdmLock000InfoBitResolution,
    kSetting_rdmLock001InfoBitColor,     kSetting_rdmLock001InfoBitHeaderFooter,
};

class LockedValuesTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    Reopen("");
  }
  void TearDown() override {
    Unhook();
    if (admin_) ClosePrinter(admin_);
    SettingsTest::TearDown();
  }
  // A context of a new printer over the description, with an administrator's handle to the
  // printer for its data and a recorder of the module commands.
  void Reopen(const std::string& description) {
    Unhook();
    if (admin_) ClosePrinter(admin_);
    if (context_) DestroyPrinterContext(context_, kDestroyNowReason);
    context_ = nullptr;
    // The next description is compiled afresh: a data file later than the BCS file, and
    // no image of the process kept under its path.
    FreeImageCache();
    Advance(60000);
    std::u16string name = u"P" + std::u16string(1, static_cast<char16_t>(u'0' + printers_));
    ASSERT_NE(Open(description), nullptr);
    admin_ = test_machine::OpenPrinterHandle(name, true);
    ASSERT_NE(admin_, nullptr);
    int32_t count = 0;
    rows_ = GetModuleInstanceRows(context_, &count);
    ASSERT_GT(count, 0);
    savedHook_ = rows_[0].commandHook;
    rows_[0].commandHook = RecordCommand;
    commands_.clear();
    gCommands = &commands_;
  }
  void Unhook() {
    if (rows_) rows_[0].commandHook = savedHook_;
    rows_ = nullptr;
    gCommands = nullptr;
  }
  void PutBytes(const char16_t* name, DWORD type, const void* data, size_t size) {
    std::u16string value = name;
    ASSERT_EQ(SetPrinterDataW(admin_, value.data(), type, static_cast<BYTE*>(const_cast<void*>(data)),
                              static_cast<DWORD>(size)),
              static_cast<DWORD>(ERROR_SUCCESS))
        << std::string(value.begin(), value.end());
  }
  void Put(const char16_t* name, DWORD value) { PutBytes(name, REG_DWORD, &value, sizeof value); }
  void PutText(const char16_t* name, const std::u16string& text) {
    PutBytes(name, REG_SZ, text.c_str(), (text.size() + 1) * sizeof(char16_t));
  }
  void Set(WORD id, INT_PTR value) { SetItemValue(context_, id, value); }
  INT_PTR Get(WORD id) { return GetItemValue(context_, id); }
  void Lock(WORD bit) {
    for (WORD b : kLockBits) Set(b, b == bit ? 1 : 0);
  }
  std::string AnsiField(WORD id, size_t size) {
    const BYTE* at = ItemValueAddress(context_, FindItemById(context_, id));
    return at ? std::string(reinterpret_cast<const char*>(at), size) : std::string();
  }
  int Load() { return LoadLockedValues(context_->printerHandle, context_); }

  HANDLE admin_ = nullptr;
  FeatureModuleEntry* rows_ = nullptr;
  ModuleCommandHook savedHook_ = nullptr;
  std::vector<WORD> commands_;
};

// Each lock stores its values, after its function switch, and the capture command follows.
TEST_F(LockedValuesTest, EachLockStoresItsValues) {
  struct Case {
    WORD lockBit;
    std::vector<std::pair<const char16_t*, DWORD>> data;
    std::vector<std::pair<WORD, INT_PTR>> expected;
  };
  const Case kCases[] = {
      {kSetting_rdmLock000InfoBitTray, {{u"LockTrayData", 296}}, {{kSetting_dmDefaultSource, 296}}},
      {kSetting_rdmLock000InfoBitMedia, {{u"LockMediaData", 1108}}, {{kSetting_rdmMediaType, 1108}}},
      {kSetting_rdmLock000InfoBitPrintType,
       {{u"LockPrnMethodData", 3}},
       {{kSetting_rdmPrnMethod, 3}, {kSetting_rdmLockPrnMethod, 3}}},
      {kSetting_rdmLock001InfoBitColor, {{u"LockColorData", 1}}, {{kSetting_dmColor, 1}}},
      {kSetting_rdmLock000InfoBitNupKind,
       {{u"LockNUPPOSTKindData", 2}, {u"LockNUPTypeData", 37}},
       {{kSetting_rdmFuncSelectNup, 1}, {kSetting_rdmNUPPOSTKind, 2}, {kSetting_rdmNUPType, 37}}},
      {kSetting_rdmLock000InfoBitDuplex,
       {{u"LockDuplexTypeData", 17}},
       {{kSetting_rdmFuncSelectDuplex, 1}, {kSetting_rdmDuplexType, 17}}},
  };
  for (const Case& c : kCases) {
    Set(kSetting_rdmFuncSelectNup, 0);
    Set(kSetting_rdmFuncSelectDuplex, 0);
    Lock(c.lockBit);
    for (const auto& [name, value] : c.data) Put(name, value);
    commands_.clear();
    EXPECT_EQ(Load(), 1) << c.lockBit;
    for (const auto& [id, value] : c.expected) EXPECT_EQ(Get(id), value) << c.lockBit << " setting " << id;
    EXPECT_EQ(commands_, std::vector<WORD>{312}) << c.lockBit;
  }
  // No lock set: nothing to read, the command still follows.
  Lock(0);
  commands_.clear();
  EXPECT_EQ(Load(), 1);
  EXPECT_EQ(commands_, std::vector<WORD>{312});
}

// A missing value stops the load there: what came before stays, nothing after is read.
TEST_F(LockedValuesTest, AMissingValueStopsTheLoad) {
  Set(kSetting_rdmNUPType, 1);
  Set(kSetting_rdmDuplexType, 1);
  Set(kSetting_rdmLock000InfoBitNupKind, 1);
  Set(kSetting_rdmLock000InfoBitDuplex, 1);
  Put(u"LockNUPPOSTKindData", 3);
  Put(u"LockDuplexTypeData", 17);
  EXPECT_EQ(Load(), 0);
  EXPECT_EQ(Get(kSetting_rdmNUPPOSTKind), 3);
  EXPECT_EQ(Get(kSetting_rdmNUPType), 1);
  EXPECT_EQ(Get(kSetting_rdmDuplexType), 1);
  EXPECT_TRUE(commands_.empty());
  // A value longer than its 4 bytes is not read either.
  Put(u"LockNUPTypeData", 65);
  Lock(kSetting_rdmLock000InfoBitTray);
  const BYTE eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  PutBytes(u"LockTrayData", REG_BINARY, eight, sizeof eight);
  INT_PTR tray = Get(kSetting_dmDefaultSource);
  EXPECT_EQ(Load(), 0);
  EXPECT_EQ(Get(kSetting_dmDefaultSource), tray);
}

// The header/footer group: eight numbers, the two wide texts stored as ANSI, the font number
// and the size. A text that fills its 260 bytes is cut inside them.
TEST_F(LockedValuesTest, HeaderFooterTextsArriveAsAnsi) {
  const std::pair<const char16_t*, WORD> kNumbers[] = {
      {u"LockHFChoiceDateData", kSetting_rdmHFFuncSelectDate},
      {u"LockHFChoiceDatePosData", kSetting_rdmHFDatePosi},
      {u"LockHFChoiceDateFormData", kSetting_rdmHFDateForm},
      {u"LockHFChoicePageData", kSetting_rdmHFFuncSelectPage},
      {u"LockHFChoicePageFormData", kSetting_rdmHFPageForm},
      {u"LockHFChoiceStrData", kSetting_rdmHFFuncSelectString},
      {u"LockHFChoiceStrPosData", kSetting_rdmHFStrPosi},
      {u"LockHFChoiceStrFormData", kSetting_rdmHFStrForm},
      {u"LockHFChoiceFontData", kSetting_wdmHFFont},
      {u"LockHFChoiceSizeData", kSetting_rdmHFFontPoint},
  };
  for (const auto& [name, id] : kNumbers) {
    Set(id, 0);
    Put(name, 1);
  }
  Lock(kSetting_rdmLock001InfoBitHeaderFooter);
  Set(kSetting_rdmFuncSelectMargin, 0);
  PutText(u"LockHFChoiceStrStringData", u"Confidential");
  PutText(u"LockHFChoiceFontDataName", u"Arial");
  EXPECT_EQ(Load(), 1);
  for (const auto& [name, id] : kNumbers) EXPECT_EQ(Get(id), 1) << id;
  EXPECT_EQ(Get(kSetting_rdmFuncSelectMargin), 1);
  EXPECT_EQ(AnsiField(kSetting_rdmHFString, 13), std::string("Confidential\0", 13));
  EXPECT_EQ(AnsiField(kSetting_rdmHFFontName, 6), std::string("Arial\0", 6));

  // 130 characters and no terminator fill the buffer exactly; the field takes what fits with
  // its terminator, so the DEVMODE stays the driver's own.
  std::u16string full(130, u'W');
  PutBytes(u"LockHFChoiceStrStringData", REG_BINARY, full.data(), full.size() * sizeof(char16_t));
  EXPECT_EQ(Load(), 1);
  EXPECT_EQ(AnsiField(kSetting_rdmHFString, 33), std::string(32, 'W') + std::string(1, '\0'));
  EXPECT_EQ(AnsiField(kSetting_rdmHFFontName, 6), std::string("Arial\0", 6));
  // One character more does not fit the read at all.
  full += u'W';
  PutBytes(u"LockHFChoiceStrStringData", REG_BINARY, full.data(), full.size() * sizeof(char16_t));
  EXPECT_EQ(Load(), 0);
}

// The resolution lock by the node of rdmDstResolutionW: a numeric node also writes the
// locked id into rdmDstResolutionBoth, a pick-one node only the two resolutions, and no
// node or an unknown id leaves all three as they were.
TEST_F(LockedValuesTest, ResolutionLockFollowsTheNode) {
  const std::string kName = "RPD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION";
  const std::string kNumeric = "*OpenUI *" + kName + ": Numeric\n*CloseUI: *" + kName + "\n";
  const std::string kPickOne = "*OpenUI *" + kName + ": PickOne\n*" + kName + " IDS_RESOLUTION_600: \"\"\n" +
                               "*CloseUI: *" + kName + "\n";
  struct Case {
    const char* name;
    const std::string* description;
    INT_PTR width, lockedId;
    int mode, result;
    INT_PTR both, w, h;
  };
  const std::string kNone;
  const Case kCases[] = {
      {"numeric", &kNumeric, 600, 1, 1, 1, 1, 300, 300},
      {"numeric at 0", &kNumeric, 0, 1, -1, 0, 99, 0, 0},
      {"pick-one", &kPickOne, 600, 33, 0, 1, 99, 150, 150},
      {"no node", &kNone, 600, 1, -1, 0, 99, 600, 600},
      {"unknown id", &kNumeric, 600, 99, 1, 0, 99, 600, 600},
  };
  for (const Case& c : kCases) {
    Reopen(*c.description);
    Lock(kSetting_rdmLock000InfoBitResolution);
    Set(kSetting_rdmLockDstResolutionBoth, c.lockedId);
    Set(kSetting_rdmDstResolutionBoth, 99);
    Set(kSetting_rdmDstResolutionW, c.width);
    Set(kSetting_rdmDstResolutionH, c.width);
    EXPECT_EQ(GetResolutionLockMode(context_), c.mode) << c.name;
    EXPECT_EQ(Load(), c.result) << c.name;
    EXPECT_EQ(Get(kSetting_rdmDstResolutionBoth), c.both) << c.name;
    EXPECT_EQ(Get(kSetting_rdmDstResolutionW), c.w) << c.name;
    EXPECT_EQ(Get(kSetting_rdmDstResolutionH), c.h) << c.name;
    EXPECT_EQ(commands_.size(), c.result ? 1u : 0u) << c.name;
  }
}

// The default image goes to printer data and back whole, never with the pointer slots of the
// process that wrote it; a value of another size is refused and changes nothing.
TEST_F(LockedValuesTest, LockDefaultDataRoundTripsWithoutAddresses) {
  const DWORD size = SettingsImageSize();
  ASSERT_EQ(size, 10584u);
  BYTE* image = context_->workArea->defaultImage;
  for (DWORD i = 0; i < size; ++i) image[i] = static_cast<BYTE>(i * 7 + 1);
  std::vector<BYTE> written(image, image + size);
  ASSERT_EQ(SaveLockDefaultData(admin_, context_), 1);
  std::vector<BYTE> expected = written;
  std::memset(expected.data() + 1584, 0, 32);
  std::vector<BYTE> stored(size + 8);
  DWORD type = 0, needed = 0;
  std::u16string name = kLockDefaultValueName;
  ASSERT_EQ(GetPrinterDataW(admin_, name.data(), &type, stored.data(), size + 8, &needed),
            static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
  ASSERT_EQ(needed, size);
  stored.resize(size);
  EXPECT_EQ(stored, expected);
  // The saving context's own image is left as it was.
  EXPECT_EQ(std::vector<BYTE>(image, image + size), written);

  // Read back into an image whose slots hold other values: they come back empty.
  std::memset(image, 0xEE, size);
  EXPECT_EQ(LoadLockDefaultData(context_->printerHandle, context_), 1);
  EXPECT_EQ(std::vector<BYTE>(image, image + size), expected);

  // One byte short, one byte over, or an image with its slots filled in by another writer.
  std::memset(image, 0x5A, size);
  const std::vector<BYTE> before(image, image + size);
  for (DWORD wrong : {size - 1, size + 1}) {
    std::vector<BYTE> bytes(wrong, 0x11);
    PutBytes(kLockDefaultValueName, REG_BINARY, bytes.data(), bytes.size());
    EXPECT_EQ(LoadLockDefaultData(context_->printerHandle, context_), 0) << wrong;
    EXPECT_EQ(std::vector<BYTE>(image, image + size), before) << wrong;
  }
  std::vector<BYTE> foreign(size, 0x22);
  PutBytes(kLockDefaultValueName, REG_BINARY, foreign.data(), foreign.size());
  EXPECT_EQ(LoadLockDefaultData(context_->printerHandle, context_), 1);
  std::memset(foreign.data() + 1584, 0, 32);
  EXPECT_EQ(std::vector<BYTE>(image, image + size), foreign);
  // A read-only handle cannot store it.
  EXPECT_EQ(SaveLockDefaultData(context_->printerHandle, context_), 0);
}

// With each allocation failing in turn, the image is either as it was or wholly the stored
// one, and nothing leaks.
TEST_F(LockedValuesTest, LockLoadsUnderFailedAllocations) {
  const DWORD size = SettingsImageSize();
  BYTE* image = context_->workArea->defaultImage;
  std::memset(image, 0x33, size);
  ASSERT_EQ(SaveLockDefaultData(admin_, context_), 1);
  std::vector<BYTE> stored(image, image + size);
  std::memset(stored.data() + 1584, 0, 32);
  const std::vector<BYTE> before(size, 0x44);
  FaultLoopResult result = FailEachAllocation(
      [&] {
        std::memcpy(image, before.data(), size);
        return LoadLockDefaultData(context_->printerHandle, context_) == 1;
      },
      [&] {
        std::vector<BYTE> now(image, image + size);
        EXPECT_TRUE(now == before || now == stored);
      });
  EXPECT_TRUE(result.succeeded);
  EXPECT_TRUE(FailEachAllocation([&] { return SaveLockDefaultData(admin_, context_) == 1; }).succeeded);

  Lock(kSetting_rdmLock001InfoBitHeaderFooter);
  PutText(u"LockHFChoiceStrStringData", u"Draft");
  PutText(u"LockHFChoiceFontDataName", u"Arial");
  for (const char16_t* name : {u"LockHFChoiceDateData", u"LockHFChoiceDatePosData",
                               u"LockHFChoiceDateFormData", u"LockHFChoicePageData",
                               u"LockHFChoicePageFormData", u"LockHFChoiceStrData", u"LockHFChoiceStrPosData",
                               u"LockHFChoiceStrFormData", u"LockHFChoiceFontData", u"LockHFChoiceSizeData"})
    Put(name, 1);
  result = FailEachAllocation([&] { return Load() == 1; }, {}, {.throughEveryAllocation = true});
  EXPECT_TRUE(result.succeeded);
}

// ---- Publishing the locked values ------------------------------------------------------------

std::vector<winsub::spooler::PrinterDataCall> Writes() {
  std::vector<winsub::spooler::PrinterDataCall> writes;
  for (const auto& call : winsub::spooler::CallLog())
    if (call.function == "SetPrinterDataW") writes.push_back(call);
  return writes;
}

// What the store writes the loader reads back into the same settings: one table serves both.
TEST_F(LockedValuesTest, PublishedValuesLoadBackIntoTheSameSettings) {
  const std::pair<WORD, INT_PTR> kValues[] = {
      {kSetting_dmDefaultSource, 296}, {kSetting_rdmMediaType, 1108}, {kSetting_rdmPrnMethod, 3},
      {kSetting_rdmLockPrnMethod, 3},  {kSetting_dmColor, 1},         {kSetting_rdmNUPPOSTKind, 2},
      {kSetting_rdmNUPType, 37},       {kSetting_rdmDuplexType, 17},  {kSetting_rdmHFFuncSelectDate, 1},
      {kSetting_rdmHFDatePosi, 2},     {kSetting_rdmHFFontPoint, 12}, {kSetting_wdmHFFont, 4},
  };
  for (WORD bit : kLockBits) Set(bit, bit != kSetting_rdmLock000InfoBitResolution);
  for (const auto& [id, value] : kValues) Set(id, value);
  SetItemText(context_, FindItemById(context_, kSetting_rdmHFString), u"Draft");
  SetItemText(context_, FindItemById(context_, kSetting_rdmHFFontName), u"Arial");
  winsub::spooler::ResetCallLog();
  ASSERT_EQ(StoreLockedValues(admin_, context_), 1);
  std::vector<winsub::spooler::PrinterDataCall> writes = Writes();
  ASSERT_EQ(writes.size(), 19u);
  EXPECT_EQ(writes.front().valueName, u"LockTrayData");
  EXPECT_EQ(writes.back().valueName, u"LockHFChoiceSizeData");
  for (const auto& write : writes) {
    bool text =
        write.valueName == u"LockHFChoiceStrStringData" || write.valueName == u"LockHFChoiceFontDataName";
    EXPECT_EQ(write.type, text ? static_cast<DWORD>(REG_SZ) : static_cast<DWORD>(REG_BINARY));
    EXPECT_EQ(write.size, text ? 260u : 4u);
  }

  for (const auto& [id, value] : kValues) Set(id, 0);
  SetItemText(context_, FindItemById(context_, kSetting_rdmHFString), u"");
  SetItemText(context_, FindItemById(context_, kSetting_rdmHFFontName), u"");
  ASSERT_EQ(Load(), 1);
  for (const auto& [id, value] : kValues) EXPECT_EQ(Get(id), value) << id;
  EXPECT_EQ(AnsiField(kSetting_rdmHFString, 6), std::string("Draft\0", 6));
  EXPECT_EQ(AnsiField(kSetting_rdmHFFontName, 6), std::string("Arial\0", 6));
}

// The print type lock publishes the method the administrator chose; proof, merge and overlay
// are never locked, so the last other method (the lock's own copy) is published for them.
TEST_F(LockedValuesTest, ThePrintTypeLockPublishesTheChosenMethod) {
  struct Case {
    INT_PTR chosen, lockCopy;
    int32_t published;
  };
  const Case cases[] = {{1, 0, 1}, {8, 1, 8}, {0, 3, 0}, {2, 8, 8}, {5, 1, 1}, {7, 3, 3}};
  Lock(kSetting_rdmLock000InfoBitPrintType);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    Set(kSetting_rdmPrnMethod, c.chosen);
    Set(kSetting_rdmLockPrnMethod, c.lockCopy);
    ASSERT_EQ(StoreLockedValues(admin_, context_), 1);
    int32_t stored = -1;
    DWORD type = 0, needed = 0;
    std::u16string name = u"LockPrnMethodData";
    ASSERT_EQ(GetPrinterDataW(admin_, name.data(), &type, reinterpret_cast<BYTE*>(&stored), 4, &needed),
              static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(stored, c.published);
  }
}

// Only the groups whose lock is set are written, in the loader's order, and the first failed
// write ends the walk with the values before it kept.
TEST_F(LockedValuesTest, PublishingWritesTheSetLocksAndStopsAtAFailedWrite) {
  Lock(kSetting_rdmLock001InfoBitColor);
  Set(kSetting_dmColor, 2);
  winsub::spooler::ResetCallLog();
  EXPECT_EQ(StoreLockedValues(admin_, context_), 1);
  std::vector<winsub::spooler::PrinterDataCall> writes = Writes();
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].valueName, u"LockColorData");
  DWORD colour = 0;
  DWORD type = 0, needed = 0;
  std::u16string name = u"LockColorData";
  ASSERT_EQ(GetPrinterDataW(admin_, name.data(), &type, reinterpret_cast<BYTE*>(&colour), 4, &needed),
            static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(colour, 2u);

  for (WORD bit : kLockBits)
    Set(bit, bit == kSetting_rdmLock000InfoBitTray || bit == kSetting_rdmLock000InfoBitMedia ||
                 bit == kSetting_rdmLock001InfoBitColor);
  winsub::spooler::ResetCallLog();
  winsub::faults::FailPrinterDataWrites(2);
  EXPECT_EQ(StoreLockedValues(admin_, context_), 0);
  winsub::faults::FailPrinterDataWrites(0);
  writes = Writes();
  ASSERT_EQ(writes.size(), 2u) << "nothing after the failed write";
  EXPECT_EQ(writes[0].valueName, u"LockTrayData");
  EXPECT_EQ(writes[0].result, static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(writes[1].valueName, u"LockMediaData");
  EXPECT_NE(writes[1].result, static_cast<DWORD>(ERROR_SUCCESS));
}

// ---- User function switches ------------------------------------------------------------------

class UserFunctionsTest : public LockedValuesTest {
 protected:
  // The driver INI names the user-information file for this printer; that file names the
  // kind of section the switches are read from.
  void Deploy(const std::u16string& fileKey, const std::u16string& sectionKind) {
    const WCHAR* driverIni = DriverIniPath(context_);
    ASSERT_TRUE(driverIni && driverIni[0]);
    std::u16string ini = driverIni;
    ASSERT_TRUE(test_machine::MakeDriveDirectory(ini.substr(0, ini.rfind(u'\\'))));
    ASSERT_TRUE(
        IniPutString(PrinterNameWithServer(context_), u"UserInfomationFile", fileKey.c_str(), ini.c_str()));
    WCHAR file[MAX_PATH] = {};
    std::u16string expanded = std::u16string(u"%SYSTEMROOT%\\") + kFileName;
    std::memcpy(file, expanded.c_str(), (expanded.size() + 1) * sizeof(char16_t));
    ASSERT_EQ(ExpandSystemPrefix(file, MAX_PATH, context_), 1);
    file_ = file;
    ASSERT_TRUE(IniPutString(u"Common", u"SectionName", sectionKind.c_str(), file_.c_str()));
  }
  void PutFunctions(const std::u16string& section, int base) {
    for (int n = 1; n <= 16; ++n) {
      std::u16string key = u"Function";
      for (char c : std::to_string(n)) key += static_cast<char16_t>(c);
      std::u16string value;
      for (char c : std::to_string(base + n)) value += static_cast<char16_t>(c);
      ASSERT_TRUE(IniPutString(section.c_str(), key.c_str(), value.c_str(), file_.c_str()));
    }
  }
  std::vector<INT_PTR> Switches() {
    std::vector<INT_PTR> out;
    for (WORD n = 0; n < 16; ++n) out.push_back(Get(static_cast<WORD>(kSetting_wdmSpecial1 + n)));
    return out;
  }
  void Preset(INT_PTR value) {
    for (WORD n = 0; n < 16; ++n) Set(static_cast<WORD>(kSetting_wdmSpecial1 + n), value);
  }
  // Functions 8, 12 and 15 from the section whose values start at base; the rest 0.
  static std::vector<INT_PTR> Built(int base) {
    std::vector<INT_PTR> out(16, 0);
    for (int n : {8, 12, 15}) out[static_cast<size_t>(n - 1)] = base + n;
    return out;
  }
  static constexpr char16_t kFileName[] = u"KOLTUSER.INI";
  std::u16string file_;
};

TEST_F(UserFunctionsTest, SwitchesComeFromTheNamedSection) {
  WCHAR user[64] = {};
  DWORD chars = 64;
  ASSERT_TRUE(GetUserNameW(user, &chars));
  const std::u16string printer = PrinterNameWithServer(context_);
  const std::u16string driver = DriverName(context_);
  struct Case {
    const char16_t* kind;
    std::u16string section;
  };
  const Case kCases[] = {{u"user", user}, {u"DRIVER", driver}, {u"Printer", printer}, {u"pRINTER", printer}};
  for (const Case& c : kCases) {
    Deploy(std::u16string(u"%SYSTEMROOT%\\") + kFileName, c.kind);
    PutFunctions(user, 100);
    PutFunctions(driver, 200);
    PutFunctions(printer, 300);
    PutFunctions(c.section, 1000);
    Preset(7);
    LoadUserFunctions(context_);
    EXPECT_EQ(Switches(), Built(1000)) << std::string(c.kind, c.kind + 1);
  }
  // A large value keeps all 32 bits.
  ASSERT_TRUE(IniPutString(printer.c_str(), u"Function12", u"4000000000", file_.c_str()));
  LoadUserFunctions(context_);
  EXPECT_EQ(Get(kSetting_wdmSpecial12), 4000000000LL);
}

// A failure before the first built function is read zeroes it and every switch after it.
TEST_F(UserFunctionsTest, AFailureZeroesTheRest) {
  const std::u16string printer = PrinterNameWithServer(context_);
  struct Case {
    const char* name;
    std::u16string fileKey, kind;
  };
  const Case kCases[] = {
      {"unknown section kind", std::u16string(u"%SYSTEMROOT%\\") + kFileName, u"Group"},
      {"empty key", u"", u"Printer"},
      {"no system prefix", kFileName, u"Printer"},
  };
  for (const Case& c : kCases) {
    Deploy(c.fileKey, c.kind);
    PutFunctions(printer, 300);
    Preset(7);
    LoadUserFunctions(context_);
    EXPECT_EQ(Switches(), std::vector<INT_PTR>(16, 0)) << c.name;
  }
  // Under failed allocations each switch is its section's value or 0, and nothing leaks.
  Deploy(std::u16string(u"%SYSTEMROOT%\\") + kFileName, u"Printer");
  PutFunctions(printer, 300);
  FaultLoopResult result = FailEachAllocation(
      [&] {
        Preset(7);
        LoadUserFunctions(context_);
        return Switches() == Built(300);
      },
      [&] {
        std::vector<INT_PTR> now = Switches(), built = Built(300);
        for (size_t n = 0; n < now.size(); ++n) EXPECT_TRUE(now[n] == built[n] || now[n] == 0) << n + 1;
      });
  EXPECT_TRUE(result.succeeded);
}

}  // namespace

}  // namespace locked_values_test
