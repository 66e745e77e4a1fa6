// The capabilities and the all-capabilities record, with koltexc's code linked into the test
// so that each answer can be checked against the context's settings image.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

#include "api/api_exports.h"
#include "api_library.h"
#include "caps_forms.h"
#include "context/library_state.h"
#include "drv/api_frame.h"
#include "drv/caps_dispatch.h"
#include "faults.h"
#include "foundation/context_records.h"
#include "foundation/library_variant.h"
#include "foundation/locks.h"
#include "foundation/paths.h"
#include "foundation/resource_strings.h"
#include "machine_fixture.h"
#include "persistence/device_store.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "test_machine.h"
#include "winsub/faults.h"
#include "winsub/host.h"
#include "winsub/machine.h"
#include "winsub/profile.h"
#include "winsub/spooler.h"

namespace {

constexpr LibraryVariant kVariant = {};
constexpr BYTE kGuard = 0xA5;
const std::string kFullIni = "[KOLTAPI]\r\nKOLTAPIVer=20\r\nKOLTAPIFunc1=1543\r\n";

std::vector<uint32_t> AllIds() {
  std::vector<uint32_t> ids;
  for (const auto& range : kCapsIdRanges)
    for (uint32_t id = range[0]; id <= range[1]; ++id) ids.push_back(id);
  return ids;
}

// The API as the DLL runs it, with its code linked in: attach, check, enable.
class LinkedApiTest : public MachineTest {
 protected:
  void Start(const std::string& model, const std::u16string& modelName, const std::string& ini) {
    ApiPrinterSetup setup;
    setup.dllHostPath = KOLTEXC_PATH;
    setup.modelHostPath = model;
    setup.modelFileName = modelName;
    setup.modelIni = ini;
    ASSERT_TRUE(library_.Install(setup));
    LibraryProcessAttach(nullptr, &kVariant);
    InitApiState();
    attached_ = true;
    ApiCheckVersion(library_.printerName().c_str());
    handle_ = ApiEnable(library_.printerName().c_str());
    ASSERT_NE(handle_, 0u);
  }
  void TearDown() override {
    if (handle_) ApiDisable(handle_);
    if (attached_) {
      TermApiState();
      LibraryProcessDetach();
    }
    MachineTest::TearDown();
  }
  void SetLevel(int level) {
    DrvInitRecord record = {0, level};
    ASSERT_EQ(ApiInit(handle_, &record), 1);
  }
  PrinterContext* context() { return ContextOfHandle(handle_); }
  std::vector<BYTE> Image() {
    const BYTE* image = context()->settingsImage;
    return std::vector<BYTE>(image, image + kSettingsImageBytes);
  }
  int32_t Caps(uint32_t id, void* data = nullptr) { return ApiGetCaps(handle_, id, data); }
  std::vector<uint32_t> List(uint32_t id) {
    int32_t count = Caps(id);
    std::vector<uint32_t> values(count > 0 ? static_cast<size_t>(count) : 0);
    if (count > 0) EXPECT_EQ(Caps(id, values.data()), count) << id;
    return values;
  }
  std::vector<std::string> Names(uint32_t id) {
    CapsFormRow form = CapsFormOf(id);
    int32_t count = Caps(id);
    std::vector<char> bytes(CapsFillBytes(form, count));
    std::vector<std::string> names;
    if (count <= 0 || Caps(id, bytes.data()) != count) return names;
    for (int32_t i = 0; i < count; ++i) names.emplace_back(&bytes[static_cast<size_t>(i) * form.width]);
    return names;
  }

  ApiLibrary library_;
  DWORD handle_ = 0;
  bool attached_ = false;
};

// The fuller sample model; a tree without it skips the tests that need it.
bool HasFullModel() { return std::ifstream(SourcePath("samples/KOLTFULL.RPD")).good(); }

class FullModelTest : public LinkedApiTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    if (!HasFullModel()) GTEST_SKIP() << "samples/KOLTFULL.RPD is not in this tree";
    Start(SourcePath("samples/KOLTFULL.RPD"), u"KOLTFULL.RPD", kFullIni);
  }
};

