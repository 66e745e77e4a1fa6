/*
 * Checks the table that describes status items, where a row ties an id to its handlers, settings
 * and struct version. The table holds two runs of ids back to back, 1 to 81 and 257 to 269, so a
 * row's position gives its id and StatusItemRowOfId goes the other way. The cases probe both
 * directions, pin the rows that lack handlers, and compare struct versions with what
 * FindStructVersionRows returns. They only read the table, so they can run in any order. Adding an
 * item means updating the counts and run limits expected here.
 */
#include "status/status_table.h"

#include <gtest/gtest.h>

#include "status/item_handlers.h"
#include "status/struct_versions.h"
#include "tables/setting_ids.h"

namespace {

TEST(StatusItemTableTest, TwoRunsInIdOrderFoundByTheirIds) {
  const DWORD expected[] = {1, 2, 80, 81};
  for (DWORD id : expected) ASSERT_EQ(StatusItemRowOfId(id)->id, id);
  for (DWORD id = 257; id <= 269; ++id) ASSERT_EQ(StatusItemRowOfId(id)->id, id);
  for (DWORD i = 0; i < kStatusBasicCount; ++i) EXPECT_EQ(StatusItemTable[i].id, i + 1);
  // The second run follows the first without a gap: with 81 basic and 13 extended rows, id 257 is
  // at index 81 and id 269 at 81 + 13 - 1 = 93.
  EXPECT_EQ(StatusItemTable[kStatusBasicCount].id, 257u);
  EXPECT_EQ(StatusItemTable[kStatusBasicCount + kStatusExtendedCount - 1].id, 269u);
}

TEST(StatusItemTableTest, IdsOutsideTheRunsHaveNoRow) {
  // 0, 82, 256 and 270 touch the ends of the two runs. 0x80000001 is id 1 with the top bit set, so
  // a lookup that dropped high bits would wrongly find row 1.
  for (DWORD id : {0u, 82u, 200u, 256u, 270u, 300u, 0x80000001u})
    EXPECT_EQ(StatusItemRowOfId(id), nullptr) << id;
}

TEST(StatusItemTableTest, RowsWithoutSomeHandlers) {
  struct Case {
    DWORD id;
    DWORD enabled;
    bool set, verify, get;
  };
  const Case cases[] = {
      {36, 1, false, false, false},  {37, 0, false, false, false},  {44, 0, false, false, false},
      {54, 1, false, false, true},   {63, 1, false, false, true},   {75, 1, false, false, true},
      {258, 1, false, false, false}, {261, 1, false, false, false}, {262, 1, true, true, true},
      {50, 1, true, true, true},
  };
  for (const Case& c : cases) {
    const StatusItem* row = StatusItemRowOfId(c.id);
    EXPECT_EQ(row->enabled, c.enabled) << c.id;
    EXPECT_EQ(row->set != nullptr, c.set) << c.id;
    EXPECT_EQ(row->verify != nullptr, c.verify) << c.id;
    EXPECT_EQ(row->get != nullptr, c.get) << c.id;
  }
  int full = 0;
  // A row adds 1 only when its three handler pointers are all non-null, so a handler lost from a
  // row not listed above still changes the total of 84.
  for (const StatusItem& row : StatusItemTable) full += row.set && row.verify && row.get;
  EXPECT_EQ(full, 94 - 10);  // 36, 37, 44, the three get-only items and 258 to 261
}

TEST(StatusItemTableTest, VerifyAcceptsEverythingForItemsThatLeaveNothingToCompare) {
  for (DWORD id : {1u, 16u, 17u, 26u, 34u, 59u, 66u}) {
    const StatusItem* row = StatusItemRowOfId(id);
    EXPECT_EQ(row->verify, &VerifyAcceptsAll) << id;
    // The pointers are null on purpose: the handler must answer 1 without reading them.
    EXPECT_EQ(row->verify(nullptr, id, nullptr, nullptr, 0), 1);
  }
}

TEST(StatusItemTableTest, MainAndAssociatedSettings) {
  const StatusItem* paper = StatusItemRowOfId(7);
  EXPECT_EQ(paper->mainSetting, kSetting_dmPaperSize);
  EXPECT_EQ(paper->associated[0], kSetting_dmPaperSize);
  EXPECT_EQ(paper->associated[1], kSetting_dmPaperWidth);
  EXPECT_EQ(paper->associated[2], kSetting_dmPaperLength);
  // A 0 marks a slot without a setting, so paper size uses three slots, while items 10 and 67
  // below reach index 7.
  EXPECT_EQ(paper->associated[3], 0);
  const StatusItem* job = StatusItemRowOfId(10);
  EXPECT_EQ(job->mainSetting, kSetting_rdmPrnMethod);
  EXPECT_EQ(job->associated[7], kSetting_wdmOvlPath);
  const StatusItem* chapters = StatusItemRowOfId(67);
  EXPECT_EQ(chapters->associated[7], kSetting_wdmChapterUseTray7);
  const StatusItem* media = StatusItemRowOfId(66);
  // A main setting of 0 means the item has none, though its associated slots can still be filled.
  EXPECT_EQ(media->mainSetting, 0u);
  EXPECT_EQ(media->associated[4], kSetting_rdmReverseCoverMediaType);
  EXPECT_EQ(StatusItemRowOfId(54)->mainSetting, kSetting_rdmPrnFuncAuthenticationMode);
  EXPECT_EQ(StatusItemRowOfId(269)->mainSetting, kSetting_rdmColorMatchingMode);
  for (const StatusItem& row : StatusItemTable) {
    for (BYTE b : row.reserved) EXPECT_EQ(b, 0);
  }
}

// Every item whose structure has more than one version has a row per version, and its newest
// is the struct version of its status row.
TEST(StatusItemTableTest, StructVersionsAgreeWithTheVersionTable) {
  for (const StatusItem& row : StatusItemTable) {
    int count = 0;
    const StructVersionRow* rows = FindStructVersionRows(row.id, &count);
    if (row.structVersion > 1) {
      ASSERT_NE(rows, nullptr) << row.id;
      // Rows count from version 0, so the newest version is one less than their number: item 16
      // has 4 rows and struct version 3. Items at version 0 or 1 must have no rows.
      EXPECT_EQ(static_cast<DWORD>(count - 1), row.structVersion) << row.id;
    } else {
      EXPECT_EQ(rows, nullptr) << row.id;
    }
  }
}

}  // namespace

