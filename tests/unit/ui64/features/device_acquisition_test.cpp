// The device configuration on the interface side: which store decides whether the document
// sheets acquire now, the query-only pass against the bidirectional fake, the BidiExFlag in
// the device-result INI and in printer data, and the one-time copy of the acquired trays.
#include "ui64/features/device_acquisition.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "context/printer_context.h"
#include "device/bidi_state.h"
#include "faults.h"
#include "foundation/context_records.h"
#include "foundation/ini_access.h"
#include "foundation/languages.h"
#include "foundation/library_variant.h"
#include "foundation/model_record.h"
#include "foundation/path_text.h"
#include "foundation/paths.h"
#include "foundation/resource_strings.h"
#include "kolt/feature_modules.h"
#include "kolt/model_records.h"
#include "kolt/option_item.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "test_machine.h"
#include "ui_context_fixture.h"
#include "winsub/faults.h"
#include "winsub/host.h"
#include "winsub/host/user_host.h"
#include "winsub/machine.h"
#include "winsub/resource_builder.h"
#include "winsub/spooler.h"
#include "winsub/user.h"

namespace {

// The print-type row's event hook stands in for the module: event 17 records its parent and
// answers acquisitionResult_, event 65 answers wantsQuery_.
class DeviceAcquisitionTest : public UiContextTest {
 protected:
  DeviceAcquisitionTest() : UiContextTest(kByTest) {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(UiContextTest::SetUp());
    // The hooks below are static functions without a user pointer, so they reach the running
    // fixture through current_. It has to be set before anything can raise an event or open a
    // progress window.
    current_ = this;
    const LibraryVariant* base = InterfaceLibraryVariant();
    // The module table is copied so that one row can be changed without touching the interface
    // library's own table.
    std::memcpy(modules_.data(), base->featureModules, sizeof(FeatureModuleEntry) * kFeatureModuleCount);
    modules_[kModuleRowPrintType].eventHook = RecordEvent;
    variant_ = *base;
    // Copying *base also copied its pointer to the original table, so the pointer is redirected
    // afterwards. Without this step the changed print-type row would go unused.
    variant_.featureModules = modules_.data();
    variant_.showBidiProgress = RecordShow;
    variant_.closeBidiProgress = RecordClose;
    // The registration passes the address of a member, so variant_ and modules_ have to outlive
    // it; TearDown registers the interface variant again before the fixture goes away. Registering
    // comes before InterfaceContext, so the context is made with the recording hooks in place.
    RegisterLibraryVariant(&variant_);
    context_ = InterfaceContext(printer_);
    ASSERT_NE(context_, nullptr);
    // The per-user INI's folder and the data folder, as an installed printer has them.
    ASSERT_TRUE(test_machine::MakeDriveDirectory(Folder(UserIniPath(context_))));
    ASSERT_TRUE(test_machine::MakeDriveDirectory(Folder(ResultIni())));
  }
  void TearDown() override {
    // Both faults are disarmed first, so a test that stopped early cannot make the cleanup or the
    // next test fail.
    winsub::faults::FailPrinterDataReads(0);
    winsub::faults::FailAllocationAt(0);
    // Contexts are destroyed while variant_ is still registered and current_ is still set, because
    // RecordShow and RecordClose use current_ without a null check.
    DestroyAllContexts();
    RegisterLibraryVariant(InterfaceLibraryVariant());
    current_ = nullptr;
    UiContextTest::TearDown();
  }
  // Cuts at the last backslash and drops it: C:\a\b.ini gives C:\a. A path without a backslash
  // comes back whole, since substr takes npos as "to the end".
  static std::u16string Folder(const std::u16string& path) { return path.substr(0, path.rfind(u'\\')); }

