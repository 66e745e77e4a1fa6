// The device-code lookups: the model's tray maps for its own trays, the generic maps for the
// standard ones, the paper maps with their fallback, media and installed options.
#include "device/device_code_lookup.h"

#include <gtest/gtest.h>

#include "tables/setting_ids.h"

namespace {

TEST(DeviceCodeLookup, TrayCodesTakeTheModelMapThenTheGenericOne) {
  struct Case {
    int32_t code;
    WORD field, orient, paper, media, lock, source;
  } cases[] = {
      // Standard trays: only the generic maps know them.
      {3, kSetting_rdmTrayField0, kSetting_rdmTrayOrient0, kSetting_rdmTray1Paper, kSetting_rdmTray1Media,
       kSetting_rdmTrayLock0, 1},
      {5, kSetting_rdmTrayField2, kSetting_rdmTrayOrient2, kSetting_rdmTray3Paper, kSetting_rdmTray3Media,
       kSetting_rdmTrayLock2, 2},
      {12, kSetting_rdmTrayField1, kSetting_rdmTrayOrient1, kSetting_rdmTray2Paper, kSetting_rdmTray2Media,
       kSetting_rdmTrayLock1, 5},
      {102, kSetting_rdmTrayField31, kSetting_rdmTrayOrient31, kSetting_rdmTray32PaperExt3,
       kSetting_rdmTray32MediaExt3, kSetting_rdmTrayLock31, 299},
      // The model's rolls and extra trays.
      {51, kSetting_rdmTrayField16, kSetting_rdmTrayOrient16, kSetting_rdmTray17Paper,
       kSetting_rdmTray17Media, kSetting_rdmTrayLock16, 287},
      {54, kSetting_rdmTrayField19, kSetting_rdmTrayOrient19, kSetting_rdmTray20Paper,
       kSetting_rdmTray20Media, kSetting_rdmTrayLock19, 290},
      {61, kSetting_rdmTrayField15, kSetting_rdmTrayOrient15, kSetting_rdmTray16Paper,
       kSetting_rdmTray16Media, kSetting_rdmTrayLock15, 296},
      // In both maps: the model's row decides (they agree).
      {1, kSetting_rdmTrayField27, kSetting_rdmTrayOrient27, kSetting_rdmTray28PaperManual,
       kSetting_rdmTray28MediaManual, kSetting_rdmTrayLock27, 4},
      // Unknown codes, and the code of the maps' end rows.
      {999, 0, 0, 0, 0, 0, 0},
      {0, 0, 0, 0, 0, 0, 0},
      {-1, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(TrayFieldSettingOfCode(c.code), c.field);
    EXPECT_EQ(TrayOrientSettingOfCode(c.code), c.orient);
    EXPECT_EQ(TrayPaperSettingOfCode(c.code), c.paper);
    EXPECT_EQ(TrayMediaSettingOfCode(c.code), c.media);
    EXPECT_EQ(TrayLockSettingOfCode(c.code), c.lock);
    EXPECT_EQ(TraySourceOfCode(c.code), c.source);
  }
}

TEST(DeviceCodeLookup, PaperCodesFallBackToTheSecondMap) {
  struct Case {
    int32_t code;
    WORD value;
    int fallback;
  } cases[] = {
      {23, 1, 0},                    // Letter in the first map
      {22, 1, 1},                    // Letter in the second map only
      {116, 541, 1},                 // the second map's last rows
      {119, 543, 1}, {284, 562, 0},  // the first map's last row
      {0, 0, 0},                     // "no paper"
      {1, 0, 0},                     // "no paper of the second kind", in the first map
      {999, 0, 1},                   // in neither map
      {-7, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    int fallback = -1;
    EXPECT_EQ(PaperValueOfCode(c.code, &fallback), c.value);
    EXPECT_EQ(fallback, c.fallback);
    EXPECT_EQ(PaperValueOfCode(c.code, nullptr), c.value);
  }
}

TEST(DeviceCodeLookup, MediaCodesResolveToTheirFirstRow) {
  struct Case {
    int32_t code;
    WORD value;
  } cases[] = {
      {1, 1},   {4, 263}, {6, 257}, {22, 264}, {47, 387}, {100, 1025}, {115, 1040}, {0, 0},  // "no media"
      {116, 0}, {-1, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(MediaValueOfCode(c.code), c.value) << c.code;
}

TEST(DeviceCodeLookup, OptionCodesStopAtTheFirstRowWithoutASetting) {
  struct Case {
    int32_t code;
    WORD setting;
  } cases[] = {
      {16, kSetting_rdmSourceOptionTypeMulti},
      {46, kSetting_rdmSourceOptionTypeSingle},
      {36, kSetting_rdmOutputOption3TypeSeparator},
      {126, kSetting_rdmOutputOption3TypeFoldingFan},
      {999, 0},
      {0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OptionSettingOfCode(c.code, 0), c.setting) << c.code;
    EXPECT_EQ(OptionSettingOfCode(c.code, 114), c.setting) << c.code;  // the model code is not used
  }
}

TEST(DeviceCodeLookup, TheCommonRoutineReadsAnyZeroEndedMap) {
  const DeviceCodeRow map[] = {{7, 0, 70}, {8, 0, 80}, {9, 0, 70}, {0, 0, 90}, {10, 0, 90}};
  EXPECT_EQ(DeviceCodeValue(map, 70), 7);  // the first row with the code
  EXPECT_EQ(DeviceCodeValue(map, 80), 8);
  EXPECT_EQ(DeviceCodeValue(map, 90), 0);  // behind the end row
  EXPECT_EQ(DeviceCodeValue(nullptr, 70), 0);
}

}  // namespace
