#include "settings/services/decorated_strings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "faults.h"
#include "foundation/resource_strings.h"
#include "services_machine.h"
#include "test_context.h"
#include "winsub/faults.h"
#include "winsub/host.h"

namespace resource_strings_test {

using namespace services_test;

namespace {
const std::u16string kModulePath = u"C:\\drivers\\KOLTRSEN.DLL";

class ResourceStringsTest : public MachineTest {
 protected:
  void TearDown() override {
    ReleaseResourceModules(context_.get());
    MachineTest::TearDown();
  }
  static void InstallModule() {
    ASSERT_TRUE(winsub::host::InstallFile(TEST_RESOURCE_MODULE_PATH, kModulePath));
  }
  // The context holding the test resource module, as GetResourceModule keeps it.
  void UseModule() {
    InstallModule();
    ASSERT_NE(GetResourceModuleAt(context_.get(), kModulePath.c_str()), nullptr);
  }
  std::u16string Load(UINT id, int decorate, int capacity = 1025) {
    WCHAR buffer[1025];
    buffer[0] = u'?';
    buffer[1] = 0;
    LoadResourceString(context_.get(), id, buffer, capacity, decorate);
    return buffer;
  }
  TestContext context_;
};
}  // namespace

TEST(StringDecorationTable, RowsByKind) {
  const StringDecorationRow* rows = GetStringDecorationTable();
  int perKind[7] = {};
  std::set<LONG> ids;
  int count = 0;
  for (; rows[count].stringId != 0; ++count) {
    ASSERT_GE(rows[count].kind, 1);
    ASSERT_LE(rows[count].kind, 6);
    ++perKind[rows[count].kind];
    EXPECT_TRUE(ids.insert(rows[count].stringId).second) << rows[count].stringId;
  }
  EXPECT_EQ(count, kStringDecorationRowCount);
  EXPECT_EQ(perKind[1], 27);
  EXPECT_EQ(perKind[2], 14);
  EXPECT_EQ(perKind[3], 2);
  EXPECT_EQ(perKind[4], 16);
  EXPECT_EQ(perKind[5], 4);
  EXPECT_EQ(perKind[6], 16);
}

TEST(StringDecorationTable, LookupByStringId) {
  struct Case {
    LONG stringId;
    LONG settingId;
    LONG kind;
  } cases[] = {
      {29, 1495, 1},  {37, 1503, 1}, {813, 1495, 1}, {50025, 1503, 1}, {109, 1, 2},      {118, 10, 2},
      {13383, 12, 2}, {154, 0, 3},   {580, 0, 4},    {13276, 0, 5},    {13708, 1554, 6}, {13723, 1569, 6},
  };
  for (const Case& c : cases) {
    const StringDecorationRow* row = FindStringDecoration(c.stringId);
    ASSERT_NE(row, nullptr) << c.stringId;
    EXPECT_EQ(row->settingId, c.settingId) << c.stringId;
    EXPECT_EQ(row->kind, c.kind) << c.stringId;
  }
  EXPECT_EQ(FindStringDecoration(38), nullptr);
  EXPECT_EQ(FindStringDecoration(581), nullptr);
  EXPECT_EQ(FindStringDecoration(0), nullptr);
}

TEST_F(ResourceStringsTest, AMissingModuleGivesEmptyTextsAndIsTriedAgain) {
  EXPECT_EQ(GetResourceModuleAt(context_.get(), kModulePath.c_str()), nullptr);
  EXPECT_EQ(context_->resourceModule, nullptr);
  // Empty, and not decorated: a paper-size caption would otherwise gain its dimensions.
  EXPECT_EQ(Load(41, 0), u"");
  EXPECT_EQ(Load(752, 1), u"");
  InstallModule();
  HMODULE module = GetResourceModuleAt(context_.get(), kModulePath.c_str());
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(context_->resourceModule, module);
  EXPECT_EQ(GetResourceModule(context_.get()), module);  // kept, not loaded again
  EXPECT_EQ(Load(41, 0), u"A4");
}

TEST_F(ResourceStringsTest, AContextWithoutAResourceDllNameLoadsNothing) {
  EXPECT_EQ(GetResourceModule(context_.get()), nullptr);
  EXPECT_EQ(GetResourceModule(nullptr), nullptr);
  EXPECT_EQ(context_->resourceModule, nullptr);
  LoadResourceString(nullptr, 41, nullptr, 10, 1);  // nothing to write to
  // Decorating needs no module: a caption given by the caller still gains its values.
  WCHAR text[64] = u"Paper size";
  DecorateString(nullptr, 752, text, 64);
  EXPECT_EQ(std::u16string(text), u"Paper size (0.0 x 0.0)");
  std::u16string(u"%s..%s").copy(text, 7);
  text[6] = 0;
  DecorateString(context_.get(), 13274, text, 64);
  EXPECT_EQ(std::u16string(text), u"0..0");
}

TEST_F(ResourceStringsTest, ReleaseFreesBothModules) {
  UseModule();
  InstallModule();
  context_->secondResourceModule = LoadLibraryW(kModulePath.c_str());
  ASSERT_NE(context_->secondResourceModule, nullptr);
  EXPECT_EQ(ReleaseResourceModules(context_.get()), context_.get());
  EXPECT_EQ(context_->resourceModule, nullptr);
  EXPECT_EQ(context_->secondResourceModule, nullptr);
  EXPECT_EQ(ReleaseResourceModules(context_.get()), context_.get());
  EXPECT_EQ(ReleaseResourceModules(nullptr), nullptr);
}

TEST_F(ResourceStringsTest, VocabularyStringsOfPapersTraysAndMedia) {
  UseModule();
  EXPECT_EQ(Load(41, 1), u"A4");
  EXPECT_EQ(Load(61, 1), u"Letter");
  EXPECT_EQ(Load(2, 1), u"Tray 1");  // a tray's name loads by its option code
  EXPECT_EQ(Load(14, 1), u"Tracing paper");
}

TEST_F(ResourceStringsTest, LoadedTextsAreEmptiedFirstAndBoundedByTheCapacity) {
  UseModule();
  EXPECT_EQ(Load(900, 1), u"Printing preferences");
  EXPECT_EQ(Load(900, 0, 5), u"Prin");
  EXPECT_EQ(Load(12345, 0), u"");  // no such string: the old text is gone
  WCHAR untouched[2] = {u'x', 0};
  LoadResourceString(context_.get(), 900, untouched, 0, 1);
  EXPECT_EQ(untouched[0], u'x');
}

// Until the option-item store holds values every setting reads 0: lengths are shown in
// millimetres, the language writes a point, and the custom sizes are 0 by 0.
TEST_F(ResourceStringsTest, PaperAndPrintSizeCaptionsGainTheirDimensions) {
  UseModule();
  EXPECT_EQ(Load(752, 1), u"Paper size (0.0 x 0.0 mm)");
  EXPECT_EQ(Load(13383, 1), u"Custom print area (0.0 x 0.0 mm)");
  EXPECT_EQ(Load(752, 0), u"Paper size");
  // The dimensions are cut to what the buffer holds.
  EXPECT_EQ(Load(752, 1, 14), u"Paper size (0");
}

TEST_F(ResourceStringsTest, UnitNameStringsBecomeTheDisplayUnitsName) {
  UseModule();
  EXPECT_EQ(Load(153, 1), u"mm");
  EXPECT_EQ(Load(154, 1), u"mm");
  EXPECT_EQ(Load(154, 0), u"inch");
}

TEST_F(ResourceStringsTest, SizeRangeFormatsTakeTheLimitsOfTheirPage) {
  UseModule();
  context_->currentPageId = 1001;  // not a custom-size dialog: zeros
  EXPECT_EQ(Load(13273, 1), u"Length (0 to 0)");
  context_->currentPageId = 1017;  // the custom-size list: a metric whole number drops ".0"
  EXPECT_EQ(Load(13275, 1), u"Width (0 to 0)");
  context_->currentPageId = 1041;
  EXPECT_EQ(Load(13274, 1), u"0-0");
  // The format is cut where the buffer ends before it is filled in.
  EXPECT_EQ(Load(13273, 1, 12), u"Length (0 ");
}

TEST_F(ResourceStringsTest, CustomSizeSlotsShowTheirCachedNameAndSize) {
  UseModule();
  FreeSizeSlot& slot = context_->workArea->freeSizes[0];
  std::memcpy(slot.name, "Mine", 5);
  slot.width = 9921;
  slot.length = 14031;
  EXPECT_EQ(Load(109, 1), u"Mine (210.0 x 297.0 mm)");
  EXPECT_EQ(Load(109, 0), u"Custom 1");
  EXPECT_EQ(Load(110, 1), u"(0.0 x 0.0 mm)");  // a slot the module names nothing
  // A slot nobody named keeps the module's name for it before its size.
  slot.name[0] = 0;
  EXPECT_EQ(Load(109, 1), u"Custom 1 (210.0 x 297.0 mm)");
}

TEST_F(ResourceStringsTest, DirectivesInAResourceFormatStayText) {
  UseModule();
  // Only the first two %s take the limits; %n, %d and a third %s are written as they stand.
  EXPECT_EQ(Load(13276, 1), u"0-0 %n%d%s %");
}

TEST_F(ResourceStringsTest, KindsWhoseSourcesAreNotBuiltLeaveTheTextAsLoaded) {
  UseModule();
  EXPECT_EQ(Load(29, 1), u"Post tray 1");        // a context without items has no post-tray name
  EXPECT_EQ(Load(565, 1), u"Profile 1");         // no feature module answers yet
  EXPECT_EQ(Load(13708, 1), u"Custom media 1");  // custom media names are not in this build
}

TEST_F(ResourceStringsTest, ADecorationWithoutScratchMemoryLeavesTheLoadedText) {
  UseModule();
  context_->currentPageId = 1017;
  FaultLoopResult loop = FailEachAllocation([&] {
    std::u16string text = Load(13273, 1);
    if (text == u"Length (0 to 0)") return true;
    EXPECT_EQ(text, u"Length (%s to %s)");
    return false;
  });
  EXPECT_TRUE(loop.succeeded);
  EXPECT_GT(loop.runs, 1u);  // the decoration does need memory, and went without it
}

TEST(PaperDimensions, MetricAndInchForms) {
  struct Case {
    const char16_t* caption;
    LONG width;
    LONG length;
    int metric;
    const char16_t* unit;
    int comma;
    const char16_t* text;
  } cases[] = {
      {u"A4 ", 2100, 2970, 1, u"mm", 0, u"A4 (210.0 x 297.0 mm)"},
      {u"", 850, 1100, 0, u"inch", 0, u"(8.50 x 11.00 inch)"},
      {u"1.5 ", 2105, 5, 1, u"mm", 1, u"1.5 (210,5 x 0,5 mm)"},
      {u"", 850, 1100, 0, u"in.", 1, u"(8,50 x 11,00 in.)"},  // the unit keeps its full stop
      {u"", 1, 2, 1, u"0123456789abcdefXYZ", 0,
       u"(0.1 x 0.2 "
       u"0123456789abcdef)"},
      {u"", 1, 2, 1, nullptr, 0, u"(0.1 x 0.2)"},
  };
  for (const Case& c : cases) {
    WCHAR buffer[64] = {};
    std::u16string caption(c.caption);
    caption.copy(buffer, caption.size());
    AppendPaperDimensions(buffer, 64, c.width, c.length, c.metric, c.unit, c.comma);
    EXPECT_EQ(std::u16string(buffer), c.text);
  }
  WCHAR small[6] = u"ab";
  AppendPaperDimensions(small, 6, 2100, 2970, 1, u"mm", 0);
  EXPECT_EQ(std::u16string(small), u"ab (2");
}

TEST(FillTwoTextFormat, OnlyTheFirstTwoTextsAreFilledIn) {
  struct Case {
    const char16_t* format;
    const char16_t* text;
  } cases[] = {
      {u"%s to %s", u"10 to 20"}, {u"%s", u"10"},       {u"none", u"none"}, {u"%s %s %s", u"10 20 %s"},
      {u"100%% %s", u"100% 10"},  {u"%n%x%", u"%n%x%"},
  };
  for (const Case& c : cases) {
    WCHAR buffer[32] = {};
    FillTwoTextFormat(buffer, 32, c.format, u"10", u"20");
    EXPECT_EQ(std::u16string(buffer), c.text);
  }
  WCHAR small[5] = {};
  FillTwoTextFormat(small, 5, u"%s-%s", u"1000", u"2000");
  EXPECT_EQ(std::u16string(small), u"1000");
}

}  // namespace resource_strings_test