namespace {

TEST(StatusItemTableTest, NamedItemsAreTheRowsOfTheirMainSettings) {
  const struct {
    DWORD id;
    DWORD mainSetting;
  } cases[] = {
      {kStatusItem_PaperSize, kSetting_dmPaperSize},
      {kStatusItem_Scaling, kSetting_rdmFuncSelectScale},
      {kStatusItem_Nup, kSetting_rdmFuncSelectNup},
      {kStatusItem_Duplex, kSetting_rdmFuncSelectDuplex},
      {kStatusItem_ShiftMargin, kSetting_rdmFuncSelectMargin},
      {kStatusItem_Sort, kSetting_rdmFuncSelectSort},
      {kStatusItem_PaperRotation, kSetting_rdmExtOutputPaperRotation},
      {kStatusItem_Resolution, kSetting_rdmDstResolutionW},
      {kStatusItem_ColorMode, kSetting_rdmColorMode},
      {kStatusItem_DriverInfo, 0},
      {kStatusItem_Preset, kSetting_rdmPresetNo},
      {kStatusItem_BackCover, kSetting_rdmFuncSelectBack},
      {kStatusItem_ReverseCover, kSetting_rdmFuncSelectReverseCover},
      {kStatusItem_CoverMedia, 0},
      {kStatusItem_Chapters, kSetting_rdmFuncSelectChapter},
  };
  for (const auto& c : cases) {
    const StatusItem* row = StatusItemRowOfId(c.id);
    // A missing row ends the test here, before the null pointer is read.
    ASSERT_NE(row, nullptr) << c.id;
    EXPECT_EQ(row->mainSetting, c.mainSetting) << c.id;
  }
}

}  // namespace
