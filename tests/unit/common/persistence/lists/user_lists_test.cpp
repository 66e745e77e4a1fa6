// The preset and quality-set lists: which file a preset or quality set loads and with which
// mask, the preset's stamp check, its snapshot and the refresh, the quality set's name, and
// the work items the per-user INI keeps.
#include <gtest/gtest.h>

#include <algorithm>

#include "../lists_fixture.h"
#include "deliverable_forms.h"

namespace {

// Two paths that differ, so the recorded load shows which entry was taken.
const char16_t kPreset0[] = u"C:\\Users\\kolt\\zero.rst";
const char16_t kPreset1[] = u"C:\\Users\\kolt\\one.rst";

// The user's list here claims three entries, and the last of them has a key but no path. Tests
// that need quality sets, stamps or chapter limits add those keys themselves.
class UserListsTest : public ListsTest {
 protected:
  // The base SetUp goes first: UserSection() and PutIni() both work on the context it opens.
  void SetUp() override {
    ListsTest::SetUp();
    PutIni(UserSection(), u"Count", u"3");
    PutIni(UserSection(), u"PresetList0", kPreset0);
    PutIni(UserSection(), u"PresetList1", kPreset1);
    PutIni(UserSection(), u"PresetList2", u"");
  }
  // Looks at what was recorded since events_ was last cleared, so a test clears events_ before the
  // call it wants to judge.
  bool Raised(DWORD event) { return std::count(events_.begin(), events_.end(), event) > 0; }
};

// The index is bounded by the 16 snapshot slots and not by the count: 15 lies far beyond the count
// of 3 and still loads preset 0, while 16 and -1 load nothing, raise nothing and leave the file
// status alone.
TEST_F(UserListsTest, APresetLoadsItsFileTakesItsSnapshotAndRefreshes) {
  struct Case {
    int index;
    const char16_t* path;  // null: nothing happens
  } cases[] = {
      {1, kPreset1}, {2, kPreset0},  // an empty path falls back to preset 0
      {0, kPreset0}, {16, nullptr}, {-1, nullptr}, {15, kPreset0},
  };
  EXPECT_EQ(GetPresetCount(context_), 3);
  for (const Case& c : cases) {
    ClearListLoads();
    events_.clear();
    // The 2 is a marker. A refused index must leave it standing, and an accepted one must have a
    // status of 0 by the time its file loads.
    SetSettingsFileStatus(context_, 2);
    ApplyPresetByIndex(context_, c.index);
    if (!c.path) {
      EXPECT_TRUE(ListLoads().empty()) << c.index;
      EXPECT_TRUE(events_.empty()) << c.index;
      EXPECT_EQ(GetSettingsFileStatus(context_), 2u) << c.index;
      continue;
    }
    ASSERT_FALSE(ListLoads().empty()) << c.index;
    EXPECT_EQ(ListLoads()[0].path, c.path) << c.index;
    EXPECT_EQ(ListLoads()[0].mask, 0x8004u) << c.index;
    EXPECT_EQ(ListLoads()[0].status, 0u) << c.index;
    // The snapshot belongs to the index asked for, not to the file used: index 2 loads preset 0's
    // file and yet fills slot 2.
    EXPECT_NE(Snapshot(c.index), nullptr) << c.index;
    EXPECT_TRUE(Raised(kModuleEventSettingsReplaced)) << c.index;
  }
  // The cases above filled slots 0, 1, 2 and 15; slots nobody asked for must still be empty.
  for (int index : {3, 4, 14}) EXPECT_EQ(Snapshot(index), nullptr) << index;
}

// With a stamp count of 2 the valid ids are 0 and 1. Id 2 is already one too many, so the stamp is
// switched off and its id set to 0. A listed stamp of kind 0 or 4 keeps both values but brings no
// second load. With stamps off, even the listed id 1 goes back to 0.
TEST_F(UserListsTest, APresetKeepsOnlyAStampTheListHolds) {
  struct Case {
    const char* name;
    INT_PTR on, stamp, kind;
    INT_PTR onAfter, stampAfter;
    bool selects;
  } cases[] = {
      {"listed text stamp", 1, 1, 1, 1, 1, true},
      {"listed overlay", 1, 0, 3, 1, 0, true},
      {"listed stamp of kind 0", 1, 1, 0, 1, 1, false},
      {"listed stamp of kind 4", 1, 1, 4, 1, 1, false},
      {"stamp at the count", 1, 2, 1, 0, 0, false},
      {"stamp beyond the count", 1, 7, 2, 0, 0, false},
      {"stamps off", 0, 1, 1, 0, 0, false},
  };
  // The stamp count is read from the section named by the language, not from the printer's
  // section.
  PutIni(Language(), u"StampCount", u"2");
  for (const Case& c : cases) {
    Set(kSetting_rdmFuncSelectWaterMark, c.on);
    Set(kSetting_rdmWmID, c.stamp);
    Set(kSetting_rdmWmKind, c.kind);
    ClearListLoads();
    ApplyPresetByIndex(context_, 1);
    EXPECT_EQ(Get(kSetting_rdmFuncSelectWaterMark), c.onAfter) << c.name;
    EXPECT_EQ(Get(kSetting_rdmWmID), c.stampAfter) << c.name;
    // The preset's own file is load 0 and the stamp's section is load 1. For stamp 1 that section
    // is "Stamp1" followed by the language. The size is tested first because the other two
    // conditions read the second element, and the id is turned into one digit, so ids in the table
    // must stay below 10.
    bool selected = ListLoads().size() == 2 && ListLoads()[1].mask == 0x20 &&
                    ListLoads()[1].section == u"Stamp" + std::u16string(1, u'0' + c.stamp) + Language();
    EXPECT_EQ(selected, c.selects) << c.name;
    if (!c.selects) EXPECT_EQ(ListLoads().size(), 1u) << c.name;
  }
}

// The file loads under each of the three variants, but the graphics form leaves the set's name as
// it was. Entry 3 is the one with keys; a count of 4 makes it the last.
TEST_F(UserListsTest, QualitySetsLoadTheirFileAndName) {
  PutIni(UserSection(), u"QualityCount", u"4");
  PutIni(UserSection(), u"QualityList3", u"C:\\Users\\kolt\\fine.rst");
  PutIni(UserSection(), u"QualityList3Name", u"Fine lines");
  EXPECT_EQ(GetQualityCount(context_), 4);
  struct Case {
    const char* name;
    const LibraryVariant* variant;
    const char16_t* setName;
  };
  // Static, so that the registered pointer stays good until TearDown registers null.
  static const LibraryVariant kUi = {.settingsForm = InterfaceForm()};
  static const LibraryVariant kGr = {.settingsForm = GraphicsForm()};
  for (const Case& c : {Case{"koltexc", nullptr, u"Fine lines"}, Case{"koltui", &kUi, u"Fine lines"},
                        Case{"koltgr", &kGr, u"before"}}) {
    RegisterLibraryVariant(c.variant);
    // A marker that must survive where the name is not taken over, and be replaced where it is.
    SetText(kSetting_wdmUserSetName, u"before");
    ClearListLoads();
    LoadQualityEntry(context_, 3);
    ASSERT_EQ(ListLoads().size(), 1u) << c.name;
    EXPECT_EQ(ListLoads()[0].path, u"C:\\Users\\kolt\\fine.rst") << c.name;
    EXPECT_EQ(ListLoads()[0].mask, 0x10u) << c.name;
    EXPECT_EQ(Text(kSetting_wdmUserSetName), c.setName) << c.name;
  }
}

// The stored path serves as a source for the name only: the file loaded is the one MakeRsrFileName
// gives for it, with the extension changed.
TEST_F(UserListsTest, TheQualityCompanionIsTheInstalledRsqOfTheStoredFile) {
  PutIni(UserSection(), u"QualityList1", u"D:\\shared\\fine.rst");
  PutIni(UserSection(), u"QualityList1Name", u"Fine");
  static const LibraryVariant kGr = {.settingsForm = GraphicsForm()};
  RegisterLibraryVariant(&kGr);
  WCHAR rsr[260] = {};
  ASSERT_EQ(MakeRsrFileName(rsr, u"D:\\shared\\fine.rst", 260, context_), 1);
  std::u16string expected(rsr);
  // Swaps the last three characters, which relies on the made name ending in a three-letter
  // extension.
  expected.replace(expected.size() - 3, 3, u"rsq");
  ClearListLoads();
  LoadQualityRsqEntry(context_, 1);
  ASSERT_EQ(ListLoads().size(), 1u);
  EXPECT_EQ(ListLoads()[0].path, expected);
  EXPECT_EQ(ListLoads()[0].mask, 0x2010u);
  EXPECT_EQ(Text(kSetting_wdmUserSetName), u"Fine");  // also in koltgr
}

TEST_F(UserListsTest, ChapterLimitsComeFromThePrinterSection) {
  // 9 differs from both values written below, so a limit that was not read cannot pass for one
  // that was.
  Set(kSetting_wdmChapterMax, 9);
  Set(kSetting_wdmChapterTrayMax, 9);
  // Without keys of the user's the model's limits stay.
  LoadChapterLimits(context_);
  EXPECT_EQ(Get(kSetting_wdmChapterMax), 9);
  EXPECT_EQ(Get(kSetting_wdmChapterTrayMax), 9);
  PutIni(UserSection(), u"ChapterMax", u"12");
  PutIni(UserSection(), u"ChapterTrayMax", u"3");
  LoadChapterLimits(context_);
  EXPECT_EQ(Get(kSetting_wdmChapterMax), 12);
  EXPECT_EQ(Get(kSetting_wdmChapterTrayMax), 3);
}

TEST_F(UserListsTest, WorkItemsAreTheModulesAnswer) {
  EXPECT_EQ(EnsureWorkItemsLoaded(context_), 1u);  // nobody answers: the value as it went in
  answer12_ = 0;
  EXPECT_EQ(EnsureWorkItemsLoaded(context_), 0u);
  // The answer is cut to its low 32 bits: 0x100000007 comes back as 7.
  answer12_ = 0x100000007LL;
  EXPECT_EQ(EnsureWorkItemsLoaded(context_), 7u);
  // Three calls raise three events, so an earlier answer is not kept in place of asking again.
  EXPECT_EQ(std::count(events_.begin(), events_.end(), kModuleEventEnsureWorkItems), 3);
}

TEST_F(UserListsTest, BracketsOfThePrinterNameAreCommasInTheListSection) {
  PrinterContext* lab = Acquire(AddPrinter(u"Lab [2]"));
  ASSERT_NE(lab, nullptr);
  std::u16string ini = UserIniPath(lab);
  std::string bytes = test_machine::ReadDriveFile(ini);
  // Written by hand under the comma form of the name, so the reads below succeed only if they turn
  // "Lab [2]" into "Lab ,2," themselves. GetUserIniSection still returns the brackets.
  bytes += "[Lab ,2,]\r\nChapterMax=4\r\nCount=1\r\nPresetList0=C:\\lab.rst\r\n";
  ASSERT_TRUE(test_machine::WriteDriveFile(ini, bytes));
  EXPECT_EQ(std::u16string(GetUserIniSection(lab)), u"Lab [2]");
  LoadChapterLimits(lab);
  EXPECT_EQ(GetItemValue(lab, kSetting_wdmChapterMax), 4);
  EXPECT_EQ(GetPresetCount(lab), 1);
  ClearListLoads();
  ApplyPresetByIndex(lab, 0);
  ASSERT_FALSE(ListLoads().empty());
  EXPECT_EQ(ListLoads()[0].path, u"C:\\lab.rst");
  // This context was acquired beside the fixture's context_, so the test releases it itself.
  DestroyPrinterContext(lab, kDestroyNowReason);
}

}  // namespace
