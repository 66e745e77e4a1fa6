// Command strings and the five command blocks.
#include <string>

#include "desc_test_support.h"
#include "diagnostics/desc_dump.h"

namespace {

// Feeds small description texts to the parser and checks what becomes of *CommandString and
// *CommandGroup statements. Compile leaves its result in state_, and the tests then follow the
// record chains and header blocks or compare text cut from the dump. The judge test calls
// ParseCommandBlock directly, because it needs rule names registered in the state first. A refused
// statement shows up as a missing record, a null block or an earlier block left in place.
class DescCommands : public DescTest {
 protected:
  // The dump from the first command block on, without the font lists.
  std::string BlockDump() {
    std::string dump = DumpDescCompilerState(state_);
    size_t from = dump.find("CommandGroup");
    // Without this second marker, to is npos and substr runs to the end of the dump.
    size_t to = dump.find("DeviceFonts");
    return from == std::string::npos ? "" : dump.substr(from, to - from);
  }
};

// Five statements give four records in source order: the number 12 appears twice and both are
// kept.
TEST_F(DescCommands, CommandStrings) {
  Compile(
      "*CommandString 12: \"@PJL JOB<0D0A>\"\n"
      "*CommandString String7: \"<00>tail\"\n"
      "*CommandString 12: \"again\"\n"
      "*CommandString 3: \"\"\n"
      "*CommandString 0: \"zero\"\n");
  const CommandStringRecord* r = state_->commandStrings;
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->number, 12);
  EXPECT_EQ(Text(r->text), "@PJL JOB\r\n");
  // Eight characters, the two bytes of <0D0A> and the closing zero byte make 11.
  EXPECT_EQ(r->length, 11);
  r = r->next;
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->number, 7);
  EXPECT_EQ(r->length, 1);  // up to the first zero byte
  r = r->next;
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(Text(r->text), "again");
  r = r->next;
  ASSERT_NE(r, nullptr);  // the empty string was refused
  EXPECT_EQ(r->number, 0);
  EXPECT_EQ(r->next, nullptr);
}

// The dump has its own block order, with DocReset before PageStart. ElseIf becomes a block inside
// the else chain of the block before it, so Judge4 sits below Judge3. The unknown group name and
// the Bogus type add no element but leave their neighbours in place, a missing group number reads
// as 0, and a Command without a condition gets judge 0.
TEST_F(DescCommands, AllFiveBlocksWithNestedElseIfAndElse) {
  Compile(
      "*CommandGroup: JobStart {\n"
      "  Type : StringType 12\n"
      "  Type : GroupType RPD_rdmSheafer -2\n"
      "  Type : GroupType RPD_PrintQuality\n"
      "  Type : GroupType NOT_A_NAME 5\n"
      "  Command : Judge3 {\n"
      "    Type : FontType\n"
      "  } ElseIf : Judge4 {\n"
      "    Type : StringType 5\n"
      "  } Else {\n"
      "    Type : GroupType RPD_rdmSheafer 1\n"
      "  }\n"
      "  Command : {\n"
      "    Type : FontType\n"
      "  }\n"
      "  Type : Bogus\n"
      "}\n"
      "*CommandGroup: JobEnd { Type : StringType 1 }\n"
      "*CommandGroup: PageStart { Type : FontType }\n"
      "*CommandGroup: PageEnd { Type : StringType 2 }\n"
      "*CommandGroup: DocReset { Type : StringType 3 }\n");
  EXPECT_EQ(BlockDump(),
            "CommandGroup JobStart\n"
            "  block judge=0\n"
            "    then\n"
            "      StringType 12\n"
            "      GroupType RPD_rdmSheafer -2\n"
            "      GroupType RPD_PrintQuality 0\n"
            "      block judge=3\n"
            "        then\n"
            "          FontType\n"
            "        else\n"
            "          block judge=4\n"
            "            then\n"
            "              StringType 5\n"
            "            else\n"
            "              GroupType RPD_rdmSheafer 1\n"
            "      block judge=0\n"
            "        then\n"
            "          FontType\n"
            "CommandGroup JobEnd\n"
            "  block judge=0\n"
            "    then\n"
            "      StringType 1\n"
            "CommandGroup DocReset\n"
            "  block judge=0\n"
            "    then\n"
            "      StringType 3\n"
            "CommandGroup PageStart\n"
            "  block judge=0\n"
            "    then\n"
            "      FontType\n"
            "CommandGroup PageEnd\n"
            "  block judge=0\n"
            "    then\n"
            "      StringType 2\n");
}

