// Setting blocks: items, variants, Identity items, header slots, option and default lines.
#include "desc_test_support.h"

namespace {

// Compiles short setting-block texts and checks the items, value chains, defaults and header slots
// they leave in state_. Compile replaces state_, and the tests then walk the result with
// FirstItem, ItemAt and EntryAt, which count from 0 in the order of the text. While a block is
// open, an item that picks from a chain holds its default as an option code; CloseUI turns that
// code into an index into the chain, and DescItemDefaultValue turns the index back into a code.
// Several tests leave a block open on purpose to see the earlier stage.
class DescItems : public DescTest {};

TEST_F(DescItems, MainItemWithValuesAndDefault) {
  // The text repeats one option with another command and puts extra words behind the default. The
  // repeat must add no third entry, and just the first word of the default line selects the
  // option.
  ASSERT_NE(Compile("*OpenUI *RPD_rdmSheafer: PickOne\n"
                    "*RPD_rdmSheafer RDMSHEAFER_PASSTHROUGH: \"@PJL PASS\"\n"
                    "*RPD_rdmSheafer RDMSHEAFER_SHEAFER: \"@PJL SHEAF\"\n"
                    "*RPD_rdmSheafer RDMSHEAFER_SHEAFER: \"@PJL LATER\"\n"
                    "*DefaultRPD_rdmSheafer: RDMSHEAFER_SHEAFER trailing words\n"
                    "*CloseUI: *RPD_rdmSheafer\n"),
            nullptr);
  DescItem* item = FirstItem();
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->next, nullptr);
  EXPECT_EQ(item->rpdKey, 10);
  EXPECT_EQ(item->settingId, 724);
  EXPECT_EQ(item->subKey, 0);
  EXPECT_EQ(item->type, kUiPickOne);
  ASSERT_EQ(ChainLength(item->values), 2);  // the repeated option keeps its first text
  EXPECT_EQ(EntryAt(item->values, 0)->optionCode, Code("RDMSHEAFER_PASSTHROUGH"));
  EXPECT_EQ(Text(EntryAt(item->values, 1)->commandText), "@PJL SHEAF");
  EXPECT_EQ(item->defaultValue, 1);  // turned into an index at CloseUI
  // The second slot range starts at id 717, so id 724 sits at index 7.
  EXPECT_EQ(state_->header->slots2[724 - 717], item);
  EXPECT_EQ(state_->openBlockName, nullptr);
  // The stored default is index 1, and the query walks to that entry and answers its code, so
  // callers do not see the index.
  EXPECT_EQ(DescItemDefaultValue(724, state_->header), Code("RDMSHEAFER_SHEAFER"));
}

TEST_F(DescItems, DefaultWithoutDefaultLine) {
  // Without a default line the entry whose code is 0 is the default; RDMSHEAFER_OFF has code 0.
  ASSERT_EQ(Code("RDMSHEAFER_OFF"), 0);
  // The blocks cover three ways to a default. The first has no default line, so code 0 is looked
  // up and found at index 1. The second names a code that is in neither entry and falls back to
  // index 0. The third names its second entry and gets index 1.
  Compile(
      "*OpenUI *RPD_rdmSheafer: PickOne\n"
      "*RPD_rdmSheafer RDMSHEAFER_SHEAFER: \"\"\n"
      "*RPD_rdmSheafer RDMSHEAFER_OFF: \"\"\n"
      "*CloseUI: *RPD_rdmSheafer\n"
      "*OpenUI *RPD_PrintQuality: PickOne\n"
      "*RPD_PrintQuality DMRESO_600DPI: \"\"\n"
      "*RPD_PrintQuality DMRES_HIGH: \"\"\n"
      "*DefaultRPD_PrintQuality: DMRESO_150DPI\n"
      "*CloseUI: *RPD_PrintQuality\n"
      "*OpenUI *RPD_Tray1MediaType: PickOne\n"
      "*RPD_Tray1MediaType IDS_MEDIATYPE_TRACINGPAPER: \"\"\n"
      "*RPD_Tray1MediaType IDS_MEDIATYPE_NORMAL: \"\"\n"
      "*DefaultRPD_Tray1MediaType: IDS_MEDIATYPE_NORMAL\n"
      "*CloseUI: *RPD_Tray1MediaType\n");
  EXPECT_EQ(ItemAt(0)->defaultValue, 1);  // code 0 is the second entry
  EXPECT_EQ(ItemAt(1)->defaultValue, 0);  // a default that names no entry
  EXPECT_EQ(ItemAt(2)->defaultValue, 1);
}