  // ---- Stores ----
  void PutData(const char16_t* name, const std::string& bytes) {
    // The spooler call takes a non-const name, hence the writable copy. A failed ASSERT in this
    // helper records the failure and leaves the helper, but the calling test goes on.
    std::u16string value = name;
    ASSERT_EQ(SetPrinterDataW(printer_, value.data(), REG_BINARY,
                              reinterpret_cast<LPBYTE>(const_cast<char*>(bytes.data())),
                              static_cast<DWORD>(bytes.size())),
              static_cast<DWORD>(ERROR_SUCCESS));
  }
  void DropData(const char16_t* name) {
    // The result is ignored on purpose: dropping a value that does not exist is a normal start for
    // a table row.
    std::u16string value = name;
    DeletePrinterDataW(printer_, value.data());
  }
  std::string Data(const char16_t* name) {
    std::u16string value = name;
    // Values longer than 64 bytes make the read fail and so come back as "<missing>", like an
    // absent value. The flags and the one-byte function code used here fit easily.
    BYTE buffer[64];
    DWORD type = 0;
    DWORD needed = 0;
    if (GetPrinterDataW(printer_, value.data(), &type, buffer, sizeof buffer, &needed) != ERROR_SUCCESS)
      return "<missing>";
    return std::string(reinterpret_cast<const char*>(buffer), needed);
  }
  // Spells a DWORD as its four bytes, lowest first, as the registry stores it: Flag(1) is 01 00 00
  // 00. The braces build a string of exactly four characters, zero bytes included.
  static std::string Flag(DWORD value) {
    return std::string{static_cast<char>(value), static_cast<char>(value >> 8),
                       static_cast<char>(value >> 16), static_cast<char>(value >> 24)};
  }
  std::u16string ResultIni() {
    WCHAR path[MAX_PATH] = {};
    PathInDataFolder(path, MAX_PATH, kBidiResultIniName, context_);
    return path;
  }
  // A key of the printer's section of the device-result INI; null drops it.
  void PutResult(const char16_t* key, const char16_t* value) {
    ASSERT_TRUE(IniPutString(PrinterNameWithServer(context_), key, value, ResultIni().c_str()));
  }
  std::u16string Result(const char16_t* key) {
    WCHAR text[64];
    // The default text tells an absent key from one that holds "0" or an empty value.
    IniGetString(PrinterNameWithServer(context_), key, u"<missing>", text, 64, ResultIni().c_str());
    return text;
  }
  void ClearResults() {
    // A null key drops the printer's whole section, so neither BidiFlag nor BidiExFlag survives
    // from an earlier table row.
    IniPutString(PrinterNameWithServer(context_), nullptr, nullptr, ResultIni().c_str());
  }
  void SwitchBidiOff() {
    // The switch lives in the per-user INI, in the section named by the context's language code,
    // not in the device-result INI that the other helpers write.
    ASSERT_TRUE(
        IniPutString(CopyLanguageCode(context_), u"bIsBIDISupportForKOLT", u"0", UserIniPath(context_)));
  }

  // ---- The stand-in module and progress window ----
  static int RecordEvent(PrinterContext* context, DWORD event, void* params, void* data) {
    // Without a running fixture there is nowhere to record, so the event is reported as not
    // handled.
    if (!current_) return 0;
    if (event == kModuleEventAcquireDeviceConfig) {
      auto* record = static_cast<AcquireDeviceConfigEventParams*>(params);
      current_->events_.push_back(event);
      current_->acquireParent_ = record->parent;
      // The acquisition's outcome travels in the record; the return value 1 just says that the
      // event was handled. The two must not be mixed up when a test expects a certain result.
      record->result = current_->acquisitionResult_;
      return 1;
    }
    if (event == kModuleEventWantsDeviceQuery) {
      current_->events_.push_back(event);
      static_cast<AnswerEventParams*>(params)->answer = current_->wantsQuery_;
      return 1;
    }
    // Other events go on to the print-type row's real hook, so the rest of the row behaves as it
    // does outside these tests.
    return current_->base_ ? current_->base_(context, event, params, data) : 0;
  }
  static HWND RecordShow(PrinterContext*, HWND parent, DWORD messageId) {
    current_->shown_.push_back(messageId);
    current_->progressParent_ = parent;
    // An invented handle that belongs to no window. It is there to be recognised again when
    // RecordClose gets it back, which shows that the window opened is the one closed.
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x7001));
  }
  static void RecordClose(PrinterContext*, HWND window) { current_->closed_.push_back(window); }

  // ---- Settings ----
  std::vector<BYTE> Blob(WORD settingId) {
    // A missing item gives an empty vector. AllZero answers false for that, so a setting that
    // cannot be found never passes for one that was emptied.
    OptionItem* item = FindItemById(context_, settingId);
    if (!item) return {};
    const BYTE* field = ItemValueAddress(context_, item);
    return std::vector<BYTE>(field, field + DescriptorSize(item->descriptor));
  }
  void FillBlob(WORD settingId, BYTE byte) {
    OptionItem* item = FindItemById(context_, settingId);
    ASSERT_NE(item, nullptr);
    // Fills the setting's whole field, whose length comes from the item's descriptor. A pattern
    // such as 0xAB makes both an overwrite and a clearing visible.
    std::memset(ItemValueAddress(context_, item), byte, DescriptorSize(item->descriptor));
  }
  static bool AllZero(const std::vector<BYTE>& bytes) {
    for (BYTE b : bytes)
      if (b) return false;
    return !bytes.empty();
  }

  // Set from SetUp to TearDown and null otherwise; the static hooks depend on it.
  static inline DeviceAcquisitionTest* current_ = nullptr;
  LibraryVariant variant_;
  std::array<FeatureModuleEntry, kFeatureModuleCount> modules_{};
  // Taken from the interface variant and not from variant_, whose row holds RecordEvent itself;
  // forwarding to that would recurse without end.
  ModuleEventHook base_ = InterfaceLibraryVariant()->featureModules[kModuleRowPrintType].eventHook;
  // Event numbers in the order they arrived, so a test can check that the question (65) comes
  // before the acquisition (17).
  std::vector<DWORD> events_;
  HWND acquireParent_ = nullptr;
  // 64 bits wide like the field in the event's record, so a test can also set bits above the low
  // 32.
  uint64_t acquisitionResult_ = 0;
  uint64_t wantsQuery_ = 0;
  std::vector<DWORD> shown_;
  std::vector<HWND> closed_;
  HWND progressParent_ = nullptr;
};

