// The quality sample bound to an adjustment target: each context keeps its own copy per
// target, so two sheets open in one process never rewrite each other's sample.
#include "ui64/pictures/sample_picture_copies.h"

#include <gtest/gtest.h>

#include "context/printer_context.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "ui64/session/page_lookups.h"
#include "ui_context_fixture.h"

namespace {

// Binds the same sample control to adjustment targets from two contexts opened on one printer and
// checks which block each bind hands back. SetUp makes both contexts, Sample finds the control
// within one of them, and BlockOf reads the block that control shows at the moment. The tests tell
// copies apart by their addresses and tell whose settings they hold by the sources array.
constexpr WORD kQualitySampleControl = 2249;

class SamplePictureCopiesTest : public UiContextTest {
 protected:
  SamplePictureCopiesTest() : UiContextTest(kByTest) {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(UiContextTest::SetUp());
    for (PrinterContext*& context : contexts_) {
      context = MakeContext(printer_);
      ASSERT_NE(context, nullptr);
    }
  }
  // Null when the page is not found, so each test asserts on the result before using it.
  ControlRecord* Sample(PrinterContext* context) {
    const PageRecord* page = FindPageRecord(context, kPage_RPD_IDD_DIALOG_USER_BALANCE);
    return page ? ContextControl(context, FindControlById(context, page, kQualitySampleControl)) : nullptr;
  }
  // The cast is unchecked: the caller must know that extraBlock holds an adjustment block, as it
  // does after a successful bind.
  static const PictureAdjustBlock* BlockOf(const ControlRecord* control) {
    return reinterpret_cast<const PictureAdjustBlock*>(control->extraBlock);
  }
  PrinterContext* contexts_[2] = {};
};

TEST_F(SamplePictureCopiesTest, EachContextAndTargetKeepsItsOwnCopy) {
  ControlRecord* first = Sample(contexts_[0]);
  ControlRecord* second = Sample(contexts_[1]);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(first->extraBlock, nullptr);
  // Each set has its own hundreds digit, so a wrong source value shows which bind wrote it.
  const WORD text[kPictureAdjustments] = {101, 102, 103, 104, 105, 106};
  const WORD image[kPictureAdjustments] = {201, 202, 203, 204, 205, 206};
  const WORD page[kPictureAdjustments] = {301, 302, 303, 304, 305, 306};

  const PictureAdjustBlock* firstText = BindSampleToTarget(contexts_[0], first, kQualityTargetText, text);
  const PictureAdjustBlock* secondImage =
      BindSampleToTarget(contexts_[1], second, kQualityTargetImage, image);
  ASSERT_NE(firstText, nullptr);
  ASSERT_NE(secondImage, nullptr);
  EXPECT_EQ(BlockOf(first), firstText);
  EXPECT_EQ(BlockOf(second), secondImage);
  // The other sheet binding the same target rewrites only its own copy.
  const PictureAdjustBlock* secondText = BindSampleToTarget(contexts_[1], second, kQualityTargetText, page);
  ASSERT_NE(secondText, nullptr);
  EXPECT_NE(secondText, firstText);
  // The second context bound image first and text afterwards, so image values still in secondImage
  // show that targets within one context are separate too.
  for (int i = 0; i < kPictureAdjustments; ++i) {
    EXPECT_EQ(firstText->sources[i], text[i]) << i;
    EXPECT_EQ(secondText->sources[i], page[i]) << i;
    EXPECT_EQ(secondImage->sources[i], image[i]) << i;
  }
  EXPECT_EQ(firstText->head.tag, kPictureAdjustBlockTag);
  EXPECT_EQ(firstText->zero[0], 0);
  EXPECT_EQ(firstText->zero[1], 0);
  // Rebinding the sample to the target it shows keeps the block's head.
  EXPECT_EQ(BindSampleToTarget(contexts_[0], first, kQualityTargetText, image), firstText);
  EXPECT_EQ(firstText->head.tag, kPictureAdjustBlockTag);
  EXPECT_EQ(firstText->sources[0], image[0]);
}

TEST_F(SamplePictureCopiesTest, RefusesWhatIsNotASampleOrATarget) {
  ControlRecord* sample = Sample(contexts_[0]);
  ASSERT_NE(sample, nullptr);
  const WORD settings[kPictureAdjustments] = {1, 2, 3, 4, 5, 6};
  // These two calls vary the target on a real sample; the two after them keep target 0 and vary
  // the control.
  EXPECT_EQ(BindSampleToTarget(contexts_[0], sample, -1, settings), nullptr);
  EXPECT_EQ(BindSampleToTarget(contexts_[0], sample, 4, settings), nullptr);
  EXPECT_EQ(BindSampleToTarget(contexts_[0], nullptr, 0, settings), nullptr);
  // A zeroed record has a null extraBlock, so it carries no block to bind.
  ControlRecord plain{};
  EXPECT_EQ(BindSampleToTarget(contexts_[0], &plain, 0, settings), nullptr);
}

}  // namespace
