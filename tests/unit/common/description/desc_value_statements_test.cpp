// Ranges, text limits, paper, slot and font records.
#include "desc_test_support.h"
#include "winsub/machine.h"

namespace {

class DescValueStatements : public DescTest {};

// The number before the quotes goes to word[0]. The quoted ones fill word[1], default, minimum,
// maximum, word[2] and word[3] in that order, so 10 lands in word[1] and 20 becomes the default.
TEST_F(DescValueStatements, NumericValueExample) {
  Compile(
      "*OpenUI *RPD_WmStartPage: Numeric\n"
      "*NumericValue: 1 \"10 20 0 100 5 6\"\n"
      "*CloseUI: *RPD_WmStartPage\n");
  auto* r = static_cast<NumericRange*>(FirstItem()->values);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->word[0], 1);
  EXPECT_EQ(r->word[1], 10);
  EXPECT_EQ(r->defaultValue, 20);
  EXPECT_EQ(r->minimum, 0);
  EXPECT_EQ(r->maximum, 100);
  EXPECT_EQ(r->word[2], 5);
  EXPECT_EQ(r->word[3], 6);
  // The quoted text has six numbers, and the sixth went to word[3], so nothing reaches this word.
  EXPECT_EQ(r->word[4], 0);
  // Reads the same default back through the setting id rather than the record; the result is
  // compared as unsigned.
  EXPECT_EQ(DescItemDefaultValue(SettingOf("RPD_WmStartPage"), state_->header), 20u);
}

// The number of values may fall short on either side of the quote. Missing ones read as 0, and
// text after the closing quote, such as the 9 in the last case, is ignored.
TEST_F(DescValueStatements, NumericValueForms) {
  const struct {
    const char* value;
    int16_t first;
    // The default needs 32 bits: -70000 in the last case would not fit the int16_t used for the
    // leading word.
    int32_t def, min, max;
  } cases[] = {
      {"\"7 1 -5 99\"", 0, 1, -5, 99},  // no leading word
      {"x \"7 1\"", 0, 1, 0, 0},        // a leading word that is no number
      {"3", 3, 0, 0, 0},                // no quote: only the leading word
      {"2 \"-1 -70000 -2\" 9", 2, -70000, -2, 0},
  };
  for (const auto& c : cases) {
    // The first statement sets the leading word to 5 and the limits to 1, so an expected 0 proves
    // that the second statement replaces the whole record instead of updating it. With "3" the
    // default becomes 0, not 1. The item is left without a CloseUI and can still be read.
    Compile(std::string("*OpenUI *RPD_WmStartPage: Numeric\n*NumericValue: 5 \"1 1 1 1\"\n*NumericValue: ") +
            c.value + "\n");
    auto* r = static_cast<NumericRange*>(FirstItem()->values);
    EXPECT_EQ(r->word[0], c.first) << c.value;
    EXPECT_EQ(r->defaultValue, c.def) << c.value;
    EXPECT_EQ(r->minimum, c.min) << c.value;
    EXPECT_EQ(r->maximum, c.max) << c.value;
  }
}

// A value is a length limit, a class word, then a display word after a bar. The bar must stand
// apart: "MultiByte| Password" keeps the class but loses the display flag. An unknown class word
// gives 1 while a missing one gives 0, and an unknown display word gives 0.
TEST_F(DescValueStatements, StringValueFlags) {
  const struct {
    const char* value;
    uint16_t limit, cls, display;
  } cases[] = {
      {"64 MultiByte | Password", 64, kCharMultiByte, kShowPassword},
      {"64 MultiByte| Password", 64, kCharMultiByte, 0},
      {"16 Capital | ShowSmall", 16, kCharCapital, kShowSmall},
      {"8 Unknown", 8, 1, 0},
      {"8 ASCII | Bogus", 8, kCharAscii, 0},
      {"32", 32, 0, 0},
  };
  for (const auto& c : cases) {
    // The earlier statement sets a limit, a class and a display flag, so zeros in the results
    // can't be leftovers of a fresh record but must come from the second statement.
    Compile(
        std::string("*OpenUI *RPD_DeviceName: String\n*StringValue: 1 Small | ShowCapital\n*StringValue: ") +
        c.value + "\n");
    auto* s = static_cast<StringSpec*>(FirstItem()->values);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->lengthLimit, c.limit) << c.value;
    EXPECT_EQ(s->charClass, c.cls) << c.value;
    EXPECT_EQ(s->displayFlags, c.display) << c.value;
  }
}

