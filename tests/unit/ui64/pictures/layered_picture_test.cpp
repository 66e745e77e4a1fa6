// The layered picture: which values of a picture control's node become layers, which of them
// asks the modules for a brightness and which raises the page overlay event, and what the call
// puts back. The nodes are small hand-made ones over the miniature page's context; the feature
// modules are one recorder.
#include "ui64/pictures/layered_picture.h"

#include <gtest/gtest.h>

#include <vector>

#include "kolt/description.h"
#include "kolt/feature_modules.h"
#include "mini_page.h"
#include "ui64/pictures/picture_state.h"
#include "ui64/session/interface_session.h"
#include "ui64/ui_tables/picture_layout.h"

namespace {
constexpr WORD kPortraitSheet = 6001;
constexpr WORD kLandscapeSheet = 6002;
constexpr WORD kSecondPortraitSheet = 6004;
constexpr WORD kMark = 6801;  // an output-bin mark: no sheet
constexpr COLORREF kPageColour = 0x00C0D0E0;
constexpr COLORREF kWhite = 0x00FFFFFF;

// A node of picture ids, one of them disabled by an option rule whose judge always holds.
struct LayerNode {
  DescValue values[4] = {};
  RuleCell holds[2] = {{kRuleLiteral, 1}, {kRuleOperator, kOpEnd}};
  OptionRule rule = {};
  ConstraintRow row = {};
  DescItem node = {};

  LayerNode(uint16_t type, std::vector<WORD> codes, WORD disabled = 0) {
    for (size_t i = 0; i < codes.size(); ++i) {
      values[i].optionCode = codes[i];
      values[i].next = i + 1 < codes.size() ? &values[i + 1] : nullptr;
    }
    node.type = type;
    node.values = values;
    if (!disabled) return;
    rule.optionCode = disabled;
    rule.disableJudge = reinterpret_cast<uint64_t>(holds);
    row.optionRules = reinterpret_cast<uint64_t>(&rule);
    node.row = &row;
  }
};

struct OverlaySeen {
  int64_t width, height, layoutRow;
  COLORREF background;  // the page background colour while the modules drew
};

class LayeredPictureTest : public MiniPageTest {
 protected:
  void SetUp() override {
    MiniPageTest::SetUp();
    layered_ = this;
    variant_ = *InterfaceLibraryVariant();
    variant_.featureModules = kModules;
    RegisterLibraryVariant(&variant_);
    ASSERT_NE(Open(""), nullptr);
    pictures_ = GetPictureState(context_);
    pictures_->buttonFaceColour = kPageColour;
    HDC screen = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen);
    bitmap_ = CreateCompatibleBitmap(screen, 120, 100);
    ReleaseDC(nullptr, screen);
    old_ = SelectObject(dc_, bitmap_);
    PatBlt(dc_, 0, 0, 120, 100, BLACKNESS);
  }
  void TearDown() override {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
    layered_ = nullptr;
    MiniPageTest::TearDown();
  }

  // A picture control on the node, drawn into the test's DC.
  void Draw(LayerNode& layers, int16_t linked = 0, const ControlExtra* block = nullptr) {
    control_ = ControlRecord{};
    control_.controlId = 2039;
    control_.kind = 2;
    control_.constraintNode = &layers.node;
    control_.optionItem = Control(kMiniMedia)->optionItem;
    control_.linkedControl = linked;
    control_.extraBlock = block;
    RECT rect{10, 10, 110, 90};
    DrawLayeredPicture(context_, page_, &control_, dc_, &rect);
  }

  std::vector<WORD> asked_;  // event 56's pictures, in order
  std::vector<OverlaySeen> overlays_;
  uint64_t brightness_ = 0xFFFF;  // event 56's answer
  WORD brightFor_ = 0;            // the one picture it answers for; 0 for all
  LONG adjustmentsSeen_[kPictureAdjustments] = {};

 private:
  static int Record(PrinterContext*, DWORD event, void* params, void*) {
    if (!layered_) return 0;
    if (event == kModuleEventPictureId) {
      auto* ask = static_cast<PictureIdEventParams*>(params);
      layered_->asked_.push_back(ask->pictureId);
      if (!layered_->brightFor_ || layered_->brightFor_ == ask->pictureId)
        ask->answer = layered_->brightness_;
    }
    if (event == kModuleEventPictureLayer) {
      auto* overlay = static_cast<PageOverlayEventParams*>(params);
      layered_->overlays_.push_back({overlay->paperWidth, overlay->paperHeight, overlay->layoutRow,
                                     layered_->pictures_->buttonFaceColour});
      for (int i = 0; i < kPictureAdjustments; ++i)
        layered_->adjustmentsSeen_[i] = layered_->pictures_->pictureAdjustments[i];
    }
    return 0;
  }
  static inline const FeatureModuleEntry kModules[kFeatureModuleCount] = {
      {0, nullptr, nullptr, nullptr, Record}};
  static inline LayeredPictureTest* layered_ = nullptr;

