// Custom sizes: the sections they are loaded from, the slots' own settings, the cache filled
// once per context with its captions, the source items read from what the saves write, and
// the unit conversions of the custom-size dialogs.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "../lists_fixture.h"
#include "deliverable_forms.h"
#include "foundation/resource_strings.h"
#include "settings/paper/free_size_cache.h"
#include "tables/shared_tables.h"
#include "winsub/host.h"

namespace {

class CustomSizesTest : public ListsTest {
 protected:
  std::u16string Section(int slot) { return u"FreeSize" + std::u16string(1, u'0' + slot) + Language(); }
  // A section as the custom-size save writes it: the output items' keys.
  void PutSize(int slot, const std::u16string& name, int width, int length, int tray, int orient) {
    auto number = [](int v) {
      std::string s = std::to_string(v);
      return std::u16string(s.begin(), s.end());
    };
    PutIni(Section(slot), u"RstVersion", u"330");
    PutIni(Section(slot), u"wdmFreeSizeName", name);
    PutIni(Section(slot), u"wdmFreeSizeWidth", number(width));
    PutIni(Section(slot), u"wdmFreeSizeLength", number(length));
    PutIni(Section(slot), u"wdmFreeSizeTray", number(tray));
    PutIni(Section(slot), u"wdmFreeSizeOrient", number(orient));
  }
  void UseResourceStrings() {
    ASSERT_TRUE(winsub::host::InstallFile(TEST_RESOURCE_MODULE_PATH, kResourcePath));
    ASSERT_NE(GetResourceModuleAt(context_, kResourcePath.c_str()), nullptr);
  }
  const FreeSizeSlot& Cached(int slot) { return context_->workArea->freeSizes[slot]; }
  static inline const std::u16string kResourcePath = u"C:\\Windows\\System32\\lists_strings.dll";
};

TEST_F(CustomSizesTest, TablesAndKeys) {
  const FreeSizeSlotItems* rows = GetFreeSizeSlotTable();
  for (int slot = 0; slot < 10; ++slot) {
    auto first = static_cast<WORD>(kSetting_wdmFreeSize1Width + 4 * slot);
    EXPECT_EQ(rows[slot].width, first) << slot;
    EXPECT_EQ(rows[slot].length, first + 1) << slot;
    EXPECT_EQ(rows[slot].tray, first + 2) << slot;
    EXPECT_EQ(rows[slot].orientation, first + 3) << slot;
  }
  EXPECT_EQ(rows[10].width, 0);
  WCHAR key[64];
  ASSERT_NE(FreeSizeKeyName(key, 64, 9, context_), nullptr);
  EXPECT_EQ(std::u16string(key), Section(9));
}

TEST_F(CustomSizesTest, ALoadClearsTheSizeAndFillsItsSlotSettings) {
  PutSize(3, u"Card", 4800, 7200, 2, 1);
  SetText(kSetting_wdmFreeSizeName, u"old");
  Set(kSetting_wdmFreeSizeTray, 5);
  LoadFreeSize(context_, 3);
  ASSERT_EQ(ListLoads().size(), 1u);
  EXPECT_EQ(ListLoads()[0].mask, 0x80u);
  EXPECT_EQ(ListLoads()[0].section, Section(3));
  EXPECT_EQ(Text(kSetting_wdmFreeSizeName), u"Card");
  EXPECT_EQ(Get(kSetting_wdmFreeSize4Width), 4800);
  EXPECT_EQ(Get(kSetting_wdmFreeSize4Length), 7200);
  EXPECT_EQ(Get(kSetting_wdmFreeSize4Tray), 2);
  EXPECT_EQ(Get(kSetting_wdmFreeSize4Orient), 1);
  // A slot the lists do not hold is the installed size, A4 portrait from tray 4, with no
  // name; its slot settings take it too.
  LoadFreeSize(context_, 5);
  EXPECT_EQ(Text(kSetting_wdmFreeSizeName), u"");
  EXPECT_EQ(Get(kSetting_wdmFreeSizeWidth), 9921);
  EXPECT_EQ(Get(kSetting_wdmFreeSizeLength), 14031);
  EXPECT_EQ(Get(kSetting_wdmFreeSizeTray), 4);
  EXPECT_EQ(Get(kSetting_wdmFreeSizeOrient), 1);
  EXPECT_EQ(Get(kSetting_wdmFreeSize6Width), 9921);
  EXPECT_EQ(Get(kSetting_wdmFreeSize6Orient), 1);
  // Slots outside the ten load nothing.
  ClearListLoads();
  LoadFreeSize(context_, 10);
  LoadFreeSize(context_, -1);
  EXPECT_TRUE(ListLoads().empty());
  EXPECT_EQ(std::u16string(context_->workArea->printerName), std::u16string(PrinterNameWithServer(context_)));
}

TEST_F(CustomSizesTest, ASaveAlsoFillsTheSlotSettings) {
  Set(kSetting_wdmFreeSizeWidth, 3000);
  Set(kSetting_wdmFreeSizeLength, 4000);
  Set(kSetting_wdmFreeSizeTray, 1);
  Set(kSetting_wdmFreeSizeOrient, 2);
  std::u16string printer = PrinterNameWithServer(context_);
  SaveFreeSize(context_, 2);
  EXPECT_EQ(Get(kSetting_wdmFreeSize3Width), 3000);
  EXPECT_EQ(Get(kSetting_wdmFreeSize3Length), 4000);
  EXPECT_EQ(Get(kSetting_wdmFreeSize3Tray), 1);
  EXPECT_EQ(Get(kSetting_wdmFreeSize3Orient), 2);
  EXPECT_EQ(Get(kSetting_wdmFreeSize2Width), 0);
  EXPECT_EQ(std::u16string(context_->workArea->printerName), printer);
  // A section of no slot, and slots outside the ten, change no slot settings.
  SaveFreeSizeSection(context_, u"FreeSize10xx");
  EXPECT_EQ(SaveFreeSize(context_, 10), 0);
  for (int slot = 0; slot < 10; ++slot)
    if (slot != 2) EXPECT_EQ(Get(GetFreeSizeSlotTable()[slot].width), 0) << slot;
}

TEST_F(CustomSizesTest, TheCacheIsFilledOnceAndTheSettingsStayButTheSlots) {
  UseResourceStrings();
  PutSize(0, u"Card", 4800, 7200, 2, 1);
  PutSize(9, u"Banner", 9920, 70000, 4, 2);
  SetText(kSetting_wdmFreeSizeName, u"current");
  Set(kSetting_wdmFreeSizeWidth, 123);
  Set(kSetting_rdmMediaType, 3);
  DWORD imageBytes = SettingsImageSize();
  std::vector<BYTE> before(context_->settingsImage, context_->settingsImage + imageBytes);

  LoadAllFreeSizes(context_);
  // Only the slots the lists hold are read; the others are the installed size.
  EXPECT_EQ(ListLoads().size(), 2u);
  EXPECT_NE(GetChangeState(context_) & 0x4000000, 0u);
  EXPECT_STREQ(Cached(0).name, "Card");
  EXPECT_EQ(Cached(0).width, 4800);
  EXPECT_EQ(Cached(0).length, 7200);
  EXPECT_EQ(Cached(0).tray, 2);
  EXPECT_EQ(Cached(0).orientation, 1);
  EXPECT_STREQ(Cached(9).name, "Banner");
  EXPECT_STREQ(Cached(4).name, "");
  EXPECT_EQ(Cached(4).width, 9921);
  EXPECT_EQ(Cached(4).orientation, 1);
  // Slots 0-9 show the decorated string of the slot: its name and size, in ANSI.
  std::string caption(reinterpret_cast<const char*>(Cached(0).caption));
  EXPECT_EQ(caption, "Card (101.6 x 152.4 mm)");
  EXPECT_EQ(std::memcmp(Cached(0).caption, Cached(0).captionCopy, kFreeSizeTextBytes), 0);

  // The image is as before but for the slots' own settings, which hold the cache.
  EXPECT_EQ(Get(kSetting_wdmFreeSize1Width), 4800);
  EXPECT_EQ(Get(kSetting_wdmFreeSize10Length), 70000);
  EXPECT_EQ(Text(kSetting_wdmFreeSizeName), u"current");
  std::vector<BYTE> after(context_->settingsImage, context_->settingsImage + imageBytes);
  for (int slot = 0; slot < 10; ++slot) {
    const FreeSizeSlotItems& items = GetFreeSizeSlotTable()[slot];
    for (WORD id : {items.width, items.length, items.tray, items.orientation}) {
      OptionItem* item = FindItemById(context_, id);
      size_t at = ItemValueAddress(context_, item) - context_->settingsImage;
      std::memcpy(&after[at], &before[at], DescriptorSize(item->descriptor));
    }
  }
  EXPECT_EQ(after, before);

  // Once per context: a later change of the file is not read.
  PutSize(0, u"Other", 1, 2, 3, 1);
  ClearListLoads();
  LoadAllFreeSizes(context_);
  EXPECT_TRUE(ListLoads().empty());
  EXPECT_STREQ(Cached(0).name, "Card");
}

TEST_F(CustomSizesTest, TheGraphicsDllCaptionsAreTheName) {
  static const LibraryVariant kGr = {.settingsForm = GraphicsForm()};
  RegisterLibraryVariant(&kGr);
  UseResourceStrings();
  PutSize(2, u"Postcard", 4724, 6992, 1, 1);
  LoadAllFreeSizes(context_);
  EXPECT_STREQ(reinterpret_cast<const char*>(Cached(2).caption), "Postcard");
  EXPECT_STREQ(reinterpret_cast<const char*>(Cached(2).captionCopy), "Postcard");
}

TEST_F(CustomSizesTest, StoredNamesAreAnsiAndCut) {
  SetText(kSetting_wdmFreeSizeName, std::u16string(40, u'w'));  // the setting holds 33 bytes
  Set(kSetting_wdmFreeSizeWidth, 5000);
  StoreFreeSize(context_, 1);
  EXPECT_EQ(std::string(Cached(1).name), std::string(33, 'w'));
  EXPECT_EQ(Cached(1).width, 5000);
  SetText(kSetting_wdmSrcFreeSizeName, u"Source");
  Set(kSetting_wdmSrcFreeSizeLength, 6000);
  StoreSrcFreeSize(context_, 1);
  EXPECT_STREQ(Cached(1).name, "Source");
  EXPECT_EQ(Cached(1).length, 6000);
  // Slots 10 and 11 belong to the user sizes; these moves leave them.
  FreeSizeSlot user = Cached(10);
  StoreFreeSize(context_, 10);
  ApplyFreeSizeSlotItems(context_, 10);
  EXPECT_EQ(std::memcmp(&user, &Cached(10), sizeof(user)), 0);
}

TEST_F(CustomSizesTest, ASizeSavedThroughTheOutputItemsLoadsIntoTheSourceItems) {
  PutSize(4, u"Label", 2400, 3600, 3, 2);
  SetText(kSetting_wdmFreeSizeName, u"output");
  Set(kSetting_wdmFreeSizeWidth, 111);
  Set(kSetting_wdmFreeSizeOrient, 1);
  LoadSrcFreeSize(context_, 4);
  EXPECT_EQ(Text(kSetting_wdmSrcFreeSizeName), u"Label");
  EXPECT_EQ(Get(kSetting_wdmSrcFreeSizeWidth), 2400);
  EXPECT_EQ(Get(kSetting_wdmSrcFreeSizeLength), 3600);
  EXPECT_EQ(Get(kSetting_wdmSrcFreeSizeTray), 3);
  EXPECT_EQ(Get(kSetting_wdmSrcFreeSizeOrient), 2);
  // The output items keep their values, and the slot's own settings are not touched.
  EXPECT_EQ(Text(kSetting_wdmFreeSizeName), u"output");
  EXPECT_EQ(Get(kSetting_wdmFreeSizeWidth), 111);
  EXPECT_EQ(Get(kSetting_wdmFreeSizeOrient), 1);
  EXPECT_EQ(Get(kSetting_wdmFreeSize5Width), 0);
  // A section that carries the source items' own keys is read with them.
  PutIni(Section(4), u"wdmSrcFreeSizeName", u"Own");
  PutIni(Section(4), u"wdmSrcFreeSizeWidth", u"2500");
  ClearListLoads();
  LoadSrcFreeSize(context_, 4);
  ASSERT_EQ(ListLoads().size(), 1u);
  EXPECT_EQ(ListLoads()[0].mask, 0x200u);
  EXPECT_EQ(Text(kSetting_wdmSrcFreeSizeName), u"Own");
  EXPECT_EQ(Get(kSetting_wdmSrcFreeSizeWidth), 2500);
  EXPECT_EQ(Get(kSetting_wdmSrcFreeSizeLength), 0);  // cleared, and this section has no such key
}

TEST_F(CustomSizesTest, InchAndMetricSizes) {
  EXPECT_EQ(InchToMetricSize(827), 2101u);
  EXPECT_EQ(MetricToInchSize(2101), 827u);
  EXPECT_EQ(InchToMetricSize(0), 0u);
  EXPECT_EQ(InchToMetricSize(100), 254u);
  for (DWORD v = 0; v <= 100000; ++v) {
    DWORD metric = InchToMetricSize(v);
    ASSERT_GE(MetricToInchSize(metric), v) << v;
    // And the smallest such size.
    if (metric > 0) ASSERT_LT(MetricToInchSize(metric - 1), v) << v;
  }
}

TEST_F(CustomSizesTest, CustomPaperInInches) {
  struct Case {
    INT_PTR paper, unit;
    int inches;
  } cases[] = {{256, 1, 1}, {256, 0, 0}, {384, 1, 0}, {9, 1, 0}};
  for (const Case& c : cases) {
    Set(kSetting_dmPaperSize, c.paper);
    Set(kSetting_rdmDspUnit, c.unit);
    EXPECT_EQ(IsCustomPaperInInches(context_), c.inches) << c.paper << " " << c.unit;
  }
}

}  // namespace
