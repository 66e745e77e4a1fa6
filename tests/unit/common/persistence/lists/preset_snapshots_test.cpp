// Preset snapshots: what a take copies and a restore puts back (a bit item only its own bit),
// which keys name a snapshot, and a snapshot whose item set changed under it.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "../lists_fixture.h"
#include "faults.h"
#include "tables/shared_tables.h"

namespace {

constexpr uint64_t kStampGroupBit = 0x40;

class PresetSnapshotsTest : public ListsTest {
 protected:
  int Take(const char16_t* key) { return PresetSnapshot(context_, key, kPresetSnapshotTake); }
  int Restore(const char16_t* key) { return PresetSnapshot(context_, key, kPresetSnapshotRestore); }
  DWORD Bytes(int index) { return context_->workArea->presetSnapshots.bytes[index]; }
  std::vector<BYTE> Image() {
    return std::vector<BYTE>(context_->settingsImage, context_->settingsImage + SettingsImageSize());
  }
  // Makes the stamp-pattern settings stamp items, as a load of a stamp section does.
  void MakeStampPatternItems() {
    for (WORD id = kSetting_wdmWmLinePitch; id <= kSetting_wdmWmSecretPattern; ++id)
      FindItemById(context_, id)->flags |= kStampGroupBit;
  }
};

TEST_F(PresetSnapshotsTest, ARestoreBringsBackPresetItemsAndOnlyTheirBits) {
  Set(kSetting_rdmFuncSelectWaterMark, 1);  // a preset item: bit 5 of the function word
  Set(kSetting_rdmFuncSelectBooklet, 0);    // no preset item: bit 4 of the same word
  Set(kSetting_rdmMediaType, 7);            // a preset item
  Set(kSetting_rdmWmKind, 2);               // a stamp item
  Set(kSetting_dmCopies, 3);                // neither
  EXPECT_EQ(Take(u"PresetList4"), 0);
  ASSERT_NE(Snapshot(4), nullptr);

  Set(kSetting_rdmFuncSelectWaterMark, 0);
  Set(kSetting_rdmFuncSelectBooklet, 1);
  Set(kSetting_rdmMediaType, 1);
  Set(kSetting_rdmWmKind, 0);
  Set(kSetting_dmCopies, 5);
  EXPECT_EQ(Restore(u"PresetList4"), 1);
  EXPECT_EQ(Get(kSetting_rdmFuncSelectWaterMark), 1);
  EXPECT_EQ(Get(kSetting_rdmFuncSelectBooklet), 1);
  EXPECT_EQ(Get(kSetting_rdmMediaType), 7);
  EXPECT_EQ(Get(kSetting_rdmWmKind), 2);
  EXPECT_EQ(Get(kSetting_dmCopies), 5);
}

TEST_F(PresetSnapshotsTest, OnlyPresetKeysNameASnapshot) {
  for (const char16_t* key : {u"PresetList16", u"PresetList1Name", u"presetlist1", u"Count", u""}) {
    EXPECT_EQ(Take(key), 0);
    EXPECT_EQ(Restore(key), 0);
  }
  EXPECT_EQ(PresetSnapshot(context_, nullptr, kPresetSnapshotTake), 0);
  for (int index = 0; index < kPresetSnapshotSlots; ++index) EXPECT_EQ(Snapshot(index), nullptr) << index;
  EXPECT_EQ(Restore(u"PresetList15"), 0);  // nothing taken yet
  Take(u"PresetList15");
  EXPECT_NE(Snapshot(15), nullptr);
  EXPECT_EQ(PresetSnapshot(context_, u"PresetList15", 7), 0);
  EXPECT_EQ(PresetSnapshot(context_, nullptr, kPresetSnapshotFree), 0);
  EXPECT_EQ(Snapshot(15), nullptr);
  EXPECT_EQ(Restore(u"PresetList15"), 0);
}

TEST_F(PresetSnapshotsTest, ASnapshotOfAnotherItemSetIsTakenAnewAndNotRestored) {
  Set(kSetting_rdmMediaType, 7);
  Take(u"PresetList2");
  DWORD bytes = Bytes(2);
  ASSERT_GT(bytes, 0u);
  // A stamp load widens the stamp items: the old snapshot no longer fits them.
  MakeStampPatternItems();
  Set(kSetting_rdmMediaType, 1);
  std::vector<BYTE> image = Image();
  EXPECT_EQ(Restore(u"PresetList2"), 0);
  EXPECT_EQ(Image(), image);
  EXPECT_EQ(Take(u"PresetList2"), 0);
  EXPECT_GT(Bytes(2), bytes);
  Set(kSetting_rdmMediaType, 4);
  Set(kSetting_wdmWmSecretPattern, 3);
  EXPECT_EQ(Restore(u"PresetList2"), 1);
  EXPECT_EQ(Get(kSetting_rdmMediaType), 1);
  EXPECT_EQ(Get(kSetting_wdmWmSecretPattern), 0);
}

TEST_F(PresetSnapshotsTest, AStampSaveDropsTheSnapshots) {
  Take(u"PresetList0");
  SaveStamp(context_, 0);
  EXPECT_EQ(Snapshot(0), nullptr);
  // A snapshot still held when the context ends is freed with it (the sanitizer build
  // reports a leak otherwise).
  Take(u"PresetList3");
  EXPECT_NE(Snapshot(3), nullptr);
}

TEST_F(PresetSnapshotsTest, ASnapshotThatCannotBeAllocatedIsNotTaken) {
  Set(kSetting_rdmMediaType, 7);
  FailEachAllocation([&] {
    Take(u"PresetList6");
    Set(kSetting_rdmMediaType, 1);
    bool restored = Restore(u"PresetList6") == 1;
    EXPECT_EQ(Get(kSetting_rdmMediaType), restored ? 7 : 1);
    EXPECT_EQ(Snapshot(6) != nullptr, restored);
    PresetSnapshot(context_, nullptr, kPresetSnapshotFree);
    Set(kSetting_rdmMediaType, 7);
    return restored;
  });
}

}  // namespace
