// The job and page command text over a fixture description: each node kind and special kind
// alone (count and fill), whole groups, the rules, and the fill pass held to its count.
#include "command_text/command_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "../support/gr_machine.h"
#include "command_text/command_writer.h"
#include "context/library_state.h"
#include "context/printer_context.h"
#include "description/desc_image.h"
#include "description/desc_queries.h"
#include "machine_fixture.h"
#include "persistence/device_store.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "test_machine.h"
#include "winsub/host.h"
#include "winsub/machine.h"
#include "winsub/spooler.h"

namespace {
// Option codes of the TrueType choice.
constexpr INT_PTR kTtfBest = 3622, kTtfTable = 3624;

// One JobStart node per line of the expectations below.
const char kFixture[] = R"(*FileVersion: 9.01
*OpenUI *RPD_RADIOLIST_1: PickOne
*DefaultRPD_RADIOLIST_1: IDC_PRESET_RADIO_PORTRAIT
*RPD_RADIOLIST_1 IDC_PRESET_RADIO_PORTRAIT: "PORTRAIT"
*RPD_RADIOLIST_1 IDC_PRESET_RADIO_LANDSCAPE: "LANDSCAPE"
*OptionCommand: { "[" "]" }
*CloseUI: *RPD_RADIOLIST_1
*OpenUI *RPD_IDC_EDIT_CHOICE_DUPLEX: Boolean
*DefaultRPD_IDC_EDIT_CHOICE_DUPLEX: False
*RPD_IDC_EDIT_CHOICE_DUPLEX True: "DUPLEX=ON"
*RPD_IDC_EDIT_CHOICE_DUPLEX False: "DUPLEX=OFF"
*CloseUI: *RPD_IDC_EDIT_CHOICE_DUPLEX
*OpenUI *RPD_IDC_FINISH_CHOICE_STAPLE: Boolean
*RPD_IDC_FINISH_CHOICE_STAPLE True: "STAPLE=ON"
*CloseUI: *RPD_IDC_FINISH_CHOICE_STAPLE
*OpenUI *RPD_IDC_PRESET_EDIT_COPIES: Numeric
*NumericValue: 1 "0 1 1 999 0 0 3 2"
*OptionCommand: { "COPIES=" ";" }
*CloseUI: *RPD_IDC_PRESET_EDIT_COPIES
*OpenUI *RPD_IDC_PRINTTYPE_EDIT_USERID: String
*StringValue: 8 ASCII
*OptionCommand: { "USER=<22>" "<22>" }
*CloseUI: *RPD_IDC_PRINTTYPE_EDIT_USERID
*OpenUI *RPD_IDC_FINISH_CHOICE_SORT: PickMany
*RPD_IDC_FINISH_CHOICE_SORT IDC_SORT_RADIO_STANDARD: "SORT"
*CloseUI: *RPD_IDC_FINISH_CHOICE_SORT
*OpenUI *RPD_Tray2PaperSize: PickOne | TypeUnknown
*RPD_Tray2PaperSize: IDList { { IDS_PAPERSIZE_A3 "TRAY2=A3" } { IDS_PAPERSIZE_A4 "TRAY2=A4" } }
*CloseUI: *RPD_Tray2PaperSize
*OpenUI *RPD_IDC_TTF_CHOICE_TTF: FontTbl
*DefaultRPD_IDC_TTF_CHOICE_TTF: IDC_USER_TTF_RADIO_TABLE
*RPD_IDC_TTF_CHOICE_TTF IDC_USER_TTF_RADIO_BEST: "TT=BEST;"
*RPD_IDC_TTF_CHOICE_TTF IDC_USER_TTF_RADIO_TABLE: "TT=TABLE;"
*TTFS Pairs IDC_USER_TTF_RADIO_TABLE: IDList { { "Arial" "Helvetica" } { "Courier New" "Courier" } }
*CloseUI: *RPD_IDC_TTF_CHOICE_TTF
*OpenUI *RPD_Tray1PaperSize: PickOne
*RPD_Tray1PaperSize IDS_PAPERSIZE_A4: "A4"
*RPD_Tray1PaperSize IDS_PAPERSIZE_A5: "A5"
*CloseUI: *RPD_Tray1PaperSize
*OpenUI *RPD_Tray1PaperSize 1: PickOne
*OptionCommand: { "TRAY1=" ";" }
*CloseUI: *RPD_Tray1PaperSize
*OpenUI *RPD_PrintMethodTime: PickOne
*OptionCommand: { "TIME=" ";" }
*CloseUI: *RPD_PrintMethodTime
*OpenUI *RPD_IDC_EDIT_EDIT_MARGIN_FACE: Numeric
*NumericValue: 1 "0 0 -99 99 0 0 1 1"
*OptionCommand: { "MARGIN=" ";" }
*CloseUI: *RPD_IDC_EDIT_EDIT_MARGIN_FACE
*OpenUI *RPD_DeviceName: String
*OptionCommand: { "PRINTER=" ";" }
*CloseUI: *RPD_DeviceName
*OpenUI *RPD_IniFileName: String
*OptionCommand: { "INI=" ";" }
*CloseUI: *RPD_IniFileName
*OpenUI *RPD_LogFileName: String
*OptionCommand: { "LOG=" ";" }
*CloseUI: *RPD_LogFileName
*OpenUI *RPD_DriverFileName: String
*OptionCommand: { "DRV=" ";" }
*CloseUI: *RPD_DriverFileName
*OpenUI *RPD_IDC_EDIT_EDIT_MARGIN: Numeric
*NumericValue: 1 "0 0 -9999 9999 0 0 1 1"
*OptionCommand: { "SHIFTX=" ";" }
*CloseUI: *RPD_IDC_EDIT_EDIT_MARGIN
*OpenUI *RPD_IDC_EDIT_EDIT_SHIFT_Y: Numeric
*NumericValue: 1 "0 0 -9999 9999 0 0 2 1"
*OptionCommand: { "SHIFTY=" ";" }
*CloseUI: *RPD_IDC_EDIT_EDIT_SHIFT_Y
*OpenUI *RPD_DitherFileName: String
*OptionCommand: { "DIR=" ";" }
*CloseUI: *RPD_DitherFileName
*OpenUI *RPD_IDC_HF_CHOICE_PAGE_FORM: PickOne
*RPD_IDC_HF_CHOICE_PAGE_FORM IDS_HF_PAGE_FORM_ALPHABET: "FORM-A"
*RPD_IDC_HF_CHOICE_PAGE_FORM IDS_HF_PAGE_FORM_HYPHEN: "FORM-H"
*OptionCommand: { "FORM=" ";" }
*CloseUI: *RPD_IDC_HF_CHOICE_PAGE_FORM
*DeviceFonts: IDList { { "Courier" 1 } { "Helvetica" 2 } }
*Judge 1=DuplexOn: (RPD_IDC_EDIT_CHOICE_DUPLEX == 1)
*CommandString 1: "<1B>%%-12345X"
*CommandString 2: "SIDES=2;"
*CommandString 3: "SIDES=1;"
*CommandString 4: ""
*CommandGroup: JobStart {
  Type : StringType 1
  Type : StringType 4
  Type : GroupType RPD_RADIOLIST_1
  Type : GroupType RPD_IDC_EDIT_CHOICE_DUPLEX
  Type : GroupType RPD_IDC_FINISH_CHOICE_STAPLE
  Type : GroupType RPD_IDC_PRESET_EDIT_COPIES
  Type : GroupType RPD_IDC_PRINTTYPE_EDIT_USERID
  Type : GroupType RPD_IDC_FINISH_CHOICE_SORT
  Type : GroupType RPD_Tray2PaperSize
  Type : GroupType RPD_IDC_TTF_CHOICE_TTF
  Type : GroupType RPD_Tray1PaperSize 1
  Command : DuplexOn { Type : StringType 2 } Else { Type : StringType 3 }
  Command : DuplexOn { Type : StringType 2 }
  Type : FontType
  Type : GroupType RPD_PrintMethodTime
  Type : GroupType RPD_IDC_EDIT_EDIT_MARGIN_FACE
  Type : GroupType RPD_DeviceName
  Type : GroupType RPD_IniFileName
  Type : GroupType RPD_LogFileName
  Type : GroupType RPD_DriverFileName
  Type : GroupType RPD_IDC_EDIT_EDIT_MARGIN
  Type : GroupType RPD_IDC_EDIT_EDIT_SHIFT_Y
  Type : GroupType RPD_DitherFileName
  Type : GroupType RPD_IDC_HF_CHOICE_PAGE_FORM
}
*CommandGroup: PageStart {
  Command : DuplexOn { Type : StringType 2 }
}
*CommandGroup: PageEnd {
  Type : StringType 3
  Type : GroupType RPD_IDC_PRESET_EDIT_COPIES 1
  Type : StringType 2
}
)";