// Option codes use the full 16 bits, but the default field is signed. DMRES_HIGH is 65532, which
// reads as -4 in that field, so the search at CloseUI has to compare 16-bit values. A signed
// compare against the entry's code would miss it and leave index 0 instead of 1.
TEST_F(DescItems, OptionCodesAboveSignedRangeBecomeIndices) {
  Compile(
      "*OpenUI *RPD_PrintQuality: PickOne\n"
      "*RPD_PrintQuality DMRESO_600DPI: \"\"\n"
      "*RPD_PrintQuality DMRES_HIGH: \"\"\n"
      "*DefaultRPD_PrintQuality: DMRES_HIGH\n"
      "*CloseUI: *RPD_PrintQuality\n");
  EXPECT_EQ(FirstItem()->defaultValue, 1);
  EXPECT_EQ(DescItemDefaultValue(14, state_->header), 65532u);
}

TEST_F(DescItems, VariantSharesItsMainItemsData) {
  // The number after the name on the second OpenUI line opens a variant, a list node of its own.
  // The order of lines matters: the main item already has a value chain when the variant is
  // opened, so the variant can take over the pointer to it.
  Compile(
      "*OpenUI *RPD_rdmSheafer: PickOne\n"
      "*OptionCommand: {\"<1B>A\" \"<1B>B\"}\n"
      "*RPD_rdmSheafer RDMSHEAFER_OFF: \"off\"\n"
      "*DefaultRPD_rdmSheafer: RDMSHEAFER_OFF\n"
      "*CloseUI: *RPD_rdmSheafer\n"
      "*OpenUI *RPD_rdmSheafer 2: PickMany\n"
      "*RPD_rdmSheafer RDMSHEAFER_SHEAFER: \"sheaf\"\n"
      "*DefaultRPD_rdmSheafer: RDMSHEAFER_SHEAFER\n"
      "*OptionCommand: {\"new\"}\n"
      "*CloseUI: *RPD_rdmSheafer\n");
  DescItem* main = ItemAt(0);
  DescItem* variant = ItemAt(1);
  ASSERT_NE(variant, nullptr);
  EXPECT_EQ(variant->rpdKey, main->rpdKey);
  EXPECT_EQ(variant->subKey, 2);
  EXPECT_EQ(variant->type, kUiPickOne);  // copied, the variant's own type word is not read
  EXPECT_EQ(variant->values, main->values);
  EXPECT_EQ(ChainLength(main->values), 2);  // the variant's option line went to the main item
  // The variant's option was appended to the shared chain behind RDMSHEAFER_OFF, so its index is
  // 1. Default lines go to the open item, which is why the main item keeps index 0 although both
  // share one chain.
  EXPECT_EQ(variant->defaultValue, 1);
  EXPECT_EQ(main->defaultValue, 0);
  // OptionCommand works on the exact open item; the main item's pair is untouched.
  EXPECT_EQ(Text(main->commandPair->prefix),
            "\x1B"
            "A");
  // The expected texts are split because a hex escape takes every hex digit that follows it:
  // written in one piece, 1B and B would be read as the single number 1BB.
  EXPECT_EQ(Text(main->commandPair->suffix),
            "\x1B"
            "B");
  EXPECT_EQ(Text(variant->commandPair->prefix), "new");
  // A pair given with one string has no suffix. This also shows that the variant did not keep the
  // main item's suffix.
  EXPECT_EQ(variant->commandPair->suffix, nullptr);
  EXPECT_EQ(state_->header->slots2[724 - 717], main);  // a variant takes no slot
}