// Both passes of every id at three levels: the fill pass agrees with the count pass, writes
// nothing past what the count sizes, and the settings come back as they were.
TEST_F(FullModelTest, EveryIdFillsWhatItCountsAndLeavesTheSettings) {
  // Id 18 writes its two environment bytes by design: once here, the same values later.
  SetLevel(20);
  Caps(18);
  // Id 11 lists the papers: the context's first list fills the custom sizes' own slot settings
  // from the user's lists (the installed A4 for slots never saved), once, by design.
  SetLevel(3);
  Caps(11);
  for (int level : {3, 6, 20}) {
    SetLevel(level);
    for (uint32_t id : AllIds()) {
      SCOPED_TRACE(testing::Message() << "level " << level << " id " << id);
      std::vector<BYTE> before = Image();
      CapsFormRow form = CapsFormOf(id);
      int32_t count = Caps(id);
      size_t bytes = CapsFillBytes(form, count);
      std::vector<BYTE> buffer(bytes + 64, kGuard);
      int32_t fill = Caps(id, buffer.data());
      EXPECT_EQ(fill, count);
      for (size_t i = bytes; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], kGuard) << "byte " << i;
      EXPECT_TRUE(Image() == before);
    }
  }
}

// One id of each kind of callback on the fuller model: its answer and, for lists and signed
// ranges, what the fill pass wrote.
TEST_F(FullModelTest, CallbacksByKind) {
  struct Case {
    const char* kind;
    uint32_t id;
    int32_t answer;
    std::vector<uint32_t> written;  // list entries, or the sign word; empty: not checked
  };
  const Case cases[] = {
      {"constant", 24, 1, {}},
      {"available", 42, 1, {}},
      {"selectable", 31, 1, {}},
      {"command values", 39, 3, {1, 6, 0}},
      {"offered trays, as a DEVMODE stores them", 2, 5, {7, 1, 3, 2, 4}},
      {"offered media, the driver's media values kept", 4, 5, {1, 260, 1106, 1103, 1104}},
      {"offered output trays, none of them a command value", 6, 3, {6, 7, 2}},
      {"enabled values", 47, 3, {}},
      {"collected values", 266, 8, {}},
      {"range edge maximum", 26, 500, {}},
      {"range edge minimum", 27, 0, {}},
      {"range edge below 0 keeps its sign", 36, -500, {}},
      {"signed range without a table row", 131, 0, {0}},
      {"signed range without a numeric range", 135, -1, {}},
      {"value data word", 83, 4, {}},
      {"numeric maximum", 258, 50, {}},
      {"numeric minimum, low 16 bits", 259, 65486, {}},
      {"value not 0", 50, 0, {}},
      {"model INI switch", 57, 1, {}},
      {"maximum copies", 17, 999, {}},
      {"stamp ids without saved stamps", 32, 1, {256}},
      {"fold kinds without a folding unit", 75, 1, {0}},
      {"user macros", 271, 1, {160}},
  };
  SetLevel(20);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(Caps(c.id), c.answer);
    if (c.written.empty()) continue;
    std::vector<uint32_t> written(c.written.size() + 1, 0xA5A5A5A5u);
    EXPECT_EQ(Caps(c.id, written.data()), c.answer);
    written.pop_back();
    EXPECT_EQ(written, c.written);
  }
}

TEST_F(FullModelTest, UnknownAndDisabledIdsAnswerZero) {
  SetLevel(20);
  for (uint32_t id : {58u, 59u, 68u, 146u, 256u, 283u, 0x20000u, 0x60000u}) EXPECT_EQ(Caps(id), 0) << id;
}

TEST_F(FullModelTest, PseudoRowsAndSwitchesFollowTheLevel) {
  struct Case {
    int level;
    uint32_t id;
    int32_t answer;
  };
  // KOLTAPIFunc1 1543 has bits 0, 1, 2, 0x200 and 0x400.
  const Case cases[] = {{20, 0x40000, 1}, {16, 0x40000, 0}, {17, 0x40000, 1}, {20, 57, 1},
                        {14, 118, 0},     {15, 118, 1},     {9, 74, 0},       {10, 74, 1},
                        {12, 95, 0},      {13, 95, 1},      {20, 1, 1},       {20, 24, 1}};
  for (const Case& c : cases) {
    SetLevel(c.level);
    EXPECT_EQ(Caps(c.id), c.answer) << c.level << " " << c.id;
  }
}