TEST_F(DescCommands, ABlockReplacesTheEarlierOneAndUnknownNamesChangeNothing) {
  Compile(
      "*CommandGroup: JobEnd { Type : StringType 1 }\n"
      "*CommandGroup: JobEnd { Type : StringType 2 }\n"
      "*CommandGroup: JobMiddle { Type : StringType 3 }\n"
      "*CommandGroup: PageEnd Type : StringType 3\n");
  ASSERT_NE(state_->header->jobEnd, nullptr);
  // The cast holds because the one element is a StringType; its length field carries the number
  // written after the type, so 2 shows that the second block won.
  auto* element = reinterpret_cast<const CommandStringElement*>(state_->header->jobEnd->thenChain);
  EXPECT_EQ(element->length, 2u);
  EXPECT_EQ(state_->header->pageEnd, nullptr);
  Compile("*CommandGroup: JobEnd { Type : StringType 1 }\n*CommandGroup: JobEnd { }\n");
  EXPECT_EQ(state_->header->jobEnd, nullptr);  // an empty block is no block
}

TEST_F(DescCommands, JudgeByNameAndNonJudgeReferences) {
  Compile("");
  // Registered names last until EndRuleNames, after which the lookup at the end answers 0.
  BeginRuleNames(state_);
  ASSERT_TRUE(RegisterRuleName(state_, "TrayOneIsA4", 7, kRuleJudge));
  ASSERT_TRUE(RegisterRuleName(state_, "AnItem", 8, kRuleItem));
  // Each text starts just inside an outer block, so its last brace closes that block. An item
  // name, Item8 and NULL give judge 0, yet the nested block is kept.
  const struct {
    const char* text;
    uint64_t judge;
  } cases[] = {{"Command : TrayOneIsA4 { Type : FontType } }", 7},
               {"Command : Judge7 { Type : FontType } }", 7},
               {"Command : AnItem { Type : FontType } }", 0},
               {"Command : Item8 { Type : FontType } }", 0},
               {"Command : NULL { Type : FontType } }", 0}};
  for (const auto& c : cases) {
    std::string text = c.text;
    DescToken token{static_cast<uint32_t>(text.size()), 0, text.data()};
    CommandBlock* outer = ParseCommandBlock(state_, &token, false);
    ASSERT_NE(outer, nullptr) << c.text;
    auto* element = reinterpret_cast<const CommandBlockElement*>(outer->thenChain);
    ASSERT_EQ(element->head.kind, kElementBlock) << c.text;
    EXPECT_EQ(element->block->judge, c.judge) << c.text;
  }
  EndRuleNames(state_);
  EXPECT_EQ(LookupRuleName(state_, "TrayOneIsA4", kRuleJudge), 0);
}

TEST_F(DescCommands, NestingDeeperThanTheLimitDropsTheStatement) {
  // The outermost block counts as level 1, so nested(3) writes two Command openings and three
  // closing braces.
  auto nested = [](int depth) {
    std::string text = "*CommandGroup: PageStart {";
    for (int i = 1; i < depth; ++i) text += " Command : Judge1 {";
    text += " Type : FontType ";
    for (int i = 0; i < depth; ++i) text += "}";
    return text + "\n";
  };
  // The first statement is a marker: an accepted nested block replaces its StringType 9, while a
  // dropped one leaves it standing.
  Compile("*CommandGroup: PageStart { Type : StringType 9 }\n" + nested(kMaxCommandBlockDepth));
  ASSERT_NE(state_->header->pageStart, nullptr);
  EXPECT_EQ(state_->header->pageStart->thenChain->kind, kElementBlock);
  Compile("*CommandGroup: PageStart { Type : StringType 9 }\n" + nested(kMaxCommandBlockDepth + 1));
  ASSERT_NE(state_->header->pageStart, nullptr);
  EXPECT_EQ(state_->header->pageStart->thenChain->kind, kElementStringType);
  Compile(nested(1000));
  EXPECT_EQ(state_->header->pageStart, nullptr);
}

}  // namespace

namespace {

TEST_F(DescCommands, DumpKeepsLongTextsWhole) {
  const std::string text(2000, 'k');
  Compile("*CommandString 1: \"" + text + "\"\n");
  EXPECT_NE(DumpDescCompilerState(state_).find("string 1 length=2001 \"" + text + "\"\n"), std::string::npos);
}

}  // namespace
