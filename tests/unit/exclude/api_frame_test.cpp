// The frame's tables and maps, linked directly.
#include "drv/api_frame.h"

#include <gtest/gtest.h>

#include "api/supported_items.h"
#include "drv/caps_table.h"
#include "foundation/context_records.h"
#include "kolt/koltdrv.h"
#include "status/status_table.h"

// These two have C linkage and report what a C compiler made of the public header, for comparison
// with the values expected here.
extern "C" int KoltdrvHeaderInitLevelOffset(void);
extern "C" unsigned KoltdrvHeaderFreeRecordId(void);

namespace {

// The levels are global state, so they are reset before each test and again after it; a level set
// by one test cannot reach the next.
class ApiFrameTest : public ::testing::Test {
 protected:
  void SetUp() override { InitApiState(); }
  void TearDown() override { InitApiState(); }
};

TEST(KoltdrvHeader, CompilesAsCWithTheSameLayout) {
  EXPECT_EQ(KoltdrvHeaderInitLevelOffset(), 4);
  EXPECT_EQ(KoltdrvHeaderFreeRecordId(), 0x80000002u);
}

TEST_F(ApiFrameTest, MasksLeaveOutTheIdsThisBuildLacks) {
  const BYTE* caps = getSupportedIdMask(kIdKindCaps);
  const BYTE* status = getSupportedIdMask(kIdKindStatus);
  // The masks do not depend on the level: ids up to 282 are found here although no test step has
  // raised it. Id 82 is in the caps mask but not in the status mask, so the kinds must not be
  // mixed up.
  for (DWORD id : {58u, 59u, 68u, 273u, 146u, 256u, 283u}) EXPECT_FALSE(TestMapBit(caps, id)) << id;
  for (DWORD id : {1u, 57u, 80u, 81u, 82u, 145u, 257u, 282u}) EXPECT_TRUE(TestMapBit(caps, id)) << id;
  for (DWORD id : {37u, 44u, 263u, 82u, 270u}) EXPECT_FALSE(TestMapBit(status, id)) << id;
  for (DWORD id : {1u, 52u, 53u, 54u, 81u, 257u, 269u}) EXPECT_TRUE(TestMapBit(status, id)) << id;
  // Id 1 is the top bit of byte 0.
  EXPECT_EQ(caps[0], 0xFF);
  EXPECT_EQ(status[4] & 0x08, 0);  // id 37
}

TEST_F(ApiFrameTest, RowsExistOnlyWithinTheCurrentLevel) {
  struct Case {
    int level;
    DWORD id;
    bool caps, status;
  };
  // The pairs sit on the edges of a level: at 3, id 56 has a caps row and id 57 has none. Level 25
  // still finds rows, while level -1, id 0 and id 300 find nothing.
  const Case cases[] = {
      {0, 1, false, false},   {3, 56, true, false},    {3, 57, false, false},  {5, 36, true, true},
      {6, 275, true, false},  {6, 264, true, true},    {6, 265, true, false},  {20, 145, true, false},
      {20, 282, true, false}, {20, 269, true, true},   {25, 145, true, false}, {-1, 1, false, false},
      {20, 0, false, false},  {20, 300, false, false},
  };
  for (const Case& c : cases) {
    setCurrentApiLevel(c.level);
    EXPECT_EQ(findCapsEntry(c.id) != nullptr, c.caps) << c.level << " " << c.id;
    EXPECT_EQ(findStatusEntry(c.id) != nullptr, c.status) << c.level << " " << c.id;
    if (const CapsRow* row = findCapsEntry(c.id)) {
      EXPECT_EQ(row->id, c.id);
    }
  }
  // The pseudo ids have caps rows even at level 0, where id 1 has none.
  setCurrentApiLevel(0);
  for (DWORD pseudo : {0x30000u, 0x40000u, 0x50000u}) EXPECT_NE(findCapsEntry(pseudo), nullptr);
  EXPECT_EQ(capsIdCount(2), 3);
}

TEST_F(ApiFrameTest, MapsHoldTheRequestedLevelAndPseudoIdsAlways) {
  setRequestedApiLevel(3);
  BuildSupportedItemMaps();
  EXPECT_TRUE(isIdSupported(kIdKindCaps, 56));
  EXPECT_FALSE(isIdSupported(kIdKindCaps, 57));
  EXPECT_FALSE(isIdSupported(kIdKindCaps, 257));
  EXPECT_TRUE(isIdSupported(kIdKindCaps, 0x40000));
  // The maps follow the requested level only once they are rebuilt, so each change of level is
  // followed by a build.
  setRequestedApiLevel(20);
  BuildSupportedItemMaps();
  EXPECT_TRUE(isIdSupported(kIdKindCaps, 282));
  EXPECT_FALSE(isIdSupported(kIdKindCaps, 58));
  EXPECT_TRUE(isIdSupported(kIdKindStatus, 81));
  EXPECT_FALSE(isIdSupported(kIdKindStatus, 37));
  EXPECT_FALSE(isIdSupported(kIdKindStatus, 0));
  EXPECT_FALSE(isIdSupported(kIdKindStatus, 0x30000));
  // Building the maps leaves the current level alone.
  EXPECT_EQ(currentApiLevel(), kApiLevelOnLoad);
}

TEST_F(ApiFrameTest, HandlesAreDistinctNonZeroAndForgottenWhenRemoved) {
  // Contexts without a work area: the table keeps them without reading them.
  PrinterContext contexts[2] = {};
  PrinterContext* a = &contexts[0];
  PrinterContext* b = &contexts[1];
  DWORD ha = RegisterApiContext(a);
  DWORD hb = RegisterApiContext(b);
  EXPECT_NE(ha, 0u);
  EXPECT_NE(hb, 0u);
  EXPECT_NE(ha, hb);
  EXPECT_EQ(ContextOfHandle(ha), a);
  EXPECT_EQ(ContextOfHandle(0), nullptr);
  // Unregistering hands the context back once. After that the handle finds nothing, a second
  // removal returns null and an error can no longer be stored for it.
  EXPECT_EQ(UnregisterApiContext(ha), a);
  EXPECT_EQ(ContextOfHandle(ha), nullptr);
  EXPECT_EQ(UnregisterApiContext(ha), nullptr);
  EXPECT_EQ(setApiLastError(ha, 2), 0);
  EXPECT_EQ(UnregisterApiContext(hb), b);
  // A null context gets handle 0, the value that stands for no handle.
  EXPECT_EQ(RegisterApiContext(nullptr), 0u);
}

}  // namespace
