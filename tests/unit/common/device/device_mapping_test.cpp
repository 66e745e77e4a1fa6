// The device's data into settings: trays with their papers, media, locks and roles, the
// default trays, options, memory, versions and job values, the restore of settings block 2
// when an allocation fails, and the copy of the acquired default trays. The device is a
// hand-made table of data records behind the DLL's slots.
#include "device/device_mapping.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "../settings/settings_fixture.h"
#include "deliverable_forms.h"
#include "device/device_code_lookup.h"
#include "faults.h"
#include "foundation/context_image.h"
#include "foundation/ini_access.h"
#include "foundation/library_variant.h"
#include "foundation/model_record.h"
#include "foundation/path_text.h"
#include "foundation/paths.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"
#include "test_machine.h"

namespace device_mapping_test {

namespace {

// What the device answers, per data code and per category value.
struct DeviceRecords {
  std::map<DWORD, std::vector<BYTE>> data;
  // Answers of the get-data slot given in place of the entry count.
  std::map<DWORD, int32_t> answers;
  std::map<DWORD, std::vector<BYTE>> values;
  bool memoryTypeEmpty = false;  // value 258 succeeds with a needed size of 0
  DWORD categoryError = 0;       // begin category query fails with this error
  std::vector<DWORD> valueCalls;
};
DeviceRecords* gDevice = nullptr;

std::vector<BYTE> Ints(std::initializer_list<int32_t> values) {
  std::vector<BYTE> bytes(values.size() * 4);
  std::memcpy(bytes.data(), std::data(values), bytes.size());
  return bytes;
}

INT GetData(HANDLE, DWORD code, void* buffer, DWORD bytes, DWORD* needed) {
  auto found = gDevice->data.find(code);
  DWORD size = found == gDevice->data.end() ? 0 : static_cast<DWORD>(found->second.size());
  if (needed) *needed = size;
  if (!buffer) return static_cast<int32_t>(size);
  std::memcpy(buffer, found->second.data(), std::min(size, bytes));
  auto answer = gDevice->answers.find(code);
  if (answer != gDevice->answers.end()) return answer->second;
  return code == kBidiSystemVersion || code == kBidiMemory ? 1 : static_cast<int32_t>(size / 4);
}

BOOL BeginCategoryQuery(HANDLE, HANDLE* query, DWORD category, DWORD) {
  EXPECT_EQ(category, kBidiCategory);
  // A query already open is still handed over.
  if (gDevice->categoryError == kBidiErrorQueryPending) *query = reinterpret_cast<HANDLE>(0x15);
  if (gDevice->categoryError) {
    SetLastError(gDevice->categoryError);
    return FALSE;
  }
  *query = reinterpret_cast<HANDLE>(0x15);
  return TRUE;
}

BOOL GetCategoryValue(HANDLE query, DWORD, DWORD valueId, void* buffer, DWORD bytes, DWORD* needed) {
  EXPECT_EQ(query, reinterpret_cast<HANDLE>(0x15));
  gDevice->valueCalls.push_back(valueId);
  if (valueId == kBidiMemoryType && gDevice->memoryTypeEmpty) {
    *needed = 0;
    return TRUE;
  }
  auto found = gDevice->values.find(valueId);
  if (found == gDevice->values.end()) {
    SetLastError(1168);
    return FALSE;
  }
  *needed = static_cast<DWORD>(found->second.size());
  if (!buffer) {
    SetLastError(kBidiErrorSizeAnswer);
    return FALSE;
  }
  if (bytes < found->second.size()) return FALSE;
  std::memcpy(buffer, found->second.data(), found->second.size());
  return TRUE;
}

BidiApiTable kTable = {.header = {sizeof(BidiApiTable), kBidiApiVersion},
                       .open = nullptr,
                       .close = nullptr,
                       .beginQuery = nullptr,
                       .beginCategoryQuery = BeginCategoryQuery,
                       .modelName = nullptr,
                       .unused = nullptr,
                       .getData = GetData,
                       .getValue = GetCategoryValue};
const HANDLE kQuery = reinterpret_cast<HANDLE>(0x1);
const HANDLE kDevice = reinterpret_cast<HANDLE>(0x2);

// Tray flag words: locked, cover, slip sheet, reverse cover, chapter roles 1 to 3.
constexpr int32_t kLocked = 0x1, kCover = 0x4, kSlip = 0x8, kReverse = 0x200, kRole1 = 0x20, kRole2 = 0x40,
                  kRole3 = 0x80;

const LibraryVariant kGraphicsForm = {.settingsForm = GraphicsForm()};

class DeviceMappingTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    gDevice = &device_;
    ASSERT_NE(Open(), nullptr);
  }
  void TearDown() override {
    RegisterLibraryVariant(nullptr);
    gDevice = nullptr;
    SettingsTest::TearDown();
  }
  INT_PTR Get(WORD id) { return GetItemValue(context_, id); }
  void Set(WORD id, INT_PTR value) { SetItemValue(context_, id, value); }
  int Store() { return StoreBidiResults(&kTable, kDevice, kQuery, context_); }
  // The device's trays with their paper codes, media codes and flag words.
  void Trays(std::initializer_list<int32_t> codes, std::initializer_list<int32_t> papers,
             std::initializer_list<int32_t> media, std::initializer_list<int32_t> flags) {
    device_.data[kBidiTrays] = Ints(codes);
    device_.data[kBidiTrayPapers] = Ints(papers);
    device_.data[kBidiTrayMedia] = Ints(media);
    device_.data[kBidiTrayFlags] = Ints(flags);
  }
  std::vector<BYTE> Block2() {
    BYTE* block = GetSettingsBlock2(context_);
    return {block, block + SettingsBlock2Size()};
  }
  DeviceRecords device_;
};

