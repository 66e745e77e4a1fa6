// The picture controls: a click steps the pictured setting to its next available value,
// wrapping at the list's end; the layered picture's refresh only asks for a repaint.
#include "ui64/controls/picture_controls.h"

#include <gtest/gtest.h>

#include "kind_page.h"

namespace {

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
  for (const Case& c : cases) {
    SetControlValue(context_, picture, Code(c.from));
    EXPECT_EQ(StepPictureValue(context_, &page_, picture, WM_LBUTTONUP, 0, 0), 1) << c.from;
    EXPECT_EQ(GetControlValue(context_, picture), Code(c.to)) << c.from;
  }
}

TEST_F(PictureControlsTest, TheOnlyValueIsStoredAgain) {
  ASSERT_NE(Open(), nullptr);
  ControlRecord* picture = Add(kTrayPicture, kControlLayeredPicture, "RPD_Tray1MediaType");
  EXPECT_EQ(StepPictureValue(context_, &page_, picture, WM_LBUTTONUP, 0, 0), 1);
  EXPECT_EQ(GetControlValue(context_, picture), Code("IDS_MEDIATYPE_NORMAL"));
}

TEST_F(PictureControlsTest, WithoutANodeOrWithAValueOutsideTheListNothingIsStored) {
  ASSERT_NE(Open(), nullptr);
  ControlRecord* unbound = Add(kTrayPicture, kControlLayeredPicture);
  EXPECT_EQ(StepPictureValue(context_, &page_, unbound, WM_LBUTTONUP, 0, 0), 0);
  ControlRecord* itemless = Add(kTrayPicture, kControlLayeredPicture, "RPD_IDC_PRESET_CHOICE_MEDIATYPE");
  itemless->optionItem = nullptr;
  EXPECT_EQ(StepPictureValue(context_, &page_, itemless, WM_LBUTTONUP, 0, 0), 0);
  ControlRecord* picture = Add(kMediaPicture, kControlLayeredPicture, "RPD_IDC_PRESET_CHOICE_MEDIATYPE");
  SetItemValue(context_, FindRpdName("RPD_IDC_PRESET_CHOICE_MEDIATYPE")->settingId, 4242);
  INT_PTR outside = GetControlValue(context_, picture);
  EXPECT_EQ(StepPictureValue(context_, &page_, picture, WM_LBUTTONUP, 0, 0), 0);
  EXPECT_EQ(GetControlValue(context_, picture), outside);
}

TEST_F(PictureControlsTest, TheLayeredPicturesRefreshAsksForARepaintWithoutErasing) {
  ASSERT_NE(Open(), nullptr);
  ControlRecord* picture = Add(kMediaPicture, kControlLayeredPicture, "RPD_IDC_PRESET_CHOICE_MEDIATYPE");
  ValidateRect(picture->window, nullptr);
  RefreshPicture(context_, &page_, picture);
  RECT update{};
  EXPECT_TRUE(GetUpdateRect(picture->window, &update, FALSE));
}

}  // namespace
