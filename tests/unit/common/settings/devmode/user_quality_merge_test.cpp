// The user quality set's step of the print-quality merge: the set's resolution is read with the
// settings put aside and back, so the undo images, the items' change marks and the change words
// of the merge in progress are as they were, and only the print quality follows the set.
#include <gtest/gtest.h>

#include <vector>

#include "../../persistence/lists_fixture.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/devmode/public_merge.h"
#include "tables/shared_tables.h"
#include "winsub/spooler.h"

namespace {

constexpr DWORD kQualityLoadMask = 0x10;
// The merge flags under which the step runs (a document sheet's quality set), and the one that
// keeps the resolution drop from re-deriving the settings afterwards.
constexpr DWORD kQualitySetMerge = 0x2000000 | 0x4;
constexpr DWORD kNoResolutionDrop = 0x10000000;
constexpr uint64_t kChangeMarks = 0x3;

class UserQualityMergeTest : public ListsTest {
 protected:
  void SetUp() override {
    ListsTest::SetUp();
    if (HasFatalFailure()) return;
    PutIni(UserSection(), u"QualityCount", u"1");
    PutIni(UserSection(), u"QualityList0", u"C:\\Users\\kolt\\fine.rst");
    ObserveSettingsFileLoads(LoadFineSet);
  }
  void TearDown() override {
    if (context_) context_->workArea->mergeState = 0;
    ListsTest::TearDown();
  }

  // The quality set's file as its load applies it: 1200 dpi, and a change of the copies.
  static void LoadFineSet(HANDLE, const WCHAR*, DWORD mask, PrinterContext* context) {
    if (mask != kQualityLoadMask || !context) return;
    SetItemValue(context, kSetting_rdmDstResolutionW, 1200);
    SetItemValue(context, kSetting_dmCopies, 7);
  }

  std::vector<BYTE> Image(const BYTE* image) { return {image, image + SettingsImageSize()}; }
  std::vector<uint64_t> Marks() {
    std::vector<uint64_t> marks;
    for (int i = 0; i < context_->optionItems->count; ++i)
      marks.push_back(context_->optionItems->rows[i].flags & kChangeMarks);
    return marks;
  }
};

TEST_F(UserQualityMergeTest, TheSetIsReadWithoutTakingAnUndoLevel) {
  Set(kSetting_rdmUseUserMacro, 1);
  Set(kSetting_rdmUserPrintMacro, 32);  // the first quality set
  // Three undo levels, each with copies of its own, then this merge's own change.
  for (INT_PTR copies : {2, 3, 4}) {
    Set(kSetting_dmCopies, copies);
    PushDevmodeSnapshot(context_);
  }
  Set(kSetting_dmCopies, 5);
  ContextWorkArea* area = context_->workArea;
  std::vector<std::vector<BYTE>> undo;
  for (BYTE* image : area->undoImages) undo.push_back(Image(image));
  const std::vector<uint64_t> marks = Marks();
  ASSERT_EQ(marks[FindItemById(context_, kSetting_dmCopies) - context_->optionItems->rows], 1u);
  const DWORD modified = area->modifiedFlag;
  const std::vector<DWORD> changes(area->changeState, area->changeState + 4);

  std::vector<BYTE> incoming(context_->settingsImage, context_->settingsImage + kDevmodeBytes);
  reinterpret_cast<DEVMODEW*>(incoming.data())->dmPrintQuality = 600;
  area->mergeState = kQualitySetMerge | kNoResolutionDrop;
  MergePrintQuality(context_->settingsImage, incoming.data(), context_);

  EXPECT_EQ(reinterpret_cast<DEVMODEW*>(context_->settingsImage)->dmPrintQuality, 1200);
  EXPECT_EQ(Get(kSetting_dmCopies), 5);
  EXPECT_EQ(Get(kSetting_rdmDstResolutionW), 600);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Image(area->undoImages[i]), undo[i]) << "undo image " << i;
  EXPECT_EQ(Marks(), marks);
  EXPECT_EQ(area->modifiedFlag, modified);
  EXPECT_EQ(std::vector<DWORD>(area->changeState, area->changeState + 4), changes);
}

// Outside a quality-set merge the set is not read at all.
TEST_F(UserQualityMergeTest, OtherMergesLeaveTheSetUnread) {
  Set(kSetting_rdmUseUserMacro, 1);
  Set(kSetting_rdmUserPrintMacro, 32);
  std::vector<BYTE> incoming(context_->settingsImage, context_->settingsImage + kDevmodeBytes);
  reinterpret_cast<DEVMODEW*>(incoming.data())->dmPrintQuality = 600;
  context_->workArea->mergeState = 0x2000000 | kNoResolutionDrop;
  MergePrintQuality(context_->settingsImage, incoming.data(), context_);
  EXPECT_EQ(reinterpret_cast<DEVMODEW*>(context_->settingsImage)->dmPrintQuality, 600);
}

}  // namespace
