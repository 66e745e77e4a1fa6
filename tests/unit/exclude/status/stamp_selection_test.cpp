// Watermark selection (item 17) and the stamp number it stores, on the fuller sample model
// through the export functions: the API's own stamp 256 is selected and read back whole, a
// stored stamp keeps its number, a refusal leaves the settings as they were, and the stamp
// slots record the number they were saved under.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "api/api_exports.h"
#include "drv/api_frame.h"
#include "foundation/context_image.h"
#include "foundation/context_records.h"
#include "foundation/paths.h"
#include "full_model_fixture.h"
#include "kolt/koltdrv_items.h"
#include "persistence/device_store.h"
#include "persistence/lists/user_lists.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"
#include "test_machine.h"
#include "winsub/profile.h"

namespace {

constexpr uint32_t kApiStamp = 256;

class StampSelection : public FullModelFixture {
 protected:
  StampSelection() : FullModelFixture(/*userIniFolder=*/true) {}

  void Prepare() override {
    // Two stored text stamps: numbers 1 and 2 to a caller.
    PushDevmodeSnapshot(context_);
    SetItemValue(context_, kSetting_rdmWmKind, 1);
    for (int index : {0, 1}) {
      SetItemValue(context_, kSetting_wdmWmChar, reinterpret_cast<INT_PTR>(index == 0 ? "FIRST" : "SECOND"));
      ASSERT_NE(SaveStamp(context_, index), 0);
    }
    PopDevmodeSnapshot(context_, 1);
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
    KoltDrvStampV3 stamp = TextStamp(1);
    std::strcpy(stamp.text, "API");
    return ApiSetStatus(handle_, 16, &stamp, nullptr, 0);
  }

  KoltDrvWatermarkSelection GetSelection() {
    KoltDrvWatermarkSelection out = {};
    out.version = 1;
    EXPECT_EQ(ApiGetStatus(handle_, 17, &out, 1), 32) << ApiGetLastError(handle_);
    return out;
  }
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