// PageMMValue sets the size of the entry whose option name it carries, and each accepted PageValue
// appends a record to that entry's chain in text order. Of the ten PageValue lines four are kept.
// An unknown resolution, orientation or condition name drops the line, as does a paper that the
// item doesn't list, here A5.
TEST_F(DescValueStatements, PaperRecords) {
  Compile(
      "*OpenUI *RPD_Tray1PaperSize: PickPage\n"
      "*RPD_Tray1PaperSize IDS_PAPERSIZE_A4: \"A4\"\n"
      "*RPD_Tray1PaperSize IDS_PAPERSIZE_A3: \"A3\"\n"
      "*PageMMValue A IDS_PAPERSIZE_A4: \"2100 2970\"\n"
      "*PageMMValue A IDS_PAPERSIZE_A3: \"2970\"\n"
      "*PageValue A IDS_PAPERSIZE_A4: DMRESO_600DPI DMORIENT_PORTRAIT \"100 120 4760 6772 4960 7016\"\n"
      "*PageValue A IDS_PAPERSIZE_A4: 1200 DMORIENT_LANDSCAPE RPD_rdmBiDirect True \"1 2\"\n"
      "*PageValue A IDS_PAPERSIZE_A4: 600 DMORIENT_LANDSCAPE RPD_rdmSheafer RDMSHEAFER_SHEAFER\n"
      "*PageValue A IDS_PAPERSIZE_A4: 600 DMORIENT_PORTRAIT \"\"\n"
      "*PageValue A IDS_PAPERSIZE_A4: 600 DMORIENT_PORTRAIT\n"
      "*PageValue A IDS_PAPERSIZE_A4: 600 DMORIENT_PORTRAIT  \n"
      "*PageValue A IDS_PAPERSIZE_A4: Bogus DMORIENT_PORTRAIT \"1\"\n"
      "*PageValue A IDS_PAPERSIZE_A4: 600 NOT_AN_ORIENTATION \"1\"\n"
      "*PageValue A IDS_PAPERSIZE_A4: 600 DMORIENT_PORTRAIT NotAName True \"1\"\n"
      "*PageValue A IDS_PAPERSIZE_A5: 600 DMORIENT_PORTRAIT \"1\"\n"
      "*CloseUI: *RPD_Tray1PaperSize\n");
  auto* a4 = reinterpret_cast<const PageDescValue*>(EntryAt(FirstItem()->values, 0));
  auto* a3 = reinterpret_cast<const PageDescValue*>(EntryAt(FirstItem()->values, 1));
  EXPECT_EQ(a4->head.optionCode, 41u);
  EXPECT_EQ(a4->width, 2100);
  EXPECT_EQ(a4->length, 2970);
  EXPECT_EQ(a3->width, 2970);
  // The A3 line gives a single number, so the width is set and the length stays 0.
  EXPECT_EQ(a3->length, 0);
  EXPECT_EQ(a3->pageValues, nullptr);
  const PageValueRecord* r = a4->pageValues;
  ASSERT_NE(r, nullptr);
  // A resolution may be a symbol, looked up as an option code, or plain digits taken as the number
  // itself, like the 1200 of the next record.
  EXPECT_EQ(r->resolution, Code("DMRESO_600DPI"));
  EXPECT_EQ(r->orientation, Code("DMORIENT_PORTRAIT"));
  EXPECT_EQ(r->conditionKey, 0);
  EXPECT_EQ(r->x, 100);
  EXPECT_EQ(r->y, 120);
  EXPECT_EQ(r->width, 4760);
  EXPECT_EQ(r->height, 6772);
  EXPECT_EQ(r->paperExtent1, 4960);
  EXPECT_EQ(r->paperExtent2, 7016);
  r = r->next;
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->resolution, 1200);
  EXPECT_EQ(r->conditionKey, Key("RPD_rdmBiDirect"));
  // The condition value True is stored as 1, while other words are looked up as option names, as
  // with RDMSHEAFER_SHEAFER below.
  EXPECT_EQ(r->conditionValue, 1);
  EXPECT_EQ(r->x, 1);
  EXPECT_EQ(r->y, 2);
  // "1 2" fills x and y only; the numbers that are not given stay 0.
  EXPECT_EQ(r->width, 0);
  r = r->next;
  ASSERT_NE(r, nullptr);
  // This line has a condition but no quoted numbers, and the record is still kept.
  EXPECT_EQ(r->conditionKey, 10);
  EXPECT_EQ(r->conditionValue, Code("RDMSHEAFER_SHEAFER"));
  r = r->next;
  ASSERT_NE(r, nullptr);  // a double quote: no condition, and no numbers in it
  EXPECT_EQ(r->conditionKey, 0);
  EXPECT_EQ(r->x, 0);
  // Nothing after the orientation is a missing condition, as are the last four lines.
  EXPECT_EQ(r->next, nullptr);
}