// The two bytes differ so that a test can tell whether the context kept its own value or took the
// one from printer data.
constexpr BYTE kContextBidiFunc = 0x11;
constexpr BYTE kStoredBidiFunc = 0x47;
const HWND kAcquisitionParent = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x5150));

// On a local queue a BidiFlag in the INI decides alone: "1" keeps the results without raising an
// event, "0" or a non-number acquires. On a connection, or without the INI key, bit 0 of the
// printer data decides. If it is clear, event 17 follows at once; if it is set, event 65 may still
// ask for a new query. Keeping the results sets rdmBiDirect to 1, and on the printer-data path
// BidiFunc is copied as well.
TEST_F(DeviceAcquisitionTest, RefreshDecidesBetweenAcquiringAndTheStoredResult) {
  constexpr int kAcquired = -1;  // the module's answer, in the expected result's column
  struct Case {
    const char* what;
    const char16_t* iniFlag;  // "BidiFlag" of the device-result INI; null: absent
    BYTE clientMode;          // rdmServerClientMode
    DWORD printerFlag;        // printer data "BidiFlag"
    uint64_t wantsQuery;      // event 65's answer
    int result;
    std::vector<DWORD> events;
    BYTE biDirect;  // the module stand-in leaves it alone: 0 unless marked
    BYTE bidiFunc;
  } cases[] = {
      {"INI keeps results", u"1", 0, 0, 0, 1, {}, 1, kContextBidiFunc},
      {"INI holds a cleared flag", u"0", 0, 1, 0, kAcquired, {17}, 0, kContextBidiFunc},
      {"INI flag is no number", u"abc", 0, 1, 0, kAcquired, {17}, 0, kContextBidiFunc},
      {"connection ignores the INI", u"1", 1, 0, 0, kAcquired, {17}, 0, kContextBidiFunc},
      {"connection marks from printer data", u"0", 1, 1, 0, 1, {65}, 1, kStoredBidiFunc},
      {"printer data never acquired", nullptr, 0, 0, 0, kAcquired, {17}, 0, kContextBidiFunc},
      {"printer data without bit 0", nullptr, 0, 2, 0, kAcquired, {17}, 0, kContextBidiFunc},
      {"a module asks for a new query", nullptr, 0, 1, 1, kAcquired, {65, 17}, 0, kContextBidiFunc},
      {"printer data keeps results", nullptr, 0, 1, 0, 1, {65}, 1, kStoredBidiFunc},
  };
  // The module's 64-bit result is read back in its low 32 bits.
  acquisitionResult_ = 0x100000005ULL;
  // Stored for the whole table, so a row that expects 0x11 shows that the stored byte was not
  // taken over, not that it was absent.
  PutData(u"BidiFunc", std::string(1, static_cast<char>(kStoredBidiFunc)));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearResults();
    if (c.iniFlag) PutResult(u"BidiFlag", c.iniFlag);
    // The first two rows give printer data the opposite of the INI flag, so a decision made from
    // the wrong store changes the result.
    PutData(u"BidiFlag", Flag(c.printerFlag));
    SetServerClientMode(context_, c.clientMode);
    // Both context values go back to their starting point in each row; otherwise a 1 or 0x47 left
    // by an earlier row would pass for this row's work.
    SetBiDirect(context_, 0);
    SetBidiFunc(context_, kContextBidiFunc);
    wantsQuery_ = c.wantsQuery;
    events_.clear();
    acquireParent_ = nullptr;

    // 0x100000005 cut to its low 32 bits is 5, which cannot be confused with the 1 that stands for
    // kept results.
    EXPECT_EQ(RefreshBidiStateUi(context_, kAcquisitionParent), c.result == kAcquired ? 5 : c.result);
    EXPECT_EQ(events_, c.events);
    if (c.result == kAcquired) {
      EXPECT_EQ(acquireParent_, kAcquisitionParent);
    }
    EXPECT_EQ(GetEnvironmentByte(context_, kSetting_rdmBiDirect), c.biDirect);
    EXPECT_EQ(GetBidiFunc(context_), c.bidiFunc);
  }
}