TEST_F(DeviceMappingTest, TraysTakeTheirPaperMediaOrientationAndLock) {
  // Tray 3: Letter from the first map, media 1, locked. Tray 5: Letter only in the second map.
  // Tray 12: a paper in neither map and no media. Tray 999: no map knows it.
  Trays({3, 5, 12, 999}, {23, 22, 999, 23}, {1, 1, 0, 1}, {kLocked, 0, 0, kLocked});
  Set(kSetting_rdmTrayField31, 1);  // a tray the device no longer reports
  Set(kSetting_rdmTray3Paper, 9);
  ASSERT_EQ(Store(), 1);

  struct Tray {
    WORD field, paper, orient, media, lock;
    INT_PTR paperValue, orientValue, mediaValue, lockValue;
  } trays[] = {
      {kSetting_rdmTrayField0, kSetting_rdmTray1Paper, kSetting_rdmTrayOrient0, kSetting_rdmTray1Media,
       kSetting_rdmTrayLock0, 1, 0, 1, 1},
      {kSetting_rdmTrayField2, kSetting_rdmTray3Paper, kSetting_rdmTrayOrient2, kSetting_rdmTray3Media,
       kSetting_rdmTrayLock2, 1, 1, 1, 0},
      {kSetting_rdmTrayField1, kSetting_rdmTray2Paper, kSetting_rdmTrayOrient1, kSetting_rdmTray2Media,
       kSetting_rdmTrayLock1, 0, 1, 1, 0},
  };
  for (const Tray& t : trays) {
    SCOPED_TRACE(t.field);
    EXPECT_EQ(Get(t.field), 1);
    EXPECT_EQ(Get(t.paper), t.paperValue);
    EXPECT_EQ(Get(t.orient), t.orientValue);
    EXPECT_EQ(Get(t.media), t.mediaValue);
    EXPECT_EQ(Get(t.lock), t.lockValue);
  }
  EXPECT_EQ(Get(kSetting_rdmTrayField31), 0);
  EXPECT_EQ(Get(kSetting_rdmTrayField16), 0);
}