// A variant copies the head of the chain as it is when the variant is opened. Here that head is
// still null. The option line then gives the main item its first entry, but the variant's copy is
// not updated and stays null.
TEST_F(DescItems, VariantOpenedBeforeTheMainItemHasValues) {
  Compile(
      "*OpenUI *RPD_rdmSheafer: PickOne\n"
      "*CloseUI: *RPD_rdmSheafer\n"
      "*OpenUI *RPD_rdmSheafer 1: PickOne\n"
      "*RPD_rdmSheafer RDMSHEAFER_OFF: \"\"\n"
      "*CloseUI: *RPD_rdmSheafer\n");
  EXPECT_EQ(ChainLength(ItemAt(0)->values), 1);
  EXPECT_EQ(ItemAt(1)->values, nullptr);
}

TEST_F(DescItems, IdentityItemSharesTheSourcesValues) {
  // The source block is closed before the identity block opens, so its default is already index 1
  // and can be taken over together with the value chain.
  Compile(
      "*OpenUI *RPD_rdmSheafer: PickOne\n"
      "*RPD_rdmSheafer RDMSHEAFER_OFF: \"\"\n"
      "*RPD_rdmSheafer RDMSHEAFER_SHEAFER: \"\"\n"
      "*DefaultRPD_rdmSheafer: RDMSHEAFER_SHEAFER\n"
      "*CloseUI: *RPD_rdmSheafer\n"
      "*OpenUI *RPD_Tray1MediaType: Identity *RPD_rdmSheafer\n"
      "*CloseUI: *RPD_Tray1MediaType\n");
  DescItem* source = ItemAt(0);
  DescItem* identity = ItemAt(1);
  ASSERT_NE(identity, nullptr);
  EXPECT_EQ(identity->rpdKey, 53);
  // For an identity item the sub key holds the rpdKey of its source, here 10, and not a variant
  // number.
  EXPECT_EQ(identity->subKey, 10);
  EXPECT_EQ(identity->settingId, 10207);
  EXPECT_EQ(identity->type, kUiIdentity | kUiPickOne);
  EXPECT_EQ(identity->values, source->values);
  EXPECT_EQ(identity->defaultValue, 1);
  // Device settings have a slot range that starts at id 10001, so id 10207 uses index 206.
  EXPECT_EQ(state_->header->slotsDevice[10207 - 10001], identity);
}

TEST_F(DescItems, HeaderSlotsInTheThreeRanges) {
  // PrintQuality is opened twice without a variant number. That gives two separate main items of
  // id 14, at list positions 0 and 4.
  Compile(
      "*OpenUI *RPD_PrintQuality: PickOne\n*CloseUI: *RPD_PrintQuality\n"
      "*OpenUI *RPD_Tray1PaperSize: PickPage\n*CloseUI: *RPD_Tray1PaperSize\n"
      "*OpenUI *RPD_rdmSheafer: PickOne\n*CloseUI: *RPD_rdmSheafer\n"
      "*OpenUI *RPD_ConditionOption: PickOne\n*CloseUI: *RPD_ConditionOption\n"
      "*OpenUI *RPD_PrintQuality: Numeric\n*CloseUI: *RPD_PrintQuality\n");
  DescImageHeader* h = state_->header;
  EXPECT_EQ(h->slots1[14 - 1], ItemAt(4));  // a later item with the same id takes the slot over
  EXPECT_EQ(h->slotsDevice[10175 - 10001], ItemAt(1));
  EXPECT_EQ(h->slots2[724 - 717], ItemAt(2));
  EXPECT_EQ(ItemAt(3)->settingId, 0);  // id 0 has no slot; it stays in the item list only
  EXPECT_EQ(DescItemDefaultValue(0, h), 0u);
}

