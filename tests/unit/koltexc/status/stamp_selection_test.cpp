// Watermark selection (item 17) and the stamp number it stores, on the fuller sample model
// through the export functions: the API's own stamp 256 is selected and read back whole, a
// stored stamp keeps its number, a refusal leaves the settings as they were, and the stamp
// slots record the number they were saved under.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "context/library_state.h"
#include "context/library_variant.h"
#include "drv/api_exports.h"
#include "drv/api_frame.h"
#include "foundation/context_image.h"
#include "foundation/context_records.h"
#include "foundation/paths.h"
#include "kolt/koltdrv_items.h"
#include "machine_fixture.h"
#include "persistence/device_store.h"
#include "persistence/user_lists.h"
#include "settings/devmode_layout.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"
#include "test_machine.h"
#include "winsub/profile.h"

namespace {

std::string ReadSource(const std::string& relative) {
  std::ifstream in(SourcePath(relative), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

constexpr uint32_t kApiStamp = 256;

class StampSelection : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    const std::u16string driver = u"KOLT stamp driver";
    ASSERT_TRUE(test_machine::AsAdministrator([&] {
      return test_machine::InstallDriver(driver, ReadSource("samples/KOLTFULL.RPD"), u"KOLTFULL.RPD") &&
             test_machine::WriteDriveFile(test_machine::kDriverDir + u"QV48L855.ini",
                                          ReadSource("samples/QV48L855.ini")) &&
             test_machine::AddPrinter(u"Full", driver);
    }));
    static const LibraryVariant kVariant = {.settingsForm = kSettingsFormExc};
    LibraryProcessAttach(nullptr, &kVariant);
    InitApiState();
    // The user's INI folder, as a user profile has it; the next enable makes the API's stamp.
    handle_ = ApiEnable("Full");
    ASSERT_NE(handle_, 0u);
    ini_ = UserIniPath(ContextOfHandle(handle_));
    ASSERT_FALSE(ini_.empty());
    ASSERT_TRUE(test_machine::MakeDriveDirectory(ini_.substr(0, ini_.rfind(u'\\'))));
    ApiDisable(handle_);
    handle_ = ApiEnable("Full");
    ASSERT_NE(handle_, 0u);
    DrvInitRecord record = {0, 20};
    ASSERT_EQ(ApiInit(handle_, &record), 1);
    context_ = ContextOfHandle(handle_);
    ASSERT_NE(context_, nullptr);
    // Two stored text stamps: numbers 1 and 2 to a caller.
    PushDevmodeSnapshot(context_);
    SetItemValue(context_, kSetting_rdmWmKind, 1);
    for (int index : {0, 1}) {
      SetItemValue(context_, kSetting_wdmWmChar, reinterpret_cast<INT_PTR>(index == 0 ? "FIRST" : "SECOND"));
      ASSERT_NE(SaveStamp(context_, index), 0);
    }
    PopDevmodeSnapshot(context_, 1);
  }
  void TearDown() override {
    if (handle_) ApiDisable(handle_);
    TermApiState();
    LibraryProcessDetach();
    MachineTest::TearDown();
  }

  std::u16string SlotSection(int index) {
    WCHAR section[64];
    EXPECT_NE(StampKeyName(section, 64, index, context_), nullptr);
    return section;
  }

  bool HasSlot() {
    WCHAR keys[64] = {};
    return GetPrivateProfileStringW(SlotSection(kScratchStamp).c_str(), nullptr, u"", keys, 64,
                                    ini_.c_str()) > 0;
  }

  // The API's stamp made again, or its section removed, leaving the current settings alone.
  void Slot(bool present) {
    if (!present) {
      ASSERT_TRUE(
          WritePrivateProfileStringW(SlotSection(kScratchStamp).c_str(), nullptr, nullptr, ini_.c_str()));
      ASSERT_FALSE(HasSlot());
      return;
    }
    if (HasSlot()) return;
    PushDevmodeSnapshot(context_);
    ASSERT_NE(SaveStamp(context_, kScratchStamp), 0);
    PopDevmodeSnapshot(context_, 1);
    ASSERT_TRUE(HasSlot());
  }

  // The stamp number a slot's section records; -1 when it records none.
  int RecordedNumber(int index) {
    return static_cast<int>(GetPrivateProfileIntW(SlotSection(index).c_str(), u"rdmWmID", -1, ini_.c_str()));
  }

  std::vector<BYTE> Devmode() {
    const BYTE* devmode = GetContextDevmode(context_);
    return {devmode, devmode + DevmodeSize()};
  }

  // Item 16 defines the API's stamp: a text stamp reading "API".
  int32_t DefineApiStamp() {
    KoltDrvStampV1 stamp = {};
    stamp.version = 1;
    stamp.kind = 1;
    stamp.page = 1;
    stamp.fontStyle = 2;
    stamp.effect = 3;
    stamp.color = 3;
    stamp.density = 60;
    stamp.size = 48;
    std::strcpy(stamp.text, "API");
    std::strcpy(stamp.fontName, "Arial");
    return ApiSetStatus(handle_, 16, &stamp, nullptr, 0);
  }

  KoltDrvWatermarkSelection GetSelection() {
    KoltDrvWatermarkSelection out = {};
    out.version = 1;
    EXPECT_EQ(ApiGetStatus(handle_, 17, &out, 1), 32) << ApiGetLastError(handle_);
    return out;
  }

  uint32_t handle_ = 0;
  PrinterContext* context_ = nullptr;
  std::u16string ini_;
};

TEST_F(StampSelection, TheListOffersTheApisStampFirst) {
  std::vector<uint32_t> list(3);
  ASSERT_EQ(ApiGetCaps(handle_, 32, nullptr), 3);
  ASSERT_EQ(ApiGetCaps(handle_, 32, list.data()), 3);
  EXPECT_EQ(list, (std::vector<uint32_t>{kApiStamp, 1, 2}));
}

// A selection stores the number the caller gives less one, and the API's stamp as 256 itself,
// which takes more than a byte; a get gives the caller's number back.
TEST_F(StampSelection, SetThenGetByNumber) {
  struct Case {
    const char* what;
    bool slot;
    uint32_t number;
    uint32_t functionSwitch;
    int32_t result;  // 0, or -1 with code 7 and the DEVMODE as it was
    INT_PTR stored;  // rdmWmID after a successful set
  };
  const Case cases[] = {
      {"the API's stamp while its slot exists", true, kApiStamp, 1, 0, 256},
      {"the second stored stamp", true, 2, 1, 0, 1},
      {"the first stored stamp", false, 1, 1, 0, 0},
      {"the API's stamp again", true, kApiStamp, 1, 0, 256},
      {"the API's stamp without its slot", false, kApiStamp, 1, -1, 0},
      {"a number past the list", true, 3, 1, -1, 0},
      {"number 0", true, 0, 1, -1, 0},
      {"the number after the API's stamp", true, kApiStamp + 1, 1, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Slot(c.slot);
    // A marker the failing rows must leave in place.
    SetItemValue(context_, kSetting_rdmWmID, 1);
    SetItemValue(context_, kSetting_rdmFuncSelectWaterMark, 0);
    KoltDrvWatermarkSelection set = {};
    set.version = 1;
    set.stampNumber = c.number;
    set.functionSwitch = c.functionSwitch;
    const std::vector<BYTE> before = Devmode();
    ASSERT_EQ(ApiSetStatus(handle_, 17, &set, nullptr, 0), c.result);
    if (c.result != 0) {
      EXPECT_EQ(ApiGetLastError(handle_), 7);
      EXPECT_EQ(Devmode(), before);
      continue;
    }
    EXPECT_EQ(GetItemValue(context_, kSetting_rdmWmID), c.stored);
    EXPECT_EQ(GetItemValue(context_, kSetting_rdmFuncSelectWaterMark), 1);
    KoltDrvWatermarkSelection got = GetSelection();
    EXPECT_EQ(got.stampNumber, c.number);
    EXPECT_EQ(got.functionSwitch, 1u);
  }
}

// Switching stamps off needs no slot and keeps the number the settings hold.
TEST_F(StampSelection, SwitchOffKeepsTheNumber) {
  KoltDrvWatermarkSelection set = {};
  set.version = 1;
  set.stampNumber = kApiStamp;
  set.functionSwitch = 1;
  ASSERT_EQ(ApiSetStatus(handle_, 17, &set, nullptr, 0), 0) << ApiGetLastError(handle_);
  Slot(false);
  set.functionSwitch = 0;
  set.stampNumber = 2;
  ASSERT_EQ(ApiSetStatus(handle_, 17, &set, nullptr, 0), 0) << ApiGetLastError(handle_);
  KoltDrvWatermarkSelection got = GetSelection();
  EXPECT_EQ(got.functionSwitch, 0u);
  EXPECT_EQ(got.stampNumber, kApiStamp);
}

// The number a stamp is saved under goes into its slot whole, the API's stamp's 256 included.
TEST_F(StampSelection, SlotsRecordTheirNumber) {
  struct Case {
    const char* what;
    std::function<int32_t()> save;
    int slot;
    int recorded;
  };
  auto textStamp = [this] { return DefineApiStamp(); };
  auto copyStored = [this] {
    KoltDrvDriverInfo info = {};
    info.version = 1;
    info.subCommand = 247;
    info.u.fields.value = 2;
    return ApiSetStatus(handle_, 50, &info, nullptr, 0);
  };
  const Case cases[] = {
      {"the first stored stamp", [] { return 0; }, 0, 0},
      {"the second stored stamp", [] { return 0; }, 1, 1},
      {"the API's stamp defined by item 16", textStamp, kScratchStamp, 256},
      {"a stored stamp copied into the API's stamp", copyStored, kScratchStamp, 256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(WritePrivateProfileStringW(SlotSection(c.slot).c_str(), u"rdmWmID", u"9", ini_.c_str()));
    if (c.slot == kScratchStamp) {
      ASSERT_EQ(c.save(), 0) << ApiGetLastError(handle_);
    } else {
      PushDevmodeSnapshot(context_);
      ASSERT_NE(SaveStamp(context_, c.slot), 0);
      PopDevmodeSnapshot(context_, 1);
    }
    EXPECT_EQ(RecordedNumber(c.slot), c.recorded);
  }
}

// A DEVMODE that selects the API's stamp prints that stamp: the reload after a merge reads
// slot 256, not the first stored stamp, and the number stays whole.
TEST_F(StampSelection, SelectedApisStampIsTheOneReloaded) {
  ASSERT_EQ(DefineApiStamp(), 0) << ApiGetLastError(handle_);
  KoltDrvWatermarkSelection set = {};
  set.version = 1;
  set.stampNumber = kApiStamp;
  set.functionSwitch = 1;
  ASSERT_EQ(ApiSetStatus(handle_, 17, &set, nullptr, 0), 0) << ApiGetLastError(handle_);
  // The settings as a print job's DEVMODE brings them: a text stamp, other text than the slot's.
  SetItemValue(context_, kSetting_rdmWmKind, 1);
  SetItemValue(context_, kSetting_wdmWmChar, reinterpret_cast<INT_PTR>("STALE"));
  ReloadCurrentStamp(context_);
  const auto* text = reinterpret_cast<const char*>(GetItemValue(context_, kSetting_wdmWmChar));
  EXPECT_STREQ(text ? text : "", "API");
  EXPECT_EQ(GetItemValue(context_, kSetting_rdmWmID), 256);
}

}  // namespace