// Each list replaces the entry's papers only if every name in it is known. The last line starts
// with a valid A4; had it been taken up to the bad name, tray 2 would count 1 paper instead of
// keeping its 2.
TEST_F(DescValueStatements, SlotPapers) {
  Compile(
      "*OpenUI *RPD_CoverDefaultTray: PickSlot\n"
      "*RPD_CoverDefaultTray IDS_SOURCE_TRAY1: \"T1\"\n"
      "*RPD_CoverDefaultTray IDS_SOURCE_TRAY2: \"T2\"\n"
      "*SlotPaper A IDS_SOURCE_TRAY1: {IDS_PAPERSIZE_A4 IDS_PAPERSIZE_A3 IDS_PAPERSIZE_A5}\n"
      "*SlotPaper A IDS_SOURCE_TRAY2: {IDS_PAPERSIZE_A4 IDS_PAPERSIZE_A3 }\n"
      "*SlotPaper A IDS_SOURCE_TRAY2: {IDS_PAPERSIZE_A4 NOT_A_PAPER}\n"
      "*CloseUI: *RPD_CoverDefaultTray\n");
  auto* t1 = reinterpret_cast<const SlotDescValue*>(EntryAt(FirstItem()->values, 0));
  auto* t2 = reinterpret_cast<const SlotDescValue*>(EntryAt(FirstItem()->values, 1));
  // Stops the test on a wrong count, because the lines below index the array.
  ASSERT_EQ(t1->paperCount, 3);
  EXPECT_EQ(t1->paperCodes[0], 41);
  EXPECT_EQ(t1->paperCodes[2], Code("IDS_PAPERSIZE_A5"));
  ASSERT_EQ(t2->paperCount, 2);  // the blank before the brace changes nothing, the bad list nothing
  EXPECT_EQ(t2->paperCodes[1], Code("IDS_PAPERSIZE_A3"));
}

// Each inner brace holds a face name and its device font name, stored under the same index in two
// parallel arrays. For the bold entry the second group is incomplete, so the complete third group
// is not reached and the count is 1, not 2.
TEST_F(DescValueStatements, FontTableSubstitutions) {
  Compile(
      "*OpenUI *RPD_HFFontName: FontTbl\n"
      "*RPD_HFFontName IDS_STAMP_FONTSTYLE_NORMAL: \"\"\n"
      "*RPD_HFFontName IDS_STAMP_FONTSTYLE_BOLD: \"\"\n"
      "*TTFS A IDS_STAMP_FONTSTYLE_NORMAL: IDList {{\"Arial\" \"Helvetica\"} {\"Times New Roman\" "
      "\"Times\"}}\n"
      "*TTFS A IDS_STAMP_FONTSTYLE_BOLD: IDList {{\"Arial\" \"Helvetica\"} {\"Courier New\"} {\"A\" \"B\"}}\n"
      "*CloseUI: *RPD_HFFontName\n");
  auto* normal = reinterpret_cast<const FontTableDescValue*>(EntryAt(FirstItem()->values, 0));
  auto* bold = reinterpret_cast<const FontTableDescValue*>(EntryAt(FirstItem()->values, 1));
  ASSERT_EQ(normal->pairCount, 2);
  EXPECT_EQ(Text(normal->faceNames[1]), "Times New Roman");
  EXPECT_EQ(Text(normal->deviceFontNames[1]), "Times");
  EXPECT_EQ(bold->pairCount, 1);  // a pair without its second string ends the reading
  EXPECT_EQ(Text(bold->deviceFontNames[0]), "Helvetica");
}