TEST_F(DeviceMappingTest, DefaultTraysFollowTheTrayPriority) {
  const INT_PTR tray3 = TraySourceOfCode(3);
  struct Case {
    const char* name;
    std::vector<int32_t> flags;  // for trays 4, 3, 5
    INT_PTR cover, slip, reverse;
    BYTE bidiFunc;
  } cases[] = {
      {"cover on 4 and 3: tray 3 precedes", {kCover, kCover, 0}, tray3, tray3, tray3, 0x1},
      {"slip sheet on 5 only", {0, 0, kSlip}, tray3, TraySourceOfCode(5), tray3, 0x2},
      {"reverse cover on 4 and 5", {kReverse, 0, kReverse}, tray3, tray3, TraySourceOfCode(4), 0x40},
      {"no flags: device tray 3", {0, 0, 0}, tray3, tray3, tray3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Set(kSetting_rdmCoverDefTray, 77);
    Set(kSetting_rdmMPDefTray, 77);
    Set(kSetting_rdmReverseCoverDefTray, 77);
    Trays({4, 3, 5}, {23, 23, 23}, {1, 1, 1}, {c.flags[0], c.flags[1], c.flags[2]});
    ASSERT_EQ(Store(), 1);
    EXPECT_EQ(Get(kSetting_rdmCoverDefTray), c.cover);
    EXPECT_EQ(Get(kSetting_rdmMPDefTray), c.slip);
    EXPECT_EQ(Get(kSetting_rdmReverseCoverDefTray), c.reverse);
    EXPECT_EQ(Get(kSetting_rdmBidiFunc), c.bidiFunc);
  }
}

TEST_F(DeviceMappingTest, ChapterRolesMarkTheTraysAndTheirDefaults) {
  // Tray 3 (lock setting 0) has role 1, tray 5 (lock setting 2) role 3, the unknown tray 999
  // role 1: without a lock setting it lands on bit 1.
  Set(kSetting_rdmChapterDefTray2, 77);
  Trays({3, 5, 999}, {23, 23, 23}, {1, 1, 1}, {kRole1, kRole3, kRole1});
  ASSERT_EQ(Store(), 1);
  EXPECT_EQ(Get(kSetting_rdmTrayChapterSep1), 0b011);
  EXPECT_EQ(Get(kSetting_rdmTrayChapterSep2), 0);
  EXPECT_EQ(Get(kSetting_rdmTrayChapterSep3), 0b100);
  EXPECT_EQ(Get(kSetting_rdmBidiFunc), 0x4 | 0x10);
  EXPECT_EQ(Get(kSetting_rdmChapterDefTray3), TraySourceOfCode(5));
  // Reset to device tray 3 before the trays are read; no tray has role 2.
  EXPECT_EQ(Get(kSetting_rdmChapterDefTray2), TraySourceOfCode(3));
  (void)kRole2;
}

// Trays whose lock settings come from 10255 on keep their role bits in the 32-bit masks: tray
// 51 (lock setting 10255) on bit 16, tray 101 (10268) on bit 29.
TEST_F(DeviceMappingTest, ChapterRolesOfTraysWithLateLockSettings) {
  Trays({51, 101, 3}, {23, 23, 23}, {1, 1, 1}, {kRole1 | kRole3, kRole2, kRole1});
  ASSERT_EQ(Store(), 1);
  EXPECT_EQ(Get(kSetting_rdmTrayChapterSep1), (INT_PTR{1} << 16) | 1);
  EXPECT_EQ(Get(kSetting_rdmTrayChapterSep2), INT_PTR{1} << 29);
  EXPECT_EQ(Get(kSetting_rdmTrayChapterSep3), INT_PTR{1} << 16);
}

TEST_F(DeviceMappingTest, ShorterPerTrayArraysMapOnlyTheTraysPresentInAll) {
  Set(kSetting_rdmTray3Paper, 9);
  Trays({3, 5, 12}, {23, 23, 23}, {1}, {0, 0});
  // A count beyond the data is held to the buffer.
  device_.answers[kBidiTrayFlags] = 1000;
  ASSERT_EQ(Store(), 1);
  EXPECT_EQ(Get(kSetting_rdmTrayField0), 1);
  EXPECT_EQ(Get(kSetting_rdmTrayField2), 1);
  EXPECT_EQ(Get(kSetting_rdmTrayField1), 1);
  EXPECT_EQ(Get(kSetting_rdmTray1Paper), 1);
  EXPECT_EQ(Get(kSetting_rdmTray3Paper), 9);
}

TEST_F(DeviceMappingTest, GarbageEntryCountsReadNothingPastTheBuffer) {
  for (int32_t answer : {-1, 1 << 30}) {
    SCOPED_TRACE(answer);
    Trays({3}, {23}, {1}, {0});
    device_.answers[kBidiTrays] = answer;
    device_.data[kBidiOptions] = Ints({1});
    device_.answers[kBidiOptions] = answer;
    EXPECT_EQ(Store(), 1);
    EXPECT_EQ(Get(kSetting_rdmTrayField0), answer > 0 ? 1 : 0);
  }
}

TEST_F(DeviceMappingTest, WithoutTheTrayModuleOnlyPresenceOptionsMemoryAndVersions) {
  RegisterLibraryVariant(&kGraphicsForm);  // the print-type module leaves event 21 unanswered
  Set(kSetting_rdmTray1Paper, 9);
  Set(kSetting_rdmBidiFunc, 0x55);
  Set(kSetting_rdmCoverDefTray, 77);
  Trays({3}, {23}, {1}, {kCover | kLocked});
  device_.data[kBidiMemory] = Ints({64 << 20});
  ASSERT_EQ(Store(), 1);
  EXPECT_EQ(Get(kSetting_rdmTrayField0), 1);
  EXPECT_EQ(Get(kSetting_rdmTray1Paper), 9);
  EXPECT_EQ(Get(kSetting_rdmTrayLock0), 0);
  EXPECT_EQ(Get(kSetting_rdmBidiFunc), 0x55);
  EXPECT_EQ(Get(kSetting_rdmCoverDefTray), 77);
  EXPECT_EQ(Get(kSetting_rdmPrinterMemory), 65536);
}

// A device that leaves out a per-tray array still has its trays: code 1 says which there
// are, and the missing array only means there are no details to map.
TEST_F(DeviceMappingTest, AbsentPerTrayArraysKeepTheTraysWithoutTheirDetails) {
  for (DWORD absent : {kBidiTrayPapers, kBidiTrayMedia, kBidiTrayFlags}) {
    SCOPED_TRACE(absent);
    Trays({3, 5}, {23, 22}, {1, 1}, {kLocked, kLocked});
    device_.data.erase(absent);
    Set(kSetting_rdmTrayField0, 0);
    Set(kSetting_rdmTrayField2, 0);
    Set(kSetting_rdmTray1Paper, 9);
    Set(kSetting_rdmTrayLock0, 0);
    ASSERT_EQ(Store(), 1);
    EXPECT_EQ(Get(kSetting_rdmTrayField0), 1);
    EXPECT_EQ(Get(kSetting_rdmTrayField2), 1);
    EXPECT_EQ(Get(kSetting_rdmTray1Paper), 9);
    EXPECT_EQ(Get(kSetting_rdmTrayLock0), 0);
  }
  device_.data.clear();
  device_.data[kBidiTrays] = Ints({3});
  Set(kSetting_rdmTrayField0, 0);
  ASSERT_EQ(Store(), 1);
  EXPECT_EQ(Get(kSetting_rdmTrayField0), 1);
}

TEST_F(DeviceMappingTest, OptionsAreInstalled) {
  const OptionCodeRow* rows = GetOptionCodeTable();
  device_.data[kBidiOptions] = Ints({rows[0].deviceCode, 99999});
  WORD setting = OptionSettingOfCode(rows[0].deviceCode, 0);
  ASSERT_NE(setting, 0);
  ASSERT_EQ(Store(), 1);
  EXPECT_EQ(Get(setting), 1);
}

TEST_F(DeviceMappingTest, MemoryInKibibytes) {
  struct Case {
    std::vector<BYTE> bytes;
    int32_t answer;
    INT_PTR memory;
  } cases[] = {
      {Ints({256 << 20}), 1, 262144},
      {Ints({1023}), 1, 0},
      {Ints({256 << 20}), -1, 7},  // the read failed
      {{1, 2}, 1, 7},              // fewer than 4 bytes
  };
  for (const Case& c : cases) {
    Set(kSetting_rdmPrinterMemory, 7);
    device_.data[kBidiMemory] = c.bytes;
    device_.answers[kBidiMemory] = c.answer;
    ASSERT_EQ(Store(), 1);
    EXPECT_EQ(Get(kSetting_rdmPrinterMemory), c.memory);
  }
}

TEST_F(DeviceMappingTest, JobValuesSetMemoryTypeAndVersions) {
  device_.data[kBidiSystemVersion] = {0x01, 0x02};
  device_.values[kBidiMemoryType] = Ints({2});
  device_.values[kBidiEmulationVersion] = {0x34, 0x12};
  device_.values[kBidiOtherBlob] = {'A', 'B', 'C'};
  Set(kSetting_rdmMemoryType, 1);
  ASSERT_EQ(Store(), 1);
  EXPECT_EQ(Get(kSetting_rdmSystemVersion), 0x0201);
  EXPECT_EQ(Get(kSetting_rdmMemoryType), 0);
  EXPECT_EQ(Get(kSetting_rdmEmulationVersion), 0x1234);
  char other[64] = {};
  std::memcpy(other, reinterpret_cast<const char*>(Get(kSetting_rdmOther)), 33);
  EXPECT_STREQ(other, "ABC");
}

TEST_F(DeviceMappingTest, AnEmptyMemoryTypeEndsTheJobValues) {
  device_.memoryTypeEmpty = true;
  device_.values[kBidiEmulationVersion] = {0x34, 0x12};
  Set(kSetting_rdmMemoryType, 0);
  Set(kSetting_rdmEmulationVersion, 5);
  ASSERT_EQ(Store(), 1);
  EXPECT_EQ(Get(kSetting_rdmMemoryType), 1);
  EXPECT_EQ(Get(kSetting_rdmEmulationVersion), 5);
  EXPECT_EQ(device_.valueCalls, std::vector<DWORD>{kBidiMemoryType});
}

TEST_F(DeviceMappingTest, AFailedCategoryQueryKeepsThePass) {
  for (DWORD error : {kBidiErrorQueryPending, DWORD{14}}) {
    SCOPED_TRACE(error);
    device_.categoryError = error;
    device_.valueCalls.clear();
    device_.values[kBidiMemoryType] = Ints({2});
    Set(kSetting_rdmMemoryType, 1);
    Trays({3}, {23}, {1}, {0});
    EXPECT_EQ(Store(), 1);
    EXPECT_EQ(Get(kSetting_rdmTrayField0), 1);
    // An open query (102) counts as begun; any other error stops the job values.
    EXPECT_EQ(Get(kSetting_rdmMemoryType), error == kBidiErrorQueryPending ? 0 : 1);
  }
}

TEST_F(DeviceMappingTest, EachFailedAllocationRestoresBlockTwo) {
  Trays({3, 5, 999}, {23, 22, 999}, {1, 1, 0}, {kCover | kRole1, kSlip, kLocked});
  device_.data[kBidiOptions] = Ints({GetOptionCodeTable()[0].deviceCode});
  device_.data[kBidiMemory] = Ints({64 << 20});
  device_.data[kBidiSystemVersion] = {0x01, 0x02};
  Set(kSetting_rdmTrayField31, 1);
  Set(kSetting_rdmBidiFunc, 0x80);
  std::vector<BYTE> before;
  INT_PTR bidiFunc = 0;
  bool stored = false;
  // Allocations outside the mapping (the batch-install probe, the save) may fail without
  // failing the pass, so the loop runs through every allocation.
  FaultLoopResult result = FailEachAllocation(
      [&] {
        before = Block2();
        bidiFunc = Get(kSetting_rdmBidiFunc);
        stored = Store() == 1;
        return stored;
      },
      [&] {
        if (!stored) {
          EXPECT_EQ(Block2(), before);
          EXPECT_EQ(Get(kSetting_rdmBidiFunc), bidiFunc);
        }
      },
      {.throughEveryAllocation = true});
  EXPECT_TRUE(result.succeeded);
  EXPECT_GE(result.failures, 11u);  // the copy, four arrays, three lists, options, memory, version
  EXPECT_EQ(Get(kSetting_rdmTrayField31), 0);
}

TEST_F(DeviceMappingTest, QueryOnlyReadsTheVersionsAlone) {
  device_.data[kBidiSystemVersion] = {0x01, 0x02};
  device_.values[kBidiEmulationVersion] = {0x34, 0x12};
  device_.values[kBidiMemoryType] = Ints({2});
  Trays({3}, {23}, {1}, {0});
  Set(kSetting_rdmTrayField31, 1);
  Set(kSetting_rdmMemoryType, 1);
  ASSERT_EQ(QueryOnlyPass(&kTable, kDevice, kQuery, context_), 1);
  EXPECT_EQ(Get(kSetting_rdmSystemVersion), 0x0201);
  EXPECT_EQ(Get(kSetting_rdmEmulationVersion), 0x1234);
  EXPECT_EQ(Get(kSetting_rdmTrayField31), 1);
  EXPECT_EQ(Get(kSetting_rdmTrayField0), 0);
  EXPECT_EQ(Get(kSetting_rdmMemoryType), 1);
}

TEST_F(DeviceMappingTest, AcquiredDefaultsGoToTheTraySettings) {
  Set(kSetting_rdmCoverDefTray, TraySourceOfCode(5));
  Set(kSetting_rdmMPDefTray, TraySourceOfCode(12));
  Set(kSetting_rdmReverseCoverDefTray, TraySourceOfCode(3));
  Set(kSetting_rdmChapterDefTray1, TraySourceOfCode(5));
  CopyAcquiredTrayDefaults(context_);
  EXPECT_EQ(Get(kSetting_rdmCoverInputTray), TraySourceOfCode(5));
  EXPECT_EQ(Get(kSetting_rdmBackCoverInputTray), TraySourceOfCode(5));
  EXPECT_EQ(Get(kSetting_rdmMPInputTray), TraySourceOfCode(12));
  EXPECT_EQ(Get(kSetting_rdmReverseCoverInputTray), TraySourceOfCode(3));
  EXPECT_EQ(Get(kSetting_wdmChapterTray), TraySourceOfCode(5));
}

TEST_F(DeviceMappingTest, ABatchInstallConfigurationKeepsDefaultsAndRoles) {
  // The installer's configuration sits in the printer's section of the per-user INI's copy in
  // the data folder.
  WCHAR name[MAX_PATH];
  WCHAR path[MAX_PATH];
  ASSERT_NE(PathInDataFolder(path, MAX_PATH,
                             FileNamePart(ModelRecordWide(context_, kModelSlotUserIniName, name, MAX_PATH)),
                             context_),
            nullptr);
  std::u16string file = path;
  ASSERT_TRUE(test_machine::MakeDriveDirectory(file.substr(0, file.rfind(u'\\'))));
  ASSERT_TRUE(IniPutString(PrinterNameWithServer(context_), u"BatchInstRst", u"install.rst", path));
  ASSERT_EQ(HasBatchInstRst(context_), 1);

  Set(kSetting_rdmCoverDefTray, 77);
  Set(kSetting_rdmChapterDefTray1, 77);
  Set(kSetting_rdmTrayChapterSep1, 5);
  Set(kSetting_rdmCoverInputTray, 3);
  Trays({3}, {23}, {1}, {kCover | kRole1 | kLocked});
  ASSERT_EQ(Store(), 1);
  EXPECT_EQ(Get(kSetting_rdmTrayLock0), 1);
  EXPECT_EQ(Get(kSetting_rdmTray1Paper), 1);
  EXPECT_EQ(Get(kSetting_rdmCoverDefTray), 77);
  EXPECT_EQ(Get(kSetting_rdmChapterDefTray1), 77);
  EXPECT_EQ(Get(kSetting_rdmTrayChapterSep1), 5);
  EXPECT_EQ(Get(kSetting_rdmBidiFunc), 0);
  CopyAcquiredTrayDefaults(context_);
  EXPECT_EQ(Get(kSetting_rdmCoverInputTray), 3);
}

TEST(PickPreferredPaper, TheFirstInPriorityWins) {
  struct Case {
    std::vector<int32_t> codes;
    int32_t picked;
  } cases[] = {
      {{4, 3}, 3},      {{999, 12}, 12},   {{999}, 0},  {{0, 0}, 0},    {{}, 0},
      {{13, 101}, 101}, {{103, 102}, 102}, {{1, 2}, 2}, {{70, 13}, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.codes));
    EXPECT_EQ(PickPreferredPaper(c.codes.data(), static_cast<DWORD>(c.codes.size())), c.picked);
  }
  EXPECT_EQ(PickPreferredPaper(nullptr, 3), 0);
  EXPECT_EQ(TrayPriorityList[kTrayPriorityCount], 0);
}

}  // namespace

}  // namespace device_mapping_test