TEST_F(FullModelTest, WatermarkKindsLeaveOutTheSecurityPatternBelowLevelThree) {
  SetLevel(20);
  std::vector<uint32_t> kinds = List(30);
  ASSERT_FALSE(kinds.empty());
  EXPECT_EQ(kinds.back(), 128u);
  SetLevel(2);
  for (uint32_t kind : List(30)) EXPECT_NE(kind, 128u);
}

TEST_F(FullModelTest, ColourModesPutTheAdjustModeBack) {
  SetLevel(20);
  SetItemValue(context(), kSetting_rdmAdjustMode, 1);
  std::vector<uint32_t> modes = List(61);
  EXPECT_EQ(GetItemValue(context(), kSetting_rdmAdjustMode), 1);
  // KOLTAPIFunc1 bit 1 appends the mode 255.
  if (!modes.empty()) EXPECT_EQ(modes.back(), 255u);
}

TEST_F(FullModelTest, TerminalServicesRuleOutTheStorageIds) {
  SetLevel(20);
  SetItemValue(context(), kSetting_rdmOutputOptionTypeHDD, 1);
  ASSERT_EQ(Caps(50), 1);
  SetEnvironmentByte(context(), kSetting_rdmTSE, 1);
  EXPECT_EQ(Caps(50), 0);
  EXPECT_EQ(Caps(51), 0);
}

TEST_F(FullModelTest, APrinterThatWillNotOpenAnswersMinusOneWithCode100) {
  SetLevel(20);
  ASSERT_EQ(ApiGetLastError(handle_), 0);
  std::memcpy(context()->workArea->plainPrinterName, u"Missing", sizeof(u"Missing"));
  EXPECT_EQ(Caps(1), -1);
  EXPECT_EQ(ApiGetLastError(handle_), 100);
}

TEST_F(FullModelTest, ACallbackAnswerKeepsTheLastErrorAndAFailureLeaves100) {
  SetLevel(20);
  setApiLastError(handle_, 7);
  EXPECT_EQ(Caps(1), 1);
  EXPECT_EQ(ApiGetLastError(handle_), 7);
  // Printing-method values of a setting without a usable list.
  EXPECT_EQ(Caps(40), -1);
  EXPECT_EQ(ApiGetLastError(handle_), 100);
}

TEST_F(FullModelTest, PresetNamesAreCutAt63BytesBetweenDoubleBytePairs) {
  winsub::machine::SetSetting("codepage", "932");
  SetLevel(20);
  // The per-user INI is found through the printer, as during a query.
  HANDLE printer = nullptr;
  ASSERT_EQ(openHandlePrinter(context(), &printer), 1);
  WCHAR* section = GetUserIniSection(context());
  WCHAR* file = UserIniPath(context());
  ClosePrinter(printer);
  ASSERT_NE(section, nullptr);
  ASSERT_NE(file, nullptr);
  std::u16string path(file);
  test_machine::MakeDriveDirectory(path.substr(0, path.rfind(u'\\')));
  // "AB" then 40 double-byte characters: 82 bytes, the 63rd the lead byte of a pair.
  std::u16string name = u"AB" + std::u16string(40, u'\x3042');
  ASSERT_TRUE(WritePrivateProfileStringW(section, u"PresetList0Name", name.c_str(), file));
  ASSERT_TRUE(WritePrivateProfileStringW(section, u"Count", u"1", file));
  std::vector<std::string> names = Names(86);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0].size(), 62u);
  EXPECT_EQ(names[0][0], 'A');
}

// The fuller model with the lines naming a key left out, as its own model file.
class ModelVariantTest : public LinkedApiTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    if (!HasFullModel()) GTEST_SKIP() << "samples/KOLTFULL.RPD is not in this tree";
  }
  void StartWithout(std::initializer_list<std::string> keys) {
    std::ifstream in(SourcePath("samples/KOLTFULL.RPD"), std::ios::binary);
    std::string text;
    for (std::string line; std::getline(in, line);)
      if (std::none_of(keys.begin(), keys.end(),
                       [&](const std::string& key) { return line.find(key) != std::string::npos; }))
        text += line + "\n";
    std::string path = root_ + "/variant.RPD";
    std::ofstream(path, std::ios::binary) << text;
    Start(path, u"KOLTFULL.RPD", kFullIni);
  }
};

