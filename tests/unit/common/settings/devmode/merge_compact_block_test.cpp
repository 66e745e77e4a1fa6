// The merge's compact-block step: which incoming DEVMODEs reach it, what it is handed, and the
// merge flag it may add for the rest of the merge.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "../sample_context.h"
#include "foundation/context_records.h"
#include "foundation/library_variant.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/devmode/devmode_merge.h"
#include "winsub/unaligned.h"

namespace {

constexpr DWORD kCompactStepMergeFlags = kMergeSettings;

// What the step was handed, and the merge state the step after it saw.
struct CompactStepSeen {
  int calls = 0;
  std::vector<BYTE> image;
  DWORD stateAfter = 0;
  bool marks = true;
};
CompactStepSeen gCompactStepSeen;

int RecordCompactStep(PrinterContext* context, BYTE* image) {
  ++gCompactStepSeen.calls;
  gCompactStepSeen.image.assign(image, image + kDevmodeBytes);
  if (gCompactStepSeen.marks) context->workArea->mergeState |= kMergeStateResyncAll;
  return 1;
}

void RecordCompactStepState(PrinterContext* context) {
  gCompactStepSeen.stateAfter = context->workArea->mergeState;
}

class MergeCompactBlockTest : public SampleSettingsTest {
 protected:
  void SetUp() override {
    SampleSettingsTest::SetUp();
    gCompactStepSeen = {};
    variant_.mergeCompactBlock = RecordCompactStep;
    variant_.refreshProviderUserCode = RecordCompactStepState;
    RegisterLibraryVariant(&variant_);
    ASSERT_NE(OpenSample(), nullptr);
  }
  void TearDown() override {
    RegisterLibraryVariant(nullptr);
    SampleSettingsTest::TearDown();
  }
  // The context's own DEVMODE with a request byte pattern in its block.
  std::vector<BYTE> Own() {
    std::vector<BYTE> devmode(context_->settingsImage, context_->settingsImage + kDevmodeBytes);
    for (DWORD i = 0; i < kZcomBlockBytes; ++i) devmode[kZcomMemberAt + i] = static_cast<BYTE>(0xA0 + i);
    return devmode;
  }
  LibraryVariant variant_ = {};
};

TEST_F(MergeCompactBlockTest, TheStepGetsAFullSizeCopyOfTheCallersDevmode) {
  std::vector<BYTE> incoming = Own();
  ASSERT_EQ(MergeDevmode(context_, incoming.data(), kCompactStepMergeFlags), 1);
  ASSERT_EQ(gCompactStepSeen.calls, 1);
  EXPECT_EQ(std::memcmp(gCompactStepSeen.image.data() + kZcomMemberAt, incoming.data() + kZcomMemberAt,
                        kZcomBlockBytes),
            0);
  EXPECT_NE(gCompactStepSeen.stateAfter & kMergeStateResyncAll, 0u);
}

TEST_F(MergeCompactBlockTest, TheFlagIsAddedOnlyWhenTheStepMarksIt) {
  gCompactStepSeen.marks = false;
  std::vector<BYTE> incoming = Own();
  ASSERT_EQ(MergeDevmode(context_, incoming.data(), kCompactStepMergeFlags), 1);
  ASSERT_EQ(gCompactStepSeen.calls, 1);
  EXPECT_EQ(gCompactStepSeen.stateAfter, kCompactStepMergeFlags);
}

// A DEVMODE that does not carry this driver's private part through the capability block never
// reaches the step, and the merge adds no flag for it.
TEST_F(MergeCompactBlockTest, DevmodesWithoutTheBlockSkipTheStep) {
  struct Case {
    const char* name;
    void (*spoil)(std::vector<BYTE>& devmode);
  };
  const Case cases[] = {
      {"public part alone", [](std::vector<BYTE>& d) { winsub::StoreU16(d.data() + kDevmodeExtraAt, 0); }},
      {"a short private part",
       [](std::vector<BYTE>& d) { winsub::StoreU16(d.data() + kDevmodeExtraAt, 128); }},
      {"another signature",
       [](std::vector<BYTE>& d) { std::memcpy(d.data() + kPrivateSignatureAt, "XOLT", 4); }},
      {"another model text", [](std::vector<BYTE>& d) { d[kIniFileNameAt] ^= 0x20; }},
  };
  for (const Case& c : cases) {
    gCompactStepSeen = {};
    std::vector<BYTE> incoming = Own();
    c.spoil(incoming);
    ASSERT_EQ(MergeDevmode(context_, incoming.data(), kCompactStepMergeFlags), 1) << c.name;
    EXPECT_EQ(gCompactStepSeen.calls, 0) << c.name;
    EXPECT_EQ(gCompactStepSeen.stateAfter & kMergeStateResyncAll, 0u) << c.name;
  }
}

TEST_F(MergeCompactBlockTest, AMergeWithoutADevmodeHasNoStep) {
  ASSERT_EQ(MergeDevmode(context_, nullptr, kCompactStepMergeFlags), 1);
  EXPECT_EQ(gCompactStepSeen.calls, 0);
}

}  // namespace
