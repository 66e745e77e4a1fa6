// Resolution reduction and dot limits: the limit tests, scaling, the processing modes, the
// resolution lock and the resolution conditions.
#include "settings/paper/resolution.h"

#include <gtest/gtest.h>

#include "../sample_context.h"
#include "foundation/context_records.h"
#include "persistence/device_store.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/item_store.h"
#include "settings/rules/builtin_conditions.h"
#include "tables/setting_ids.h"

namespace {

// Every test opens a context first, since Set, Get and CustomPaper all work on context_. The dot
// limits are tried both with planted dot counts and with dots derived from a paper size, and
// CustomPaper serves the second kind.
class ResolutionTest : public SampleSettingsTest {
 protected:
  void Set(WORD id, INT_PTR value) { SetItemValue(context_, id, value); }
  INT_PTR Get(WORD id) { return GetItemValue(context_, id); }
  // A custom source paper of the sample (code 384) at the given size in 1/1200 inch.
  void CustomPaper(LONG width, LONG length) {
    // The per-user file holds no sizes: the cache is filled once, and then keeps these.
    LoadAllFreeSizes(context_);
    FreeSizeSlot& slot = context_->workArea->freeSizes[0];
    slot.width = width;
    slot.length = length;
    Set(kSetting_dmPaperSize, 384);
    // With 1024 as the output paper the destination follows the source: ReductionByModeAndPage
    // expects equal dot lengths for both after the derivation.
    Set(kSetting_rdmOutPaperSize, 1024);
    // The sizes come from the paper code, not from the DEVMODE's own length and width.
    BYTE* devmode = context_->settingsImage;
    SetDevmodeFields(devmode, DevmodeFields(devmode) & ~(kDmPaperLength | kDmPaperWidth));
  }
};

// Calls the limit tests directly on planted dot counts, so no paper or resolution is involved. The
// limits are inclusive, and one side past them is enough to fail: 30708 by 30708 fits, 30708 by
// 30709 does not.
TEST_F(ResolutionTest, DotLimits) {
  ASSERT_TRUE(Open());
  struct Case {
    // The function under test travels with the pair of settings it reads, because the output tests
    // look at the Dst dots and the source test at the Src dots.
    int (*test)(PrinterContext*);
    WORD width, length;
    INT_PTR w, l;
    int expected;
  };
  const WORD srcW = kSetting_rdmSrcPaperWidthDot, srcL = kSetting_rdmSrcPaperLengthDot;
  const WORD dstW = kSetting_rdmDstPaperWidthDot, dstL = kSetting_rdmDstPaperLengthDot;
  const Case cases[] = {
      {IsOutputPaperWithinDotLimit, dstW, dstL, 30708, 30708, 1},
      {IsOutputPaperWithinDotLimit, dstW, dstL, 30708, 30709, 0},
      {IsOutputPaperWithin32BitLimit, dstW, dstL, 32124, 32124, 1},
      {IsOutputPaperWithin32BitLimit, dstW, dstL, 32125, 100, 0},
      {IsSourcePaperWithin32BitLimit, srcW, srcL, 32124, 32124, 1},
      {IsSourcePaperWithin32BitLimit, srcW, srcL, 100, 32125, 0},
  };
  for (const Case& c : cases) {
    Set(c.width, c.w);
    Set(c.length, c.l);
    EXPECT_EQ(c.test(context_), c.expected) << c.w << "x" << c.l;
  }
}

// The scales are percentages applied to the source dots before the limit is tested. With type 0
// each side takes its own scale: 20000 at 50 % and 20000 at 150 % give 10000 by 30000, which fits,
// while 200 % gives a width of 40000, which does not.
TEST_F(ResolutionTest, ScaledPaper) {
  ASSERT_TRUE(Open());
  struct Case {
    INT_PTR width, length, scaleOn, type, h, v;
    int expected;
  };
  const Case cases[] = {
      {20000, 20000, 1, 0, 200, 100, 0},  // width 40000
      {20000, 20000, 1, 2, 200, 100, 1},  // type 2 leaves the size alone
      {20000, 20000, 1, 1, 100, 200, 1},  // type 1 takes the horizontal scale for both
      {20000, 20000, 0, 0, 200, 100, 1},  // scaling off
      {20000, 20000, 1, 0, 50, 150, 1},   // 10000 by 30000
      // A product past 32 bits fits no limit (wrapped, it could look small).
      {100000000, 100, 1, 1, 30000, 0, 0},
  };
  // All six settings are written for each row, so no row inherits a scale or a switch from the one
  // before. In the last row 100000000 times 30000 is 3000000000000, which must be held in more
  // than 32 bits until it is compared.
  for (const Case& c : cases) {
    Set(kSetting_rdmSrcPaperWidthDot, c.width);
    Set(kSetting_rdmSrcPaperLengthDot, c.length);
    Set(kSetting_rdmFuncSelectScale, c.scaleOn);
    Set(kSetting_rdmScaleType, c.type);
    Set(kSetting_rdmScaleH, c.h);
    Set(kSetting_rdmScaleV, c.v);
    EXPECT_EQ(IsScaledPaperWithinDotLimit(context_), c.expected) << c.width << " " << c.type << " " << c.h;
  }
}

// GetResolutionDown answers 0 to keep the resolution, or the dpi to drop to. At 1200 dpi one unit
// of the custom size is one dot, so a length of 30710 is 30710 dots, past the 16-bit limit of
// 30708, and the answer is 600.
TEST_F(ResolutionTest, ReductionByModeAndPage) {
  ASSERT_TRUE(OpenSample());
  struct Case {
    const char* name;
    INT_PTR quality, loadShare;
    LONG width, length;
    WORD expected;
  };
  const Case cases[] = {
      {"600 dpi never drops", 600, 16, 43200, 60000, 0},
      {"16-bit at the limit", 1200, 16, 30708, 30708, 0},
      {"16-bit past it", 1200, 16, 30708, 30710, 600},
      {"32-bit within", 1200, 0, 32124, 32124, 0},
      {"32-bit past it", 1200, 2, 32124, 32126, 600},
      {"mode 17 counts as 16-bit", 1200, 17, 32124, 32124, 600},
  };
  for (const Case& c : cases) {
    Set(kSetting_rdmLoadShare, c.loadShare);
    Set(kSetting_dmPrintQuality, c.quality);
    CustomPaper(c.width, c.length);
    EXPECT_EQ(GetResolutionDown(context_, 0), c.expected) << c.name;
    // The dot settings were derived from the paper at the resolution.
    EXPECT_EQ(Get(kSetting_rdmDstResolutionW), c.quality) << c.name;
    // At 600 dpi the length of 60000 becomes 60000 * 600 / 1200 = 30000 dots, which is why that
    // large page still needs no reduction.
    EXPECT_EQ(Get(kSetting_rdmSrcPaperLengthDot), c.length * c.quality / 1200) << c.name;
    EXPECT_EQ(Get(kSetting_rdmDstPaperLengthDot), Get(kSetting_rdmSrcPaperLengthDot)) << c.name;
  }
}

// A page of 40000 units is 40000 dots at 1200 dpi, past the 16-bit limit, so 600 is the answer
// unless the lock changes it. The lock may rewrite the print quality as well, so both the answer
// and the quality left behind are checked.
TEST_F(ResolutionTest, ResolutionLock) {
  ASSERT_TRUE(OpenSample());
  Set(kSetting_rdmLoadShare, 16);
  CustomPaper(40000, 40000);
  Set(kSetting_rdmLock000InfoBitResolution, 1);
  struct Case {
    const char* name;
    INT_PTR lockId, old;
    int strict;
    WORD expected;
    INT_PTR quality;
  };
  const Case cases[] = {
      {"locked at 600", 3, 1200, 0, 0, 600},
      {"locked at 1200, strict, old 600", 4, 600, 1, 0, 1200},
      {"locked at 1200, strict, old 1200", 4, 1200, 1, 600, 1200},
      {"locked at 1200, old equal to the answer", 4, 600, 0, 0, 1200},
      {"locked at 1200, old 1200", 4, 1200, 0, 600, 1200},
      // A lock without a resolution row imposes nothing.
      {"unknown lock id", 99, 1200, 1, 600, 1200},
  };
  for (const Case& c : cases) {
    Set(kSetting_rdmLockDstResolutionBoth, c.lockId);
    // Written again for each row because the call can overwrite it: lock 3 turns 1200 into 600,
    // and lock 4 turns 600 into 1200.
    Set(kSetting_dmPrintQuality, c.old);
    EXPECT_EQ(ComputeResolutionDown(context_, 0, c.strict), c.expected) << c.name;
    EXPECT_EQ(Get(kSetting_dmPrintQuality), c.quality) << c.name;
  }
  // From the width setting, the lock writes rdmDstResolutionW and the rest follows it.
  Set(kSetting_rdmLockDstResolutionBoth, 3);
  Set(kSetting_rdmDstResolutionW, 1200);
  // The second argument picks the setting to start from, here rdmDstResolutionW. Once the lock has
  // made it 600 the page is only 20000 dots long, so nothing is left to reduce and the answer is
  // 0.
  EXPECT_EQ(ComputeResolutionDown(context_, 1, 0), 0);
  EXPECT_EQ(Get(kSetting_rdmDstResolutionW), 600);
  EXPECT_EQ(Get(kSetting_dmPrintQuality), 600);
  EXPECT_EQ(Get(kSetting_dmYResolution), 600);
}

TEST_F(ResolutionTest, ResolutionConditions) {
  ASSERT_TRUE(Open());
  struct Case {
    WORD id;
    INT_PTR loadShare, quality, length, width;
    LONG expected;
  };
  // The two conditions answer in opposite senses: 883 is 1 for a page that is too large, 884 for
  // one that fits. At 600 dpi 32763 is still inside for both and 32764 outside. In load share 16
  // both answer 0, whatever the page.
  const Case cases[] = {
      {883, 18, 600, 32763, 100, 0},   {883, 18, 600, 32764, 100, 1},    {883, 18, 300, 100, 16383, 1},
      {883, 18, 300, 100, 16382, 0},   {883, 18, 1200, 10923, 0, 1},     {883, 16, 600, 40000, 40000, 0},
      {884, 0, 600, 32763, 32763, 1},  {884, 0, 600, 32764, 100, 0},     {884, 0, 1200, 16381, 16381, 1},
      {884, 16, 600, 100, 100, 0},     {885, 18, 1200, 40000, 40000, 0}, {886, 0, 1200, 100, 100, 0},
      {887, 18, 600, 40000, 40000, 0}, {856, 18, 600, 40000, 40000, 0},
  };
  for (const Case& c : cases) {
    Set(kSetting_rdmLoadShare, c.loadShare);
    Set(kSetting_dmPrintQuality, c.quality);
    Set(kSetting_rdmDstPaperLengthDot, c.length);
    Set(kSetting_rdmDstPaperWidthDot, c.width);
    EXPECT_EQ(EvalResolutionCondition(context_, c.id), c.expected)
        << c.id << " " << c.length << " " << c.width;
    // The condition switch answers the resolution ids the same way.
    if (c.id != 856) EXPECT_EQ(EvalBuiltinCondition(context_, c.id), c.expected) << "switch " << c.id;
  }
}

// Reading condition 855 changes settings: it carries rdmDstResolutionW into the print quality and
// derives the dots again before it answers. The same page is 40000 dots at 1200 dpi, answer 0, and
// 20000 dots at 600 dpi, answer 1.
TEST_F(ResolutionTest, OverCheckReDerivesThePage) {
  ASSERT_TRUE(OpenSample());
  Set(kSetting_rdmLoadShare, 16);
  CustomPaper(40000, 40000);
  Set(kSetting_rdmDstResolutionW, 1200);
  EXPECT_EQ(EvalResolutionCondition(context_, 855), 0);
  EXPECT_EQ(Get(kSetting_dmPrintQuality), 1200);
  EXPECT_EQ(Get(kSetting_rdmSrcPaperWidthDot), 40000);
  Set(kSetting_rdmDstResolutionW, 600);
  EXPECT_EQ(EvalResolutionCondition(context_, 855), 1);
}

// The syncs run in both directions. The first takes the print quality as its source and fills
// width, height and dmYResolution; the second takes the width and fills the print quality, the
// height and dmYResolution.
TEST_F(ResolutionTest, ResolutionSyncs) {
  ASSERT_TRUE(OpenSample());
  Set(kSetting_rdmUseUserMacro, 0);
  SetPrintQualityValue(1200, context_);
  SyncResolutionFromPrintQuality(nullptr, context_);
  EXPECT_EQ(GetResolutionW(context_), 1200);
  EXPECT_EQ(GetResolutionH(context_), 1200);
  EXPECT_EQ(Get(kSetting_dmYResolution), 1200);
  EXPECT_EQ(Get(kSetting_rdmBalanceMacro), 18);
  SetResolutionWValue(600, context_);
  SyncResolutionFromWidth(nullptr, context_);
  EXPECT_EQ(GetPrintQualityValue(context_), 600);
  EXPECT_EQ(GetResolutionH(context_), 600);
  EXPECT_EQ(Get(kSetting_dmYResolution), 600);
  EXPECT_EQ(GetModelForcedResolution(context_), 0);
  // A caller has to test for null, since an id without a row is an ordinary input: the lock id 99
  // in ResolutionLock is such a case.
  EXPECT_EQ(FindResolutionRow(0), nullptr);
  EXPECT_EQ(FindResolutionRow(99), nullptr);
  ASSERT_NE(FindResolutionRow(4), nullptr);
  EXPECT_EQ(FindResolutionRow(4)->xDpi, 1200);
}

}  // namespace
