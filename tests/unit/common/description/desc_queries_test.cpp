// Image-only queries over a context whose image is the sample model (or a small one).
#include "description/desc_queries.h"

#include <cstring>
#include <memory>

#include "context/printer_context.h"
#include "desc_image_support.h"

namespace {

// Asks the query functions about a relocated image held in a printer context, without a compiler
// state. Each test installs its image with Use, and the queries then find items through the header
// slots and follow links inside the image. The support functions that build images come from
// outside the fixture, while the fixture owns the finished image and lends it to the context.
class DescQueries : public DescTest {
 protected:
  // Takes ownership of the image and frees the one held before. The context gets a plain pointer,
  // which is valid as long as image_ holds the same image.
  void Use(DescImage* image) {
    image_.reset(image);
    context_.descImage = image;
  }
  struct Free {
    // The image is released with FreeMem, so the default delete of unique_ptr must not be used on
    // it.
    void operator()(DescImage* image) const { FreeMem(image); }
  };
  std::unique_ptr<DescImage, Free> image_;
  PrinterContext context_ = {};
};

TEST_F(DescQueries, ItemTypesDefaultsAndCounts) {
  Use(RelocatedImage(ReadSourceFile(kSampleModel)));
  ASSERT_NE(image_, nullptr);
  const WORD paper = SettingOf("RPD_IDC_PRESET_CHOICE_PAPERSIZE");
  EXPECT_EQ(DescItemType(paper, &context_), kUiPickPage);
  EXPECT_EQ(DescItemDefault(paper, &context_), Code("IDS_PAPERSIZE_A4"));
  EXPECT_EQ(DescItemValueCount(paper, &context_), 9);
  EXPECT_EQ(DescItemValueCount(SettingOf("RPD_Tray1PaperSize"), &context_), 3);
  // A Boolean has no chain to count, yet it answers 2 for its two states, while a Numeric item
  // answers 0.
  EXPECT_EQ(DescItemValueCount(SettingOf("RPD_IDC_FINISH_CHOICE_SORT"), &context_), 2);  // off and on
  EXPECT_EQ(DescItemValueCount(SettingOf("RPD_IDC_PRESET_EDIT_COPIES"), &context_), 0);
  EXPECT_EQ(DescItemDefault(SettingOf("RPD_IDC_PRESET_EDIT_COPIES"), &context_), 1u);
  EXPECT_EQ(DescItemDefault(SettingOf("RPD_IDC_EDIT_CHOICE_DUPLEX"), &context_), 0u);
  // An id without an item gives -1, which keeps it apart from an item that has no values.
  EXPECT_EQ(DescItemValueCount(1585, &context_), -1);
  // The raw type keeps the TypeUnknown flag and DescItemType strips it, so code that compares with
  // a plain type should use the second.
  EXPECT_EQ(DescItemRawType(SettingOf("RPD_Tray2PaperSize"), &context_), kUiPickOne | kUiTypeUnknown);
  EXPECT_EQ(DescItemType(SettingOf("RPD_Tray2PaperSize"), &context_), kUiPickOne);
  EXPECT_EQ(DescItemType(0, &context_), 0);
  // Slot-paper lists of the trays, one of them of odd length.
  int16_t index = -1;
  // The index starts at -1 so that the 0 expected below is known to have been written by the call.
  auto* first = static_cast<const DescValue*>(
      DescItemValues(SettingOf("RPD_IDC_PRESET_CHOICE_SOURCETRAY"), &context_, &index));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(index, 0);
  // The entries of a tray item are longer records that begin like a plain value, hence the cast.
  // The second entry is reached through the link in the first, and ImgRead copies a record out
  // before its fields are used.
  SlotDescValue tray1 = ImgRead(reinterpret_cast<const SlotDescValue*>(ImgRead(first).next));
  ASSERT_EQ(tray1.paperCount, 3);
  EXPECT_EQ(ImgSlotPaperCode(tray1, 2), Code("IDS_PAPERSIZE_LETTER"));
  EXPECT_NE(DescItemRow(SettingOf("RPD_IDC_EDIT_CHOICE_DUPLEX"), &context_), nullptr);
  EXPECT_EQ(DescItemRow(SettingOf("RPD_Tray1PaperSize"), &context_), nullptr);
}

TEST_F(DescQueries, ContextWithoutImageHasNoItems) {
  EXPECT_EQ(DescFindItemNode(8, &context_), nullptr);
  EXPECT_EQ(DescItemValueCount(8, &context_), -1);
  EXPECT_EQ(DescItemDefault(8, nullptr), 0u);
  int count = 5;
  EXPECT_EQ(GetDeviceFontList(&context_, &count), nullptr);
  // Without an image the font list leaves the count as it was, while the substitution table sets
  // it to 0. Callers of the first must check the pointer before they use the count.
  EXPECT_EQ(count, 5);
  EXPECT_EQ(GetFontSubstitutionTable(&context_, &count), nullptr);
  EXPECT_EQ(count, 0);
}

// Stored images changed before relocation: an empty slot of a slot-range id is not
// searched for in the list, and a default index past the list has no code.
TEST_F(DescQueries, SlotsAndDefaultIndexAsStored) {
  DescImage* stored = StoredImage(
      "*OpenUI *RPD_Tray1PaperSize: PickOne\n"
      "*RPD_Tray1PaperSize IDS_PAPERSIZE_A4: \"\"\n*RPD_Tray1PaperSize IDS_PAPERSIZE_A3: \"\"\n"
      "*RPD_Tray1PaperSize IDS_PAPERSIZE_A5: \"\"\n*CloseUI: *RPD_Tray1PaperSize\n"
      "*OpenUI *RPD_IDC_PRESET_EDIT_COPIES: Numeric\n*CloseUI: *RPD_IDC_PRESET_EDIT_COPIES\n");
  ASSERT_NE(stored, nullptr);
  auto* bytes = reinterpret_cast<BYTE*>(stored);
  const WORD tray = SettingOf("RPD_Tray1PaperSize"), copies = SettingOf("RPD_IDC_PRESET_EDIT_COPIES");
  uint64_t trayItem = 0;
  // In a stored image a slot holds the offset of its item from the start of the image. The device
  // slots begin at byte 5776 with 8 bytes each, so id 10175 is found at 5776 + 8 * 174 = 7168.
  std::memcpy(&trayItem, bytes + 5776 + 8 * (tray - 10001), 8);
  int16_t five = 5;
  // The list has three entries, so index 5 lies past its end. The changes must come before
  // relocation, while the links are still offsets that can be added to the start.
  std::memcpy(bytes + trayItem + offsetof(DescItem, defaultValue), &five, 2);
  std::memset(bytes + 48 + 8 * (copies - 1), 0, 8);
  Use(RelocateDescImage(stored));
  ASSERT_NE(image_, nullptr);
  EXPECT_EQ(DescItemDefault(tray, &context_), 0u);
  EXPECT_EQ(DescItemValueCount(tray, &context_), 3);
  // The item is still in the image's item list, but its slot was cleared. For an id in a slot
  // range the slot alone decides, so the item is not found.
  EXPECT_EQ(DescFindItemNode(copies, &context_), nullptr);
}

TEST_F(DescQueries, FontLists) {
  Use(RelocatedImage(ReadSourceFile(kSampleModel)));
  ASSERT_NE(image_, nullptr);
  int count = -1;
  FontListRow* device = GetDeviceFontList(&context_, &count);
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(device[1].fontId, 2u);
  EXPECT_EQ(std::u16string(device[1].name), u"Helvetica");
  // Each list is one block that the caller frees with FreeMem. The names are not freed on their
  // own.
  FreeMem(device);
  FontListRow* cartridge = GetCartridgeFontList(&context_, &count);
  ASSERT_NE(cartridge, nullptr);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(cartridge[0].fontId, 101u);
  FreeMem(cartridge);
  FontSubstitutionRow* pairs = GetFontSubstitutionTable(&context_, &count);
  ASSERT_NE(pairs, nullptr);
  EXPECT_EQ(count, 6);
  EXPECT_EQ(std::u16string(pairs[1].face), u"MS Sans Serif");
  EXPECT_EQ(std::u16string(pairs[1].deviceFont), u"Helvetica");
  EXPECT_EQ(std::u16string(pairs[4].face), u"DejaVu Serif");
  EXPECT_EQ(std::u16string(pairs[4].deviceFont), u"Times");
  FreeMem(pairs);
}

TEST_F(DescQueries, SubstitutionTableComesFromTheFirstFontTableOnly) {
  // The first font table has a value without any pair, and the second has one pair. The search
  // stops at the first table, so the result is empty although a pair exists further on.
  Use(RelocatedImage(
      "*OpenUI *RPD_IDC_TTF_CHOICE_TTF: FontTbl\n"
      "*RPD_IDC_TTF_CHOICE_TTF IDC_USER_TTF_RADIO_BEST: \"\"\n*CloseUI: *RPD_IDC_TTF_CHOICE_TTF\n"
      "*OpenUI *RPD_Tray1PaperSize: FontTbl\n*RPD_Tray1PaperSize IDS_PAPERSIZE_A4: \"\"\n"
      "*TTFS P IDS_PAPERSIZE_A4: IDList { { \"Arial\" \"Helvetica\" } }\n*CloseUI: *RPD_Tray1PaperSize\n"
      "*DeviceFonts: IDList { }\n"));
  ASSERT_NE(image_, nullptr);
  int count = 9;
  EXPECT_EQ(GetFontSubstitutionTable(&context_, &count), nullptr);
  EXPECT_EQ(count, 0);
  count = 9;
  EXPECT_EQ(GetDeviceFontList(&context_, &count), nullptr);
  // Here an image exists but its font list is empty, and the count is set to 0. Without an image
  // it would have kept its 9.
  EXPECT_EQ(count, 0);
}

}  // namespace