TEST_F(ModelVariantTest, ColourModelWithoutAColourControlIsNotAsked) {
  // The colour choice is the only control of dmColor: without it the colour machine's answer
  // (1 on the full model) is never asked.
  StartWithout({"RPD_IDC_PRESET_CHOICE_COLOR", "RPD_IDC_BASIC_CHOICE_COLOR"});
  SetLevel(20);
  ASSERT_EQ(Caps(0x30000), 1);
  EXPECT_EQ(Caps(8), 0);
}

// The tray, media and output-tray lists an application reads beside their names hold the values
// a DEVMODE and the status items store for what the sheets offer, one name each (their words are
// the e2e test's): the output-tray command's values (0 and two trays) are none of the output
// list's stored values (6, 7, 2), and the media command has no thick, transparency or letterhead.
TEST_F(FullModelTest, TheTrayAndMediaListsOfferWhatTheSheetsOfferByTheirStoredValues) {
  SetLevel(20);
  EXPECT_EQ(List(2), (std::vector<uint32_t>{7, 1, 3, 2, 4}));
  EXPECT_EQ(List(4), (std::vector<uint32_t>{1, 260, 1106, 1103, 1104}));
  EXPECT_EQ(List(6), (std::vector<uint32_t>{6, 7, 2}));
  for (uint32_t names : {3u, 5u, 7u, 127u})
    EXPECT_EQ(Caps(names), Caps(names == 127u ? 4u : names - 1)) << names;
}

// ---- The all-capabilities record -----------------------------------------------------------

const BYTE* RecordAt(int32_t reference) {
  return reinterpret_cast<const BYTE*>(static_cast<uintptr_t>(static_cast<uint32_t>(reference)));
}
void* ReferenceOf(int32_t reference) { return reinterpret_cast<void*>(static_cast<uintptr_t>(reference)); }
template <class T>
T Field(const BYTE* record, int offset) {
  T value;
  std::memcpy(&value, record + offset, sizeof value);
  return value;
}

TEST_F(FullModelTest, RecordAtLevelThreeLeavesEverythingFrom464AtZero) {
  SetLevel(3);
  int32_t reference = Caps(KOLTDRV_CAPS_BUILD_RECORD);
  ASSERT_GT(reference, 0);
  const BYTE* record = RecordAt(reference);
  for (int offset = 464; offset < KOLTDRV_RECORD_BYTES; ++offset) ASSERT_EQ(record[offset], 0) << offset;
  EXPECT_NE(Field<void*>(record, 0), nullptr);
  EXPECT_EQ(Caps(KOLTDRV_CAPS_FREE_RECORD, ReferenceOf(reference)), 1);
}

TEST_F(FullModelTest, RecordAtLevelTwentyHoldsTheSingleAnswersBelowTwoGigabytes) {
  SetLevel(20);
  int32_t reference = Caps(KOLTDRV_CAPS_BUILD_RECORD);
  ASSERT_GT(reference, 0);
  EXPECT_LT(static_cast<uint64_t>(reference), 0x80000000u);
  const BYTE* record = RecordAt(reference);
  int32_t count = 0;
  for (const KOLTDrvRecordField& field : kKoltDrvRecordFields) {
    SCOPED_TRACE(testing::Message() << "offset " << field.offset << " id " << field.capability);
    switch (field.kind) {
      case KOLTDRV_FIELD_VALUE: {
        bool gatedOff = (field.capability >= 35 && field.capability <= 38 && Caps(34) == 0) ||
                        (field.capability >= 113 && field.capability <= 116 && Caps(112) == 0) ||
                        (field.capability >= 129 && Caps(128) == 0);
        EXPECT_EQ(Field<int32_t>(record, field.offset), gatedOff ? 0 : Caps(field.capability));
        break;
      }
      case KOLTDRV_FIELD_COUNT: {
        count = Field<int32_t>(record, field.offset);
        int32_t single = Caps(field.capability);
        EXPECT_EQ(count, single < 0 ? 0 : single);
        break;
      }
      case KOLTDRV_FIELD_LIST: {
        const void* list = Field<const void*>(record, field.offset);
        EXPECT_EQ(list == nullptr, count == 0);
        if (!list) break;
        std::vector<BYTE> single(static_cast<size_t>(count) * field.entrySize);
        ASSERT_EQ(Caps(field.capability, single.data()), count);
        EXPECT_EQ(std::memcmp(list, single.data(), single.size()), 0);
        break;
      }
      case KOLTDRV_FIELD_RESERVED:
        EXPECT_EQ(Field<int32_t>(record, field.offset), 0);
        break;
      default:
        break;
    }
  }
  int32_t pair = Caps(13);
  EXPECT_EQ(Field<uint32_t>(record, 160), static_cast<uint32_t>(pair));
  EXPECT_EQ(Caps(KOLTDRV_CAPS_FREE_RECORD, ReferenceOf(reference)), 1);
}

