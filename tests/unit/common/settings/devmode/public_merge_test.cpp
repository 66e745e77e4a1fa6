// The public fields of an incoming DEVMODE merged into the current image over the sample
// model: the paper cases, scale and copies ranges, collate, the form-name rule, the
// print-quality steps and the graphics DLL's form.
#include "settings/devmode/public_merge.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "../sample_context.h"
#include "deliverable_forms.h"
#include "foundation/context_records.h"
#include "foundation/library_variant.h"
#include "modules/module_table.h"
#include "persistence/device_store.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/item_store.h"
#include "settings/length_units.h"
#include "settings/values/command_values.h"
#include "tables/setting_ids.h"
#include "winsub/spooler.h"

namespace {

// Each test sets flags and values in incoming_, merges them into the context's own image and reads
// the result there. Merges add up: a second Merge in the same test starts from what the first one
// left.
class PublicMergeTest : public SampleSettingsTest {
 protected:
  void SetUp() override {
    SampleSettingsTest::SetUp();
    ASSERT_TRUE(OpenSample());
    // The incoming DEVMODE begins as a copy of the current image with no field flags, so a
    // difference after the merge comes from what the test itself sets.
    incoming_.assign(context_->settingsImage, context_->settingsImage + kDevmodeBytes);
    In()->dmFields = 0;
  }
  void TearDown() override {
    // The graphics form test registers a variant, and it must be gone before the next test or that
    // test would merge by the graphics rules.
    RegisterLibraryVariant(nullptr);
    SampleSettingsTest::TearDown();
  }
  DEVMODEW* In() { return reinterpret_cast<DEVMODEW*>(incoming_.data()); }
  DEVMODEW* Out() { return reinterpret_cast<DEVMODEW*>(context_->settingsImage); }
  void Merge() { MergePublicFields(context_->settingsImage, incoming_.data(), context_); }
  void Set(WORD id, INT_PTR value) { SetItemValue(context_, id, value); }
  INT_PTR Get(WORD id) { return GetItemValue(context_, id); }
  static void Name(WCHAR* field, const char16_t* text) {
    // The field is 64 bytes, or 32 two-byte characters. A text of 32 or more fills it without a
    // terminator, which the length test below relies on.
    std::memset(field, 0, 64);
    for (int i = 0; text[i] && i < 32; ++i) field[i] = static_cast<WCHAR>(text[i]);
  }
  std::vector<BYTE> incoming_;
};

TEST_F(PublicMergeTest, UserSizeCodeWithSidesIsACustomSizeEvenWithoutItsFlags) {
  In()->dmFields = DM_PAPERSIZE;
  In()->dmPaperSize = 256;
  In()->dmPaperLength = 2500;
  In()->dmPaperWidth = 1500;
  Merge();
  EXPECT_EQ(Out()->dmPaperSize, 256);
  EXPECT_EQ(Out()->dmPaperLength, 2500);
  EXPECT_EQ(Out()->dmPaperWidth, 1500);
  // The flags are exchanged: the two sides are now marked and DM_PAPERSIZE is cleared, although
  // dmPaperSize still holds 256.
  EXPECT_EQ(Out()->dmFields & (DM_PAPERLENGTH | DM_PAPERWIDTH | DM_PAPERSIZE),
            DM_PAPERLENGTH | DM_PAPERWIDTH);
  // The custom size is also kept as settings, in units of 1200 to the inch: 2500 tenths of a
  // millimetre is about 11811.
  EXPECT_EQ(Get(kSetting_rdmPaperFreeSizeLength), ConvertFromDisplayUnits(kDisplayTenthMm, 2500, 1200));
  EXPECT_EQ(Get(kSetting_rdmPaperFreeSizeWidth), ConvertFromDisplayUnits(kDisplayTenthMm, 1500, 1200));
}

// A custom size whose conversion lands just past its setting's range (21169 tenths of a
// millimetre are 100010, the range ends at 100000) is stored at the range's end, not left for
// the check to refuse.
class CustomSizeStoreTest : public SettingsTest {};

TEST_F(CustomSizeStoreTest, ASideJustPastItsRangeIsStoredAtTheRangesEnd) {
  // The last two numbers of each NumericValue are the least and greatest value. The length may run
  // from 0 to 100000 and the width from 9000 to 100000.
  ASSERT_NE(Open("*OpenUI *RPD_IDC_FREE_EDIT_LENGTH1: Numeric\n*NumericValue: 1 \"0 0 0 100000\"\n"
                 "*CloseUI: *RPD_IDC_FREE_EDIT_LENGTH1\n"
                 "*OpenUI *RPD_IDC_FREE_EDIT_WIDTH1: Numeric\n*NumericValue: 1 \"0 0 9000 100000\"\n"
                 "*CloseUI: *RPD_IDC_FREE_EDIT_WIDTH1\n"),
            nullptr);
  std::vector<BYTE> incoming(context_->settingsImage, context_->settingsImage + kDevmodeBytes);
  auto* in = reinterpret_cast<DEVMODEW*>(incoming.data());
  in->dmFields = DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH;
  in->dmPaperSize = 256;
  in->dmPaperLength = 21169;
  in->dmPaperWidth = 1000;  // 4724, below the width's least
  MergePublicFields(context_->settingsImage, incoming.data(), context_);
  EXPECT_EQ(GetItemValue(context_, kSetting_rdmPaperFreeSizeLength), 100000);
  // The limit works at the lower end too: 4724 is raised to 9000.
  EXPECT_EQ(GetItemValue(context_, kSetting_rdmPaperFreeSizeWidth), 9000);
}

TEST_F(PublicMergeTest, OverFlagIgnoresTheCustomSizeAndTakesTheCode) {
  Set(kSetting_rdmFuncSelectFreeShortOver, 1);
  // DM_PAPERSIZE is not sent, yet with the over flag on the code 8 is taken and becomes the one
  // paper flag that remains.
  In()->dmFields = DM_PAPERLENGTH | DM_PAPERWIDTH;
  In()->dmPaperSize = 8;
  In()->dmPaperLength = 2500;
  In()->dmPaperWidth = 1500;
  Merge();
  EXPECT_EQ(Out()->dmPaperSize, 8);
  EXPECT_EQ(Out()->dmFields & (DM_PAPERLENGTH | DM_PAPERWIDTH | DM_PAPERSIZE), DM_PAPERSIZE);
  EXPECT_EQ(Out()->dmPaperLength, 2500);  // the raw copy's; over: not re-derived from A3
}

TEST_F(PublicMergeTest, PaperCodesTakeTheirSizeOrFallBack) {
  struct Case {
    const char* name;
    SHORT code;
    SHORT expectCode;
    SHORT length, width;
  };
  // Sizes are in tenths of a millimetre. In the last row code 500 is replaced by 9, but no size is
  // derived for it, so both sides keep the planted 5.
  const Case cases[] = {
      {"A3 takes its size", 8, 8, 4200, 2970},
      {"Letter", 1, 1, 2794, 2159},
      {"unknown code resets to the description default", 500, 9, 5, 5},
  };
  for (const Case& c : cases) {
    // The width is planted in the current image because DM_PAPERWIDTH is not sent. The length is
    // flagged, so its 5 has to come in with the incoming DEVMODE.
    Out()->dmPaperWidth = 5;
    In()->dmPaperLength = 5;  // the raw copy's, where no size is derived
    // A length without a width does not make a custom size, so the paper code decides and the
    // length flag is dropped from the result.
    In()->dmFields = DM_PAPERSIZE | DM_PAPERLENGTH;
    In()->dmPaperSize = c.code;
    Merge();
    EXPECT_EQ(Out()->dmPaperSize, c.expectCode) << c.name;
    EXPECT_EQ(Out()->dmPaperLength, c.length) << c.name;
    EXPECT_EQ(Out()->dmPaperWidth, c.width) << c.name;
    EXPECT_EQ(Out()->dmFields & (DM_PAPERLENGTH | DM_PAPERWIDTH | DM_PAPERSIZE), DM_PAPERSIZE) << c.name;
  }
}

TEST_F(PublicMergeTest, CustomSizeSlotCodeTakesTheCachedSizeUnlessOver) {
  LoadAllFreeSizes(context_);                      // the cache fills once; the sizes below stand
  context_->workArea->freeSizes[0].width = 4800;   // 4 inches
  context_->workArea->freeSizes[0].length = 7200;  // 6 inches
  In()->dmFields = DM_PAPERSIZE;
  // Code 384 stands for the first cached size, freeSizes[0].
  In()->dmPaperSize = 384;
  Merge();
  EXPECT_EQ(Out()->dmPaperSize, 384);
  // The cache counts 1200 to the inch and the DEVMODE tenths of a millimetre, so 4800 becomes 1016
  // and 7200 becomes 1524.
  EXPECT_EQ(Out()->dmPaperWidth, ConvertToDisplayUnits(kDisplayTenthMm, 4800, 1200));
  EXPECT_EQ(Out()->dmPaperLength, ConvertToDisplayUnits(kDisplayTenthMm, 7200, 1200));
  EXPECT_EQ(Out()->dmFields & (DM_PAPERLENGTH | DM_PAPERWIDTH), DM_PAPERLENGTH | DM_PAPERWIDTH);

  // The same DEVMODE is merged again over the first result, so the side flags set above must be
  // actively cleared, while the code stays.
  Set(kSetting_rdmFuncSelectFreeShortOver, 1);
  Merge();
  EXPECT_EQ(Out()->dmPaperSize, 384);
  EXPECT_EQ(Out()->dmFields & (DM_PAPERLENGTH | DM_PAPERWIDTH), 0u);
}

TEST_F(PublicMergeTest, OrientationAloneReSizesThePaper) {
  Out()->dmPaperSize = 8;
  Set(kSetting_dmPaperSize, 8);
  // The current paper is known by its code, which lets a merge that brings just an orientation
  // look up the size again.
  Out()->dmFields = DM_PAPERSIZE;
  In()->dmFields = DM_ORIENTATION;
  In()->dmOrientation = 2;
  Merge();
  EXPECT_EQ(Out()->dmOrientation, 2);
  // A3 is 4200 by 2970 upright; in landscape the length and width change places.
  EXPECT_EQ(Out()->dmPaperLength, 2970);
  EXPECT_EQ(Out()->dmPaperWidth, 4200);
}

TEST_F(PublicMergeTest, FormNameCountsOnlyWithoutPaperOrOrientation) {
  Name(Out()->dmFormName, u"A4");
  Name(In()->dmFormName, u"Letter");
  In()->dmFields = DM_FORMNAME | DM_ORIENTATION;
  In()->dmOrientation = 1;
  Merge();
  // The orientation came along, so the incoming Letter is ignored and the A4 name stands.
  EXPECT_EQ(Out()->dmFormName[0], u'A');

  In()->dmFields = DM_FORMNAME;
  Merge();
  EXPECT_EQ(Out()->dmFormName[0], u'L');
  EXPECT_TRUE(Out()->dmFields & DM_FORMNAME);

  // An empty incoming name is taken as well: it clears the current name together with its flag.
  Name(In()->dmFormName, u"");
  Merge();
  EXPECT_EQ(Out()->dmFormName[0], 0);
  EXPECT_FALSE(Out()->dmFields & DM_FORMNAME);

  // An empty current name takes nothing and drops the flag.
  Name(In()->dmFormName, u"Letter");
  // The merge before this one cleared the flag, so it is set by hand to show that it is dropped
  // again.
  Out()->dmFields |= DM_FORMNAME;
  Merge();
  EXPECT_EQ(Out()->dmFormName[0], 0);
  EXPECT_FALSE(Out()->dmFields & DM_FORMNAME);

  // At most 31 characters are copied; the last one stays a terminator.
  Name(Out()->dmFormName, u"x");
  // The incoming field gets the first 32 of these 34 characters and no terminator. The current
  // name was first set to x, since an empty one would take nothing.
  Name(In()->dmFormName, u"0123456789012345678901234567890123");
  Merge();
  // Index 30 is the 31st character, a 0 after three runs of ten digits. Index 31 would be the 1,
  // but it is kept for the terminator.
  EXPECT_EQ(Out()->dmFormName[30], u'0');
  EXPECT_EQ(Out()->dmFormName[31], 0);
}

TEST_F(PublicMergeTest, ScaleAndCopiesStayInTheirRanges) {
  struct Case {
    const char* name;
    DWORD field;
    SHORT scale, copies;
    SHORT expectScale, expectCopies;
  };
  // A -1 in the expected columns means that the field must be left alone. Values out of range are
  // replaced and not cut to the nearest limit: 1000 copies give 1, not 999, and a scale of 1001
  // gives 100.
  const Case cases[] = {
      {"scale 0 gives 100", DM_SCALE, 0, 0, 100, -1},       {"scale 50 kept", DM_SCALE, 50, 0, 50, -1},
      {"scale 1001 gives 100", DM_SCALE, 1001, 0, 100, -1}, {"copies 1000 give 1", DM_COPIES, 0, 1000, -1, 1},
      {"copies 999 kept", DM_COPIES, 0, 999, -1, 999},      {"copies 0 give 1", DM_COPIES, 0, 0, -1, 1},
  };
  for (const Case& c : cases) {
    // -1 is a value the merge would not produce, so it shows whether a field was written at all.
    Out()->dmScale = -1;
    Out()->dmCopies = -1;
    In()->dmFields = c.field;
    In()->dmScale = c.scale;
    In()->dmCopies = c.copies;
    Merge();
    EXPECT_EQ(Out()->dmScale, c.expectScale) << c.name;
    EXPECT_EQ(Out()->dmCopies, c.expectCopies) << c.name;
    // Because of this, DM_SCALE in the result cannot tell a caller whether a scale was taken; the
    // value itself has to be read.
    EXPECT_FALSE(Out()->dmFields & DM_SCALE) << c.name;  // cleared even when valid
  }
}

TEST_F(PublicMergeTest, CollateFollowsTheSortChoice) {
  In()->dmFields = DM_COLLATE;
  In()->dmCollate = 1;
  Merge();
  // What is expected depends on the sample model. Without a sort choice, a request to collate is
  // turned down and its flag removed.
  if (!HasSortChoice(context_)) {
    EXPECT_EQ(Out()->dmCollate, 0);
    EXPECT_FALSE(Out()->dmFields & DM_COLLATE);
  } else {
    EXPECT_EQ(Out()->dmCollate, 1);
    EXPECT_TRUE(Out()->dmFields & DM_COLLATE);
    // With no collate flag sent, the merge takes the value from the sort setting, so turning that
    // off gives 0 while the flag stays set.
    In()->dmFields = 0;
    Set(kSetting_rdmFuncSelectSort, 0);
    Merge();
    EXPECT_EQ(Out()->dmCollate, 0);
    EXPECT_TRUE(Out()->dmFields & DM_COLLATE);
  }
}

TEST_F(PublicMergeTest, CheckedFieldsTakeValidValuesOrDefaults) {
  struct Case {
    const char* name;
    DWORD flag;
    SHORT DEVMODEW::*field;
    SHORT value, expect;
  };
  // Each field has a valid value that is kept and an invalid one that gives way to the default:
  // tray 99 becomes 7, duplex 9 becomes 1 and TrueType option 7 becomes 3.
  const Case cases[] = {
      {"tray 2", DM_DEFAULTSOURCE, &DEVMODEW::dmDefaultSource, 2, 2},
      {"unknown tray", DM_DEFAULTSOURCE, &DEVMODEW::dmDefaultSource, 99, 7},
      {"landscape", DM_ORIENTATION, &DEVMODEW::dmOrientation, 2, 2},
      {"orientation 3", DM_ORIENTATION, &DEVMODEW::dmOrientation, 3, 1},
      {"long-edge duplex", DM_DUPLEX, &DEVMODEW::dmDuplex, 2, 2},
      {"duplex 9", DM_DUPLEX, &DEVMODEW::dmDuplex, 9, 1},
      {"colour value the description lists", DM_COLOR, &DEVMODEW::dmColor, 1, 1},
      {"colour value it does not list", DM_COLOR, &DEVMODEW::dmColor, 5, 1},
      {"TrueType option 2", DM_TTOPTION, &DEVMODEW::dmTTOption, 2, 2},
      {"TrueType option 7", DM_TTOPTION, &DEVMODEW::dmTTOption, 7, 3},
  };
  for (const Case& c : cases) {
    // Only the tested field is reset; the others keep what earlier rows merged. The -1 makes sure
    // that the expected value was written in this round.
    Out()->*c.field = -1;
    In()->dmFields = c.flag;
    In()->*c.field = c.value;
    Merge();
    EXPECT_EQ(Out()->*c.field, c.expect) << c.name;
  }
}

TEST_F(PublicMergeTest, PrintQualitySteps) {
  struct Case {
    const char* name;
    SHORT quality, expect;
  };
  // Negative qualities are the device-independent ones. -4 is not looked up as a resolution but
  // ends at the default of 600.
  const Case cases[] = {
      {"1200 dpi", 1200, 1200},
      {"600 dpi", 600, 600},
      {"device-independent high takes the default", -4, 600},
  };
  for (const Case& c : cases) {
    In()->dmFields = DM_PRINTQUALITY;
    In()->dmPrintQuality = c.quality;
    Merge();
    EXPECT_EQ(Out()->dmPrintQuality, c.expect) << c.name;
    // Just the print quality was sent, so the vertical resolution must have been set from it.
    EXPECT_EQ(Out()->dmYResolution, c.expect) << c.name;
    EXPECT_TRUE(Out()->dmFields & (DM_PRINTQUALITY | DM_YRESOLUTION)) << c.name;
  }
}

// The hook leaves other events alone with 0. For a rejected quality it writes its replacement into
// the event's parameters and returns 1 to have it used.
int ReplaceQuality(PrinterContext*, DWORD event, void* params, void*) {
  if (event != kModuleEventPrintQualityRejected) return 0;
  static_cast<PrintQualityEventParams*>(params)->candidate = 1200;
  return 1;
}

TEST_F(PublicMergeTest, AModuleReplacesARejectedPrintQuality) {
  // The hook is placed in the context's first module row, so the model must have at least one
  // module.
  int32_t count = 0;
  FeatureModuleEntry* rows = GetModuleInstanceRows(context_, &count);
  ASSERT_TRUE(rows && count > 0);
  rows[0].eventHook = ReplaceQuality;
  In()->dmFields = DM_PRINTQUALITY;
  // 700 is not a resolution the model accepts, which raises the event. The 1200 expected below
  // differs from the default of 600, so it can be told apart as the module's choice.
  In()->dmPrintQuality = 700;
  Merge();
  EXPECT_EQ(Out()->dmPrintQuality, 1200);
  EXPECT_EQ(Out()->dmYResolution, 1200);
}

TEST_F(PublicMergeTest, YResolutionFollowsThePrintQualityInEveryMerge) {
  // Three different numbers show which one wins: neither the current 300 nor the incoming 600
  // survives, because the vertical resolution is set to the print quality of 1200.
  Out()->dmPrintQuality = 1200;
  Out()->dmYResolution = 300;
  In()->dmFields = DM_YRESOLUTION;
  In()->dmYResolution = 600;
  Merge();
  EXPECT_EQ(Out()->dmYResolution, 1200);
  EXPECT_TRUE(Out()->dmFields & DM_YRESOLUTION);
}

TEST_F(PublicMergeTest, GraphicsFormTakesUserSizesExchangedInLandscape) {
  // The variant is registered by its address, so it is static and stays in place until TearDown
  // removes it.
  static const LibraryVariant kGr = {.settingsForm = GraphicsForm()};
  RegisterLibraryVariant(&kGr);
  // The orientation is set in the current image and not sent, so both merges below work in
  // landscape.
  Out()->dmOrientation = 2;
  In()->dmFields = DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH;
  In()->dmPaperSize = 8;  // not a user paper code: the custom size is still taken, as 256
  In()->dmPaperLength = 2500;
  In()->dmPaperWidth = 1500;
  Merge();
  EXPECT_EQ(Out()->dmPaperSize, 8);  // the paper-code case: DM_PAPERSIZE came along
  // Without DM_PAPERSIZE the sides count as a custom size. The code becomes 256 whatever
  // dmPaperSize holds, and the 2500 by 1500 is stored as 1500 by 2500.
  In()->dmFields = DM_PAPERLENGTH | DM_PAPERWIDTH;
  Merge();
  EXPECT_EQ(Out()->dmPaperSize, 256);
  EXPECT_EQ(Out()->dmPaperLength, 1500);
  EXPECT_EQ(Out()->dmPaperWidth, 2500);
}

TEST_F(PublicMergeTest, NothingWithoutEitherDevmode) {
  std::vector<BYTE> before(context_->settingsImage, context_->settingsImage + kDevmodeBytes);
  MergePublicFields(context_->settingsImage, nullptr, context_);
  // A null target must not fall back to the context's own image, so the comparison below covers
  // both calls.
  MergePublicFields(nullptr, incoming_.data(), context_);
  EXPECT_EQ(std::memcmp(before.data(), context_->settingsImage, kDevmodeBytes), 0);
}

}  // namespace