class CommandTextTest : public GrMachineTest {
 public:
  CommandTextTest() : GrMachineTest(kFixture, u"Fixture") {}
  void SetUp() override {
    GrMachineTest::SetUp();
    if (HasFatalFailure()) return;
    context_ = AcquirePrinterContext(printer_, printer_, nullptr, 0x10000);
    ASSERT_NE(context_, nullptr);
    ASSERT_NE(context_->descImage, nullptr);
  }
  void TearDown() override {
    if (context_) DestroyPrinterContext(context_, kDestroyNowReason);
    GrMachineTest::TearDown();
  }

  const CommandBlock* Group(int slot) const {
    return ImgCommandBlock(static_cast<const DescImage*>(context_->descImage), slot);
  }
  // The JobStart nodes in order.
  std::vector<const CommandElement*> JobStartNodes() const {
    std::vector<const CommandElement*> nodes;
    for (const CommandElement* at = ImgRead(Group(kBlockJobStart)).thenChain; at; at = ImgRead(at).next)
      nodes.push_back(at);
    return nodes;
  }

  struct Pass {
    int result;
    std::string text;
    uint32_t counted;
  };
  // One node alone (a copy without its link): counted, then filled into exactly that many bytes.
  Pass OneNode(const CommandElement* node) {
    BYTE copy[32] = {};
    static const size_t kSizes[] = {0, sizeof(CommandGroupElement), sizeof(CommandStringElement),
                                    sizeof(CommandBlockElement), sizeof(CommandElement)};
    std::memcpy(copy, node, kSizes[ImgRead(node).kind]);
    std::memset(copy, 0, sizeof(void*));
    auto* element = reinterpret_cast<const CommandElement*>(copy);
    CommandWriter count = {nullptr, 0x7FFFFFFF, 0, false};
    int counted = EvaluateCommandList(context_, element, &count);
    std::string text(count.position + 1, '\xCC');
    CommandWriter fill = {text.data(), count.position, 0, false};
    int filled = EvaluateCommandList(context_, element, &fill);
    EXPECT_EQ(counted, filled);
    EXPECT_FALSE(fill.overflow);
    EXPECT_EQ(fill.position, count.position);
    EXPECT_EQ(text.back(), '\xCC') << "written past the count";
    text.resize(fill.position);
    return {filled, text, count.position};
  }
  // A whole text function, both passes as the record stream makes them; the count pass's result.
  Pass Whole(int (*builder)(PrinterContext*, uint32_t, char*, uint32_t*)) {
    uint32_t length = 0;
    int counted = builder(context_, 0, nullptr, &length);
    std::string text(length + 1, '\xCC');
    uint32_t filled = 0;
    EXPECT_GE(builder(context_, length, text.data(), &filled), 0);
    EXPECT_EQ(filled, length);
    EXPECT_EQ(text.back(), '\xCC');
    text.resize(filled);
    return {counted, text, length};
  }
  void SetText(WORD id, const char16_t* text) {
    OptionItem* item = FindItemById(context_, id);
    ASSERT_NE(item, nullptr);
    SetItemText(context_, item, text);
  }