// With the switch on, these stored values would set rdmBiDirect to 1 and copy 0x47, as the
// "printer data keeps results" row above shows. That they stay at 0 and 0x11 proves the switch is
// looked at first.
TEST_F(DeviceAcquisitionTest, WithAcquisitionSwitchedOffNothingIsTouched) {
  SwitchBidiOff();
  PutData(u"BidiFlag", Flag(1));
  PutData(u"BidiFunc", std::string(1, static_cast<char>(kStoredBidiFunc)));
  SetBiDirect(context_, 0);
  SetBidiFunc(context_, kContextBidiFunc);
  FillBlob(kSetting_rdmSystemVersion, 0xAB);
  std::vector<BYTE> version = Blob(kSetting_rdmSystemVersion);
  // Cleared last, because PutData above makes spooler calls of its own.
  winsub::spooler::ResetCallLog();

  // Switched off counts as success: both entry points answer 1, so callers see no failed read.
  EXPECT_EQ(RefreshBidiStateUi(context_, kAcquisitionParent), 1);
  EXPECT_EQ(QueryBidiDeviceOnly(context_, kAcquisitionParent), 1);
  EXPECT_TRUE(events_.empty());
  EXPECT_TRUE(shown_.empty());
  // Not even the BidiFlag in printer data is read.
  EXPECT_TRUE(winsub::spooler::CallLog().empty());
  EXPECT_EQ(GetEnvironmentByte(context_, kSetting_rdmBiDirect), 0);
  EXPECT_EQ(GetBidiFunc(context_), kContextBidiFunc);
  EXPECT_EQ(Blob(kSetting_rdmSystemVersion), version);
}

// An unreadable or damaged BidiFunc leaves the byte the context has.
TEST_F(DeviceAcquisitionTest, OnlyAOneByteBidiFuncReachesTheContext) {
  struct Case {
    const char* what;
    const char* bytes;  // null: no value
    size_t size;
    BYTE expected;
  } cases[] = {
      {"one byte", "\x47", 1, kStoredBidiFunc},
      {"no value", nullptr, 0, kContextBidiFunc},
      {"four bytes", "\x47\x00\x00\x00", 4, kContextBidiFunc},
      {"two bytes", "\x47\x01", 2, kContextBidiFunc},
  };
  // With bit 0 set and no INI flag, the refresh takes the printer-data path, the one that copies
  // BidiFunc.
  PutData(u"BidiFlag", Flag(1));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DropData(u"BidiFunc");
    // The explicit length keeps the zero bytes of the four-byte row; a plain C string would end
    // after 0x47 and turn it into the valid one-byte case.
    if (c.bytes) PutData(u"BidiFunc", std::string(c.bytes, c.size));
    SetBidiFunc(context_, kContextBidiFunc);
    // No acquisition takes place on this path, so no parent window is needed.
    EXPECT_EQ(RefreshBidiStateUi(context_, nullptr), 1);
    EXPECT_EQ(GetBidiFunc(context_), c.expected);
    // A marker value: when ReadBidiFunc answers 0 it must leave the caller's byte as it was, so
    // 0x99 has to survive.
    BYTE read = 0x99;
    EXPECT_EQ(ReadBidiFunc(printer_, &read), c.expected == kStoredBidiFunc ? 1 : 0);
    EXPECT_EQ(read, c.expected == kStoredBidiFunc ? kStoredBidiFunc : 0x99);
  }
}

