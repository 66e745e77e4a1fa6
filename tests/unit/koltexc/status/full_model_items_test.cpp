// Status items on the fuller sample model through the export functions (linked as the tests
// link koltexc's code, so the settings can be looked at beside the answers): set → get round
// trips, refusals with their codes leaving the DEVMODE, block 3 and the chapter table as they
// were, "no preset" after a set, and the trial of a switched value.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "context/library_state.h"
#include "context/library_variant.h"
#include "drv/api_exports.h"
#include "drv/api_frame.h"
#include "foundation/context_image.h"
#include "foundation/context_records.h"
#include "kolt/chapter_entry.h"
#include "kolt/koltdrv_items.h"
#include "machine_fixture.h"
#include "modules/chapter_module.h"
#include "settings/devmode_layout.h"
#include "settings/item_store.h"
#include "status/switched_value.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"
#include "test_machine.h"
#include "winsub/unaligned.h"

namespace {

constexpr INT_PTR kNoPreset = 255;

std::string ReadSource(const std::string& relative) {
  std::ifstream in(SourcePath(relative), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// One field of a structure to set: a number, or a text with its terminator.
struct Field {
  DWORD at;
  DWORD value;
  const char* text = nullptr;
};

// Everything a failed set must leave as it found.
struct Settings {
  std::vector<BYTE> devmode, block3, chapters;
  bool operator==(const Settings&) const = default;
};

class FullModelItems : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    const std::u16string driver = u"KOLT full items driver";
    ASSERT_TRUE(test_machine::AsAdministrator([&] {
      return test_machine::InstallDriver(driver, ReadSource("samples/KOLTFULL.RPD"), u"KOLTFULL.RPD") &&
             test_machine::WriteDriveFile(test_machine::kDriverDir + u"QV48L855.ini",
                                          ReadSource("samples/QV48L855.ini")) &&
             test_machine::AddPrinter(u"Full", driver);
    }));
    // What the library's attach does.
    static const LibraryVariant kVariant = {.settingsForm = kSettingsFormExc};
    LibraryProcessAttach(nullptr, &kVariant);
    InitApiState();
    handle_ = ApiEnable("Full");
    ASSERT_NE(handle_, 0u);
    DrvInitRecord record = {0, 20};
    ASSERT_EQ(ApiInit(handle_, &record), 1);
    context_ = ContextOfHandle(handle_);
    ASSERT_NE(context_, nullptr);
  }
  void TearDown() override {
    if (handle_) ApiDisable(handle_);
    TermApiState();
    LibraryProcessDetach();
    MachineTest::TearDown();
  }

  // A zeroed structure of size bytes with the version and the fields.
  static std::vector<BYTE> Structure(size_t size, DWORD version, const std::vector<Field>& fields) {
    std::vector<BYTE> data(size, 0);
    winsub::StoreU32(data.data(), version);
    for (const Field& f : fields) {
      if (f.text)
        std::memcpy(data.data() + f.at, f.text, std::strlen(f.text) + 1);
      else
        winsub::StoreU32(data.data() + f.at, f.value);
    }
    return data;
  }

  Settings Take() {
    Settings s;
    const BYTE* devmode = GetContextDevmode(context_);
    const BYTE* block3 = GetSettingsBlock3(context_);
    s.devmode.assign(devmode, devmode + DevmodeSize());
    s.block3.assign(block3, block3 + SettingsBlock3Size());
    const auto* chapters = static_cast<const BYTE*>(context_->workArea->chapterEntries);
    if (chapters) s.chapters.assign(chapters, chapters + GetChapterCapacity(context_) * sizeof(ChapterEntry));
    return s;
  }

  DWORD GetValue(DWORD id, DWORD version, DWORD at) {
    std::vector<BYTE> out(1024, 0);
    EXPECT_GT(ApiGetStatus(handle_, id, out.data(), version), 0) << "item " << id;
    return winsub::LoadU32(out.data() + at);
  }

  uint32_t handle_ = 0;
  PrinterContext* context_ = nullptr;
};

bool ReportsItem(const BYTE* changed, DWORD id) { return changed[(id - 1) / 8] & (0x80 >> ((id - 1) % 8)); }

TEST_F(FullModelItems, SetThenGetRoundTrips) {
  struct Case {
    DWORD id;
    DWORD version;
    std::vector<Field> fields;
    DWORD readAt;
    DWORD expected;
    bool reports = true;  // duplex reports itself only when a rule changed what was asked
  };
  const Case cases[] = {
      {15, 1, {{4, 3}, {28, 1}}, 4, 3, false},
      {15, 1, {{4, 1}, {28, 1}, {8, 50}, {12, 50}}, 8, 50, false},
      {6, 1, {{4, 2}}, 4, 2},
      {7, 2, {{4, 11}}, 4, 11},  // paper A5 by its number
      {8, 1, {{4, 11}}, 4, 11},
      {9, 1, {{4, 5}}, 4, 5},
      {22, 1, {{4, 1}}, 4, 1},
      {23, 1, {{4, 1}}, 4, 1},
      {24, 1, {{4, 1}}, 4, 1},
      {25, 1, {{4, 1}}, 4, 1},
      {27, 1, {{4, 1}}, 4, 1},
      {38, 1, {{4, 1}}, 4, 1},
      {45, 1, {{4, 1}}, 4, 1},
      {64, 1, {{4, 1}}, 4, 1},
      {74, 1, {{4, 1}}, 4, 1},
      {76, 1, {{4, 1}}, 4, 1},
      {81, 1, {{4, 1}}, 4, 1},
      {257, 1, {{4, 1}}, 4, 1},
  };
  // Quality and colour items (38, 257) are settable only under the API's own quality macro once
  // the model offers the user macro.
  SetItemValue(context_, kSetting_rdmUseUserMacro, 1);
  SetItemValue(context_, kSetting_rdmUserPrintMacro, 160);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    SetItemValue(context_, kSetting_rdmPresetNo, 0);
    std::vector<BYTE> data = Structure(32, c.version, c.fields);
    BYTE changed[64] = {};
    ASSERT_EQ(ApiSetStatus(handle_, c.id, data.data(), changed, 0), 0) << ApiGetLastError(handle_);
    EXPECT_EQ(ReportsItem(changed, c.id), c.reports);
    EXPECT_EQ(GetValue(c.id, c.version, c.readAt), c.expected);
    // Every successful set but those of items 50 and 56 leaves "no preset".
    INT_PTR preset = GetItemValue(context_, kSetting_rdmPresetNo);
    EXPECT_TRUE(preset == kNoPreset || preset == -1) << preset;
  }
}