  void Set(WORD id, INT_PTR value) { SetItemValue(context_, id, value); }
  void SetMapped(WORD id, INT_PTR code) { SetMappedValue(context_, id, code); }
  void SetLogFileName(const char16_t* name) {
    HANDLE all = test_machine::OpenPrinterHandle(u"Fixture", true);
    ASSERT_NE(all, nullptr);
    WCHAR value[] = u"LogFileName";
    if (name)
      EXPECT_EQ(SetPrinterDataW(all, value, REG_SZ, reinterpret_cast<BYTE*>(const_cast<char16_t*>(name)),
                                static_cast<DWORD>((std::char_traits<char16_t>::length(name) + 1) * 2)),
                0u);
    else
      DeletePrinterDataW(all, value);
    ClosePrinter(all);
  }
  void HideDeviceFonts() {
    auto* list = reinterpret_cast<BYTE*>(GetItemValue(context_, kSetting_rdmDeviceFont));
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < 2; ++i) {
      DWORD id = 0x1FFFF;
      std::memcpy(list + 68 * i, &id, 4);
    }
  }
  // The name of the device font list's row.
  void SetFontName(int row, const char16_t* name) {
    auto* list = reinterpret_cast<BYTE*>(GetItemValue(context_, kSetting_rdmDeviceFont));
    ASSERT_NE(list, nullptr);
    BYTE* field = list + sizeof(FontListRow) * static_cast<size_t>(row) + offsetof(FontListRow, name);
    std::memset(field, 0, 64);
    std::memcpy(field, name, std::char_traits<char16_t>::length(name) * 2);
  }
  void FillUserField() {
    OptionItem* item = FindItemById(context_, kSetting_rdmUserID);
    std::memset(ItemValueAddress(context_, item), 'Z', DescriptorSize(item->descriptor));
  }
  // The settings every row starts from.
  void Prepare() {
    Set(kSetting_rdmFuncSelectDuplex, 0);
    Set(kSetting_dmCopies, 4);
    SetText(kSetting_rdmUserID, u"ALICE");
    SetMapped(kSetting_rdmTTFont, kTtfTable);
    Set(kSetting_rdmShiftDir, 4);
    Set(kSetting_rdmShiftMarginX, 1200);
    Set(kSetting_rdmShiftMarginY, 2400);
    Set(kSetting_rdmMarginOdd, -120);
    Set(kSetting_rdmDstResolutionW, 600);
    Set(kSetting_rdmHFPageForm, 0);
    SetLogFileName(u"C:\\logs\\job.log");
    // Seeding the lists from the description writes printer data: an all-access handle.
    HANDLE all = test_machine::OpenPrinterHandle(u"Fixture", true);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(LoadFontLists(all, context_), 1);
    ClosePrinter(all);
  }

  PrinterContext* context_ = nullptr;
};

