// Paper geometry over the sample model and small snippets: printable areas by resolution,
// orientation and condition, paper sizes, user sizes from the custom-size cache, positions in
// 0.1 mm and the paper that a size stands for.
#include "settings/paper/paper_geometry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "../../persistence/list_loads.h"
#include "../sample_context.h"
#include "deliverable_forms.h"
#include "foundation/context_records.h"
#include "foundation/ini_access.h"
#include "foundation/library_variant.h"
#include "foundation/paths.h"
#include "persistence/lists/user_lists.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/free_size_limits.h"
#include "settings/item_store.h"
#include "settings/paper/free_size_cache.h"
#include "tables/setting_ids.h"
#include "test_machine.h"

namespace {

// Checks how printable areas and paper sizes are worked out from model descriptions, DEVMODE
// fields and cached custom sizes. A test opens a description, sets resolution, orientation or
// paper through the settings, and compares what a query writes into its rectangle and size. Paper
// codes go through PaperOption first, because the area queries take option codes. Printable areas
// are in dots and paper sizes in 0.1 mm, while custom sizes are stored in 1/1200 inch. A
// registered library variant outlasts the test body, so tear-down withdraws it, along with the
// list loads, before the base class closes up.
class PaperGeometryTest : public SampleSettingsTest {
 protected:
  void TearDown() override {
    StopListLoads();
    RegisterLibraryVariant(nullptr);
    SampleSettingsTest::TearDown();
  }
  // A custom size as the per-user file keeps it, read by the lists' loads.
  void PutFreeSize(int slot, const std::u16string& width, const std::u16string& length,
                   const std::u16string& orientation) {
    // The directory is the path cut at its last backslash, and it has to exist before the first
    // key can be written.
    std::u16string ini = UserIniPath(context_);
    ASSERT_TRUE(test_machine::MakeDriveDirectory(ini.substr(0, ini.rfind(u'\\'))));
    WCHAR section[64];
    // Slots count from 0 and custom paper codes from 384, so slot 1 is the size that the tests ask
    // for as 385.
    ASSERT_NE(FreeSizeKeyName(section, 64, slot, context_), nullptr);
    for (auto [key, value] : {std::pair{u"wdmFreeSizeWidth", width}, std::pair{u"wdmFreeSizeLength", length},
                              std::pair{u"wdmFreeSizeOrient", orientation}})
      ASSERT_TRUE(IniPutString(section, key, value.c_str(), ini.c_str()));
    // The loads start after all three keys are written; started earlier, they could read a
    // half-written size.
    StartListLoads();
  }
  // The option code of a stored paper code in dmPaperSize's list.
  LONG PaperOption(LONG paperCode) {
    // The setting's own value list does the mapping, so a description with a dmPaperSize node must
    // be open.
    return static_cast<LONG>(MapValueOut(context_, FindItemById(context_, kSetting_dmPaperSize), paperCode));
  }
  // 2 and 1 are the DEVMODE's codes for landscape and portrait.
  void Landscape(bool on) { SetItemValue(context_, kSetting_dmOrientation, on ? 2 : 1); }
  void Resolution(INT_PTR dpi) { SetItemValue(context_, kSetting_rdmDstResolutionW, dpi); }
  BYTE* Devmode() { return context_->settingsImage; }
};

// The tests wrap this in EXPECT_TRUE because gtest's own templates would not find an operator from
// this unnamed namespace, as EXPECT_EQ needs.
bool operator==(const PaperRect& a, const PaperRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
bool operator==(const PaperSizePair& a, const PaperSizePair& b) {
  return a.width == b.width && a.length == b.length;
}

TEST_F(PaperGeometryTest, PrintableAreaByResolutionAndOrientation) {
  ASSERT_TRUE(OpenSample());
  struct Case {
    const char* name;
    LONG paper;
    INT_PTR dpi;
    bool landscape;
    int found;
    PaperRect rect;
    PaperSizePair size;
  };
  // The rectangle holds edges, not extents: A4 at 600 dpi is 4960 dots wide with a margin of 100,
  // so its right edge is 4860. Scaling from 600 to 1200 doubles the margin as well, so A5's 3496 x
  // 4960 becomes 6992 x 9920 with margins of 200. An exchange swaps left with top and right with
  // bottom, and the two sides of the size.
  const Case cases[] = {
      {"A4 600 portrait", 9, 600, false, 1, {100, 100, 4860, 6915}, {4960, 7015}},
      {"A4 600 landscape record", 9, 600, true, 1, {100, 100, 6915, 4860}, {7015, 4960}},
      {"A3 1200 portrait", 8, 1200, false, 1, {200, 200, 13830, 19642}, {14030, 19842}},
      // No landscape record: the portrait one with its axes exchanged.
      {"A3 600 landscape exchanged", 8, 600, true, 1, {100, 100, 9821, 6915}, {9921, 7015}},
      // No record at this resolution: another resolution's record, scaled by the two dpi, so the
      // paper keeps its size rather than the dots of another resolution or another paper.
      {"A5 1200 from 600", 11, 1200, false, 1, {200, 200, 6792, 9720}, {6992, 9920}},
      {"A5 1200 landscape from 600 exchanged", 11, 1200, true, 1, {200, 200, 9720, 6792}, {9920, 6992}},
      {"LETTER 1200 from 600", 1, 1200, false, 1, {200, 200, 10000, 13000}, {10200, 13200}},
  };
  // The resolution and orientation are set again for each case, since the settings keep their
  // values from one round to the next.
  for (const Case& c : cases) {
    Resolution(c.dpi);
    Landscape(c.landscape);
    // No expected value is -1, so a field that the query leaves unwritten fails the comparison.
    PaperRect rect = {-1, -1, -1, -1};
    PaperSizePair size = {-1, -1};
    EXPECT_EQ(GetPrintableArea(context_, &rect, &size, PaperOption(c.paper)), c.found) << c.name;
    EXPECT_TRUE(rect == c.rect) << c.name;
    EXPECT_TRUE(size == c.size) << c.name;
  }
}

TEST_F(PaperGeometryTest, ConditionalRecordsAndTheExchangedSecondPass) {
  // A record's six numbers are left, top, printable width, printable height, paper width and paper
  // length. "10 20 30 40 50 60" therefore gives the edges 10, 20, 10 + 30 = 40 and 20 + 40 = 60,
  // on a paper of 50 x 60. Both records are for portrait, so a landscape query has no record of
  // its own.
  ASSERT_TRUE(Open(
      "*OpenUI *RPD_IDC_EDIT_CHOICE_DUPLEX: Boolean\n*DefaultRPD_IDC_EDIT_CHOICE_DUPLEX: False\n"
      "*CloseUI: *RPD_IDC_EDIT_CHOICE_DUPLEX\n"
      "*OpenUI *RPD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION: PickOne\n"
      "*DefaultRPD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION: IDS_RESOLUTION_600\n"
      "*RPD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION IDS_RESOLUTION_600: \"6\"\n"
      "*CloseUI: *RPD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION\n"
      "*OpenUI *RPD_RADIOLIST_1: PickOne\n*DefaultRPD_RADIOLIST_1: IDC_PRESET_RADIO_PORTRAIT\n"
      "*RPD_RADIOLIST_1 IDC_PRESET_RADIO_PORTRAIT: \"P\"\n*RPD_RADIOLIST_1 IDC_PRESET_RADIO_LANDSCAPE: "
      "\"L\"\n"
      "*CloseUI: *RPD_RADIOLIST_1\n"
      "*OpenUI *RPD_IDC_PRESET_CHOICE_PAPERSIZE: PickPage\n"
      "*DefaultRPD_IDC_PRESET_CHOICE_PAPERSIZE: IDS_PAPERSIZE_A4\n"
      "*RPD_IDC_PRESET_CHOICE_PAPERSIZE IDS_PAPERSIZE_A4: \"A4\"\n"
      "*PageMMValue Size IDS_PAPERSIZE_A4: \"2100 2970\"\n"
      "*PageValue Area IDS_PAPERSIZE_A4: IDS_RESOLUTION_600 IDC_PRESET_RADIO_PORTRAIT "
      "RPD_IDC_EDIT_CHOICE_DUPLEX True \"1 2 3 4 5 6\"\n"
      "*PageValue Area IDS_PAPERSIZE_A4: IDS_RESOLUTION_600 IDC_PRESET_RADIO_PORTRAIT \"10 20 30 40 50 60\"\n"
      "*CloseUI: *RPD_IDC_PRESET_CHOICE_PAPERSIZE\n"));
  Resolution(600);
  struct Case {
    bool duplex, landscape;
    PaperRect rect;
    PaperSizePair size;
  };
  // With duplex on, both records fit the paper and the resolution, and the conditional one is
  // expected. In landscape its edges {1, 2, 4, 6} come back exchanged as {2, 1, 6, 4}.
  const Case cases[] = {
      {false, false, {10, 20, 40, 60}, {50, 60}},
      {true, false, {1, 2, 4, 6}, {5, 6}},
      // The second pass ignores the orientation but not the condition.
      {true, true, {2, 1, 6, 4}, {6, 5}},
      {false, true, {20, 10, 60, 40}, {60, 50}},
  };
  for (const Case& c : cases) {
    SetItemValue(context_, kSetting_rdmFuncSelectDuplex, c.duplex ? 1 : 0);
    Landscape(c.landscape);
    PaperRect rect = {};
    PaperSizePair size = {};
    // The record search is called directly here, so the result is the record's own numbers at its
    // own 600 dpi, without scaling.
    ASSERT_EQ(FindPageValueArea(context_, &rect, &size, PaperOption(9)), 1);
    EXPECT_TRUE(rect == c.rect) << c.duplex << c.landscape;
    EXPECT_TRUE(size == c.size) << c.duplex << c.landscape;
  }
}

// Where the resolution setting has a value list, a record names its resolution by that list's
// option code: a bare number the list does not map is scaled from by nobody. A record of
// another listed resolution is scaled by the two dpi.
TEST_F(PaperGeometryTest, OnlyAListedResolutionsRecordIsScaled) {
  // A4 has just a record under the bare number 2400, and A5 just one under the listed 600 dpi
  // option, so each paper tests one side of the rule.
  ASSERT_TRUE(Open(
      "*OpenUI *RPD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION: PickOne\n"
      "*DefaultRPD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION: IDS_RESOLUTION_600\n"
      "*RPD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION IDS_RESOLUTION_600: \"6\"\n"
      "*RPD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION IDS_RESOLUTION_1200: \"12\"\n"
      "*CloseUI: *RPD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION\n"
      "*OpenUI *RPD_RADIOLIST_1: PickOne\n*DefaultRPD_RADIOLIST_1: IDC_PRESET_RADIO_PORTRAIT\n"
      "*RPD_RADIOLIST_1 IDC_PRESET_RADIO_PORTRAIT: \"P\"\n"
      "*CloseUI: *RPD_RADIOLIST_1\n"
      "*OpenUI *RPD_IDC_PRESET_CHOICE_PAPERSIZE: PickPage\n"
      "*DefaultRPD_IDC_PRESET_CHOICE_PAPERSIZE: IDS_PAPERSIZE_A4\n"
      "*RPD_IDC_PRESET_CHOICE_PAPERSIZE IDS_PAPERSIZE_A4: \"A4\"\n"
      "*RPD_IDC_PRESET_CHOICE_PAPERSIZE IDS_PAPERSIZE_A5: \"A5\"\n"
      "*PageValue Area IDS_PAPERSIZE_A4: 2400 IDC_PRESET_RADIO_PORTRAIT \"10 20 30 40 50 60\"\n"
      "*PageValue Area IDS_PAPERSIZE_A5: IDS_RESOLUTION_600 IDC_PRESET_RADIO_PORTRAIT \"10 20 30 40 50 60\"\n"
      "*CloseUI: *RPD_IDC_PRESET_CHOICE_PAPERSIZE\n"));
  // Neither paper has a record at 1200 dpi, which forces the search to look at other resolutions.
  Resolution(1200);
  Landscape(false);
  PaperRect rect = {-1, -1, -1, -1};
  // The size pointer may be null when just the rectangle is wanted.
  EXPECT_EQ(FindPageValueArea(context_, &rect, nullptr, PaperOption(9)), 0);
  // A failed search leaves the caller's rectangle as it was, so a caller can't tell failure from
  // the rectangle and has to test the result.
  EXPECT_TRUE(rect == (PaperRect{-1, -1, -1, -1}));
  PaperSizePair size = {};
  ASSERT_EQ(FindPageValueArea(context_, &rect, &size, PaperOption(11)), 1);
  // The record's edges {10, 20, 40, 60} times 1200 / 600; the paper's 50 x 60 doubles in the same
  // way.
  EXPECT_TRUE(rect == (PaperRect{20, 40, 80, 120}));
  EXPECT_TRUE(size == (PaperSizePair{100, 120}));
}

// The condition setting here is a 32-bit length without a value list: its option code is the
// stored value, of which only the low 16 bits meet the record's value.
TEST_F(PaperGeometryTest, ARecordsConditionComparesTheOptionCodeAsSixteenBits) {
  // The conditional record asks for True, which is compared as 1; the plain record catches the
  // widths that fail the condition.
  ASSERT_TRUE(Open(
      "*OpenUI *RPD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION: PickOne\n"
      "*DefaultRPD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION: IDS_RESOLUTION_600\n"
      "*RPD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION IDS_RESOLUTION_600: \"6\"\n"
      "*CloseUI: *RPD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION\n"
      "*OpenUI *RPD_RADIOLIST_1: PickOne\n*DefaultRPD_RADIOLIST_1: IDC_PRESET_RADIO_PORTRAIT\n"
      "*RPD_RADIOLIST_1 IDC_PRESET_RADIO_PORTRAIT: \"P\"\n"
      "*CloseUI: *RPD_RADIOLIST_1\n"
      "*OpenUI *RPD_IDC_PRESET_CHOICE_PAPERSIZE: PickPage\n"
      "*DefaultRPD_IDC_PRESET_CHOICE_PAPERSIZE: IDS_PAPERSIZE_A4\n"
      "*RPD_IDC_PRESET_CHOICE_PAPERSIZE IDS_PAPERSIZE_A4: \"A4\"\n"
      "*PageValue Area IDS_PAPERSIZE_A4: IDS_RESOLUTION_600 IDC_PRESET_RADIO_PORTRAIT "
      "RPD_IDC_FREE_EDIT_WIDTH1 True \"1 2 3 4 5 6\"\n"
      "*PageValue Area IDS_PAPERSIZE_A4: IDS_RESOLUTION_600 IDC_PRESET_RADIO_PORTRAIT \"10 20 30 40 50 60\"\n"
      "*CloseUI: *RPD_IDC_PRESET_CHOICE_PAPERSIZE\n"));
  Resolution(600);
  Landscape(false);
  struct Case {
    INT_PTR width;  // rdmPaperFreeSizeWidth, the condition setting
    bool conditional;
  };
  // 0x10001 and -0xFFFF (0xFFFF0001 in 32 bits) both have 1 in their low half and meet the
  // condition. 0x10000 has 0 there. 2 fails too, so the test is for equality with 1 and not for
  // any nonzero value.
  const Case cases[] = {{1, true},  {0x10001, true},  {-0xFFFF, true},
                        {0, false}, {0x10000, false}, {2, false}};
  for (const Case& c : cases) {
    SetItemValue(context_, kSetting_rdmPaperFreeSizeWidth, c.width);
    PaperRect rect = {};
    ASSERT_EQ(FindPageValueArea(context_, &rect, nullptr, PaperOption(9)), 1) << c.width;
    // The left edge alone tells the records apart: 1 comes from the conditional one, 10 from the
    // plain one.
    EXPECT_EQ(rect.left, c.conditional ? 1 : 10) << c.width;
  }
}

TEST_F(PaperGeometryTest, PaperSizesOfTheCurrentAndOutputPaper) {
  ASSERT_TRUE(OpenSample());
  PaperSizePair size = {};
  ASSERT_EQ(GetCurrentPaperSize(context_, &size), 1);
  // The sample opens with A4, here in 0.1 mm and independent of the resolution.
  EXPECT_TRUE(size == (PaperSizePair{2100, 2970}));
  Landscape(true);
  ASSERT_EQ(GetPaperDimensions(context_, &size, 0), 1);
  EXPECT_TRUE(size == (PaperSizePair{2970, 2100}));
  // Back to portrait, so that the output sizes below are not turned as well.
  Landscape(false);
  // An output paper of its own is measured as the paper size, which is then put back.
  SetItemValue(context_, kSetting_rdmOutPaperSize, 8);
  ASSERT_EQ(GetOutputPaperArea(context_, &size), 1);
  EXPECT_TRUE(size == (PaperSizePair{2970, 4200}));
  // The source paper must still be A4 after the call; if the borrowed setting were not restored,
  // asking for an area would change the user's paper.
  EXPECT_EQ(GetItemValue(context_, kSetting_dmPaperSize), 9);
  // 1024 means the same as the source, so the A4 size is expected again instead of A3's.
  SetItemValue(context_, kSetting_rdmOutPaperSize, 1024);
  ASSERT_EQ(GetOutputPaperArea(context_, &size), 1);
  EXPECT_TRUE(size == (PaperSizePair{2100, 2970}));
  // The user output size comes from its own settings through the cache.
  SetItemValue(context_, kSetting_rdmPrintFreeSizeWidth, 9921);
  SetItemValue(context_, kSetting_rdmPrintFreeSizeLength, 14031);
  SetItemValue(context_, kSetting_rdmOutPaperSize, 448);
  ASSERT_EQ(GetOutputPaperArea(context_, &size), 1);
  // 9921 and 14031 are in 1/1200 inch: 9921 x 254 / 1200 = 2099.9 and 14031 x 254 / 1200 = 2969.9,
  // which round to A4's 2100 x 2970.
  EXPECT_TRUE(size == (PaperSizePair{2100, 2970}));
  // A paper code the node does not list.
  SetItemValue(context_, kSetting_dmPaperSize, 70);
  // Just the result is checked here, because size still holds the values of the previous call.
  EXPECT_EQ(GetCurrentPaperSize(context_, &size), 0);
}

TEST_F(PaperGeometryTest, CurrentUserSizeFromTheDevmodeOrTheCache) {
  ASSERT_TRUE(OpenSample());
  // The settings and the DEVMODE get different sizes on purpose, so the answer shows which of the
  // two was read.
  SetItemValue(context_, kSetting_rdmPaperFreeSizeWidth, 9921);
  SetItemValue(context_, kSetting_rdmPaperFreeSizeLength, 14031);
  // With the paper-size bit cleared, the DEVMODE's own width and length are what count.
  SetDevmodeFields(Devmode(), DevmodeFields(Devmode()) & ~kDmPaperSize);
  SetDevmodeShort(Devmode(), kDevmodePaperWidthAt, 1234);
  SetDevmodeShort(Devmode(), kDevmodePaperLengthAt, 2345);
  // Landscape stays on for the whole test; it turns the cached size in the default form but not
  // the DEVMODE's fields.
  Landscape(true);
  PaperSizePair size = {};
  ASSERT_EQ(GetCurrentUserPaperSize(context_, &size, 256), 1);
  EXPECT_TRUE(size == (PaperSizePair{1234, 2345}));  // the DEVMODE's fields as they are
  // Too large for the DEVMODE: the cached size, turned in landscape except in the interface DLL.
  SetItemValue(context_, kSetting_rdmFuncSelectFreeShortOver, 1);
  // The DEVMODE still holds 1234 x 2345, so the over flag alone moves the query to the cached
  // size.
  ASSERT_EQ(GetCurrentUserPaperSize(context_, &size, 256), 1);
  EXPECT_TRUE(size == (PaperSizePair{2970, 2100}));
  // The variant is registered by address and withdrawn in TearDown, after the body's locals are
  // gone, so it has to be static.
  static const LibraryVariant kUi = {.settingsForm = InterfaceForm()};
  RegisterLibraryVariant(&kUi);
  ASSERT_EQ(GetCurrentUserPaperSize(context_, &size, 256), 1);
  EXPECT_TRUE(size == (PaperSizePair{2100, 2970}));
}

TEST_F(PaperGeometryTest, GivenUserSizes) {
  ASSERT_TRUE(OpenSample());
  // The third value, 2, marks the size as kept in landscape. The sides convert to 8598 x 254 /
  // 1200 = 1819.9 and 9920 x 254 / 1200 = 2099.7, which give 1820 x 2100.
  PutFreeSize(1, u"8598", u"9920", u"2");
  PaperSizePair size = {};
  ASSERT_EQ(GetUserPaperSize(context_, &size, 385), 1);
  EXPECT_TRUE(size == (PaperSizePair{1820, 2100}));
  GetUserPaperSizeMm(context_, &size, 385);
  EXPECT_TRUE(size == (PaperSizePair{1820, 2100}));
  // 448 names the user output size and not a stored slot; the query overwrites the earlier 1820 x
  // 2100 with zeros instead of leaving it.
  GetUserPaperSizeMm(context_, &size, 448);
  EXPECT_TRUE(size == (PaperSizePair{0, 0}));
  // The graphics DLL turns a size kept in landscape.
  static const LibraryVariant kGr = {.settingsForm = GraphicsForm()};
  RegisterLibraryVariant(&kGr);
  // The turn follows the orientation stored with the size, as this test does not set the page's
  // own orientation.
  GetUserPaperSizeMm(context_, &size, 385);
  EXPECT_TRUE(size == (PaperSizePair{2100, 1820}));
  // There is nothing to compare: the call just has to return when no output is given.
  GetUserPaperSizeMm(context_, nullptr, 385);
}

TEST_F(PaperGeometryTest, BodyPrintAndPerfectBindAreasOnlyForUserSizes) {
  ASSERT_TRUE(OpenSample());
  PutFreeSize(1, u"8598", u"9920", u"2");
  struct Case {
    WORD setting;
    int (*area)(PrinterContext*, PaperSizePair*);
  };
  // Both queries follow the same rule on different settings, so one body runs for each pair of
  // setting and function.
  for (const Case& c : {Case{kSetting_rdmBodyPrint, GetBodyPrintArea},
                        Case{kSetting_rdmPfectBindFinSize, GetPerfectBindFinishArea}}) {
    // Declared inside the loop, so the second function doesn't start with the first one's result.
    PaperSizePair size = {-1, -1};
    SetItemValue(context_, c.setting, 9);  // A4: a paper of its own, no area
    EXPECT_EQ(c.area(context_, &size), 0) << c.setting;
    EXPECT_TRUE(size == (PaperSizePair{-1, -1})) << c.setting;
    SetItemValue(context_, c.setting, 385);  // the second custom size
    // Makes sure that the setting can hold a custom code; otherwise a failure below would point at
    // the area query.
    EXPECT_EQ(GetItemValue(context_, c.setting), 385) << c.setting;
    EXPECT_EQ(c.area(context_, &size), 1) << c.setting;
    EXPECT_TRUE(size == (PaperSizePair{1820, 2100})) << c.setting;
  }
}

TEST_F(PaperGeometryTest, PositionsInTenthMillimetresAwayFromZero) {
  ASSERT_TRUE(Open());
  struct Case {
    LONG position, expected;
  };
  // Positions are in 1/1200 inch, so 1200 is exactly 254 tenths of a millimetre. A remainder moves
  // the result outward: 1201 gives 254.2 and becomes 255, and 100 gives 21.2 and becomes 22.
  const Case cases[] = {{100, 22}, {-100, -22}, {0, 0},        {-4, 0},
                        {4, 1},    {1200, 254}, {-1200, -254}, {1201, 255}};
  for (const Case& c : cases) {
    SetItemValue(context_, kSetting_rdmCutPosAdjst, c.position);
    // 7 is the selector that reads rdmCutPosAdjst.
    EXPECT_EQ(AdjustPositionIn1200(context_, 7), c.expected) << c.position;
  }
  // The setting still holds 1201 from the last round, so the zeros show that selectors 8 and 0
  // don't read it.
  EXPECT_EQ(AdjustPositionIn1200(context_, 8), 0);
  EXPECT_EQ(AdjustPositionIn1200(context_, 0), 0);
}

TEST_F(PaperGeometryTest, PaperBySize) {
  ASSERT_TRUE(OpenSample());
  struct Case {
    LONG width, height;
    DWORD tolerant;
    LONG expected;
  };
  // Without the flag both sides must match exactly, in either order. With it, a size 10 tenths of
  // a millimetre over A4 on both sides is still A4, but one that is 1 under is not. 0x10000 has a
  // low half of 0 and so counts as no tolerance, and 0x10000 + 2100 is cut to 2100.
  const Case cases[] = {
      {2100, 2970, 0, 9},           {2970, 2100, 0, 9},        // turned
      {2110, 2980, 0, 0},                                      // larger: only with tolerance
      {2110, 2980, 1, 9},           {2117, 2987, 0x10000, 0},  // the flag's low half decides
      {2099, 2969, 1, 0},                                      // never smaller
      {1000, 1480, 1, 0},                                      // a custom-size paper is never the answer
      {0x10000 + 2100, 2970, 0, 9},                            // sizes are 16-bit
  };
  for (const Case& c : cases)
    EXPECT_EQ(FindPaperBySize(context_, c.width, c.height, c.tolerant), c.expected)
        << c.width << "x" << c.height;
}

TEST_F(PaperGeometryTest, QueriesWithoutAPaperNode) {
  // Opened without a description, so there is no paper list to search and each query has to fail
  // by itself.
  ASSERT_TRUE(Open());
  PaperSizePair size = {-1, -1};
  PaperRect rect = {-1, -1, -1, -1};
  EXPECT_EQ(GetPrintableArea(context_, &rect, &size, 41), 0);
  EXPECT_EQ(GetPaperDimensions(context_, &size, 0), 0);
  EXPECT_EQ(GetCurrentPaperSize(context_, &size), 0);
  EXPECT_EQ(FindPaperBySize(context_, 2100, 2970, 1), 0);
  // Three failed queries were given this size, and none of them wrote to it.
  EXPECT_TRUE(size == (PaperSizePair{-1, -1}));
}

TEST_F(PaperGeometryTest, CustomSizeCache) {
  ASSERT_TRUE(OpenSample());
  SetItemValue(context_, kSetting_rdmPrintFreeSizeWidth, 9000);
  SetItemValue(context_, kSetting_rdmPrintFreeSizeLength, 12000);
  SetItemValue(context_, kSetting_rdmPrintFreeSizeTray, 3);
  SetItemValue(context_, kSetting_rdmPrintFreeSizeOrient, 2);
  // The return value is the paper code passed in, not a sign of success; the slot's contents show
  // whether it was filled.
  EXPECT_EQ(CacheUserPaperSlot(context_, 448, 11), 448);
  // A reference into the work area, so the checks below read the cache itself.
  const FreeSizeSlot& user = context_->workArea->freeSizes[11];
  EXPECT_EQ(user.width, 9000);
  EXPECT_EQ(user.length, 12000);
  EXPECT_EQ(user.tray, 3);
  EXPECT_EQ(user.orientation, 2);
  // Other codes fill nothing; a slot outside the cache is refused.
  FreeSizeSlot before = context_->workArea->freeSizes[2];
  // 9 is a standard paper, so slot 2 must stay byte for byte as it was.
  EXPECT_EQ(CacheUserPaperSlot(context_, 9, 2), 9);
  EXPECT_EQ(std::memcmp(&before, &context_->workArea->freeSizes[2], sizeof(before)), 0);
  // 11 is the last slot. A refused slot still returns 448, so a caller can't detect the refusal
  // from the result.
  EXPECT_EQ(CacheUserPaperSlot(context_, 448, 12), 448);
  EXPECT_EQ(CacheUserPaperSlot(context_, 448, -1), 448);

  // The slot is filled by hand, which tests the copy into the settings apart from the loading of
  // sizes.
  FreeSizeSlot& slot = context_->workArea->freeSizes[4];
  std::memset(slot.name, 'N', sizeof(slot.name));  // unterminated: cut at the setting's field
  slot.width = 8700;
  slot.length = 11000;
  slot.tray = 5;
  slot.orientation = 1;
  ApplyFreeSize(context_, 4);
  EXPECT_EQ(GetItemValue(context_, kSetting_wdmFreeSizeWidth), 8700);
  EXPECT_EQ(GetItemValue(context_, kSetting_wdmFreeSizeLength), 11000);
  EXPECT_EQ(GetItemValue(context_, kSetting_wdmFreeSizeTray), 5);
  WCHAR name[80] = {};
  ASSERT_TRUE(GetItemTextById(context_, kSetting_wdmFreeSizeName, name, 80));
  // The buffer has room for 80 characters and starts as zeros, so a length of 33 comes from the
  // setting's field and not from this buffer.
  EXPECT_EQ(std::u16string(name).size(), 33u);
  // The same slot now goes to the separate wdmSrc settings, which describe the source paper.
  ApplySrcFreeSize(context_, 4);
  EXPECT_EQ(GetItemValue(context_, kSetting_wdmSrcFreeSizeLength), 11000);
  EXPECT_EQ(GetItemValue(context_, kSetting_wdmSrcFreeSizeOrient), 1);

  char read[64] = {};
  LONG width = 0, length = 0, tray = 0, orientation = 0;
  ASSERT_EQ(ReadFreeSizeSlot(context_, 4, read, &width, &length, &tray, &orientation), 1);
  EXPECT_EQ(width, 8700);
  EXPECT_EQ(orientation, 1);
  // 10 is refused here although the cache itself reaches 11, so this reader's range is narrower
  // than that of CacheUserPaperSlot.
  EXPECT_EQ(ReadFreeSizeSlot(context_, 10, read, &width, &length, &tray, &orientation), 0);
  EXPECT_EQ(ReadFreeSizeSlot(context_, -1, read, &width, &length, &tray, &orientation), 0);
}

}  // namespace
