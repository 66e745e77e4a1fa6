// The paper dot settings re-derived from paper codes over the sample model: description
// papers, custom sizes past the DEVMODE's range, the three deliverables' forms, the output
// paper, the finishing areas, the fit scale and the resynchronisation after a trial change.
#include "settings/paper/paper_sync.h"

#include <gtest/gtest.h>

#include "../sample_context.h"
#include "deliverable_forms.h"
#include "foundation/context_records.h"
#include "foundation/library_variant.h"
#include "modules/module_table.h"
#include "persistence/device_store.h"
#include "settings/derived_settings.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"

namespace {

// Checks that a paper code is turned into the dot settings, the DEVMODE's length and width, and
// the DEVMODE's field bits. A test sets resolution and paper, runs one of the sync functions, and
// reads the results back through the settings or from the DEVMODE bytes, which lie in the same
// settings image. Source paper results matter to later steps, because an output paper that equals
// the source copies them and the fit scale compares the two. Custom sizes come from cache slots in
// 1/1200 inch, with slot 0 standing for code 384. The registered library variant decides how
// landscape sizes are exchanged and is withdrawn after each test.
class PaperSyncTest : public SampleSettingsTest {
 protected:
  void TearDown() override {
    RegisterLibraryVariant(nullptr);
    SampleSettingsTest::TearDown();
  }
  void Set(WORD id, INT_PTR value) { SetItemValue(context_, id, value); }
  INT_PTR Get(WORD id) { return GetItemValue(context_, id); }
  // The same bytes as Bytes(), typed for the sync functions, so a change made through either is
  // seen by both.
  DEVMODEW* Devmode() { return reinterpret_cast<DEVMODEW*>(context_->settingsImage); }
  BYTE* Bytes() { return context_->settingsImage; }
  SHORT Field(DWORD at) { return DevmodeShort(Bytes(), at); }
  void CustomSlot(int slot, LONG width, LONG length) {
    // The per-user file holds no sizes: the cache is filled once, and then keeps these.
    LoadAllFreeSizes(context_);
    // Written after the load, which would otherwise replace these values when it fills the cache.
    context_->workArea->freeSizes[slot].width = width;
    context_->workArea->freeSizes[slot].length = length;
  }
  // The six source dot settings.
  void ExpectSource(INT_PTR length, INT_PTR width, INT_PTR printLength, INT_PTR printWidth, INT_PTR x,
                    INT_PTR y, const char* name) {
    EXPECT_EQ(Get(kSetting_rdmSrcPaperLengthDot), length) << name;
    EXPECT_EQ(Get(kSetting_rdmSrcPaperWidthDot), width) << name;
    EXPECT_EQ(Get(kSetting_rdmSrcPaperPrnLengthDot), printLength) << name;
    EXPECT_EQ(Get(kSetting_rdmSrcPaperPrnWidthDot), printWidth) << name;
    EXPECT_EQ(Get(kSetting_rdmSrcXOffset), x) << name;
    EXPECT_EQ(Get(kSetting_rdmSrcYOffset), y) << name;
  }
};

TEST_F(PaperSyncTest, DescriptionPaperAtItsResolution) {
  ASSERT_TRUE(OpenSample());
  Set(kSetting_rdmDstResolutionW, 1200);
  // Starts with exactly the two bits that a standard paper must clear, so the final check sees
  // both the clearing and the new paper-size bit.
  SetDevmodeFields(Bytes(), kDmPaperLength | kDmPaperWidth);
  Set(kSetting_dmPaperSize, 8);
  SyncSourcePaper(8, kSetting_dmPaperSize, context_, Devmode());
  // The printable sides are the paper less both margins: 19842 - 400 = 19442 and 14030 - 400 =
  // 13630, with offsets of 200.
  ExpectSource(19842, 14030, 19442, 13630, 200, 200, "A3");
  EXPECT_EQ(Field(kDevmodePaperLengthAt), 4200);
  EXPECT_EQ(Field(kDevmodePaperWidthAt), 2970);
  EXPECT_EQ(DevmodeFields(Bytes()), kDmPaperSize);
}

TEST_F(PaperSyncTest, UnknownPaperChangesOnlyTheOverFlag) {
  ASSERT_TRUE(OpenSample());
  const WORD dots[] = {kSetting_rdmSrcPaperLengthDot,    kSetting_rdmSrcPaperWidthDot,
                       kSetting_rdmSrcPaperPrnLengthDot, kSetting_rdmSrcPaperPrnWidthDot,
                       kSetting_rdmSrcXOffset,           kSetting_rdmSrcYOffset};
  // 77 is a marker that no paper would give, so a setting that was written by mistake shows up.
  for (WORD id : dots) Set(id, 77);
  Set(kSetting_rdmFuncSelectFreeShortOver, 1);
  SetDevmodeShort(Bytes(), kDevmodePaperLengthAt, 1234);
  DWORD fields = DevmodeFields(Bytes());
  SyncSourcePaper(70, kSetting_dmPaperSize, context_, Devmode());  // A6: not in the sample
  for (WORD id : dots) EXPECT_EQ(Get(id), 77) << id;
  // The over flag is cleared even though the paper isn't found, so it can't linger from an earlier
  // custom size.
  EXPECT_EQ(Get(kSetting_rdmFuncSelectFreeShortOver), 0);
  EXPECT_EQ(Field(kDevmodePaperLengthAt), 1234);
  EXPECT_EQ(DevmodeFields(Bytes()), fields);
}

TEST_F(PaperSyncTest, CustomSizePastTheDevmodesRange) {
  ASSERT_TRUE(OpenSample());
  Set(kSetting_rdmDstResolutionW, 600);
  struct Case {
    LONG length;
    INT_PTR over;
    SHORT devLength, devWidth;
    DWORD fields;
  };
  // The two lengths lie one unit apart around the limit of 32760 tenths of a millimetre: 154771 x
  // 254 / 1200 is 32759.9, and 154772 gives 32760.07. Past the limit the DEVMODE gets zeros and
  // just the paper-size bit, and the over flag says that the size must be read elsewhere.
  const Case cases[] = {
      {154771, 0, 32760, 2100, kDmPaperSize | kDmPaperLength | kDmPaperWidth},
      {154772, 1, 0, 0, kDmPaperSize},
  };
  for (const Case& c : cases) {
    CustomSlot(0, 9921, c.length);
    // Cleared for each case, so the bits checked below were set by this call.
    SetDevmodeFields(Bytes(), 0);
    SyncSourcePaper(384, kSetting_dmPaperSize, context_, Devmode());
    EXPECT_EQ(Get(kSetting_rdmFuncSelectFreeShortOver), c.over) << c.length;
    // From 1/1200 inch to 600 dpi is a division by 2 that drops the remainder: 9921 gives 4960.
    // The dots stay right even when the DEVMODE can't hold the size.
    EXPECT_EQ(Get(kSetting_rdmSrcPaperLengthDot), c.length / 2) << c.length;
    EXPECT_EQ(Get(kSetting_rdmSrcPaperWidthDot), 4960) << c.length;
    EXPECT_EQ(Field(kDevmodePaperLengthAt), c.devLength) << c.length;
    EXPECT_EQ(Field(kDevmodePaperWidthAt), c.devWidth) << c.length;
    EXPECT_EQ(DevmodeFields(Bytes()), c.fields) << c.length;
    // The slot was applied to the source custom-size settings.
    EXPECT_EQ(Get(kSetting_wdmSrcFreeSizeLength), c.length) << c.length;
  }
  // Out of range a side is clamped into the custom-size limits first (8598 and 1417322).
  Set(kSetting_rdmDspUnit, 0);
  CustomSlot(0, 100, 2000000);
  SyncSourcePaper(384, kSetting_dmPaperSize, context_, Devmode());
  // The width of 100 was raised to 8598, and 8598 / 2 = 4299; the length of 2000000 was lowered to
  // 1417322.
  EXPECT_EQ(Get(kSetting_rdmSrcPaperWidthDot), 4299);
  EXPECT_EQ(Get(kSetting_rdmSrcPaperLengthDot), 1417322 / 2);
}

// Stands in for a module that fills the DEVMODE itself. It writes just the length, and reports the
// work as done both in the record and by its result; other events get 0, so they are treated as
// unanswered.
int HandleInchSize(PrinterContext*, DWORD event, void* params, void*) {
  if (event != kModuleEventInchSizeToDevmode) return 0;
  auto* record = static_cast<DevmodeSizeEventParams*>(params);
  SetDevmodeShort(reinterpret_cast<BYTE*>(record->devmode), kDevmodePaperLengthAt, 1111);
  record->handled = 1;
  return 1;
}

TEST_F(PaperSyncTest, AModuleMayFillTheDevmodeSizes) {
  ASSERT_TRUE(OpenSample());
  int32_t count = 0;
  FeatureModuleEntry* rows = GetModuleInstanceRows(context_, &count);
  ASSERT_TRUE(rows && count > 0);
  // One answering module is enough, so the hook goes into the first row.
  rows[0].eventHook = HandleInchSize;
  CustomSlot(0, 9921, 14031);
  SyncSourcePaper(384, kSetting_dmPaperSize, context_, Devmode());
  // The slot's 14031 would convert to 2970, so 1111 shows that the module's value was not
  // overwritten.
  EXPECT_EQ(Field(kDevmodePaperLengthAt), 1111);
  // The hook sets no field bits; the sync marks both sides as valid even when a module supplied
  // them.
  EXPECT_EQ(DevmodeFields(Bytes()) & (kDmPaperLength | kDmPaperWidth), kDmPaperLength | kDmPaperWidth);
}

TEST_F(PaperSyncTest, LandscapeCustomSizeInTheThreeForms) {
  ASSERT_TRUE(OpenSample());
  // At 1200 dpi a dot equals one cache unit, so the expected dots are the slot's own numbers:
  // 14031 as stored, 9921 when exchanged.
  Set(kSetting_rdmDstResolutionW, 1200);
  static const LibraryVariant kUi = {.settingsForm = InterfaceForm()};
  static const LibraryVariant kGr = {.settingsForm = GraphicsForm()};
  struct Case {
    const char* name;
    const LibraryVariant* variant;
    int swap;
    INT_PTR lengthDots;
    SHORT devLength;
  };
  // In the DEVMODE, 2970 comes from the stored length 14031 and 2100 from the exchanged 9921. The
  // dots and the DEVMODE are checked apart because the default form exchanges just the dots.
  const Case cases[] = {
      {"exc, swap", nullptr, 1, 9921, 2970},  // exchanged dots, the DEVMODE as it was
      {"exc, no swap", nullptr, 0, 14031, 2970},
      {"ui, swap", &kUi, 1, 9921, 2100},     // the DEVMODE keeps the exchanged sizes
      {"gr, no swap", &kGr, 0, 9921, 2100},  // landscape alone exchanges
  };
  for (const Case& c : cases) {
    // Comes before the sync calls, which read the form from the registered variant; nullptr
    // selects the default form.
    RegisterLibraryVariant(c.variant);
    CustomSlot(0, 9921, 14031);
    SetDevmodeShort(Bytes(), kDevmodeOrientationAt, 2);
    SyncSourcePaper(384, kSetting_dmPaperSize, context_, Devmode());
    // The oriented call follows the plain one and works on the dots that it has just written.
    if (c.swap) SyncSourcePaperOriented(384, kSetting_dmPaperSize, context_, Devmode());
    EXPECT_EQ(Get(kSetting_rdmSrcPaperLengthDot), c.lengthDots) << c.name;
    EXPECT_EQ(Field(kDevmodePaperLengthAt), c.devLength) << c.name;
  }
}

TEST_F(PaperSyncTest, SourcePaperFromTheDevmodeAtItsResolution) {
  ASSERT_TRUE(OpenSample());
  SetDevmodeShort(Bytes(), kDevmodePrintQualityAt, 600);
  SetDevmodeShort(Bytes(), kDevmodePaperLengthAt, 2970);
  SetDevmodeShort(Bytes(), kDevmodePaperWidthAt, 2100);
  SyncSourcePaperFromDevmode(Devmode(), context_);
  // Tenths of a millimetre to dots at 600 dpi, with the fraction dropped: 2970 x 600 / 254 =
  // 7015.7 gives 7015, and 2100 gives 4960.
  EXPECT_EQ(Get(kSetting_rdmSrcPaperLengthDot), 7015);
  EXPECT_EQ(Get(kSetting_rdmSrcPaperWidthDot), 4960);
}

TEST_F(PaperSyncTest, OutputPaper) {
  ASSERT_TRUE(OpenSample());
  Set(kSetting_rdmDstResolutionW, 1200);
  Set(kSetting_rdmDstResolutionH, 1200);
  Set(kSetting_rdmOutPaperSize, 8);
  SyncOutputPaper(8, kSetting_rdmOutPaperSize, context_, Devmode());
  EXPECT_EQ(Get(kSetting_rdmDstPaperLengthDot), 19842);
  EXPECT_EQ(Get(kSetting_rdmDstPaperWidthDot), 14030);
  EXPECT_EQ(Get(kSetting_rdmDstPaperPrnLengthDot), 19442);
  EXPECT_EQ(Get(kSetting_rdmDstXOffset), 200);
  // The MM settings hold tenths of a millimetre, so A3's 420 mm is 4200.
  EXPECT_EQ(Get(kSetting_rdmDstPaperLengthMM), 4200);
  EXPECT_EQ(Get(kSetting_rdmDstPaperWidthMM), 2970);
  // The same as a custom source paper: the source dots as they are.
  Set(kSetting_dmPaperSize, 384);
  // Each source setting gets a value made from its own id, so a copy into the wrong output setting
  // would be noticed. The loop needs these ids to be consecutive.
  for (WORD id = kSetting_rdmSrcPaperLengthDot; id <= kSetting_rdmSrcYOffset; ++id) Set(id, 100 + id);
  SyncOutputPaper(1024, kSetting_rdmOutPaperSize, context_, Devmode());
  // Each output id lies 7 above its source id, which is why the expected value is 100 + id - 7.
  for (WORD id = kSetting_rdmDstPaperLengthDot; id <= kSetting_rdmDstYOffset; ++id)
    EXPECT_EQ(Get(id), 100 + id - 7) << id;
  // A custom output size at different resolutions across and down.
  Set(kSetting_rdmDstResolutionH, 600);
  CustomSlot(1, 9921, 14031);
  SyncOutputPaper(385, kSetting_rdmOutPaperSize, context_, Devmode());
  // The length uses the resolution down the page, 14031 x 600 / 1200 = 7015, and the width the one
  // across, where 9921 stays as it is.
  EXPECT_EQ(Get(kSetting_rdmDstPaperLengthDot), 7015);
  EXPECT_EQ(Get(kSetting_rdmDstPaperWidthDot), 9921);
  // An output size is applied to the wdmFreeSize settings, while a source size goes to the
  // wdmSrcFreeSize ones.
  EXPECT_EQ(Get(kSetting_wdmFreeSizeLength), 14031);
}

// An output paper that follows a standard source paper takes the source's dots too: after a
// switch from A4 to A3 they are A3's, not A4's kept.
TEST_F(PaperSyncTest, SameAsSourceFollowsAStandardSourcePaper) {
  ASSERT_TRUE(OpenSample());
  SetDevmodeFields(Bytes(), 0);
  Set(kSetting_rdmOutPaperSize, 1024);
  // A4 comes first, so that its dots are in place and would be caught if the switch to A3 failed
  // to replace them.
  for (INT_PTR paper : {9, 8}) {
    Set(kSetting_dmPaperSize, paper);
    ResyncDerivedSettings(context_);
    for (WORD id = kSetting_rdmDstPaperLengthDot; id <= kSetting_rdmDstYOffset; ++id)
      EXPECT_EQ(Get(id), Get(static_cast<WORD>(id - 7))) << "paper " << paper << " setting " << id;
  }
  EXPECT_EQ(Get(kSetting_rdmDstPaperLengthDot), 9921);  // A3 at 600 dpi
  EXPECT_EQ(Get(kSetting_rdmDstPaperWidthDot), 7015);
}

TEST_F(PaperSyncTest, FinishingPositions) {
  ASSERT_TRUE(OpenSample());
  Set(kSetting_rdmAjstPosVer, 100);
  Set(kSetting_rdmCutPosAdjst, -100);
  SyncFinishingAreasMm(context_);
  // 100 x 254 / 1200 = 21.2, which is moved away from zero to 22.
  EXPECT_EQ(Get(kSetting_wdmAjstPosVerMM), 22);
  // Cast to LONG so that the negative position is compared as a signed 32-bit number.
  EXPECT_EQ(static_cast<LONG>(Get(kSetting_wdmCutPosAdjstMM)), -22);
}

TEST_F(PaperSyncTest, FitScale) {
  ASSERT_TRUE(OpenSample());
  Set(kSetting_rdmDstResolutionW, 1200);
  Set(kSetting_rdmDstResolutionH, 1200);
  Set(kSetting_dmPaperSize, 8);
  Set(kSetting_rdmOutPaperSize, 9);
  Set(kSetting_rdmFuncSelectScale, 1);
  // Type 2 asks for the scale to be worked out from the two papers, instead of being kept as set.
  Set(kSetting_rdmScaleType, 2);
  SyncPaperAndScale(context_, 1);
  // Both ratios are about 0.707 and are cut to whole percent, so the fitted page can't come out
  // larger than the output paper.
  EXPECT_EQ(Get(kSetting_rdmScaleH), 70);  // A4 on A3: 9920 / 14030 and 14030 / 19842
  EXPECT_EQ(Get(kSetting_rdmScaleV), 70);
  // Same as the source, scaling on but not to fit: the scale stays.
  Set(kSetting_rdmOutPaperSize, 1024);
  Set(kSetting_rdmScaleType, 1);
  SyncPaperAndScale(context_, 1);
  EXPECT_EQ(Get(kSetting_rdmScaleH), 70);
  // With scaling off the kept 70 must go back to 100, or it would apply again without being asked
  // for.
  Set(kSetting_rdmFuncSelectScale, 0);
  SyncPaperAndScale(context_, 1);
  EXPECT_EQ(Get(kSetting_rdmScaleH), 100);
  EXPECT_EQ(Get(kSetting_rdmScaleV), 100);
  // A null context is accepted and does nothing that could be checked; the call just has to
  // return.
  SyncPaperAndScale(nullptr, 1);
}

TEST_F(PaperSyncTest, ResyncAfterATrialChange) {
  ASSERT_TRUE(OpenSample());
  SetDevmodeFields(Bytes(), 0);
  // Just the print quality is changed; the resync has to carry it to the destination resolution
  // before it works out any dots.
  Set(kSetting_dmPrintQuality, 1200);
  Set(kSetting_dmPaperSize, 8);
  EXPECT_EQ(ResyncDerivedSettings(context_), 0);
  EXPECT_EQ(Get(kSetting_rdmDstResolutionW), 1200);
  EXPECT_EQ(Get(kSetting_rdmSrcPaperLengthDot), 19842);
  EXPECT_EQ(Get(kSetting_rdmSrcPaperWidthDot), 14030);
  // All field bits were cleared above, so the resync itself has marked the print quality as set.
  EXPECT_EQ(Get(kSetting_dmFields) & kDmPrintQuality, kDmPrintQuality);
  // A page too large at 1200 dpi in a 16-bit mode drops to 600.
  Set(kSetting_rdmLoadShare, 16);
  Set(kSetting_dmPaperSize, 384);
  Set(kSetting_rdmOutPaperSize, 1024);
  SetDevmodeFields(Bytes(), 0);
  // At 1200 dpi a side of 40000 units is 40000 dots, more than a signed 16-bit number can hold; at
  // 600 dpi it is 20000, which fits.
  CustomSlot(0, 40000, 40000);
  ResyncDerivedSettings(context_);
  // The lower resolution is written back to the DEVMODE setting, so the setting and the dots
  // computed from it agree.
  EXPECT_EQ(Get(kSetting_dmPrintQuality), 600);
  EXPECT_EQ(Get(kSetting_rdmSrcPaperWidthDot), 20000);
}

}  // namespace