// Every node of the fixture's JobStart group alone, under chosen settings.
TEST_F(CommandTextTest, EachNodeCountsWhatItFills) {
  Prepare();
  const std::vector<std::string> expected = {
      "\x1B%-12345X",  // literal
      "",              // literal of its terminator alone
      "[PORTRAIT]",    // PickOne between its affixes
      "DUPLEX=OFF",    // Boolean off
      "",              // Boolean off without an off text
      "COPIES=6;",     // Numeric: 4 x 3 / 2
      "USER=\"ALICE\"",
      "",  // PickMany
      "",  // TypeUnknown
      "TT=TABLE;@PJL SET SUBFONTTABLE = \"Arial+Helvetica/Courier New+Courier\" \r\n",
      "TRAY1=A4;",  // a variant: its own affixes, the main item's values
      "SIDES=1;",   // rule false: the else list
      "",           // rule false, no else list
      "@PJL SET DEVFONTID = \"1+Courier/2+Helvetica\" \r\n",
      "@PJL SET DATE = \"2023/11/14\" \r\nTIME=\"22:13:20\";",
      "MARGIN=-60;",  // kind 2: -120 at 600 dpi, never negated
      "@PJL SET KOLTDRIVERNAME = \"MELVO fendal LT K3300 KOLT\" \r\nPRINTER=\"Fixture\";",
      "INI=C:\\_kolt\\QV48L856.ini;",
      "LOG=C:\\logs\\job.log;",
      "DRV=C:\\logs\\job.DLL;",
      "SHIFTX=-600;",  // rdmShiftDir 4 negates both shifts
      "SHIFTY=-2400;",
      "DIR=C:\\Windows\\System32\\spool\\drivers\\x64\\3\\;",
      "FORM=FORM-A;",  // kind 13 without a driver-string row: the entry's own text
  };
  auto nodes = JobStartNodes();
  ASSERT_EQ(nodes.size(), expected.size());
  std::string whole;
  for (size_t i = 0; i < nodes.size(); ++i) {
    SCOPED_TRACE(i);
    Pass pass = OneNode(nodes[i]);
    EXPECT_EQ(pass.result, 0);
    EXPECT_EQ(pass.text, expected[i]);
    whole += expected[i];
  }
  Pass job = Whole(JobStartCommandText);
  EXPECT_EQ(job.result, 1);
  EXPECT_EQ(job.text, whole);
}