TEST_F(DeviceAcquisitionTest, BidiExFlagComesFromTheSelectedStore) {
  struct Case {
    const char* what;
    const char16_t* iniFlag;  // "BidiExFlag" of the device-result INI; null: absent
    BYTE clientMode;
    const char* printerFlag;  // printer data "BidiExFlag"; null: absent
    size_t printerBytes;
    // Expected answers in the order of the four checks below: the INI key exists, the INI key is
    // set, printer data has bit 0, and the combined answer. A key holding "abc" exists but is not
    // set, so it still overrides set printer data and gives 1, 0, 1, 0.
    int has, iniSet, printerSet, set;
  } cases[] = {
      {"nothing stored", nullptr, 0, nullptr, 0, 0, 0, 0, 0},
      {"printer data set", nullptr, 0, "\x01\x00\x00\x00", 4, 0, 0, 1, 1},
      {"printer data without bit 0", nullptr, 0, "\x02\x00\x00\x00", 4, 0, 0, 0, 0},
      {"a one-byte printer value", nullptr, 0, "\x01", 1, 0, 0, 1, 1},
      {"INI set over clear printer data", u"1", 0, "\x00\x00\x00\x00", 4, 1, 1, 0, 1},
      {"INI clear over set printer data", u"0", 0, "\x01\x00\x00\x00", 4, 1, 0, 1, 0},
      {"INI flag is no number", u"abc", 0, "\x01\x00\x00\x00", 4, 1, 0, 1, 0},
      {"connection reads printer data", u"1", 1, "\x00\x00\x00\x00", 4, 1, 1, 0, 0},
  };
  // The administrator may write printer data once a BidiFlag exists.
  PutData(u"BidiFlag", Flag(1));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearResults();
    if (c.iniFlag) PutResult(u"BidiExFlag", c.iniFlag);
    // Dropped before the optional write, so a row without a printer value does not see the one of
    // the row before.
    DropData(u"BidiExFlag");
    if (c.printerFlag) PutData(u"BidiExFlag", std::string(c.printerFlag, c.printerBytes));
    SetServerClientMode(context_, c.clientMode);
    // The two INI questions ignore the client mode. In the connection row they both answer 1,
    // while the combined answer follows the clear printer data and is 0.
    EXPECT_EQ(HasIniBidiExFlag(context_), c.has);
    EXPECT_EQ(IsIniBidiExFlagSet(context_), c.iniSet);
    EXPECT_EQ(IsPrinterBidiExFlagSet(printer_), c.printerSet);
    EXPECT_EQ(IsBidiExFlagSet(context_), c.set);
  }
}

