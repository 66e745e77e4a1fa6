// The merge of an incoming DEVMODE over the sample model: the flags that do nothing, the
// classes of an incoming private part, what a merge keeps of the session, the image-form rule,
// the flag sets of the deliverables with and without a DEVMODE, the locked values over the
// caller's and the stored ones, and failed allocations.
#include "settings/devmode/devmode_merge.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "../sample_context.h"
#include "bus/module_events.h"
#include "faults.h"
#include "foundation/context_records.h"
#include "modules/module_table.h"
#include "persistence/device_store.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "test_machine.h"
#include "winsub/spooler.h"

namespace devmode_merge_test {

namespace {

constexpr DWORD kHFStringAt = 469;  // 33 bytes

class DevmodeMergeTest : public SampleSettingsTest {
 protected:
  void SetUp() override {
    SampleSettingsTest::SetUp();
    ASSERT_TRUE(OpenSample());
    incoming_.assign(Image(), Image() + kDevmodeBytes);
    In()->dmFields = 0;
  }
  BYTE* Image() { return context_->settingsImage; }
  DEVMODEW* In() { return reinterpret_cast<DEVMODEW*>(incoming_.data()); }
  DEVMODEW* Out() { return reinterpret_cast<DEVMODEW*>(Image()); }
  std::vector<BYTE> Snapshot() { return std::vector<BYTE>(Image(), Image() + kSettingsImageBytes); }
  INT_PTR Get(WORD id) { return GetItemValue(context_, id); }
  void Set(WORD id, INT_PTR value) { SetItemValue(context_, id, value); }
  std::vector<BYTE> incoming_;
};

TEST_F(DevmodeMergeTest, WithoutTheMergeFlagsNothingChanges) {
  std::vector<BYTE> before = Snapshot();
  In()->dmFields = DM_ORIENTATION;
  In()->dmOrientation = 2;
  for (DWORD flags : {0u, 0x20000u, 0x10000u, 0x4u}) {
    EXPECT_EQ(MergeDevmode(context_, incoming_.data(), flags), 1) << flags;
    EXPECT_EQ(Snapshot(), before) << flags;
  }
}

TEST_F(DevmodeMergeTest, AnIncomingPrivatePartIsTakenOnlyWhenItIsOurs) {
  struct Case {
    const char* name;
    void (*damage)(BYTE* devmode);
    int expectClass;
  };
  const Case cases[] = {
      {"current", [](BYTE*) {}, 0},
      {"another machine id", [](BYTE* d) { d[kMachineIdAt] ^= 0x55; }, 2},
      {"header text of 34 characters",
       [](BYTE* d) {
         std::memset(d + kHFStringAt, 'x', 34);
         d[kHFStringAt + 34] = 0;
       },
       2},
      {"no signature", [](BYTE* d) { d[kPrivateSignatureAt] = 'Q'; }, 2},
      {"newer private version", [](BYTE* d) { winsub::StoreU32(d + kPrivateVersionAt, 331); }, 2},
      {"older private version", [](BYTE* d) { winsub::StoreU32(d + kPrivateVersionAt, 329); }, 1},
      {"older version of another private size",
       [](BYTE* d) {
         winsub::StoreU32(d + kPrivateVersionAt, 329);
         winsub::StoreU32(d + kPrivateSizeAt, 1018);
       },
       2},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> devmode(Image(), Image() + kDevmodeBytes);
    c.damage(devmode.data());
    EXPECT_EQ(ClassifyIncomingDevmode(devmode.data(), context_), c.expectClass) << c.name;
  }
}

TEST_F(DevmodeMergeTest, AForeignPrivatePartLeavesTheSettingsAndTakesThePublicPart) {
  Set(kSetting_rdmFuncSelectSort, 0);
  std::vector<BYTE> devmode = incoming_;
  auto* in = reinterpret_cast<DEVMODEW*>(devmode.data());
  devmode[kMachineIdAt] ^= 0x55;
  in->dmFields = DM_ORIENTATION;
  in->dmOrientation = 2;
  BYTE* image = devmode.data();
  // The incoming settings differ too, but a foreign layout is not read.
  SetItemValue(context_, kSetting_rdmFuncSelectSort, 1);
  std::memcpy(image + kPublicDevmodeBytes, Image() + kPublicDevmodeBytes, kPrivateDevmodeBytes);
  SetItemValue(context_, kSetting_rdmFuncSelectSort, 0);
  image[kMachineIdAt] ^= 0x55;
  ASSERT_EQ(MergeDevmode(context_, devmode.data(), 0x10008), 1);
  EXPECT_EQ(Out()->dmOrientation, 2);
  EXPECT_EQ(Get(kSetting_rdmFuncSelectSort), 0);
  EXPECT_TRUE(IsDevmodeHeaderCurrent(Image()));
}

TEST_F(DevmodeMergeTest, TheSessionBytesSurviveWhateverTheIncomingHeld) {
  const WORD bytes[] = {
      kSetting_rdmCallSrc,  kSetting_rdmOSKind,       kSetting_rdmBatchInst,        kSetting_rdmPrintLog,
      kSetting_rdmBiDirect, kSetting_rdmNoPermission, kSetting_rdmServerClientMode, kSetting_rdmPropertyType,
      kSetting_rdmTSE,      kSetting_rdmAdmin,        kSetting_rdmBidiFunc};
  std::vector<BYTE> before;
  for (WORD id : bytes) before.push_back(GetEnvironmentByte(context_, id));
  for (WORD id : bytes) SetDmEnvironmentByte(incoming_.data(), id, 0x5A);
  ASSERT_EQ(MergeDevmode(context_, incoming_.data(), 0x10008), 1);
  for (size_t i = 0; i < std::size(bytes); ++i)
    EXPECT_EQ(GetEnvironmentByte(context_, bytes[i]), before[i]) << bytes[i];
}

TEST_F(DevmodeMergeTest, SupportBitsAreKeptOnlyUnderTheirFlag) {
  Set(kSetting_rdmSupportFunc2SelectJobComplete, 1);
  // The incoming DEVMODE clears the bit.
  BYTE* image = Image();
  std::vector<BYTE> saved(image, image + kDevmodeBytes);
  Set(kSetting_rdmSupportFunc2SelectJobComplete, 0);
  incoming_.assign(image, image + kDevmodeBytes);
  std::memcpy(image, saved.data(), kDevmodeBytes);
  In()->dmFields = 0;
  ASSERT_EQ(MergeDevmode(context_, incoming_.data(), 0x400008), 1);
  EXPECT_EQ(Get(kSetting_rdmSupportFunc2SelectJobComplete), 1);
  ASSERT_EQ(MergeDevmode(context_, incoming_.data(), 0x8), 1);
  EXPECT_EQ(Get(kSetting_rdmSupportFunc2SelectJobComplete), 0);
}

TEST_F(DevmodeMergeTest, ImageFormJobTakesTheImageFormSettings) {
  Set(kSetting_wdmImageFormJob, 1);
  for (DWORD flags : {0x8u, 0x20008u}) {
    Set(kSetting_rdmFuncSelectScale, 1);
    Set(kSetting_rdmExtOutput2A4Fit, 1);
    incoming_.assign(Image(), Image() + kDevmodeBytes);  // the incoming settings carry them too
    ASSERT_EQ(MergeDevmode(context_, incoming_.data(), flags), 1);
    bool imageForm = flags & 0x20000;
    EXPECT_EQ(Get(kSetting_rdmFuncSelectScale), imageForm ? 0 : 1) << flags;
    EXPECT_EQ(Get(kSetting_rdmExtOutput2A4Fit), imageForm ? 0 : 1) << flags;
  }
}

TEST_F(DevmodeMergeTest, EveryFlagSetOfTheDeliverablesRunsCleanWithAndWithoutADevmode) {
  const DWORD sets[] = {0x10008, 0x20008, 0x400000A, 0x8000008, 0x1000008, 0x4000008, 0xC220004};
  for (DWORD flags : sets) {
    for (bool withDevmode : {true, false}) {
      In()->dmFields = DM_PRINTQUALITY | DM_ORIENTATION | DM_PAPERSIZE;
      In()->dmPrintQuality = 1200;
      In()->dmOrientation = 2;
      In()->dmPaperSize = 8;
      ASSERT_EQ(MergeDevmode(context_, withDevmode ? incoming_.data() : nullptr, flags), 1) << flags;
      EXPECT_TRUE(IsDevmodeHeaderCurrent(Image())) << flags;
      EXPECT_TRUE(ValidatePrivateDevmode(Image(), context_)) << flags;
      EXPECT_EQ(Out()->dmYResolution, Out()->dmPrintQuality) << flags;
      EXPECT_EQ(context_->workArea->mergeState, 0u) << flags;  // the flags were this merge's alone
    }
  }
}

std::vector<DWORD>* gEvents = nullptr;
int RecordEvent(PrinterContext*, DWORD event, void*, void*) {
  if (gEvents) gEvents->push_back(event);
  return 0;
}

std::vector<DWORD> LockEvents(PrinterContext* context, const BYTE* incoming, DWORD flags) {
  int32_t count = 0;
  FeatureModuleEntry* rows = GetModuleInstanceRows(context, &count);
  std::vector<DWORD> events;
  if (!rows || count == 0) return events;
  ModuleEventHook saved = rows[0].eventHook;
  rows[0].eventHook = RecordEvent;
  gEvents = &events;
  EXPECT_EQ(MergeDevmode(context, incoming, flags), 1);
  gEvents = nullptr;
  rows[0].eventHook = saved;
  std::vector<DWORD> locks;
  for (DWORD e : events)
    if (e == kModuleEventBeforeLocksChanged || e == kModuleEventLocksChanged) locks.push_back(e);
  return locks;
}

TEST_F(DevmodeMergeTest, LockFlagsTellAConnectionQueueOfTheLocks) {
  const std::vector<DWORD> order = {kModuleEventBeforeLocksChanged, kModuleEventLocksChanged};
  EXPECT_TRUE(LockEvents(context_, incoming_.data(), 0x8000008).empty());  // a local queue
  HANDLE connection = AddConnectionQueue(u"\\\\srv\\Sample");
  ASSERT_NE(connection, nullptr);
  PrinterContext* remote = Acquire(connection);
  ASSERT_NE(remote, nullptr);
  std::vector<BYTE> incoming(remote->settingsImage, remote->settingsImage + kDevmodeBytes);
  EXPECT_EQ(LockEvents(remote, incoming.data(), 0x8000008), order);
  EXPECT_EQ(LockEvents(remote, incoming.data(), 0x10008), std::vector<DWORD>{});  // no lock flag
  DestroyPrinterContext(remote, kDestroyNowReason);
}

TEST_F(DevmodeMergeTest, TheTwoEndings) {
  // With the check flag the DEVMODE is re-derived from the settings: duplex off gives simplex.
  Set(kSetting_rdmFuncSelectDuplex, 0);
  incoming_.assign(Image(), Image() + kDevmodeBytes);
  In()->dmDuplex = 2;
  In()->dmFields = 0;
  ASSERT_EQ(MergeDevmode(context_, incoming_.data(), 0xC), 1);
  EXPECT_EQ(Out()->dmDuplex, 1);
  // Without it the papers are derived: a custom-size slot code takes its cached size.
  Set(kSetting_dmPaperSize, 384);
  incoming_.assign(Image(), Image() + kDevmodeBytes);
  In()->dmFields = 0;
  LoadAllFreeSizes(context_);
  context_->workArea->freeSizes[0].width = 4800;
  context_->workArea->freeSizes[0].length = 7200;
  ASSERT_EQ(MergeDevmode(context_, incoming_.data(), 0x8), 1);
  EXPECT_EQ(Get(kSetting_wdmSrcFreeSizeWidth), 4800);
  EXPECT_EQ(Get(kSetting_wdmSrcFreeSizeLength), 7200);
}

// One locked group: its lock bit and printer-data value, the value a DEVMODE asks for through
// its public field, and the setting that shows which won (held under the lock, asked when
// the field is taken).
struct LockedGroupCase {
  const char* name;
  WORD lockBit;
  const char16_t* valueName;
  DWORD locked;
  DWORD field;
  void (*ask)(DEVMODEW* devmode);
  WORD setting;
  INT_PTR held, asked;
};

const LockedGroupCase kLockedGroups[] = {
    {"tray 3 over tray 1", kSetting_rdmLock000InfoBitTray, u"LockTrayData", 2, DM_DEFAULTSOURCE,
     [](DEVMODEW* d) { d->dmDefaultSource = 1; }, kSetting_dmDefaultSource, 2, 1},
    {"colour over monochrome", kSetting_rdmLock001InfoBitColor, u"LockColorData", 2, DM_COLOR,
     [](DEVMODEW* d) { d->dmColor = 1; }, kSetting_dmColor, 2, 1},
    {"recycled over plain paper", kSetting_rdmLock000InfoBitMedia, u"LockMediaData", 260, DM_MEDIATYPE,
     [](DEVMODEW* d) { d->dmMediaType = 1; }, kSetting_rdmMediaType, 260, 1},
    {"two-sided over one-sided", kSetting_rdmLock000InfoBitDuplex, u"LockDuplexTypeData", 1, DM_DUPLEX,
     [](DEVMODEW* d) { d->dmDuplex = 1; }, kSetting_rdmFuncSelectDuplex, 1, 0},
};

constexpr DWORD kSheetMergeFlags = 0xC;  // a merge that loads the locks, as a sheet's does

// The administrator locked the group after the caller's DEVMODE was made (its lock bits are
// clear); the stored settings asked for another value too. A merge that loads the locks gives
// the locked value over both and keeps the lock set; a merge that loads none takes the
// caller's field as before.
TEST_F(DevmodeMergeTest, TheLockedValueWinsOverTheCallersAndTheStoredOne) {
  HANDLE admin = test_machine::OpenPrinterHandle(u"Sample", true);
  ASSERT_NE(admin, nullptr);
  std::vector<BYTE> clean = Snapshot();
  for (const LockedGroupCase& c : kLockedGroups) {
    DWORD locked = c.locked;
    ASSERT_EQ(SetPrinterDataW(admin, const_cast<char16_t*>(c.valueName), REG_BINARY,
                              reinterpret_cast<BYTE*>(&locked), sizeof locked),
              static_cast<DWORD>(ERROR_SUCCESS))
        << c.name;
    for (bool withCaller : {false, true}) {
      const char* way = withCaller ? "caller's DEVMODE" : "stored settings";
      std::memcpy(Image(), clean.data(), clean.size());
      // The stored settings ask as the caller does; the caller's DEVMODE is of before the lock.
      c.ask(Out());
      Out()->dmFields |= c.field;
      incoming_.assign(Image(), Image() + kDevmodeBytes);
      In()->dmFields = c.field;
      Set(c.lockBit, 1);
      ASSERT_EQ(MergeDevmode(context_, withCaller ? incoming_.data() : nullptr, kSheetMergeFlags), 1)
          << c.name;
      EXPECT_EQ(Get(c.setting), c.held) << c.name << ", " << way;
      EXPECT_EQ(Get(c.lockBit), 1) << c.name << ", " << way;
    }
    std::memcpy(Image(), clean.data(), clean.size());
    Set(c.lockBit, 1);
    incoming_.assign(Image(), Image() + kDevmodeBytes);
    c.ask(In());
    In()->dmFields = c.field;
    ASSERT_EQ(MergeDevmode(context_, incoming_.data(), kMergeSettings), 1) << c.name;
    EXPECT_EQ(Get(c.setting), c.asked) << c.name << ", no lock loaded";
  }
  ClosePrinter(admin);
}

TEST_F(DevmodeMergeTest, AFailedAllocationLeavesTheImageAsItWas) {
  In()->dmFields = DM_ORIENTATION | DM_PRINTQUALITY;
  In()->dmOrientation = 2;
  In()->dmPrintQuality = 1200;
  std::vector<BYTE> original = Snapshot();
  FaultLoopResult result = FailEachAllocation([&] {
    std::memcpy(Image(), original.data(), original.size());
    int answer = MergeDevmode(context_, incoming_.data(), 0x10008);
    if (answer == 0) EXPECT_EQ(Snapshot(), original);
    return answer == 1;
  });
  EXPECT_TRUE(result.succeeded);
  EXPECT_EQ(Out()->dmOrientation, 2);
}

}  // namespace

}  // namespace devmode_merge_test