TEST_F(FullModelTest, ABuiltRecordLeavesTheLastErrorAsItWas) {
  SetLevel(20);
  for (int before : {0, 7}) {
    setApiLastError(handle_, before);
    int32_t reference = Caps(KOLTDRV_CAPS_BUILD_RECORD);
    ASSERT_GT(reference, 0);
    EXPECT_EQ(ApiGetLastError(handle_), before);
    EXPECT_EQ(Caps(KOLTDRV_CAPS_FREE_RECORD, ReferenceOf(reference)), 1);
  }
}

TEST_F(FullModelTest, AFailedListAllocationDiscardsTheRecordWithoutALeak) {
  SetLevel(20);
  long long live = winsub::faults::LiveAllocations();
  int32_t reference = Caps(KOLTDRV_CAPS_BUILD_RECORD);
  ASSERT_GT(reference, 0);
  ASSERT_EQ(Caps(KOLTDRV_CAPS_FREE_RECORD, ReferenceOf(reference)), 1);
  EXPECT_EQ(winsub::faults::LiveAllocations(), live);
  // Fail allocations one after another through the gathering, a stride apart (it makes
  // thousands): each run answers 0 with code 100 and leaves nothing behind, until one gathers
  // the whole record.
  FaultLoopResult result = FailEachAllocation(
      [&] {
        reference = Caps(KOLTDRV_CAPS_BUILD_RECORD);
        if (reference > 0) return Caps(KOLTDRV_CAPS_FREE_RECORD, ReferenceOf(reference)) == 1;
        EXPECT_EQ(reference, 0);
        EXPECT_EQ(ApiGetLastError(handle_), 100);
        return false;
      },
      {}, {.stride = 97});
  EXPECT_TRUE(result.succeeded);
}

TEST_F(FullModelTest, FreeingOnlyTouchesLiveRecordsTheApiBuilt) {
  SetLevel(20);
  int32_t reference = Caps(KOLTDRV_CAPS_BUILD_RECORD);
  ASSERT_GT(reference, 0);
  BYTE foreign[KOLTDRV_RECORD_BYTES] = {};
  EXPECT_EQ(Caps(KOLTDRV_CAPS_FREE_RECORD, nullptr), 1);
  EXPECT_EQ(Caps(KOLTDRV_CAPS_FREE_RECORD, foreign), 1);
  EXPECT_EQ(Caps(KOLTDRV_CAPS_FREE_RECORD, ReferenceOf(reference)), 1);
  EXPECT_EQ(Caps(KOLTDRV_CAPS_FREE_RECORD, ReferenceOf(reference)), 1);
}

TEST_F(FullModelTest, GatheringCompletesWhileAnotherThreadWaitsOnTheGlobalMutex) {
  SetLevel(20);
  WaitGlobalMutex(nullptr);
  std::thread waiter([] {
    WaitGlobalMutex(nullptr);
    ReleaseGlobalMutex(nullptr);
  });
  int32_t reference = getCapsById(handle_, KOLTDRV_CAPS_BUILD_RECORD, nullptr);
  ReleaseGlobalMutex(nullptr);
  waiter.join();
  ASSERT_GT(reference, 0);
  EXPECT_EQ(Caps(KOLTDRV_CAPS_FREE_RECORD, ReferenceOf(reference)), 1);
}

}  // namespace
