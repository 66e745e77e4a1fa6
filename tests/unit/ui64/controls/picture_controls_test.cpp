// The picture controls: a click steps the pictured setting to its next available value,
// wrapping at the list's end; the layered picture's refresh only asks for a repaint.
#include "ui64/controls/picture_controls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kind_page.h"
#include "ui64/controls/kind_support.h"

namespace {

// The ids only tell the controls apart. The setting a picture steps comes from the name handed to
// Add, so the image quality picture further down can use the media id as well.
constexpr WORD kMediaPicture = 2040;
constexpr WORD kTrayPicture = 2041;

using PictureControlsTest = KindPageTest;

TEST_F(PictureControlsTest, SteppingMovesToTheNextValueAndWrapsAtTheEnd) {
  ASSERT_NE(Open(), nullptr);
  ControlRecord* picture = Add(kMediaPicture, kControlLayeredPicture, "RPD_IDC_PRESET_CHOICE_MEDIATYPE");
  struct Case {
    const char* from;
    const char* to;
  };
  const Case cases[] = {
      {"IDS_MEDIATYPE_NORMAL", "IDS_MEDIATYPE_THICK"},
      {"IDS_MEDIATYPE_THICK", "IDS_MEDIATYPE_TRANSPARENCY"},
      {"IDS_MEDIATYPE_TRANSPARENCY", "IDS_MEDIATYPE_NORMAL"},
  };
  // Each case stores its own starting value, so a step that goes wrong does not shift the cases
  // after it. The last one starts at the end of the list and must come out at its beginning.
  for (const Case& c : cases) {
    SetControlValue(context_, picture, Code(c.from));
    EXPECT_EQ(StepPictureValue(context_, &page_, picture, WM_LBUTTONUP, 0, 0), 1) << c.from;
    EXPECT_EQ(GetControlValue(context_, picture), Code(c.to)) << c.from;
  }
}

// A setting without a value list stores its codes 0, 1, 2: the walk over its options takes 0 as
// its first option, so a click steps onto 0 and from it. A setting with a value list never
// stores code 0; its walk is its codes.
const std::string kImageChoice =
    "*OpenUI *RPD_IDC_USER_QUALITY_CHOICE_IMAGE: PickOne\n"
    "*DefaultRPD_IDC_USER_QUALITY_CHOICE_IMAGE: IDS_IMAGE_STANDARD\n"
    "*RPD_IDC_USER_QUALITY_CHOICE_IMAGE IDS_IMAGE_STANDARD: \"\"\n"
    "*RPD_IDC_USER_QUALITY_CHOICE_IMAGE IDS_IMAGE_QUALITY: \"\"\n"
    "*RPD_IDC_USER_QUALITY_CHOICE_IMAGE IDS_IMAGE_SPEED: \"\"\n"
    "*CloseUI: *RPD_IDC_USER_QUALITY_CHOICE_IMAGE\n";

TEST_F(PictureControlsTest, TheOptionWalkTakesZeroWhereZeroIsAStoredValue) {
  ASSERT_NE(Open({}, kImageChoice), nullptr);
  struct Case {
    const char* rpdName;
    std::vector<INT_PTR> codes;
  };
  // The image setting's codes are plain numbers in the order of its options. The media codes
  // belong to a value list, so they are looked up by name instead of being written out here.
  const Case cases[] = {
      {"RPD_IDC_USER_QUALITY_CHOICE_IMAGE", {0, 1, 2}},
      {"RPD_IDC_PRESET_CHOICE_MEDIATYPE",
       {Code("IDS_MEDIATYPE_NORMAL"), Code("IDS_MEDIATYPE_THICK"), Code("IDS_MEDIATYPE_TRANSPARENCY")}},
  };
  for (const Case& c : cases) {
    const auto* node =
        static_cast<const DescItem*>(Add(kMediaPicture, kControlLayeredPicture, c.rpdName)->constraintNode);
    std::vector<INT_PTR> walked;
    // The walk ends on a null entry, not on a code of 0: for the image setting 0 is the first code
    // collected, and a loop that tested the code would stop before it.
    for (const DescValue* entry = FirstOptionEntry(node); entry; entry = NextOptionEntry(node, entry))
      walked.push_back(OptionEntryCode(entry));
    EXPECT_EQ(walked, c.codes) << c.rpdName;
  }
  // An unbound control has no node, and its walk is simply empty.
  EXPECT_EQ(FirstOptionEntry(nullptr), nullptr);
}

TEST_F(PictureControlsTest, SteppingReachesAndLeavesAStoredZero) {
  ASSERT_NE(Open({}, kImageChoice), nullptr);
  ControlRecord* picture = Add(kMediaPicture, kControlLayeredPicture, "RPD_IDC_USER_QUALITY_CHOICE_IMAGE");
  struct Case {
    INT_PTR from;
    INT_PTR to;
  };
  // 0 to 1 shows that a stored 0 is found in the list, and 2 to 0 that the wrap lands on it.
  // Taking 0 for "no value" would break both.
  for (const Case& c : {Case{0, 1}, Case{1, 2}, Case{2, 0}}) {
    SetControlValue(context_, picture, c.from);
    EXPECT_EQ(StepPictureValue(context_, &page_, picture, WM_LBUTTONUP, 0, 0), 1) << c.from;
    EXPECT_EQ(GetControlValue(context_, picture), c.to) << c.from;
  }
}

TEST_F(PictureControlsTest, TheOnlyValueIsStoredAgain) {
  ASSERT_NE(Open(), nullptr);
  ControlRecord* picture = Add(kTrayPicture, kControlLayeredPicture, "RPD_Tray1MediaType");
  // With a single entry the step wraps onto the value it came from. It still counts as handled and
  // returns 1, unlike the refusals in the next test, which return 0.
  EXPECT_EQ(StepPictureValue(context_, &page_, picture, WM_LBUTTONUP, 0, 0), 1);
  EXPECT_EQ(GetControlValue(context_, picture), Code("IDS_MEDIATYPE_NORMAL"));
}

TEST_F(PictureControlsTest, WithoutANodeOrWithAValueOutsideTheListNothingIsStored) {
  ASSERT_NE(Open(), nullptr);
  ControlRecord* unbound = Add(kTrayPicture, kControlLayeredPicture);
  EXPECT_EQ(StepPictureValue(context_, &page_, unbound, WM_LBUTTONUP, 0, 0), 0);
  ControlRecord* itemless = Add(kTrayPicture, kControlLayeredPicture, "RPD_IDC_PRESET_CHOICE_MEDIATYPE");
  // The node from Add stays in place, so the 0 below is due to the missing item alone.
  itemless->optionItem = nullptr;
  EXPECT_EQ(StepPictureValue(context_, &page_, itemless, WM_LBUTTONUP, 0, 0), 0);
  ControlRecord* picture = Add(kMediaPicture, kControlLayeredPicture, "RPD_IDC_PRESET_CHOICE_MEDIATYPE");
  // 4242 is written straight to the item, because the media list has no such code to choose.
  // Without a place in the list there is no next value, and the click must not fall back to the
  // first one.
  SetItemValue(context_, FindRpdName("RPD_IDC_PRESET_CHOICE_MEDIATYPE")->settingId, 4242);
  // The reading before the click is kept for the comparison, so the test does not depend on how
  // GetControlValue reports a code outside the list.
  INT_PTR outside = GetControlValue(context_, picture);
  EXPECT_EQ(StepPictureValue(context_, &page_, picture, WM_LBUTTONUP, 0, 0), 0);
  EXPECT_EQ(GetControlValue(context_, picture), outside);
}

TEST_F(PictureControlsTest, TheLayeredPicturesRefreshAsksForARepaintWithoutErasing) {
  ASSERT_NE(Open(), nullptr);
  ControlRecord* picture = Add(kMediaPicture, kControlLayeredPicture, "RPD_IDC_PRESET_CHOICE_MEDIATYPE");
  // A new window may still have an area waiting to be painted. It is emptied first, so that the
  // update area found below can only come from RefreshPicture.
  ValidateRect(picture->window, nullptr);
  RefreshPicture(context_, &page_, picture);
  RECT update{};
  EXPECT_TRUE(GetUpdateRect(picture->window, &update, FALSE));
}

}  // namespace