// The option name in the page, slot and font lines does match an entry of this item, so only the
// item's PickOne type can keep them from acting. The numeric and string statements must likewise
// leave the value chain alone, or its length and contents would change.
TEST_F(DescValueStatements, PaperSlotAndFontStatementsActOnlyOnTheirOwnType) {
  Compile(
      "*OpenUI *RPD_rdmSheafer: PickOne\n"
      "*RPD_rdmSheafer RDMSHEAFER_OFF: \"off\"\n"
      "*PageMMValue A RDMSHEAFER_OFF: \"2100 2970\"\n"
      "*PageValue A RDMSHEAFER_OFF: 600 DMORIENT_PORTRAIT \"1 2 3 4 5 6\"\n"
      "*SlotPaper A RDMSHEAFER_OFF: {IDS_PAPERSIZE_A4}\n"
      "*TTFS A RDMSHEAFER_OFF: IDList {{\"Arial\" \"Helvetica\"}}\n"
      "*NumericValue: 1 \"1 2 3 4\"\n"
      "*StringValue: 64 ASCII\n"
      "*DefaultRPD_rdmSheafer: RDMSHEAFER_OFF\n"
      "*CloseUI: *RPD_rdmSheafer\n");
  DescItem* item = FirstItem();
  ASSERT_EQ(ChainLength(item->values), 1);
  auto* entry = EntryAt(item->values, 0);
  // 0 is the real code of this option, not a sign of a failed lookup.
  EXPECT_EQ(entry->optionCode, 0u);
  EXPECT_EQ(Text(entry->commandText), "off");
  EXPECT_EQ(entry->next, nullptr);
}

TEST_F(DescValueStatements, DeviceAndCartridgeFontLists) {
  // A list may run over a line break, and the blank between IDList and the brace is optional. An
  // entry without a number keeps its name and gets id 0.
  Compile(
      "*DeviceFonts: IDList {{\"Courier\" 1} {\"Times\" 22}\n {\"NoId\"}}\n"
      "*FontCartridge: IDList{{\"Gothic\" -3}}\n");
  DescImageHeader* h = state_->header;
  ASSERT_EQ(h->deviceFontCount, 3);
  EXPECT_EQ(Text(h->deviceFonts[0]->name), "Courier");
  EXPECT_EQ(h->deviceFonts[1]->fontId, 22);
  EXPECT_EQ(h->deviceFonts[2]->fontId, 0);
  ASSERT_EQ(h->cartridgeFontCount, 1);
  EXPECT_EQ(h->cartridgeFonts[0]->fontId, -3);

  // This compile frees the state that h points into, so the checks below go through state_ again.
  // A later statement that yields no fonts, whether for lack of the IDList word or because its
  // list is empty, clears the earlier list: count 0 and a null array.
  Compile(
      "*DeviceFonts: IDList {{\"Courier\" 1}}\n*DeviceFonts: {{\"Courier\" 1}}\n"
      "*FontCartridge: IDList {{\"Gothic\" 3}}\n*FontCartridge: IDList {}\n");
  EXPECT_EQ(state_->header->deviceFontCount, 0);
  EXPECT_EQ(state_->header->deviceFonts, nullptr);
  EXPECT_EQ(state_->header->cartridgeFontCount, 0);
  EXPECT_EQ(state_->header->cartridgeFonts, nullptr);
}

TEST_F(DescValueStatements, HeaderTexts) {
  // The second ExcDepDLLName is empty and clears the name set by the first, leaving null rather
  // than an empty string.
  Compile(
      "*FileVersion: \"9.01 build 1234 and more\"\n"
      "*UIResDLLName: \"KOLTRES.DLL\"\n"
      "*ExcDepDLLName: \"KOLTDEP.DLL\"\n"
      "*ExcDepDLLName: \"\"\n");
  DescImageHeader* h = state_->header;
  EXPECT_EQ(std::u16string(h->fileVersion), u"\"9.01 build 12");  // raw text, quotes kept, 14 characters
  ASSERT_NE(h->uiResDllName, nullptr);
  EXPECT_EQ(std::u16string(h->uiResDllName), u"KOLTRES.DLL");
  EXPECT_EQ(h->excDepDllName, nullptr);
}

}  // namespace

namespace {

TEST_F(DescValueStatements, HeaderTextsInADoubleByteCodePage) {
  // Has to come before Compile, since the header texts are converted to wide characters while the
  // description is read.
  ASSERT_TRUE(winsub::machine::SetSetting("codepage", "932"));
  // The literal is split after \xA0 because a hex escape takes in every hex digit that follows, so
  // 1234567890abcdef would become part of it. The DLL name needs no split, as a dot ends the
  // escape.
  Compile(
      "*FileVersion: \x82\xA0"
      "1234567890abcdef\n*UIResDLLName: \"\x82\xA0.DLL\"\n");
  // The limit of 14 counts characters after conversion, not bytes: one double-byte character plus
  // 13 single ones, which is 15 bytes of source text.
  EXPECT_EQ(std::u16string(state_->header->fileVersion), u"\u30421234567890abc");
  ASSERT_NE(state_->header->uiResDllName, nullptr);
  EXPECT_EQ(std::u16string(state_->header->uiResDllName), u"\u3042.DLL");
}

}  // namespace
