// Rule expressions, rule statements and their references.
#include <iterator>
#include <vector>

#include "desc_image_support.h"
#include "faults.h"
#include "tables/page_tables.h"
#include "winsub/faults.h"

namespace {

using Cells = std::vector<std::pair<uint16_t, uint16_t>>;

// Compiles rule statements and checks their cells, their references to one another and the rows
// that use them. Some tests look at the compiler state, where references are numbers; others look
// at a relocated image, where the same references have become links to records. Expressions turn
// into postfix cells that end with an end cell, and the remaining rules are chains of records
// behind one statement each. Names given to rules live for one parse, so a reference by name must
// be tested inside a single text.
class DescRules : public DescTest {
 protected:
  // The cells of the last Judge of the text, or empty when it was refused.
  Cells JudgeCells(const std::string& text) {
    Compile(text);
    // Goes to the last Judge, so that a text can define helper judges in front of the one under
    // test.
    const RuleStatement* last = state_->judges;
    while (last && last->next) last = last->next;
    Cells out;
    if (!last) return out;
    auto* cells = static_cast<const RuleCell*>(last->data);
    // A cell is a pair of 16-bit numbers, so the byte count divided by 4 gives the number of
    // cells, the end cell included.
    for (int32_t i = 0; i < last->cellBytes / 4; ++i) out.emplace_back(cells[i].kind, cells[i].value);
    return out;
  }
  // Returns the first record of the statement at the given place in the list. The index counts
  // statements, not records; further records of one statement are reached through next. The data
  // is cast unchecked, so Record must fit the list passed in.
  template <typename Record>
  const Record* Chain(RuleStatement* list, int index = 0) {
    while (list && index-- > 0) list = list->next;
    return list ? static_cast<const Record*>(list->data) : nullptr;
  }
  int RowCount() {
    int n = 0;
    for (const ConstraintRow* r = state_->exclusives; r; r = r->next) ++n;
    return n;
  }
};

TEST_F(DescRules, ExpressionsCompileToPostfixCells) {
  const uint16_t t1 = SettingOf("RPD_Tray1PaperSize"), t2 = SettingOf("RPD_Tray2PaperSize");
  const uint16_t a4 = Code("IDS_PAPERSIZE_A4");
  // Kind 1 is a setting, 2 a value and 3 an operator, with 3,10 at the end. Operators have no
  // ranking and are applied from left to right: in the second case && comes out before the 2,
  // which means ((T1 == 1) && T2) == 2. The third case needs its parentheses to compare both sides
  // first. Values keep their low 16 bits, so 70000 becomes 4464.
  const struct {
    const char* expression;
    Cells cells;
  } cases[] = {
      {"(RPD_Tray1PaperSize == IDS_PAPERSIZE_A4)", {{1, t1}, {2, a4}, {3, 1}, {3, 10}}},
      {"RPD_Tray1PaperSize == 1 && RPD_Tray2PaperSize == 2",
       {{1, t1}, {2, 1}, {3, 1}, {1, t2}, {3, 3}, {2, 2}, {3, 1}, {3, 10}}},
      {"(RPD_Tray1PaperSize == 1) && (RPD_Tray2PaperSize == 2)",
       {{1, t1}, {2, 1}, {3, 1}, {1, t2}, {2, 2}, {3, 1}, {3, 3}, {3, 10}}},
      {"(RPD_Tray1PaperSize) || (RPD_Tray2PaperSize)", {{1, t1}, {1, t2}, {3, 4}, {3, 10}}},
      {"RPD_Tray1PaperSize >= 70000 ; ignored",
       {{1, t1}, {2, static_cast<uint16_t>(70000)}, {3, 8}, {3, 10}}},
      {"RPD_Tray1PaperSize <= 3 != 1", {{1, t1}, {2, 3}, {3, 9}, {2, 1}, {3, 2}, {3, 10}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(JudgeCells(std::string("*Judge 5: ") + c.expression + "\n"), c.cells) << c.expression;
  }
}

TEST_F(DescRules, InvalidOrFailedExpressionsRefuseTheJudge) {
  // These two texts differ by one level: 33 nested parentheses must be refused and 32 accepted,
  // which fixes the limit exactly.
  std::string deep(33, '(');
  deep += "1";
  deep += std::string(33, ')');
  std::string ok(32, '(');
  ok += "1";
  ok += std::string(32, ')');
  // 128 values are one more than an expression may hold; ValidityCountsValues tests the same limit
  // on bare cells.
  std::string values;
  for (int i = 0; i < 128; ++i) values += "1 ";
  const struct {
    const char* what;
    std::string expression;
    bool accepted;
  } cases[] = {
      {"prefix not", "!RPD_Tray1PaperSize", false},
      {"leading not", "! RPD_Tray1PaperSize == 1", false},
      {"unbalanced closing parenthesis", "RPD_Tray1PaperSize == 1)", false},
      {"missing closing parenthesis", "(RPD_Tray1PaperSize == 1", false},
      {"unknown name", "NoSuchName == 1", false},
      {"128 values in a row", values, false},
      {"nesting over the limit", deep, false},
      {"nesting at the limit", ok, true},
      {"over-long token", std::string(300, 'X') + " == 1", false},
      {"two values and no operator", "1 2", false},
  };
  for (const auto& c : cases) {
    Compile("*Judge 5: " + c.expression + "\n");
    // A refused expression leaves no Judge behind at all, so a null list is the sign of refusal.
    EXPECT_EQ(state_->judges != nullptr, c.accepted) << c.what;
  }
  // The unary operator compiles behind its value.
  Compile("*Judge 5: !RPD_Tray1PaperSize\n");
  EXPECT_EQ(state_->judges, nullptr);
}

TEST_F(DescRules, ValidityCountsValues) {
  std::vector<RuleCell> cells;
  // Builds a balanced expression: the values, one operator fewer than values, and the end cell.
  // For 127 values that makes 127 + 126 + 1 = 254 cells. As the balance is right, the number of
  // values alone decides. The pointer is valid until the next call, which reuses the vector.
  auto make = [&](int values) {
    cells.assign(static_cast<size_t>(values), RuleCell{2, 1});
    for (int i = 1; i < values; ++i) cells.push_back(RuleCell{3, 3});
    cells.push_back(RuleCell{3, 10});
    return cells.data();
  };
  EXPECT_TRUE(IsValidRuleExpression(make(127)));
  EXPECT_FALSE(IsValidRuleExpression(make(128)));
  EXPECT_FALSE(IsValidRuleExpression(nullptr));
}

TEST_F(DescRules, NamedJudgeIsInlinedWithoutItsEndCell) {
  const uint16_t t1 = SettingOf("RPD_Tray1PaperSize");
  Cells cells = JudgeCells(
      "*Judge 5=TrayOneIsA4: (RPD_Tray1PaperSize == IDS_PAPERSIZE_A4)\n"
      "*Judge 6: TrayOneIsA4 && 1\n");
  // The named rule brings in its three cells without its end cell. Then come the value 1, the
  // operator && and a single end cell. A copied end cell would cut the expression off in the
  // middle.
  EXPECT_EQ(cells, (Cells{{1, t1}, {2, Code("IDS_PAPERSIZE_A4")}, {3, 1}, {2, 1}, {3, 3}, {3, 10}}));
  // A refused judge keeps its name but cannot be inlined; a number of 0 registers nothing.
  EXPECT_TRUE(JudgeCells("*Judge 5=Broken: NoSuchName\n*Judge 6: Broken == 1\n").empty());
  EXPECT_EQ(LookupRuleName(state_, "Broken", kRuleJudge), 0);  // the lists end with the parse
}

// A second statement of a kind and number is refused with the lines of both; the first stays
// what the number means, and its name is the one registered. Another kind may share the number.
TEST_F(DescRules, ARepeatedRuleNumberIsRefusedNamingItsLine) {
  const struct {
    const char* kind;
    const char* first;
    const char* second;
  } cases[] = {
      {"Judge", "*Judge 100=Trays: RPD_Tray1PaperSize == 1\n", "*Judge 100=Other: RPD_Tray1PaperSize == 2\n"},
      {"Item", "*Item 100=Trays: { IDS_PAPERSIZE_A4 NULL NULL NULL }\n",
       "*Item 100=Other: { IDS_PAPERSIZE_A3 NULL NULL NULL }\n"},
      {"Action", "*Action 100=Trays: { RPD_Tray1PaperSize 1 }\n",
       "*Action 100=Other: { RPD_Tray1PaperSize 2 }\n"},
      {"Transact", "*Transact 100=Trays: { { NULL NULL } }\n", "*Transact 100=Other: { { NULL NULL } }\n"},
      {"Alert", "*Alert 100=Trays: { NULL NULL MB_ICONSTOP MB_OK AlertDialog NULL }\n",
       "*Alert 100=Other: { NULL NULL MB_ICONSTOP MB_OK AlertDialog NULL }\n"},
      {"AlertAction", "*AlertAction 100=Trays: { IDOKBUTTON NULL NULL NULL }\n",
       "*AlertAction 100=Other: { IDOKBUTTON NULL NULL NULL }\n"},
  };
  // The order must match the cases above and the list of heads further down, because one index is
  // used for all three.
  const RuleNameList lists[] = {kRuleJudge,    kRuleItem,  kRuleAction,
                                kRuleTransact, kRuleAlert, kRuleAlertAction};
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    // Lines 1 and 4, the second after a CR LF line and a comment, with a rule of another kind
    // and the same number between them.
    std::string text =
        std::string(c.first) + "*% a comment\r\n" +
        (i == 0 ? "*Item 100: { IDS_PAPERSIZE_A4 NULL NULL NULL }\n" : "*Judge 100: 1 == 1\n") + c.second;
    DescCompileReport report;
    // The text is compiled twice. This call gives the report with the counts and the message; the
    // later Compile gives the rule lists, which show what was kept.
    ImageHolder image(CompileDescriptionBytesReported(reinterpret_cast<const BYTE*>(text.data()),
                                                      static_cast<uint32_t>(text.size()), &report));
    EXPECT_NE(image.image, nullptr) << c.kind;
    EXPECT_EQ(report.repeatedRules, 1u) << c.kind;
    EXPECT_EQ(report.statementsDropped, 1u) << c.kind;
    EXPECT_EQ(std::string(report.firstProblem), std::string("line 4: a second ") + c.kind +
                                                    " 100 (the first is at line 1); this one is ignored");
    Compile(text);
    ASSERT_NE(state_, nullptr);
    // The heads are taken after Compile, because Compile replaces the state they point into.
    const RuleStatement* const* list[] = {&state_->judges,    &state_->items,  &state_->actions,
                                          &state_->transacts, &state_->alerts, &state_->alertActions};
    const RuleStatement* kept = *list[i];
    ASSERT_NE(kept, nullptr) << c.kind;
    EXPECT_EQ(kept->next, nullptr) << c.kind;
    EXPECT_EQ(kept->number, 100) << c.kind;
    EXPECT_EQ(LookupRuleName(state_, "Other", lists[i]), 0) << c.kind;
  }
}

// Numbers that differ only above their low 16 bits are one number to every reference.
TEST_F(DescRules, NumbersAReferenceCannotTellApartAreRepeats) {
  DescCompileReport report;
  // 65541 is 65536 + 5, so its low 16 bits are 5 and it collides with the first Judge, while 6
  // does not. The message still prints the number as written.
  std::string text = "*Judge 5: 1 == 1\n*Judge 65541: 1 == 2\n*Judge 6: 1 == 1\n";
  ImageHolder image(CompileDescriptionBytesReported(reinterpret_cast<const BYTE*>(text.data()),
                                                    static_cast<uint32_t>(text.size()), &report));
  EXPECT_EQ(report.repeatedRules, 1u);
  EXPECT_EQ(std::string(report.firstProblem),
            "line 2: a second Judge 65541 (the first is at line 1); this one is ignored");
}

TEST_F(DescRules, ReferencesByNumberAndByName) {
  // Each pair tries one way to name a judge: by kind and number, by name, not at all, by a bare
  // number, by a number of another kind, by a number defined later and by a name defined later.
  Compile(
      "*Judge 7=Seven: RPD_Tray1PaperSize == 1\n"
      "*Transact 1: { { Judge7 NULL } { Seven NULL } { NULL NULL } { 12 NULL } { Item3 NULL } { Judge9 NULL "
      "} "
      "{ Later NULL } }\n"
      "*Judge 9=Later: RPD_Tray1PaperSize == 2\n");
  const TransactRule* rule = Chain<TransactRule>(state_->transacts);
  std::vector<uint64_t> judges;
  for (; rule; rule = rule->next) judges.push_back(rule->judge);
  ASSERT_EQ(judges.size(), 7u);
  // A reference written as kind and number carries a mark for the kind above its low 16 bits, so
  // just the low part is compared here. The later Judge9 shows the whole form, 0x10009.
  EXPECT_EQ(judges[0] & 0xFFFF, 7u);
  EXPECT_EQ(judges[1] & 0xFFFF, 7u);
  EXPECT_EQ(judges[2], 0u);
  EXPECT_EQ(judges[3], 0u);
  // Item3 is well formed but names a rule of another kind, so it counts as no reference where a
  // judge is expected.
  EXPECT_EQ(judges[4], 0u);
  EXPECT_EQ(judges[5], 0x10009u);  // a numbered forward reference is kept
  EXPECT_EQ(judges[6], 0u);        // a forward name is not
}

TEST_F(DescRules, ForwardNumberedReferenceResolvesInTheImage) {
  // When the Transact line is read, Judge 9 does not exist yet and its number is stored. Links are
  // made when the image is built, and by then all statements are known, so the order in the text
  // does not matter for numbers.
  ImageHolder image(
      RelocatedImage("*OpenUI *RPD_Tray1PaperSize: PickOne\n*CloseUI: *RPD_Tray1PaperSize\n"
                     "*Transact 1: { { Judge9 NULL } }\n"
                     "*Exclusive: { RPD_Tray1PaperSize NULL NULL NULL NULL Transact1 NULL NULL }\n"
                     "*Judge 9: RPD_Tray1PaperSize == 2\n"));
  ASSERT_NE(image.image, nullptr);
  ConstraintRow row = ImgRead(ImgFirstRow(image.image));
  TransactRule rule = ImgRead(ImgLink<TransactRule>(row.transact));
  // Cell 0 is the setting and cell 1 the value it is compared with. Finding 2 there proves that
  // the link leads to Judge 9.
  const RuleCell* cells = ImgLink<RuleCell>(rule.judge);
  ASSERT_NE(cells, nullptr);
  EXPECT_EQ(ImgCell(cells, 1).value, 2);
  // The item of the row's setting links the row.
  EXPECT_EQ(ImgRead(ImgFirstItem(image.image)).row, ImgFirstRow(image.image));
}

// A chain may be named before the statement that defines it, in a row or in another chain;
// a name no statement registers stays no reference.
TEST_F(DescRules, ChainsNamedBeforeTheirStatementsResolve) {
  // Nearly every name is used above the line that defines it, in the row as well as inside other
  // chains. This differs from judges, where a name used too early is lost. Nowhere is defined by
  // no statement and must end as 0.
  Compile(
      "*Exclusive: { RPD_Tray1PaperSize NULL NULL Rules Warn Fix Fix NULL }\n"
      "*Transact 4=Fix: { { NULL Reset } { NULL Nowhere } }\n"
      "*Alert 6=Warn: { NULL NULL MB_ICONSTOP MB_OK AlertDialog Answer }\n"
      "*AlertAction 7=Answer: { IDOKBUTTON Fix NULL NULL }\n"
      "*Action 3=Reset: { RPD_Tray1PaperSize 1 }\n"
      "*Item 5=Rules: { IDS_PAPERSIZE_A4 NULL NULL NULL }\n");
  ASSERT_NE(state_, nullptr);
  ASSERT_EQ(RowCount(), 1);
  const ConstraintRow* row = state_->exclusives;
  struct Case {
    const char* field;
    uint64_t actual, expected;
  };
  const TransactRule* fix = Chain<TransactRule>(state_->transacts);
  const AlertRule* warn = Chain<AlertRule>(state_->alerts);
  const AlertActionRow* answer = Chain<AlertActionRow>(state_->alertActions);
  // The table below follows these pointers, so a missing chain has to end the test here.
  ASSERT_TRUE(fix && fix->next && warn && answer);
  // References by name end as the bare rule number, without the mark of the kind that a written
  // number such as Item2 carries, so the values can be compared whole.
  const Case cases[] = {
      {"row item", row->optionRules, 5},        {"row alert", row->alerts, 6},
      {"row transact", row->transact, 4},       {"row second transact", row->transact2, 4},
      {"transact action", fix->action, 3},      {"alert answer rows", warn->alertAction, 7},
      {"answer transact", answer->transact, 4}, {"never defined", fix->next->action, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.field;
}

TEST_F(DescRules, ARowNamingLaterChainsKeepsItsRulesInTheImage) {
  // The same forward names as above, followed into the image: the row leads to Transact 4 and that
  // one to Action 3. A name left unresolved would give a null link, and the row would lose its
  // rule without any message.
  ImageHolder image(
      RelocatedImage("*OpenUI *RPD_Tray1PaperSize: PickOne\n*CloseUI: *RPD_Tray1PaperSize\n"
                     "*Exclusive: { RPD_Tray1PaperSize NULL NULL NULL NULL Fix NULL NULL }\n"
                     "*Transact 4=Fix: { { NULL Reset } }\n"
                     "*Action 3=Reset: { RPD_Tray1PaperSize 2 }\n"));
  ASSERT_NE(image.image, nullptr);
  ConstraintRow row = ImgRead(ImgFirstRow(image.image));
  const TransactRule* rule = ImgLink<TransactRule>(row.transact);
  ASSERT_NE(rule, nullptr);
  const TransactAction* action = ImgLink<TransactAction>(ImgRead(rule).action);
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(ImgRead(action).targetId, SettingOf("RPD_Tray1PaperSize"));
  EXPECT_EQ(ImgRead(action).value, 2);
}

TEST_F(DescRules, ChainStatementFields) {
  // The first Action stands inside the open block and the second behind it, because Default gives
  // different results there. Action 2 holds four pairs of target and value, which become four
  // records in one chain.
  Compile(
      "*OpenUI *RPD_Tray1PaperSize: PickOne\n"
      "*RPD_Tray1PaperSize IDS_PAPERSIZE_A4: \"\"\n*RPD_Tray1PaperSize IDS_PAPERSIZE_A3: \"\"\n"
      "*DefaultRPD_Tray1PaperSize: IDS_PAPERSIZE_A3\n"
      "*Action 1: { RPD_Tray1PaperSize Default }\n"
      "*CloseUI: *RPD_Tray1PaperSize\n"
      "*Action 2=Two: { RPD_IDD_FINISH 0 RPD_Tray1PaperSize Default RPD_Tray2PaperSize IDS_PAPERSIZE_B5 "
      "Nothing 17 }\n"
      "*Alert 1: { NULL RPD_DuplexOnMessage MB_ICONSTOPP MB_YESNO AlertDialog NULL }\n"
      "*AlertAction 1: { IDNOBUTTON NULL RPD_IDD_FINISH RPD_IDC_FINISH_CHOICE_STAPLE }\n"
      "*Item 1: { IDS_PAPERSIZE_A4 NULL NULL NULL }\n");
  const TransactAction* open = Chain<TransactAction>(state_->actions, 0);
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->value, 0);  // block still open: the default is a code, read as an index past the list
  const TransactAction* a = Chain<TransactAction>(state_->actions, 1);
  ASSERT_NE(a, nullptr);
  // The target RPD_IDD_FINISH is the name of a page, so the record gets the page kind and the
  // page's id. Names of settings get the setting kind.
  EXPECT_EQ(a->kind, kActionPage);
  EXPECT_EQ(a->targetId, 1004);
  a = a->next;
  EXPECT_EQ(a->kind, kActionSetting);
  EXPECT_EQ(a->value, Code("IDS_PAPERSIZE_A3"));  // closed: the entry at the default index
  a = a->next;
  EXPECT_EQ(a->value, Code("IDS_PAPERSIZE_B5"));
  a = a->next;
  // An unknown target does not drop its pair. The record stays with id 0 and keeps its value, so
  // the number of records equals the number of pairs written.
  EXPECT_EQ(a->targetId, 0);
  EXPECT_EQ(a->value, 17);
  const AlertRule* alert = Chain<AlertRule>(state_->alerts);
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->iconStyle, 0xFFFF);  // misspelt
  EXPECT_EQ(alert->buttonStyle, 4);
  EXPECT_EQ(alert->alertTiming, 3);
  // The id behind the message name must have been found; its value does not matter here.
  EXPECT_NE(alert->messageId, 0);
  const AlertActionRow* answer = Chain<AlertActionRow>(state_->alertActions);
  ASSERT_NE(answer, nullptr);
  // The answer button is stored as the number that Windows uses for the No button, which is 7.
  EXPECT_EQ(answer->answerKey, 7);
  EXPECT_EQ(answer->pageId, 1004);
  EXPECT_EQ(answer->controlId, 2162);
  EXPECT_EQ(Chain<OptionRule>(state_->items)->optionCode, Code("IDS_PAPERSIZE_A4"));
}

// A page target has no default: Default gives 0 there even when a setting shares the
// page's id and has a default of its own.
TEST_F(DescRules, ActionDefaultOnAPageTargetIsZero) {
  const RpdNameRow* setting = nullptr;
  const PageRecord* page = nullptr;
  const TableVector<RpdNameRow>* names = GetRpdNameTable();
  for (WORD i = 0; i < names->count && !page; ++i) {
    // Settings with id 0 are skipped, as they have no id to share. The loop ends in the round that
    // finds a page, and the next line sets the name row in that same round, so both belong
    // together.
    page = names->rows[i].settingId ? FindPageRecord(names->rows[i].settingId) : nullptr;
    setting = &names->rows[i];
  }
  ASSERT_NE(page, nullptr) << "no setting shares a page's id";
  std::string name = setting->name;
  // The block is closed before the Action, so the setting's default is usable. Both pairs have the
  // same id as target, the first written with the page's name and the second with the setting's,
  // so a lookup by id alone could not tell them apart.
  Compile("*OpenUI *" + name + ": PickOne\n*" + name + " RDMSHEAFER_SHEAFER: \"\"\n*Default" + name +
          ": RDMSHEAFER_SHEAFER\n*CloseUI: *" + name + "\n*Action 1: { " + page->name + " Default " + name +
          " Default }\n");
  const TransactAction* a = Chain<TransactAction>(state_->actions);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->kind, kActionPage);
  EXPECT_EQ(a->targetId, page->pageId);
  EXPECT_EQ(a->value, 0);
  ASSERT_NE(a->next, nullptr);
  EXPECT_EQ(a->next->targetId, page->pageId);
  EXPECT_EQ(a->next->value, Code("RDMSHEAFER_SHEAFER")) << "the setting of that id has a default";
}

// The byte counts of the rule part's records, and name lists emptied without being freed.
TEST_F(DescRules, ChainSizesAndClearedNameLists) {
  Compile(
      "*Judge 1: RPD_rdmSheafer == 1\n"
      "*Item 1: { IDS_PAPERSIZE_A4 NULL NULL NULL IDS_PAPERSIZE_A3 NULL NULL NULL }\n"
      "*Action 1: { RPD_Tray1PaperSize 1 RPD_Tray1PaperSize 2 RPD_Tray1PaperSize 3 }\n"
      "*Alert 1: { NULL NULL MB_ICONSTOP MB_OK AlertDialog NULL }\n");
  ASSERT_NE(state_->judges, nullptr);
  // The expression has four cells of 4 bytes: setting, value, operator and end cell. The end cell
  // must be counted, or a copy of that size would lose it.
  EXPECT_EQ(RuleCellBytes(static_cast<const RuleCell*>(state_->judges->data)), 16u);
  // The chain sizes are records times record size: 2 * 40 = 80, then 3 * 24 = 72 and 1 * 32. An
  // empty chain takes 0 bytes.
  EXPECT_EQ(ChainBytes40(Chain<OptionRule>(state_->items)), 80u);
  EXPECT_EQ(ChainBytes24(Chain<TransactAction>(state_->actions)), 72u);
  EXPECT_EQ(ChainBytes32(Chain<AlertRule>(state_->alerts)), 32u);
  EXPECT_EQ(ChainBytes40(nullptr), 0u);

  ASSERT_TRUE(RegisterRuleName(state_, "Name", 7, kRuleJudge));
  // The head is saved first, because clearing the lists forgets it without freeing the entry, and
  // nothing else would lead to it afterwards.
  RuleName* kept = state_->ruleNames[kRuleJudge];
  ClearRuleNameLists(state_);
  EXPECT_EQ(LookupRuleName(state_, "Name", kRuleJudge), 0);
  state_->ruleNames[kRuleJudge] = kept;  // the fixture frees it with the state
}

TEST_F(DescRules, RuleValuesMustCloseTheirBraces) {
  // The refusals happen at different stages. An open brace that is never closed does not become a
  // statement, and a closing brace alone is a syntax error of the reader. The text without braces
  // and the number 0 are well-formed statements that the rule handler itself refuses.
  const char* refused[] = {"*Item 1: { IDS_PAPERSIZE_A4 NULL NULL NULL\n",
                           "*Item 1: IDS_PAPERSIZE_A4 NULL NULL NULL\n",
                           "*Item 0: { IDS_PAPERSIZE_A4 NULL NULL NULL }\n", "*Item 1: }\n"};
  for (const char* text : refused) {
    Compile(text);
    EXPECT_EQ(state_->items, nullptr) << text;
  }
  Compile("*Exclusive: { RPD_Tray1PaperSize NULL NULL NULL NULL NULL NULL NULL\n");
  EXPECT_EQ(RowCount(), 0);
}

TEST_F(DescRules, ExclusiveRowsTakeEightFieldsEach) {
  // The line end inside the braces does not separate the rows; the count of fields does. The
  // second row stops after four fields, and the ones left out stay 0.
  Compile(
      "*Judge 1=One: 1 == 1\n*Item 2=Two: { IDS_PAPERSIZE_A4 One NULL NULL }\n"
      "*Exclusive: { RPD_Tray1PaperSize One NULL Two NULL NULL NULL NULL\n"
      "              RPD_Tray2PaperSize NULL One Item2 }\n");
  ASSERT_EQ(RowCount(), 2);
  const ConstraintRow* second = state_->exclusives->next;
  EXPECT_EQ(state_->exclusives->disableJudge, 1u);
  // Two is given by name and is stored as the plain number 2. Further down Item2 is given by
  // number and is stored as 0x20002, with the mark of its kind.
  EXPECT_EQ(state_->exclusives->optionRules, 2u);
  EXPECT_EQ(second->rpdKey, static_cast<int16_t>(Key("RPD_Tray2PaperSize")));
  EXPECT_EQ(second->hideJudge, 1u);
  EXPECT_EQ(second->optionRules, 0x20002u);
  EXPECT_EQ(second->alerts, 0u);
  EXPECT_EQ(second->lockJudge, 0u);
}

TEST_F(DescRules, NamesOfOneParseAreNotSeenByTheNext) {
  Compile("*Judge 3=Mine: 1 == 1\n");
  ASSERT_NE(state_->judges, nullptr);
  // Mine was registered in the parse before. If it were still known, the Transact would refer to
  // rule 3 and Judge 4 would compile. As an unknown name it gives no reference in the first and
  // refuses the second.
  Compile("*Transact 1: { { Mine NULL } }\n*Judge 4: Mine\n");
  EXPECT_EQ(Chain<TransactRule>(state_->transacts)->judge, 0u);
  EXPECT_EQ(state_->judges, nullptr);
}

// Running out of memory inside an Exclusive drops that statement's rows only.
// Running out of memory in an Exclusive statement fails the parse whole: rows dropped for
// want of memory would leave constraints missing from a description reported as good.
TEST_F(DescRules, OutOfMemoryInExclusiveFailsTheParse) {
  // The second statement holds two rows, so a failure can also strike when a part of a statement
  // is already built.
  const std::string text =
      "*Exclusive: { RPD_Tray1PaperSize NULL NULL NULL NULL NULL NULL NULL }\n"
      "*Exclusive: { RPD_Tray2PaperSize NULL NULL NULL NULL NULL NULL NULL "
      "RPD_Tray3PaperSize NULL NULL NULL NULL NULL NULL NULL }\n";
  FaultLoopResult loop = FailEachAllocation([&] {
    // A null result counts as a failed run, and the loop goes on with the next allocation.
    if (!Compile(text)) return false;
    std::vector<int16_t> keys;
    for (const ConstraintRow* r = state_->exclusives; r; r = r->next) keys.push_back(r->rpdKey);
    // This is checked in every run that gives a state, so a parse that lost a row but reported
    // success would be caught here.
    EXPECT_EQ(keys.size(), 3u);
    // The state is freed inside the run and the pointer cleared, so that neither the next run nor
    // the fixture frees it again.
    FreeDescCompilerState(state_);
    state_ = nullptr;
    return true;
  });
  EXPECT_TRUE(loop.succeeded);
  // There must have been several failing runs before the good one. Otherwise the loop would not
  // have reached the rows at all.
  EXPECT_GT(loop.runs, 3u);
}

}  // namespace