TEST_F(DescItems, OpenUIRefusals) {
  // An empty text gives a state without items, so that each OpenUI line can be dispatched by hand
  // and its status seen.
  Compile("");
  DescStatement* s = NewDescStatement();
  // Reads one statement with a fresh reader and hands it to the dispatcher. The reader must accept
  // the line in each case, so a syntax error returned from here comes from the OpenUI handler and
  // not from the reader.
  auto dispatch = [&](const char* option, const char* value) {
    std::string text = std::string("*OpenUI ") + option + ": " + value + "\n";
    DescReader reader;
    InitDescReader(&reader, reinterpret_cast<const BYTE*>(text.data()), static_cast<uint32_t>(text.size()));
    EXPECT_EQ(ReadDescStatement(s, &reader), kDescStatement);
    return DispatchStatement(state_, s);
  };
  EXPECT_EQ(dispatch("RPD_rdmSheafer", "PickOne"), kDescSyntaxError);   // no asterisk
  EXPECT_EQ(dispatch("*rpd_rdmsheafer", "PickOne"), kDescSyntaxError);  // not an RPD name (case)
  EXPECT_EQ(dispatch("*RPD_rdmSheafer", "PickOne"), kDescStatement);
  EXPECT_EQ(dispatch("*RPD_PrintQuality", "PickOne"), kDescSyntaxError);  // a block is open
  EXPECT_EQ(ChainLength(nullptr), 0);
  int items = 0;
  // Just the one accepted line may have added an item. The refused ones must leave the list as it
  // was.
  for (DescItem* i = FirstItem(); i; i = i->next) ++items;
  EXPECT_EQ(items, 1);
  FreeDescStatement(s);
}

TEST_F(DescItems, UiTypeWords) {
  // The second word adds its bits to the first: PickOne is 1 and TypeUnknown adds 0x2000, which
  // gives 0x2001. Blanks around the bar do not matter. An unknown first word counts as PickOne,
  // and an unknown second word changes nothing, so Numeric stays 9.
  const struct {
    const char* value;
    uint16_t type;
  } cases[] = {
      {"PickOne", 1},
      {"PickOne | TypeUnknown", 0x2001},
      {"PickOne|TypeUnknown", 0x2001},
      {"Bogus", 1},
      {"Numeric | Bogus", 9},
      {"FontTbl", 0x401},
      {"PickSlot ", 0x201},
      {"Boolean | ", 5},
      {"PickMany|", 3},  // the empty second word is one no row names
  };
  for (const auto& c : cases) {
    // No CloseUI is needed, because the type is set as soon as the block opens.
    Compile(std::string("*OpenUI *RPD_rdmSheafer: ") + c.value + "\n");
    ASSERT_NE(FirstItem(), nullptr) << c.value;
    EXPECT_EQ(FirstItem()->type, c.type) << c.value;
  }
}

TEST_F(DescItems, IdListFormAndBooleanLines) {
  // An IDList mixes bare names with braced pairs of a name and a command. A bare name makes an
  // entry without command text.
  Compile(
      "*OpenUI *RPD_rdmSheafer: PickOne\n"
      "*RPD_rdmSheafer: IDList {RDMSHEAFER_OFF {RDMSHEAFER_SHEAFER \"sh\"} RDMSHEAFER_PASSTHROUGH}\n"
      "*CloseUI: *RPD_rdmSheafer\n"
      "*OpenUI *RPD_rdmBiDirect: Boolean\n"
      "*RPD_rdmBiDirect True: \"on\"\n"
      "*RPD_rdmBiDirect False: \"off\"\n"
      "*RPD_rdmBiDirect Other: \"other\"\n"
      "*DefaultRPD_rdmBiDirect: True\n"
      "*CloseUI: *RPD_rdmBiDirect\n");
  DescItem* list = ItemAt(0);
  ASSERT_EQ(ChainLength(list->values), 3);
  EXPECT_EQ(EntryAt(list->values, 1)->optionCode, Code("RDMSHEAFER_SHEAFER"));
  EXPECT_EQ(Text(EntryAt(list->values, 1)->commandText), "sh");
  EXPECT_EQ(EntryAt(list->values, 2)->commandText, nullptr);
  // A Boolean item does not hold a chain. Its values pointer leads to one record with both texts
  // and the default, so it has to be cast by the item's type.
  auto* b = static_cast<BooleanValues*>(ItemAt(1)->values);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->defaultValue, 1);
  EXPECT_EQ(Text(b->trueText), "on");
  EXPECT_EQ(Text(b->falseText), "other");  // any word but True sets the false text
  EXPECT_EQ(DescItemDefaultValue(SettingOf("RPD_rdmBiDirect"), state_->header), 1u);
}

// Entries before the unknown name are kept and the rest of the list is given up, so
// RDMSHEAFER_SHEAFER is lost although it is a valid option.
TEST_F(DescItems, IdListEndsAtTheFirstUnknownName) {
  Compile(
      "*OpenUI *RPD_rdmSheafer: PickOne\n"
      "*RPD_rdmSheafer: IDList{RDMSHEAFER_OFF NOT_A_SYMBOL RDMSHEAFER_SHEAFER}\n");
  EXPECT_EQ(ChainLength(FirstItem()->values), 1);
}