 protected:
  LibraryVariant variant_{};
  PictureState* pictures_ = nullptr;
  ControlRecord control_{};
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

// The media item's code is no picture of the list: nothing is asked, drawn or raised, and the
// DC keeps what it held.
TEST_F(LayeredPictureTest, PickOneValueNotInTheListDrawsNothing) {
  LayerNode layers(kUiPickOne, {kPortraitSheet, kLandscapeSheet});
  Draw(layers);
  EXPECT_TRUE(asked_.empty());
  EXPECT_TRUE(overlays_.empty());
  EXPECT_EQ(GetPixel(dc_, 60, 50), 0u);
  EXPECT_EQ(pictures_->pictureCacheActive, 0u);
}

// The pick-one filter is the control's own value: only that entry becomes a layer.
TEST_F(LayeredPictureTest, PickOneDrawsOnlyTheValuesLayer) {
  WORD media = static_cast<WORD>(Value(kSetting_rdmMediaType));
  ASSERT_NE(media, 0);
  LayerNode layers(kUiPickOne, {kPortraitSheet, media, kLandscapeSheet});
  Draw(layers);
  EXPECT_EQ(asked_, (std::vector<WORD>{media}));
  EXPECT_TRUE(overlays_.empty());
}

// With a linked control there is no filter: the first layer not disabled is the only one, and
// it is the sheet that raises the overlay (portrait, since the landscape one is disabled).
TEST_F(LayeredPictureTest, LinkedControlDrawsTheFirstLayerNotDisabled) {
  LayerNode layers(kUiPickOne, {kLandscapeSheet, kPortraitSheet, kSecondPortraitSheet}, kLandscapeSheet);
  Draw(layers, 2040);
  EXPECT_EQ(asked_, (std::vector<WORD>{kLandscapeSheet, kPortraitSheet}));
  ASSERT_EQ(overlays_.size(), 1u);
  EXPECT_EQ(overlays_[0].width, 50);
  EXPECT_EQ(overlays_[0].height, 69);
}

// Every layer of a many-valued node is drawn, but only the first sheet gets the overlay.
TEST_F(LayeredPictureTest, OnlyTheFirstPagePictureRaisesTheOverlay) {
  LayerNode layers(kUiPickMany, {kMark, kLandscapeSheet, kPortraitSheet});
  Draw(layers);
  EXPECT_EQ(asked_, (std::vector<WORD>{kMark, kLandscapeSheet, kPortraitSheet}));
  ASSERT_EQ(overlays_.size(), 1u);
  EXPECT_EQ(overlays_[0].width, 68);
  EXPECT_EQ(overlays_[0].height, 50);
  const PictureLayoutRow* rows = GetPictureLayoutTable();
  ASSERT_GT(overlays_[0].layoutRow, 0);
  EXPECT_EQ(rows[overlays_[0].layoutRow].pictureId, kLandscapeSheet);
}

// A module's brightness answer adjusts the layer; afterwards all six are neutral again and the
// page colour is the page's.
TEST_F(LayeredPictureTest, ModuleBrightnessIsPutBackAfterThePicture) {
  brightness_ = 20;
  LayerNode layers(kUiPickMany, {kPortraitSheet});
  Draw(layers);
  ASSERT_EQ(overlays_.size(), 1u);
  EXPECT_EQ(adjustmentsSeen_[0], 70);
  EXPECT_EQ(adjustmentsSeen_[1], 50);
  for (LONG value : pictures_->pictureAdjustments) EXPECT_EQ(value, 50);
  EXPECT_EQ(pictures_->buttonFaceColour, kPageColour);
  EXPECT_EQ(pictures_->paintDc, nullptr);
}

// A brightness answered for a layer that is disabled goes with it: the sheet drawn before or
// after it is not adjusted, and no adjusted layer is left waiting for the next picture.
TEST_F(LayeredPictureTest, ADisabledLayersBrightnessIsNotLeftToAnother) {
  brightness_ = 20;
  brightFor_ = kLandscapeSheet;
  const std::vector<std::vector<WORD>> orders = {{kLandscapeSheet, kPortraitSheet},
                                                 {kPortraitSheet, kLandscapeSheet}};
  for (const std::vector<WORD>& order : orders) {
    SCOPED_TRACE(order[0]);
    overlays_.clear();
    LayerNode layers(kUiPickMany, order, kLandscapeSheet);
    std::vector<LONG> before(std::begin(pictures_->pictureAdjustments),
                             std::end(pictures_->pictureAdjustments));
    Draw(layers);
    ASSERT_EQ(overlays_.size(), 1u);
    EXPECT_EQ(std::vector<LONG>(std::begin(adjustmentsSeen_), std::end(adjustmentsSeen_)), before);
    EXPECT_EQ(pictures_->adjustedLayer, 0u);
    for (LONG value : pictures_->pictureAdjustments) EXPECT_EQ(value, 50);
  }
}

// Drawn into its own window, a watermark preview shows the sheet on white; the page colour
// comes back after.
TEST_F(LayeredPictureTest, WatermarkPreviewDrawsOnWhite) {
  LayerNode layers(kUiPickMany, {kPortraitSheet});
  WatermarkPreviewBlock block{};
  block.head.tag = kWatermarkPreviewBlockTag;
  control_ = ControlRecord{};
  control_.controlId = 2039;
  control_.kind = 2;
  control_.constraintNode = &layers.node;
  control_.extraBlock = &block.head;
  control_.window = CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 80, page_->window,
                                    nullptr, nullptr, nullptr);
  DrawLayeredPicture(context_, page_, &control_, nullptr, nullptr);
  ASSERT_EQ(overlays_.size(), 1u);
  EXPECT_EQ(overlays_[0].background, kWhite);
  EXPECT_EQ(pictures_->buttonFaceColour, kPageColour);
  DestroyWindow(control_.window);
}
}  // namespace