TEST_F(FullModelItems, RefusalsReportTheirCodeAndRollBack) {
  struct Case {
    const char* what;
    DWORD id;
    DWORD version;
    size_t size;
    std::vector<Field> fields;
    int32_t code;
  };
  const Case cases[] = {
      {"copies beyond the range", 9, 1, 32, {{4, 100000}}, 7},
      {"custom paper below its range", 7, 2, 32, {{4, 256}, {8, 50}, {12, 50}}, 7},
      {"an N-up layout the model lacks", 14, 1, 32, {{4, 9}, {28, 1}}, 7},
      {"an index mode in conflict", 62, 1, 32, {{4, 1}}, 15},
      // The verify of copy protection refuses a text pattern without text after the set ran.
      {"copy protection without text", 55, 1, 172, {{4, 2}, {89, 0, "Arial"}, {124, 10}}, 7},
      {"copy protection without a font", 55, 1, 172, {{4, 2}}, 8},
      {"a duplex binding the model lacks", 15, 1, 32, {{4, 2}, {28, 1}}, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetItemValue(context_, kSetting_rdmPresetNo, 3);
    Settings before = Take();
    std::vector<BYTE> data = Structure(c.size, c.version, c.fields);
    BYTE changed[64];
    std::memset(changed, 0xAA, sizeof changed);
    EXPECT_EQ(ApiSetStatus(handle_, c.id, data.data(), changed, 0), -1);
    EXPECT_EQ(ApiGetLastError(handle_), c.code);
    EXPECT_TRUE(before == Take());
    for (BYTE b : changed) EXPECT_EQ(b, 0);
    EXPECT_EQ(GetItemValue(context_, kSetting_rdmPresetNo), 3);
  }
}

// A paper structure newer than the item's: mode 2 answers the item's version and changes
// nothing, any other mode applies it as the item's version and reports the item.
TEST_F(FullModelItems, NewerPaperStructureByMode) {
  const DWORD paper = GetValue(7, 1, 4);
  const DWORD other = paper == 8 ? 9 : 8;
  std::vector<BYTE> data = Structure(32, 3, {{4, other}});
  EXPECT_EQ(ApiSetStatus(handle_, 7, data.data(), nullptr, 2), 2);
  EXPECT_EQ(GetValue(7, 2, 4), paper);
  BYTE changed[64] = {};
  EXPECT_EQ(ApiSetStatus(handle_, 7, data.data(), changed, 0), 2) << ApiGetLastError(handle_);
  EXPECT_EQ(GetValue(7, 1, 4), other);
  EXPECT_TRUE(ReportsItem(changed, 7));
}

// Under terminal services the items of the per-user devices are refused before any change.
TEST_F(FullModelItems, TerminalServicesRefusesTheirItems) {
  SetTse(context_, 1);
  for (DWORD id : {29u, 30u, 31u, 32u, 33u, 76u, 77u, 78u}) {
    SCOPED_TRACE(id);
    Settings before = Take();
    std::vector<BYTE> data = Structure(32, 1, {{4, 1}});
    EXPECT_EQ(ApiSetStatus(handle_, id, data.data(), nullptr, 0), -1);
    EXPECT_EQ(ApiGetLastError(handle_), 1002);
    EXPECT_TRUE(before == Take());
  }
  SetTse(context_, 0);
  std::vector<BYTE> data = Structure(32, 1, {{4, 1}});
  EXPECT_EQ(ApiSetStatus(handle_, 76, data.data(), nullptr, 0), 0);
}

TEST_F(FullModelItems, SwitchedValueTrialLeavesTheDevmode) {
  SetItemValue(context_, kSetting_rdmFuncSelectDuplex, 0);
  const BYTE* devmode = GetContextDevmode(context_);
  std::vector<BYTE> before(devmode, devmode + DevmodeSize());
  const DWORD values[] = {GetItemValue(context_, kSetting_rdmDuplexType) == 0 ? 1u : 0u, 1u, 0xFFFFu};
  for (DWORD value : values) {
    SCOPED_TRACE(value);
    TrySwitchedValue(context_, 15, kSetting_rdmFuncSelectDuplex, kSetting_rdmDuplexType, value);
    EXPECT_TRUE(std::memcmp(before.data(), GetContextDevmode(context_), before.size()) == 0);
  }
  // With the switch on the trial answers at once and touches nothing.
  SetItemValue(context_, kSetting_rdmFuncSelectDuplex, 1);
  before.assign(devmode, devmode + DevmodeSize());
  EXPECT_EQ(TrySwitchedValue(context_, 15, kSetting_rdmFuncSelectDuplex, kSetting_rdmDuplexType, 0xFFFF), 1);
  EXPECT_TRUE(std::memcmp(before.data(), GetContextDevmode(context_), before.size()) == 0);
}

}  // namespace
