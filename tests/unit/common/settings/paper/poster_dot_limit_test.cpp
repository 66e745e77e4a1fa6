// The poster enlargement of the dot limit: an N-up layout code from 0x8001 on (the N-up field
// holds 16 bits) enlarges the source paper before the 16-bit dot limit is tested.
#include <gtest/gtest.h>

#include "../sample_context.h"
#include "settings/item_store.h"
#include "settings/paper/resolution.h"
#include "tables/setting_ids.h"

namespace {

constexpr INT_PTR kPosterKind = 9;

class PosterDotLimitTest : public SampleSettingsTest {
 protected:
  void Set(WORD id, INT_PTR value) { SetItemValue(context_, id, value); }
};

TEST_F(PosterDotLimitTest, PosterCodesEnlargeTheSourcePaper) {
  ASSERT_TRUE(Open());
  struct Case {
    const char* what;
    INT_PTR kind, type, width, length;
    int expected;
  };
  const Case cases[] = {
      {"0x8001 doubles the narrower side: 32000 wide", kPosterKind, 0x8001, 16000, 20000, 0},
      {"0x8001 doubles the length when it is the shorter side: 32000", kPosterKind, 0x8001, 20000, 16000, 0},
      {"0x8001 on a small page: 20000 wide", kPosterKind, 0x8001, 10000, 15000, 1},
      {"0x8002 doubles both sides", kPosterKind, 0x8002, 16000, 10000, 0},
      {"0x8003 triples both sides: 30000 by 27000", kPosterKind, 0x8003, 10000, 9000, 1},
      {"0x8000 is no poster code", kPosterKind, 0x8000, 16000, 20000, 1},
      {"a poster code under another N-up kind", 1, 0x8001, 16000, 20000, 1},
  };
  for (const Case& c : cases) {
    Set(kSetting_rdmSrcPaperWidthDot, c.width);
    Set(kSetting_rdmSrcPaperLengthDot, c.length);
    Set(kSetting_rdmFuncSelectScale, 0);
    Set(kSetting_rdmFuncSelectNup, 1);
    Set(kSetting_rdmNUPPOSTKind, c.kind);
    Set(kSetting_rdmNUPType, c.type);
    ASSERT_EQ(GetItemValue(context_, kSetting_rdmNUPType), c.type) << c.what;
    EXPECT_EQ(IsScaledPaperWithinDotLimit(context_), c.expected) << c.what;
  }
}

// Scaling takes precedence: with the scale switch on the poster code is not read.
TEST_F(PosterDotLimitTest, ScalingComesFirst) {
  ASSERT_TRUE(Open());
  Set(kSetting_rdmSrcPaperWidthDot, 16000);
  Set(kSetting_rdmSrcPaperLengthDot, 20000);
  Set(kSetting_rdmFuncSelectNup, 1);
  Set(kSetting_rdmNUPPOSTKind, kPosterKind);
  Set(kSetting_rdmNUPType, 0x8001);
  Set(kSetting_rdmFuncSelectScale, 1);
  Set(kSetting_rdmScaleType, 1);
  Set(kSetting_rdmScaleH, 100);
  EXPECT_EQ(IsScaledPaperWithinDotLimit(context_), 1);
}

}  // namespace