// The flag goes to the INI when the queue is local and the key already exists there; otherwise it
// goes to printer data as a four-byte 1. Setting the flag never creates the INI key.
TEST_F(DeviceAcquisitionTest, SetBidiExFlagWritesTheSelectedStore) {
  struct Case {
    const char* what;
    const char16_t* iniFlag;
    BYTE clientMode;
    std::u16string ini;
    std::string printer;
  } cases[] = {
      {"no INI key: printer data", nullptr, 0, u"<missing>", Flag(1)},
      {"INI key on a local queue: the INI", u"0", 0, u"1", "<missing>"},
      {"INI key on a connection: printer data", u"0", 1, u"0", Flag(1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearResults();
    if (c.iniFlag) PutResult(u"BidiExFlag", c.iniFlag);
    DropData(u"BidiExFlag");
    SetServerClientMode(context_, c.clientMode);
    SetBidiExFlag(context_);
    // Both stores are checked in each row, so a write to the wrong one, or to both, shows up.
    EXPECT_EQ(Result(u"BidiExFlag"), c.ini);
    EXPECT_EQ(Data(u"BidiExFlag"), c.printer);
  }
}

// Starts each test in the state where the copy is due: an acquisition has happened, the BidiExFlag
// is clear, and no INI key overrides printer data. Derived tests close one of these conditions at
// a time and compare the five tray settings with their starting values.
class AcquiredTrayDefaultsTest : public DeviceAcquisitionTest {
 protected:
  void SetUp() override {
    DeviceAcquisitionTest::SetUp();
    // Needed for the clear BidiExFlag to count: without a BidiFlag the extended flag is taken as
    // set, and nothing would be copied.
    PutData(u"BidiFlag", Flag(1));
    PutData(u"BidiExFlag", Flag(0));
    Acquired(context_);
  }
  // The device's default trays as an acquisition leaves them, and tray settings apart from them.
  static void Acquired(PrinterContext* context) {
    // The acquired values 3 to 6 differ from each other and from kUntouched, so a tray copied from
    // the wrong source is noticed as well as one not copied.
    for (const auto& [setting, value] : kAcquired) SetItemValue(context, setting, value);
    for (WORD setting : kTargets) SetItemValue(context, setting, kUntouched);
  }
  // Values come back in the order of kTargets, and the expected lists in the tests rely on that
  // order.
  static std::vector<INT_PTR> Trays(PrinterContext* context) {
    std::vector<INT_PTR> values;
    for (WORD setting : kTargets) values.push_back(GetItemValue(context, setting));
    return values;
  }
  std::u16string UserIniChapterTray(PrinterContext* context) {
    WCHAR text[32];
    const WCHAR* name = GetItemName(context, kSetting_wdmChapterTray);
    // Kept apart from "<missing>", so a setting without an INI name cannot pass for a value that
    // was not written.
    if (!name) return u"<no name>";
    IniGetString(GetPrinterSection(context), name, u"<missing>", text, 32, UserIniPath(context));
    return text;
  }

  static constexpr INT_PTR kUntouched = 1;
  static constexpr std::pair<WORD, INT_PTR> kAcquired[] = {{kSetting_rdmCoverDefTray, 3},
                                                           {kSetting_rdmMPDefTray, 4},
                                                           {kSetting_rdmReverseCoverDefTray, 5},
                                                           {kSetting_rdmChapterDefTray1, 6}};
  // Cover, back cover, multi-purpose, reverse cover, chapter.
  static constexpr WORD kTargets[] = {kSetting_rdmCoverInputTray, kSetting_rdmBackCoverInputTray,
                                      kSetting_rdmMPInputTray, kSetting_rdmReverseCoverInputTray,
                                      kSetting_wdmChapterTray};
};

TEST_F(AcquiredTrayDefaultsTest, TheAcquiredTraysBecomeTheTraySettings) {
  ApplyAcquiredTrayDefaults(context_);
  // Four acquired trays fill five settings: the cover tray, 3, serves the cover and the back
  // cover, then follow 4, 5 and 6. The chapter tray is also written to the per-user INI, as the
  // next check shows.
  EXPECT_EQ(Trays(context_), (std::vector<INT_PTR>{3, 3, 4, 5, 6}));
  EXPECT_EQ(UserIniChapterTray(context_), u"6");
  // The copy itself never sets the flag; the sheet's close does.
  EXPECT_EQ(Data(u"BidiExFlag"), Flag(0));
}

TEST_F(AcquiredTrayDefaultsTest, NothingIsCopiedOnceTheFlagIsSetOrForABatchInstallation) {
  PutData(u"BidiExFlag", Flag(1));
  ApplyAcquiredTrayDefaults(context_);
  EXPECT_EQ(Trays(context_), std::vector<INT_PTR>(5, kUntouched));
  EXPECT_EQ(UserIniChapterTray(context_), u"<missing>");

  // Clear again, so the batch-installation key is now the one thing that can hold the copy back.
  // The trays need no reset, since the first call left them untouched.
  PutData(u"BidiExFlag", Flag(0));
  WCHAR name[MAX_PATH];
  const WCHAR* iniName = ModelRecordWide(context_, kModelSlotUserIniName, name, MAX_PATH);
  ASSERT_NE(iniName, nullptr);
  // The batch entry is looked for in the data folder, in a file with the name of the model's user
  // INI, so the test builds that path from both parts.
  std::u16string batchIni = Folder(ResultIni()) + u"\\" + FileNamePart(iniName);
  ASSERT_TRUE(
      IniPutString(PrinterNameWithServer(context_), u"BatchInstRst", u"KOLTDEF.rsb", batchIni.c_str()));
  ApplyAcquiredTrayDefaults(context_);
  EXPECT_EQ(Trays(context_), std::vector<INT_PTR>(5, kUntouched));
}

// Another sheet may set the flag after the gate: each tray reads it again, the chapter tray
// follows regardless.
TEST_F(AcquiredTrayDefaultsTest, AFlagSetAfterTheGateKeepsEveryTray) {
  PutData(u"BidiExFlag", Flag(1));
  // The gate's read of the flag fails and so finds it clear; every later read sees it set.
  winsub::spooler::ResetCallLog();
  winsub::faults::FailPrinterDataReads(1);
  ApplyAcquiredTrayDefaults(context_);
  EXPECT_EQ(Trays(context_), (std::vector<INT_PTR>{kUntouched, kUntouched, kUntouched, kUntouched, 6}));
  int flagReads = 0;
  for (const auto& call : winsub::spooler::CallLog())
    if (call.function == "GetPrinterDataW" && call.valueName == u"BidiExFlag") ++flagReads;
  // One read at the gate and one for each of cover, back cover, multi-purpose and reverse cover.
  // The chapter tray adds none, which is why it alone was copied.
  EXPECT_EQ(flagReads, 5);
}

TEST_F(AcquiredTrayDefaultsTest, AUserWhoMayNotWritePrinterDataNeverGetsTheTrays) {
  test_machine::SetAdministrator(false);
  HANDLE user = Open(kUiPrinter, false);
  ASSERT_NE(user, nullptr);
  PrinterContext* context = MakeContext(user);
  ASSERT_NE(context, nullptr);
  // The user's context has settings of its own, so the trays prepared by SetUp in context_ do not
  // reach it.
  Acquired(context);
  // The stored flag is 0, yet the answer is 1: for a user who could never record that the copy was
  // made, it counts as done. Otherwise the copy would repeat and overwrite that user's own
  // choices.
  EXPECT_EQ(IsBidiExFlagSet(context), 1);
  ApplyAcquiredTrayDefaults(context);
  EXPECT_EQ(Trays(context), std::vector<INT_PTR>(5, kUntouched));
  // Before any acquisition not even an administrator may write: the flag counts as set.
  test_machine::SetAdministrator(true);
  DropData(u"BidiFlag");
  EXPECT_EQ(IsBidiExFlagSet(context_), 1);
}

// The query-only pass against the bidirectional fake of the sample device.
class BidiQueryOnlyTest : public DeviceAcquisitionTest {
 protected:
  void SetUp() override {
    DeviceAcquisitionTest::SetUp();
    DWORD needed = 0;
    // The first call has no buffer and just reports the size needed; the second fills the block.
    GetPrinterW(printer_, 2, nullptr, 0, &needed);
    std::vector<BYTE> block(needed);
    ASSERT_TRUE(GetPrinterW(printer_, 2, block.data(), needed, &needed));
    // The structure's string pointers point into the same block, so it is changed in place and
    // handed back whole while the block is still alive.
    reinterpret_cast<PRINTER_INFO_2W*>(block.data())->Attributes |= PRINTER_ATTRIBUTE_ENABLE_BIDI;
    ASSERT_TRUE(SetPrinterW(printer_, 2, block.data(), 0));
    ASSERT_TRUE(winsub::host::InstallFile(FAKE_BIDI_DEVICE_PATH, test_machine::kDriverDir + u"qv4zoh44.dll"));
    ASSERT_TRUE(winsub::host::InstallFile(SourcePath("samples/QV48L855.ini"),
                                          test_machine::kDriverDir + u"QV48L855.ini"));
    // The sample device's script, line by line as kolthost machine set --file reads it.
    std::ifstream script(SourcePath("samples/bidi-device.txt"));
    for (std::string line; std::getline(script, line);) {
      // Splits at the first equals sign, so a value may contain further ones. A line reading
      // a.b=1=2 would set a.b to 1=2.
      size_t equals = line.find('=');
      if (line.empty() || line[0] == '#' || equals == std::string::npos) continue;
      ASSERT_TRUE(winsub::host::SetSetting(line.substr(0, equals), line.substr(equals + 1)));
    }
    // A context knows the queue's bidirectional support from its start.
    ASSERT_NO_FATAL_FAILURE(ReplaceContext(printer_));
    // Filled after the context was replaced, because the new context brings its own settings. The
    // pattern is not zero, so both a read and a clearing can be seen.
    FillBlob(kSetting_rdmSystemVersion, 0xAB);
    FillBlob(kSetting_rdmEmulationVersion, 0xAB);
  }
};

TEST_F(BidiQueryOnlyTest, TheVersionsAreReadUnderTheProgressWindow) {
  EXPECT_EQ(QueryBidiDeviceOnly(context_, kAcquisitionParent), 1);
  EXPECT_EQ(shown_, std::vector<DWORD>{kMessage_BidiProgress});
  EXPECT_EQ(progressParent_, kAcquisitionParent);
  EXPECT_EQ(closed_, std::vector<HWND>{reinterpret_cast<HWND>(static_cast<uintptr_t>(0x7001))});
  std::vector<BYTE> system = Blob(kSetting_rdmSystemVersion);
  // Stops the test before the two index accesses below if the setting is missing or too short.
  ASSERT_GE(system.size(), 2u);
  EXPECT_EQ(system[0], 0x02);
  EXPECT_EQ(system[1], 0x01);
}

TEST_F(BidiQueryOnlyTest, AFailedPassEmptiesBothVersions) {
  struct Case {
    const char* what;
    const char* setting;
    const char* value;
    // Progress windows opened and closed. The probe runs before the window appears, so an
    // unreachable device gives 0; a wrong model is noticed once the window is up and gives 1.
    size_t windows;
  } cases[] = {
      {"the device does not answer the probe", "fake.bidi.reachable", "0", 0},
      {"the device is another model", "fake.bidi.model", "another model", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(winsub::host::SetSetting("fake.bidi.reachable", "1"));
    ASSERT_TRUE(winsub::host::SetSetting("fake.bidi.model", "fendal LT K3300e"));
    // Applied after both settings were put back to working values, so each row fails for its own
    // reason and not for that of the row before.
    ASSERT_TRUE(winsub::host::SetSetting(c.setting, c.value));
    FillBlob(kSetting_rdmSystemVersion, 0xAB);
    FillBlob(kSetting_rdmEmulationVersion, 0xAB);
    shown_.clear();
    closed_.clear();
    EXPECT_EQ(QueryBidiDeviceOnly(context_, kAcquisitionParent), 0);
    EXPECT_TRUE(AllZero(Blob(kSetting_rdmSystemVersion)));
    EXPECT_TRUE(AllZero(Blob(kSetting_rdmEmulationVersion)));
    EXPECT_EQ(shown_.size(), c.windows);
    // A window that was opened is closed on the failing path too.
    EXPECT_EQ(closed_.size(), c.windows);
  }
}

// Tells two kinds of failure apart: a pass that ran and failed empties the versions, while one
// that could not get its buffers leaves them as they were and opens no window.
TEST_F(BidiQueryOnlyTest, WithoutItsBuffersThePassFailsAndEmptiesNothing) {
  const std::vector<BYTE> system = Blob(kSetting_rdmSystemVersion);
  const std::vector<BYTE> emulation = Blob(kSetting_rdmEmulationVersion);
  unsigned long long run = 0;
  bool read = false;
  FaultLoopResult result = FailEachAllocation(
      [&] {
        // Counts from 1, so during the check below it is the number of the attempt just made.
        ++run;
        read = QueryBidiDeviceOnly(context_, kAcquisitionParent) == 1;
        return read;
      },
      [&] {
        // The first two allocations are the buffers.
        if (run <= 2) {
          EXPECT_FALSE(read);
          EXPECT_EQ(Blob(kSetting_rdmSystemVersion), system);
          EXPECT_EQ(Blob(kSetting_rdmEmulationVersion), emulation);
          EXPECT_TRUE(shown_.empty());
        }
        // Later attempts may overwrite or empty the versions, so the pattern is restored after
        // each one. It is the same pattern that the copies taken at the start hold.
        FillBlob(kSetting_rdmSystemVersion, 0xAB);
        FillBlob(kSetting_rdmEmulationVersion, 0xAB);
      });
  EXPECT_TRUE(result.succeeded);
  // More than two attempts means that both buffer failures were really reached before a pass
  // succeeded.
  EXPECT_GT(result.runs, 2u);
}

TEST_F(DeviceAcquisitionTest, TheWarningOfAFailedReadIsMessage7002) {
  winsub::host::ResourceModuleBuilder builder;
  ASSERT_TRUE(winsub::host::AddString(builder, kMessage_BidiFailed, u"Not read."));
  const std::u16string path = u"C:\\drivers\\KOLTWARN.DLL";
  ASSERT_TRUE(test_machine::WriteDriveFile(path, winsub::host::BuildResourceModule(builder)));
  // Loads the module into the context, so the warning's text can be found there.
  ASSERT_NE(GetResourceModuleAt(context_, path.c_str()), nullptr);
  winsub::user::ResetScript();
  // The answer is queued before the box is shown, since nobody is there to press its button.
  winsub::user::QueueBoxAnswer(IDOK);
  HWND owner = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(ShowBidiWarning(context_, owner), IDOK);
  std::vector<winsub::user::BoxRecord> boxes = winsub::user::BoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find(u"Not read."), std::u16string::npos);
  EXPECT_EQ(boxes[0].style, static_cast<UINT>(MB_ICONWARNING | MB_OK));
  EXPECT_EQ(boxes[0].owner, owner);
  DestroyWindow(owner);
}

}  // namespace