// Records of one type are never written into the value data of another.
TEST_F(DescItems, OptionLinesOnRangesAndTextsAreIgnored) {
  // The values pointer of these items leads to a range or a text record. An option line that
  // treated it as a chain or as a Boolean record would overwrite the numbers checked below.
  Compile(
      "*OpenUI *RPD_WmStartPage: Numeric\n"
      "*NumericValue: 0 \"1 2 3 4\"\n"
      "*RPD_WmStartPage True: \"text\"\n"
      "*RPD_WmStartPage: IDList {RDMSHEAFER_OFF}\n"
      "*DefaultRPD_WmStartPage: True\n"
      "*CloseUI: *RPD_WmStartPage\n"
      "*OpenUI *RPD_DeviceName: String\n"
      "*StringValue: 32 ASCII\n"
      "*RPD_DeviceName True: \"text\"\n"
      "*RPD_DeviceName: IDList {RDMSHEAFER_OFF}\n"
      "*DefaultRPD_DeviceName: RDMSHEAFER_PASSTHROUGH\n"
      "*CloseUI: *RPD_DeviceName\n");
  // The four quoted numbers must still stand where NumericValue put them. The default line with
  // True must not replace the 2 either.
  auto* range = static_cast<NumericRange*>(ItemAt(0)->values);
  EXPECT_EQ(range->word[1], 1);
  EXPECT_EQ(range->defaultValue, 2);
  EXPECT_EQ(range->minimum, 3);
  EXPECT_EQ(range->maximum, 4);
  auto* spec = static_cast<StringSpec*>(ItemAt(1)->values);
  EXPECT_EQ(spec->lengthLimit, 32);
  EXPECT_EQ(spec->charClass, kCharAscii);
  // A default line does apply to a text item, and it is stored as the option code itself, since
  // there is no chain to index.
  EXPECT_EQ(spec->defaultValue, Code("RDMSHEAFER_PASSTHROUGH"));
  EXPECT_EQ(DescItemDefaultValue(SettingOf("RPD_WmStartPage"), state_->header), 2u);
  EXPECT_EQ(DescItemDefaultValue(SettingOf("RPD_DeviceName"), state_->header),
            Code("RDMSHEAFER_PASSTHROUGH"));
}

TEST_F(DescItems, DefaultIndexPastTheEndOfTheChainAnswersZero) {
  Compile(
      "*OpenUI *RPD_rdmSheafer: PickOne\n"
      "*RPD_rdmSheafer RDMSHEAFER_SHEAFER: \"\"\n"
      "*CloseUI: *RPD_rdmSheafer\n");
  // The chain has one entry, so 0 is the one valid index. The field is set by hand to one index
  // past the end and to one below zero, and both must answer 0 instead of walking off the list.
  FirstItem()->defaultValue = 5;
  EXPECT_EQ(DescItemDefaultValue(724, state_->header), 0u);
  FirstItem()->defaultValue = -1;
  EXPECT_EQ(DescItemDefaultValue(724, state_->header), 0u);
}

TEST_F(DescItems, BlockStillOpenAtTheEndKeepsItsCode) {
  // There is no CloseUI, so the default is not yet an index. The last line names another setting
  // than the open block; if it were accepted, it would replace the code of RDMSHEAFER_SHEAFER.
  Compile(
      "*OpenUI *RPD_rdmSheafer: PickOne\n"
      "*RPD_rdmSheafer RDMSHEAFER_OFF: \"\"\n"
      "*RPD_rdmSheafer RDMSHEAFER_SHEAFER: \"\"\n"
      "*DefaultRPD_rdmSheafer: RDMSHEAFER_SHEAFER\n"
      "*DefaultRPD_PrintQuality: DMRES_HIGH\n");
  EXPECT_EQ(static_cast<uint16_t>(FirstItem()->defaultValue), Code("RDMSHEAFER_SHEAFER"));
  EXPECT_STREQ(state_->openBlockName, "RPD_rdmSheafer");
}

}  // namespace