// The rows that change one setting or one list from Prepare's.
TEST_F(CommandTextTest, EdgeCases) {
  struct Case {
    const char* name;
    std::function<void(CommandTextTest*)> change;
    size_t node;
    std::string expected;
  };
  const Case cases[] = {
      {"duplex on takes the first list", [](CommandTextTest* t) { t->Set(kSetting_rdmFuncSelectDuplex, 1); },
       11, "SIDES=2;"},
      {"every device font id 0xFFFF", [](CommandTextTest* t) { t->HideDeviceFonts(); }, 13,
       "@PJL SET DEVFONTID = \" \r\n"},
      {"no device fonts", [](CommandTextTest* t) { t->Set(kSetting_rdmDeviceFontNum, 0); }, 13, ""},
      {"substitution without pairs", [](CommandTextTest* t) { t->Set(kSetting_rdmFontTableNum, 0); }, 9,
       "TT=TABLE;"},
      {"a value without substitution", [](CommandTextTest* t) { t->SetMapped(kSetting_rdmTTFont, kTtfBest); },
       9, "TT=BEST;"},
      {"shift direction 2 negates x only", [](CommandTextTest* t) { t->Set(kSetting_rdmShiftDir, 2); }, 20,
       "SHIFTX=-600;"},
      {"shift direction 2 leaves y", [](CommandTextTest* t) { t->Set(kSetting_rdmShiftDir, 2); }, 21,
       "SHIFTY=2400;"},
      {"shift direction 3 negates y", [](CommandTextTest* t) { t->Set(kSetting_rdmShiftDir, 3); }, 21,
       "SHIFTY=-2400;"},
      {"driver file of three bytes unchanged", [](CommandTextTest* t) { t->SetLogFileName(u"abc"); }, 19,
       "DRV=abc;"},
      {"driver file of four bytes", [](CommandTextTest* t) { t->SetLogFileName(u"a.lg"); }, 19, "DRV=aDLL;"},
      {"no log file name", [](CommandTextTest* t) { t->SetLogFileName(nullptr); }, 18, ""},
      {"log file name too long for its buffer",
       [](CommandTextTest* t) { t->SetLogFileName(std::u16string(130, u'a').c_str()); }, 18, ""},
      {"log file name that just fits",
       [](CommandTextTest* t) { t->SetLogFileName(std::u16string(129, u'a').c_str()); }, 18,
       "LOG=" + std::string(129, 'a') + ";"},
      {"empty text writes nothing", [](CommandTextTest* t) { t->SetText(kSetting_rdmUserID, u""); }, 6, ""},
      {"negative copies keep their sign", [](CommandTextTest* t) { t->Set(kSetting_dmCopies, -3); }, 5,
       "COPIES=-4;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prepare();
    c.change(this);
    Pass pass = OneNode(JobStartNodes()[c.node]);
    EXPECT_EQ(pass.result, 0);
    EXPECT_EQ(pass.text, c.expected);
  }
}

// A setting's or a name's text never ends the quotes it stands in, nor its line: a credential
// holding a double quote or a control character is refused, and the job-start text with it;
// any other text has its double quotes made single and its control characters dropped.
TEST_F(CommandTextTest, ValueTextsStayInsideTheirQuotesAndLine) {
  const std::string injected = "X\" COPIES=99 \"";
  struct Case {
    const char* name;
    std::function<void(CommandTextTest*)> change;
    size_t node;
    int result;
    std::string expected;
  };
  const Case cases[] = {
      {"a user ID with a double quote", [](CommandTextTest* t) { t->SetText(kSetting_rdmUserID, u"A\"B"); },
       6, -1, ""},
      {"a user ID with a line end", [](CommandTextTest* t) { t->SetText(kSetting_rdmUserID, u"A\r\nB"); }, 6,
       -1, ""},
      {"a user ID filling its field, read within it, has no known end",
       [](CommandTextTest* t) { t->FillUserField(); }, 6, -1, ""},
      {"a user ID cut by a NUL", [](CommandTextTest* t) { t->SetText(kSetting_rdmUserID, u"AB\0\"C"); }, 6, 0,
       "USER=\"AB\""},
      {"a file name with a quote and a line end",
       [](CommandTextTest* t) { t->SetLogFileName(u"C:\\a\"b\r\n@PJL c"); }, 18, 0, "LOG=C:\\a'b@PJL c;"},
      {"a 5,000-character file name is not read",
       [](CommandTextTest* t) { t->SetLogFileName(std::u16string(5000, u'"').c_str()); }, 18, 0, ""},
      {"a font name with a quote and a line end",
       [](CommandTextTest* t) { t->SetFontName(0, u"Cou\"r\nier"); }, 13, 0,
       "@PJL SET DEVFONTID = \"1+Cou'rier/2+Helvetica\" \r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prepare();
    c.change(this);
    Pass pass = OneNode(JobStartNodes()[c.node]);
    EXPECT_EQ(pass.result, c.result);
    EXPECT_EQ(pass.text, c.expected);
    uint32_t length = 99;
    EXPECT_EQ(JobStartCommandText(context_, 0, nullptr, &length) < 0, c.result < 0);
  }
}

// The one copy every value text goes through, byte by byte.
TEST_F(CommandTextTest, ValueTextCopy) {
  struct Case {
    const char* name;
    std::string text;
    size_t length;
    std::string replaced;  // what a text that is replaced becomes
    bool refused;          // what a credential gets
  };
  const std::string big(5000, 'a');
  const Case cases[] = {
      {"plain", "ALICE", 5, "ALICE", false},
      {"double quote", "X\" COPIES=99 \"", 14, "X' COPIES=99 '", true},
      {"CR and LF", "A\r\nB", 4, "AB", true},
      {"tab and DEL", "A\tB\x7F", 4, "AB", true},
      {"NUL ends the text", std::string("AB\0\"C", 5), 5, "AB", false},
      {"the length ends the text", "ABCD\"", 4, "ABCD", false},
      {"5,000 characters", big, big.size(), big, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out(c.length + 1, '\xCC');
    long n = CopyValueText(out.data(), c.text.data(), c.length, ValueText::kReplace);
    ASSERT_GE(n, 0);
    EXPECT_EQ(out.substr(0, static_cast<size_t>(n)), c.replaced);
    EXPECT_EQ(CopyValueText(nullptr, c.text.data(), c.length, ValueText::kReplace), n);
    EXPECT_EQ(CopyValueText(nullptr, c.text.data(), c.length, ValueText::kRefuse) < 0, c.refused);
  }
}

// On a double-byte machine a pair is taken only when its second byte is a trail byte of the
// code page: a lead byte before a quote, a line end or ESC, or at the text's end, never goes out
// (it would take the closing quote or the CR as its own), and the byte after it is judged alone.
TEST_F(CommandTextTest, ValueTextCopyOnADoubleByteCodePage) {
  ASSERT_TRUE(winsub::machine::SetSetting("codepage", "932"));
  struct Case {
    const char* name;
    std::string text;
    std::string replaced;
    bool refused;
  };
  const Case cases[] = {
      {"a pair",
       "A\x82\xA0"
       "B",
       "A\x82\xA0"
       "B",
       false},
      {"a pair whose trail byte is a backslash", "\x83\x5C", "\x83\x5C", false},
      {"a lead byte before a quote", "A\x81\"\x81\n@PJL X=1", "A'@PJL X=1", true},
      {"a lead byte before CR", "A\x81\rB", "AB", true},
      {"a lead byte before LF", "A\x81\nB", "AB", true},
      {"a lead byte before ESC",
       "A\x81\x1B"
       "B",
       "AB", true},
      {"a lead byte before DEL",
       "A\x9F\x7F"
       "B",
       "AB", true},
      {"a lead byte at the text's end", "AB\x81", "AB", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out(c.text.size() + 1, '\xCC');
    long n = CopyValueText(out.data(), c.text.data(), c.text.size(), ValueText::kReplace);
    ASSERT_GE(n, 0);
    EXPECT_EQ(out.substr(0, static_cast<size_t>(n)), c.replaced);
    EXPECT_EQ(CopyValueText(nullptr, c.text.data(), c.text.size(), ValueText::kReplace), n);
    EXPECT_EQ(CopyValueText(nullptr, c.text.data(), c.text.size(), ValueText::kRefuse) < 0, c.refused);
  }
  // A pair cut by the length: its lead byte is the text's last byte.
  EXPECT_EQ(CopyValueText(nullptr, "AB\x82\xA0", 3, ValueText::kReplace), 2);
  EXPECT_LT(CopyValueText(nullptr, "AB\x82\xA0", 3, ValueText::kRefuse), 0);
  ASSERT_TRUE(winsub::machine::SetSetting("codepage", "1252"));
}

TEST_F(CommandTextTest, GroupsAndFailures) {
  Prepare();
  uint32_t length = 99;
  // An empty slot counts nothing, and its block goes out without text.
  EXPECT_EQ(GroupCommandText(context_, Group(kBlockDocReset), 0, nullptr, &length), 0);
  EXPECT_EQ(length, 0u);
  // A false rule without a second list.
  EXPECT_EQ(Whole(PageStartCommandText).text, "");
  Set(kSetting_rdmFuncSelectDuplex, 1);
  EXPECT_EQ(Whole(PageStartCommandText).text, "SIDES=2;");
  // A setting node naming no item of that sub-key stops the walk.
  length = 99;
  EXPECT_EQ(PageEndCommandText(context_, 0, nullptr, &length), -1);
  EXPECT_EQ(length, 0u);
  // The fill pass holds to the count: a smaller or larger buffer fails and reports nothing.
  uint32_t counted = 0;
  ASSERT_EQ(JobStartCommandText(context_, 0, nullptr, &counted), 1);
  for (uint32_t fill : {counted - 1, counted + 1}) {
    std::string buffer(counted + 8, '\xCC');
    length = 99;
    EXPECT_EQ(JobStartCommandText(context_, fill, buffer.data(), &length), -1);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(buffer[fill], '\xCC') << "written past the buffer";
  }
}

// Records the description compiler would not make, built in memory.
TEST_F(CommandTextTest, NodesAndRecordsOutsideTheCompiler) {
  Prepare();
  CommandElement unknown = {nullptr, 9};
  CommandWriter writer = {nullptr, 1000, 0, false};
  EXPECT_EQ(EvaluateCommandList(context_, &unknown, &writer), -1);

  NumericRange range = {};
  range.word[kNumericTextFactorWord] = 3;
  DescItem numeric = {};
  numeric.type = kUiNumeric;
  numeric.values = &range;
  EXPECT_EQ(FormatNumericValue(context_, 5, numeric, nullptr, &writer), 0);
  EXPECT_EQ(writer.position, 0u) << "divisor 0 writes nothing";
  range.word[kNumericSettingFactorWord] = 2;
  EXPECT_EQ(FormatNumericValue(context_, 0x7FFFFFFF, numeric, nullptr, &writer), 0);
  EXPECT_EQ(writer.position, std::string("-1073741827").size()) << "low 32 bits of 0x17FFFFFFD / 2";

  OptionItem* user = FindItemById(context_, kSetting_rdmUserID);
  EXPECT_EQ(FormatStringValue(context_, 0, numeric, user, &writer), -1);

  // A value entry whose code has a driver-string row: the reloaded string (the fixture has no
  // resource DLL, so empty) between the affixes, not the entry's text.
  char prefix[] = "HF(", suffix[] = ")", text[] = "ENTRY";
  CommandPair pair = {prefix, suffix};
  DescValue entry = {nullptr, 731, text};
  DescItem form = {};
  form.type = kUiPickOne;
  form.values = &entry;
  form.commandPair = &pair;
  char out[32] = {};
  CommandWriter fill = {out, sizeof out, 0, false};
  EXPECT_TRUE(GenerateCommandValue(context_, 13, 731, form, &fill));
  EXPECT_EQ(std::string(out, fill.position), "HF()");
  entry.optionCode = 732;
  fill = {out, sizeof out, 0, false};
  EXPECT_TRUE(GenerateCommandValue(context_, 13, 732, form, &fill));
  EXPECT_EQ(std::string(out, fill.position), "HF(ENTRY)");
  EXPECT_FALSE(GenerateCommandValue(context_, 4, 0, form, &fill));
}
}  // namespace
