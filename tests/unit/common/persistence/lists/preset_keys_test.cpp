// The preset keys of the user-list section and the work area's snapshot slots: forgotten for
// a new work area, freed when the list changes.
#include <gtest/gtest.h>

#include <string>

#include "foundation/alloc.h"
#include "machine_fixture.h"
#include "persistence/lists/user_lists.h"
#include "test_context.h"
#include "winsub/faults.h"

namespace {

// Checks how a preset's INI key is built from an index and a kind, and how the table of snapshot
// buffers in the work area is cleared. The key cases run from a table against one stack buffer.
// The snapshot tests fill slots by hand and compare the live allocation count, which tells
// dropping a pointer from freeing it.
TEST(PresetKeyName, BuildsTheKeyOfEachKindWithinTheBuffer) {
  struct Case {
    int index, kind;
    // Counts the terminator: "PresetList12Comment" has 19 characters, so 20 fits and 19 does not.
    // No case may exceed the 32 of the buffer below.
    DWORD capacity;
    const char16_t* key;  // null: does not fit
  } cases[] = {
      {0, kPresetKeyPath, 32, u"PresetList0"},
      {15, kPresetKeyName, 32, u"PresetList15Name"},
      {7, kPresetKeyComment, 32, u"PresetList7Comment"},
      {3, 9, 32, u"PresetList3"},  // other kinds: the plain key
      {-1, kPresetKeyPath, 32, u"PresetList-1"},
      {12, kPresetKeyComment, 20, u"PresetList12Comment"},  // exactly fits
      {12, kPresetKeyComment, 19, nullptr},
      {2, kPresetKeyName, 11, nullptr},  // the number alone does not fit
  };
  for (const Case& c : cases) {
    WCHAR buffer[32];
    // The filler makes the empty-buffer check meaningful: a zero in the first place can only come
    // from the call.
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    WCHAR* result = PresetKeyName(buffer, c.capacity, c.index, c.kind);
    SCOPED_TRACE(testing::Message() << c.index << "/" << c.kind << "/" << c.capacity);
    if (c.key) {
      EXPECT_EQ(result, buffer);
      EXPECT_EQ(std::u16string(buffer), c.key);
    } else {
      EXPECT_EQ(result, nullptr);
      EXPECT_EQ(buffer[0], 0) << "a key that does not fit leaves the buffer empty";
    }
  }
  EXPECT_EQ(PresetKeyName(nullptr, 32, 0, 0), nullptr);
}

class PresetSnapshotTest : public MachineTest {};

TEST_F(PresetSnapshotTest, ForgetLeavesTheBuffersAndFreeReleasesThem) {
  TestContext context;
  PresetSnapshotTable& table = context.area.presetSnapshots;
  const long long live = winsub::faults::LiveAllocations();
  // Fills slots 0, 5, 10 and 15, hence the four extra allocations expected below.
  for (int slot = 0; slot < kPresetSnapshotSlots; slot += 5) {
    table.buffers[slot] = static_cast<BYTE*>(AllocMem(40));
    table.bytes[slot] = 40;
  }
  // Copies only the pointers, which forgetting clears from the table; without this copy the four
  // buffers would leak.
  PresetSnapshotTable taken = table;
  EXPECT_EQ(PresetSnapshot(context.get(), nullptr, kPresetSnapshotForget), 0);
  EXPECT_EQ(winsub::faults::LiveAllocations(), live + 4) << "forgetting frees nothing";
  for (int slot = 0; slot < kPresetSnapshotSlots; ++slot) {
    EXPECT_EQ(table.buffers[slot], nullptr);
    EXPECT_EQ(table.bytes[slot], 0u);
  }
  table = taken;
  // Slot 3 was never filled, yet every buffer must go: freeing does not depend on the key.
  EXPECT_EQ(PresetSnapshot(context.get(), u"PresetList3", kPresetSnapshotFree), 0);
  EXPECT_EQ(winsub::faults::LiveAllocations(), live);
  for (int slot = 0; slot < kPresetSnapshotSlots; ++slot) {
    EXPECT_EQ(table.buffers[slot], nullptr);
    EXPECT_EQ(table.bytes[slot], 0u);
  }
  // Freeing twice, and without a work area, is harmless.
  EXPECT_EQ(PresetSnapshot(context.get(), nullptr, kPresetSnapshotFree), 0);
  EXPECT_EQ(PresetSnapshot(nullptr, nullptr, kPresetSnapshotFree), 0);
}

TEST_F(PresetSnapshotTest, NoSnapshotIsTakenOrRestoredYet) {
  TestContext context;
  for (int mode : {kPresetSnapshotTake, kPresetSnapshotRestore})
    EXPECT_EQ(PresetSnapshot(context.get(), u"PresetList0", mode), 0) << mode;
  // A result of 0 alone would not show that no buffer was kept.
  for (BYTE* buffer : context.area.presetSnapshots.buffers) EXPECT_EQ(buffer, nullptr);
}

}  // namespace
