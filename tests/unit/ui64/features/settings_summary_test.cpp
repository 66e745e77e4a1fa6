// The settings summary on a printer of the fuller sample model: which lines a list writes under
// its display rules, the line ends, the bound on its length, the edit left alone when nothing
// changed, and the four lists of the model as reviewed golden texts.
#include "ui64/features/settings_summary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <list>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "context/printer_context.h"
#include "faults.h"
#include "foundation/context_records.h"
#include "foundation/paths.h"
#include "foundation/resource_strings.h"
#include "full_model_fixture.h"
#include "services_machine.h"
#include "settings/item_store.h"
#include "tables/page_tables.h"
#include "tables/setting_ids.h"
#include "test_machine.h"
#include "winsub/resource_builder.h"
#include "winsub/user.h"
#include "winsub/wtext.h"

namespace {

// Eight characters in all, five dots and the three letters; the test of an overlong entry takes
// the last 8 characters of the text by that count.
constexpr char16_t kSummaryMark[] =
    u"\u30FB\u30FB\u30FB\u30FB\u30FB"
    u"etc";
constexpr WORD kSummaryStatusList = 2248;

// A test picks its strings with one of the Use functions, sets the settings, makes a list and
// builds it into an edit. The records handed out point into the fixture's own containers, so they
// stay valid until the test ends.
class SettingsSummaryTest : public FullModelTest<UiContextTest> {
 protected:
  // Set in the constructor so that it already holds when FullModelTest::SetUp runs.
  SettingsSummaryTest() : FullModelTest(kByTest) { withDriverIni_ = true; }
  void SetUp() override {
    // A fatal failure in the base only returns from the base's own SetUp, so it has to be passed
    // on here before the dialog is made.
    ASSERT_NO_FATAL_FAILURE(FullModelTest::SetUp());
    dialog_ =
        CreateWindowExW(0, u"#32770", u"page", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(dialog_, nullptr);
  }
  void TearDown() override {
    // The edits are created as children of this dialog and no test destroys them one by one; the
    // dialog goes before the base takes down what it set up.
    if (dialog_) DestroyWindow(dialog_);
    FullModelTest::TearDown();
  }

  // The context's strings: these (id -> text), or the fuller model's resource module.
  void UseStrings(const std::map<UINT, std::u16string>& strings) {
    winsub::host::ResourceModuleBuilder builder;
    for (const auto& [id, text] : strings) ASSERT_TRUE(winsub::host::AddString(builder, id, text));
    // Each call writes a file of its own, SUMMARYA.DLL, then SUMMARYB.DLL and so on, so a test can
    // change its strings in a loop. The single letter gives 26 names for one test.
    const std::u16string path = u"C:\\drivers\\SUMMARY" + std::u16string(1, u'A' + modules_++) + u".DLL";
    ASSERT_TRUE(test_machine::WriteDriveFile(path, winsub::host::BuildResourceModule(builder)));
    // The modules the context already holds are let go before the new one is loaded, so that texts
    // of an earlier call do not answer for ids the new module lacks.
    ReleaseResourceModules(context_);
    ASSERT_NE(GetResourceModuleAt(context_, path.c_str()), nullptr);
  }
  void UseFullModelStrings() {
    std::filesystem::copy_file(FULL_MODEL_RESOURCE_MODULE_PATH, HostPath(u"C:\\Windows\\KOLTFLUS.DLL"),
                               std::filesystem::copy_options::overwrite_existing);
    ReleaseResourceModules(context_);
    ASSERT_NE(GetResourceModuleAt(context_, u"C:\\Windows\\KOLTFLUS.DLL"), nullptr);
  }
  // Label strings "L<id>" for the labels, installed options "O<id>".
  void UseLabelStrings(const std::vector<WORD>& labels) {
    std::map<UINT, std::u16string> strings;
    for (WORD label : labels) strings[label] = u"L" + winsub::Utf8ToUtf16(std::to_string(label));
    // The options get another prefix than the labels, so an expected text shows which kind of
    // string was written. They are stored after the labels, so an id in both sets would read
    // "O<id>".
    for (UINT option : {13666u, 13668u, 13669u, 13798u, 13837u})
      strings[option] = u"O" + winsub::Utf8ToUtf16(std::to_string(option));
    UseStrings(strings);
  }

  // A summary edit of the page showing that list (a multi-line edit unless told).
  ControlRecord* Edit(const ControlExtra* list, WORD id = 3000, DWORD style = ES_MULTILINE) {
    ControlRecord control{};
    control.controlId = id;
    control.kind = kControlTextEdit;
    control.extraBlock = list;
    control.window = CreateWindowExW(0, u"EDIT", u"", WS_CHILD | ES_READONLY | style, 0, 0, 200, 100, dialog_,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    // The record is copied into a std::list, whose elements do not move, so a pointer returned
    // earlier survives later calls.
    controls_.push_back(control);
    return &controls_.back();
  }
  // A list of label-only lines.
  const ControlExtra* Labels(const std::vector<WORD>& labels) {
    // An entry is a label followed by two key fields; zeros there mean the line has no key and so
    // no value of its own in these tests.
    std::vector<SummaryEntry> entries;
    entries.reserve(labels.size());
    for (WORD label : labels) entries.push_back({label, 0, 0});
    // The vector is moved to its final place first, and only then is its data pointer taken for
    // the block. The block keeps that bare pointer, so a local vector would leave it dangling once
    // this function returns.
    entries_.push_back(std::move(entries));
    blocks_.push_back(
        {{kSummaryListBlockTag}, static_cast<WORD>(entries_.back().size()), entries_.back().data(), nullptr});
    return &blocks_.back().head;
  }
  std::u16string Text(const ControlRecord* control) {
    // The buffer is larger than the 10240 characters a summary may take, so a text that overran
    // the bound would show up here and not be cut down to a passing length.
    std::u16string text(12000, u'\0');
    // GetWindowTextW returns the number of characters copied without the terminator, so the string
    // ends exactly where the window text does.
    text.resize(GetWindowTextW(control->window, text.data(), static_cast<int>(text.size())));
    return text;
  }
  // Every build gets a fresh, empty edit, so the check for an unchanged text cannot skip the write
  // because of an earlier build. Tests of that check call BuildSettingsSummary on one edit
  // themselves.
  std::u16string Build(const ControlExtra* list) {
    ControlRecord* control = Edit(list);
    BuildSettingsSummary(context_, nullptr, control);
    return Text(control);
  }
  // Stores the raw value; tests that switch an installed option or a mapped switch call
  // SetMappedValue instead.
  void Set(WORD setting, INT_PTR value) { SetItemValue(context_, setting, value); }

  HWND dialog_ = nullptr;
  std::list<ControlRecord> controls_;
  // The blocks point into these vectors, so an entry vector must not be changed or removed while
  // its block is in use.
  std::list<std::vector<SummaryEntry>> entries_;
  std::list<SummaryListBlock> blocks_;
  int modules_ = 0;
};

std::u16string SummaryUtf16(const char* text) { return winsub::Utf8ToUtf16(text); }

// ---- Display rules ---------------------------------------------------------------------------

struct SummaryRuleCase {
  const char* name;
  std::vector<std::pair<WORD, INT_PTR>> settings;  // raw values set before the build
  // Serves both as the set of strings and as the list in order. A repeated label is one string but
  // several entries, and its position among the repeats can decide whether it is shown.
  std::vector<WORD> labels;
  const char* expected;  // "|" stands for a line break
};

// A shown line is followed by a break unless it is the list's last entry, even when all entries
// after it are hidden. So {258, 1037, ...} with the margin off gives "L258|", while a list whose
// last entry is shown ends without "|". Repeated labels are told apart by count: 1043 and 1044
// stand after 1040, 1041 and 1042, and with only the date on just the first pair appears, giving
// "L1040|L1043|L1044|L1041|L1042".
const SummaryRuleCase kSummaryRuleCases[] = {
    {"margin off: no header, footer or margin line",
     {{kSetting_rdmFuncSelectMargin, 0}, {kSetting_rdmHFFuncSelectDate, 1}},
     {258, 1037, 1040, 1043, 1044, 1041, 1043, 1044, 1042, 1043, 1044, 1045, 1057},
     "L258|"},
    {"margin on with only the date: the three switches and the first position and format pair",
     {{kSetting_rdmFuncSelectMargin, 1},
      {kSetting_rdmHFFuncSelectDate, 1},
      {kSetting_rdmHFFuncSelectPage, 0},
      {kSetting_rdmHFFuncSelectString, 0}},
     {258, 1037, 1040, 1043, 1044, 1041, 1043, 1044, 1042, 1043, 1044, 1045},
     "L258|L1037|L1040|L1043|L1044|L1041|L1042|L1045"},
    {"margin on with only the string: the third pair",
     {{kSetting_rdmFuncSelectMargin, 1},
      {kSetting_rdmHFFuncSelectDate, 0},
      {kSetting_rdmHFFuncSelectPage, 0},
      {kSetting_rdmHFFuncSelectString, 1}},
     {1040, 1043, 1044, 1041, 1043, 1044, 1042, 1043, 1044},
     "L1040|L1041|L1042|L1043|L1044"},
    {"margin direction 2: the left-right edge and the top margin",
     {{kSetting_rdmFuncSelectMargin, 1}, {kSetting_rdmShiftDir, 2}},
     {1046, 1047, 1048, 1049, 1050},
     "L1046|L1048|L1049|"},
    {"a left edge margin: its side width",
     {{kSetting_rdmFuncSelectMargin, 1}, {kSetting_rdmShiftDir, 0}},
     {1046, 1047, 1048, 1049, 1050},
     "L1046|L1047|"},
    {"a top edge margin: its top-bottom width",
     {{kSetting_rdmFuncSelectMargin, 1}, {kSetting_rdmShiftDir, 5}},
     {1046, 1047, 1048, 1049, 1050},
     "L1046|L1049|"},
    {"a right edge margin: its side width",
     {{kSetting_rdmFuncSelectMargin, 1}, {kSetting_rdmShiftDir, 6}},
     {1046, 1047, 1048, 1049, 1050},
     "L1046|L1047|"},
    {"a bottom edge margin: its top-bottom width",
     {{kSetting_rdmFuncSelectMargin, 1}, {kSetting_rdmShiftDir, 7}},
     {1046, 1047, 1048, 1049, 1050},
     "L1046|L1050"},
    {"margin direction 3 with the margin off: nothing",
     {{kSetting_rdmFuncSelectMargin, 0}, {kSetting_rdmShiftDir, 3}},
     {1046, 1047, 1048, 1049, 1050},
     ""},
    {"scale type 3 shows both scales, 1 the single one",
     {{kSetting_rdmScaleType, 3}},
     {1006, 1007, 1008},
     "L1006|L1007|"},
    {"N-up on shows every N-up line",
     {{kSetting_rdmFuncSelectNup, 1}},
     {254, 1201, 1201, 1020},
     "L254|L1201|L1201|L1020"},
    {"N-up off hides every occurrence of its layout",
     {{kSetting_rdmFuncSelectNup, 0}},
     {254, 1201, 1201, 1020},
     "L254|"},
    {"an image stamp shows the second occurrence of each repeated stamp line",
     {{kSetting_rdmFuncSelectWaterMark, 1}, {kSetting_rdmWmKind, 2}},
     {1021, 1022, 1030, 1033, 13075, 1021, 1030, 1034, 1033, 13076, 1035, 1036, 1033},
     "L1021|L1030|L1034|L1033|L13076|"},
    {"an overlay shows its own lines and the third page line",
     {{kSetting_rdmFuncSelectWaterMark, 1}, {kSetting_rdmWmKind, 3}},
     {1021, 1033, 1021, 1033, 1035, 1036, 1033},
     "L1035|L1036|L1033"},
    {"the stamp off hides every stamp line",
     {{kSetting_rdmFuncSelectWaterMark, 0}, {kSetting_rdmWmKind, 1}},
     {256, 1021, 1022, 1033, 1035},
     "L256|"},
    {"folding type 6 shows the custom fold only",
     {{kSetting_rdmFunc2SelectFolding, 1}, {kSetting_rdmFoldingType, 6}},
     {13653, 13654, 13655, 13656},
     "L13653|L13655|"},
    {"a custom paper size shows its tray and orientation",
     {{kSetting_dmPaperSize, 256}, {kSetting_rdmOutPaperSize, 9}},
     {13378, 13379, 13380, 13381, 13382, 13383, 13384, 13385},
     "L13378|L13379|L13380|L13381|L13382|"},
    {"print method 9 shows the save lines",
     {{kSetting_rdmPrnMethod, 9}},
     {1004, 13387, 13386, 13391, 13392, 13400, 13388, 13393, 13389, 13394, 13401, 13390, 13395, 13402},
     "L1004|L13389|L13394|L13401|"},
    {"operating-system kind 1 shows EMF spooling, not the preview",
     {{kSetting_rdmOSKind, 1}},
     {1057, 13455},
     "L1057|"},
    {"operating-system kind 3 shows the preview", {{kSetting_rdmOSKind, 3}}, {1057, 13455}, "L13455"},
    {"the binder action needs the binder tool", {}, {13419, 13420, 13421}, "L13419|L13421"},
    {"a version of 0, never reported, is left out",
     {{kSetting_rdmSystemVersion, 0}, {kSetting_rdmEmulationVersion, 7}},
     {13002, 13333, 13334, 1202},
     "L13002|L13334|"},
    {"a separator parts two shown lines, once, and never ends or opens the list",
     {{kSetting_rdmSystemVersion, 0}},
     {1202, 13002, 1202, 1202, 13333, 13001, 1202, 1202},
     "L13002|L1202|L13001|"},
};

class SummaryRules : public SettingsSummaryTest, public ::testing::WithParamInterface<SummaryRuleCase> {};

TEST_P(SummaryRules, WritesTheLinesItsRulesShow) {
  const SummaryRuleCase& c = GetParam();
  UseLabelStrings(c.labels);
  for (const auto& [setting, value] : c.settings) Set(setting, value);
  std::u16string expected = SummaryUtf16(c.expected);
  // The search resumes at the place just replaced; the loop still ends because the inserted
  // characters hold no "|".
  for (size_t at = expected.find(u'|'); at != std::u16string::npos; at = expected.find(u'|', at))
    expected.replace(at, 1, u"\r\n");
  // Both sides are compared as UTF-8 so that a failure prints readable text.
  EXPECT_EQ(winsub::Utf16ToUtf8(Build(Labels(c.labels))), winsub::Utf16ToUtf8(expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, SummaryRules, ::testing::ValuesIn(kSummaryRuleCases),
                         [](const ::testing::TestParamInfo<SummaryRuleCase>& info) {
                           // The case names hold spaces and punctuation, which GoogleTest does not
                           // accept in a test name, so the index is used. Inserting a case in the
                           // middle renumbers those after it.
                           return "case" + std::to_string(info.index);
                         });

TEST_F(SettingsSummaryTest, TheBinderActionShowsOnceTheBinderToolIsInstalled) {
  // Without this value the same two labels give only 13419, as the binder case of the rule table
  // shows.
  services_test::SetHklmDword(u"Software\\MELVO\\ToolBlend\\Sheafer", u"INSTALL_COUNT", 1);
  UseLabelStrings({13419, 13420});
  EXPECT_EQ(Build(Labels({13419, 13420})), u"L13419\r\nL13420");
}

TEST_F(SettingsSummaryTest, InstalledOptionsListTheOptionsThatAreOn) {
  // 13701 is in no list below. It needs a string because it is the text written behind 13442 while
  // no option is on.
  UseLabelStrings({13442, 1202, 13701, 13001});
  EXPECT_EQ(Build(Labels({13442, 1202, 13001})), u"L13442 L13701\r\nL1202\r\nL13001");
  // With two options on, their names take the place of 13701, joined by a comma and a space.
  SetMappedValue(context_, kSetting_rdmOutputOption3TypeFoldingFan, 1);
  SetMappedValue(context_, kSetting_rdmSourceOptionTypeCut, 1);
  EXPECT_EQ(Build(Labels({13442, 1202, 13001})), u"L13442 O13669, O13798\r\nL1202\r\nL13001");
}

// The version list opens with the driver's name, which names the printer model, where its
// heading once repeated the dialog's title "Version".
TEST_F(SettingsSummaryTest, TheVersionListOpensWithTheDriversName) {
  UseLabelStrings({13331, 13001});
  const std::u16string name = DriverName(context_);
  // With an empty name the comparison below would also accept a heading that is missing
  // altogether.
  ASSERT_FALSE(name.empty());
  // The module does hold "L13331", so this also shows that the driver's name replaces the label
  // and is not added to it.
  EXPECT_EQ(Build(Labels({13331, 13001})), name + u"\r\nL13001");
}

// The version list's user code line: the code where one is in use; where none is, the words
// that say so (a label reading "None" looked like a value left to fill in), or no line at all
// where the resource module has no such words.
TEST_F(SettingsSummaryTest, TheUserCodeLineSaysTheCodeOrThatNoneIsSet) {
  // A list entry names its value by the item's key, not by the setting id, so the key is looked up
  // in the context. Zero would mean no key and turn the line into a plain label, hence the check.
  WORD codeKey = static_cast<WORD>(FindItemById(context_, kSetting_rdmUserCode)->key);
  ASSERT_NE(codeKey, 0);
  const SummaryEntry entries[] = {{13001, 0, 0}, {13335, 0, codeKey}};
  const SummaryListBlock list = {{kSummaryListBlockTag}, 2, entries, nullptr};
  struct Case {
    const char* form;
    const char16_t* code;
    // Whether the module holds both extra texts, the one for no code and the one for the code's
    // use.
    bool words;
    const char16_t* expected;
  } const cases[] = {
      // The code says what it is for: a bare "1" read as a switch or a stand-in.
      {"a code in use", u"4711", true, u"L13001\r\nUser code: 4711 (jobs are charged to it)"},
      {"a code in use, no words for its use", u"4711", false, u"L13001\r\nUser code: 4711"},
      {"none, said in words", u"", true, u"L13001\r\nNo user code is set."},
      {"none, and no words for it", u"", false, u"L13001\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    std::map<UINT, std::u16string> strings = {{13001, u"L13001"}, {13335, u"User code: "}};
    if (c.words) strings[kStringNoUserCode] = u"No user code is set.";
    if (c.words) strings[kStringUserCodeUse] = u"(jobs are charged to it)";
    UseStrings(strings);
    // Set in each turn, the empty text included, because the code of the turn before is still in
    // the context.
    SetItemText(context_, FindItemById(context_, kSetting_rdmUserCode), c.code);
    EXPECT_EQ(winsub::Utf16ToUtf8(Build(&list.head)), winsub::Utf16ToUtf8(c.expected));
  }
}

// ---- Values ----------------------------------------------------------------------------------

TEST_F(SettingsSummaryTest, ABothKeyLineShowsTheValueOnlyWhileItsSwitchIsOn) {
  UseLabelStrings({13332});
  WORD switchKey = static_cast<WORD>(FindItemById(context_, kSetting_rdmFuncSelectNup)->key);
  WORD textKey = static_cast<WORD>(FindItemById(context_, kSetting_rdmUserCode)->key);
  ASSERT_NE(switchKey, 0);
  ASSERT_NE(textKey, 0);
  SetItemText(context_, FindItemById(context_, kSetting_rdmUserCode), u"4711");
  // The first key is the switch and the second the value it governs.
  const SummaryEntry entries[] = {{13332, switchKey, textKey}};
  const SummaryListBlock list = {{kSummaryListBlockTag}, 1, entries, nullptr};
  SetMappedValue(context_, kSetting_rdmFuncSelectNup, 1);
  // Label and value are joined with nothing between them; any space has to come from the label
  // string itself, as in "User code: ".
  EXPECT_EQ(Build(&list.head), u"L133324711");
  SetMappedValue(context_, kSetting_rdmFuncSelectNup, 0);
  // Only the label's presence and the code's absence are checked while the switch is off, since
  // this module holds no "Off" text to compare with.
  EXPECT_NE(Build(&list.head).find(u"L13332"), std::u16string::npos);
  EXPECT_EQ(Build(&list.head).find(u"4711"), std::u16string::npos);
}

// A switch whose own node lists the kinds of what it switches (the sort switch) reads "Off"
// while it is off, not a code that names no string.
TEST_F(SettingsSummaryTest, AnOffSwitchReadsOffWhateverItsNodeLists) {
  // 371 is the word for a switch that is off, and 3614 the name the model gives to sort type 1.
  UseStrings({{257, u"Sort: "}, {371, u"Off"}, {3614, u"Rotation"}});
  WORD switchKey = static_cast<WORD>(FindItemById(context_, kSetting_rdmFuncSelectSort)->key);
  WORD typeKey = static_cast<WORD>(FindItemById(context_, kSetting_rdmSortType)->key);
  ASSERT_NE(switchKey, 0);
  ASSERT_NE(typeKey, 0);
  const SummaryEntry entries[] = {{257, switchKey, typeKey}};
  const SummaryListBlock list = {{kSummaryListBlockTag}, 1, entries, nullptr};
  Set(kSetting_rdmFuncSelectSort, 0);
  EXPECT_EQ(Build(&list.head), u"Sort: Off");
  // With the switch on, the line shows the text of the second key's setting, so the type must be
  // set too.
  Set(kSetting_rdmFuncSelectSort, 1);
  Set(kSetting_rdmSortType, 1);
  EXPECT_EQ(Build(&list.head), u"Sort: Rotation");
}

// A line whose setting no RPD key reaches shows that setting's value by its id, and is left out
// when the context holds no such setting: a label never stands bare.
struct KeylessLineCase {
  const char* name;
  // 9999 stands for a setting the context does not hold; the test stores nothing for it.
  WORD setting;
  INT_PTR value;  // set before the build unless the setting is a text
  const char16_t* expected;
};
const KeylessLineCase kKeylessLineCases[] = {
    {"a text setting shows its text", kSetting_wdmDriverVersion, 0, u"L9|L13332T9.01|L9"},
    {"a bit shows on", kSetting_rdmFunc2SelectFoldingStamp, 1, u"L9|L13332On|L9"},
    {"a bit shows off", kSetting_rdmFunc2SelectFoldingStamp, 0, u"L9|L13332Off|L9"},
    {"a switch the model keeps as a number shows off", kSetting_rdmPreviewPrint, 0, u"L9|L13332Off|L9"},
    {"a switch the model keeps as a number shows on", kSetting_rdmPreviewPrint, 1, u"L9|L13332On|L9"},
    {"a setting the context lacks leaves the line out", 9999, 0, u"L9|L9"},
};

TEST_F(SettingsSummaryTest, AKeylessLineShowsItsSettingByIdOrIsLeftOut) {
  for (const KeylessLineCase& c : kKeylessLineCases) {
    SCOPED_TRACE(c.name);
    UseStrings({{9, u"L9"}, {13332, u"L13332"}, {370, u"On"}, {371, u"Off"}});
    if (c.setting == kSetting_wdmDriverVersion)
      SetItemText(context_, FindItemById(context_, c.setting), u"T9.01");
    else if (c.setting != 9999)
      Set(c.setting, c.value);
    const SummaryEntry entries[] = {{9, 0, 0}, {13332, 0, 0}, {9, 0, 0}};
    // Runs parallel to the entries: the setting at index 1 belongs to the entry at index 1, and 0
    // gives the plain labels on both sides no setting. Those neighbours show that a line left out
    // takes its break with it.
    const WORD settings[] = {0, c.setting, 0};
    const SummaryListBlock list = {{kSummaryListBlockTag}, 3, entries, settings};
    std::u16string expected = c.expected;
    for (char16_t& ch : expected)
      if (ch == u'|') ch = u'\n';
    std::u16string text = Build(&list.head);
    std::u16string flat;
    // Carriage returns are dropped before comparing, so this test checks the order and content of
    // the lines but not the exact line ends.
    for (char16_t ch : text)
      if (ch != u'\r') flat += ch;
    EXPECT_EQ(flat, expected);
  }
}

// ---- Length ----------------------------------------------------------------------------------

TEST_F(SettingsSummaryTest, ALongListEndsWithTheMarkBeforeTheLastQuarterKilobyte) {
  // 502 characters a line: after 20 lines fewer than 256 of the 10240 are left.
  UseStrings({{1001, std::u16string(500, u'x')}});
  std::u16string text = Build(Labels(std::vector<WORD>(30, 1001)));
  std::u16string line = std::u16string(500, u'x') + u"\r\n";
  std::u16string expected;
  for (int i = 0; i < 20; ++i) expected += line;
  EXPECT_EQ(text, expected + kSummaryMark);
}

TEST_F(SettingsSummaryTest, OneEntryLongerThanTheWholeTextIsCutAndMarked) {
  UseStrings({{1001, u"head"}, {1002, std::u16string(12000, u'y')}});
  std::u16string text = Build(Labels({1001, 1002, 1001}));
  // Strictly less, which leaves room for the terminator within 10240 characters.
  ASSERT_LT(text.size(), 10240u);
  EXPECT_EQ(text.substr(0, 6), u"head\r\n");
  EXPECT_EQ(text.substr(text.size() - 8), kSummaryMark);
  // The search starts behind the first "head" line, so a hit would mean that the list went on
  // after the entry that was cut.
  EXPECT_EQ(text.find(u"head", 6), std::u16string::npos);
}

// ---- The edit --------------------------------------------------------------------------------

int gSummarySetTexts = 0;
// A window procedure gets no pointer to the test, so the counter and the edit's former procedure
// are globals.
WNDPROC gSummaryEditProc = nullptr;
LRESULT CALLBACK CountSummarySetText(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETTEXT) ++gSummarySetTexts;
  return CallWindowProcW(gSummaryEditProc, window, message, wParam, lParam);
}

TEST_F(SettingsSummaryTest, AnUnchangedTextIsNotSetAgain) {
  UseLabelStrings({1001, 1008});
  ControlRecord* control = Edit(Labels({1001, 1008}));
  gSummaryEditProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(control->window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountSummarySetText)));
  // Reset after the procedure is replaced, so only texts set by the builds below are counted.
  gSummarySetTexts = 0;
  Set(kSetting_rdmScaleType, 1);
  BuildSettingsSummary(context_, nullptr, control);
  // The second build yields the same text and must not send WM_SETTEXT, which keeps the count at
  // 1.
  BuildSettingsSummary(context_, nullptr, control);
  EXPECT_EQ(gSummarySetTexts, 1);
  // Scale type 3 hides 1008, so the text really changes and is set once more. The break after
  // L1001 stays because 1001 is not the last entry.
  Set(kSetting_rdmScaleType, 3);
  BuildSettingsSummary(context_, nullptr, control);
  EXPECT_EQ(gSummarySetTexts, 2);
  EXPECT_EQ(Text(control), u"L1001\r\n");
}

TEST_F(SettingsSummaryTest, WithoutAListTheWindowTextKeepsItsLineBreaksOnlyInAMultiLineEdit) {
  struct Case {
    DWORD style;
    const char16_t* expected;
  };
  for (const Case& c : {Case{ES_MULTILINE, u"one\r\ntwo"}, Case{0, u"one\\ntwo"}}) {
    ControlRecord* control = Edit(nullptr, 3001, c.style);
    // The text holds a backslash and the letter n, not a line feed. The multi-line edit is
    // expected to end up with a real break in their place, the single-line one with both
    // characters untouched.
    SetWindowTextW(control->window, u"one\\ntwo");
    BuildSettingsSummary(context_, nullptr, control);
    EXPECT_EQ(Text(control), c.expected) << c.style;
  }
}

// Either buffer failing leaves the text as it was; every path frees what it took.
TEST_F(SettingsSummaryTest, AFailedBufferLeavesTheEditAsItWas) {
  UseLabelStrings({1001});
  ControlRecord* control = Edit(Labels({1001}));
  bool built = false;
  FaultLoopResult result = FailEachAllocation(
      [&] {
        // The starting text is put back in every run, so that a failed run can be told from one
        // that wrote something.
        SetWindowTextW(control->window, u"before");
        BuildSettingsSummary(context_, nullptr, control);
        built = Text(control) == u"L1001";
        return built;
      },
      [&] {
        // Guarded by built because the last run succeeds and then rightly holds the summary.
        if (!built) EXPECT_EQ(Text(control), u"before");
      });
  EXPECT_TRUE(result.succeeded);
  // The first run fails the first buffer, the second run fails the second, and the third has both.
  // A further allocation in the build would raise this number.
  EXPECT_EQ(result.runs, 3u) << "one run for each buffer, then the summary";
}

TEST_F(SettingsSummaryTest, TheModuleHookRebuildsOnlyTheQualityStatusOnItsRefresh) {
  UseLabelStrings({1001});
  struct Case {
    WORD pageId;
    UINT message;
    bool built;
  };
  // One case meets both conditions; each of the others breaks just one, the message or the page.
  const Case cases[] = {{kPage_RPD_IDD_DIALOG_STATUS, WM_PAINT, true},
                        {kPage_RPD_IDD_DIALOG_STATUS, WM_COMMAND, false},
                        {kPage_RPD_IDD_DIALOG_VERSION2, WM_PAINT, false}};
  for (const Case& c : cases) {
    ControlRecord* control = Edit(Labels({1001}), kSummaryStatusList);
    PageRecord page{};
    page.pageId = c.pageId;
    // The hook returns 0 whether or not it rebuilt, so only the edit's text tells the cases apart.
    EXPECT_EQ(SummaryControlHook(context_, &page, control, c.message, 0, 0, nullptr), 0);
    EXPECT_EQ(Text(control), c.built ? u"L1001" : u"") << c.pageId << " " << c.message;
  }
}

// ---- The model's four lists ------------------------------------------------------------------

struct SummaryMatrixCase {
  // Used as the golden file's name and as the test's name, so it must keep to letters, digits and
  // underscores and be unique.
  const char* name;
  std::vector<std::pair<WORD, INT_PTR>> settings;  // raw values
  std::vector<WORD> fitted;                        // installed options set on (option code 1)
};

const SummaryMatrixCase kSummaryMatrix[] = {
    {"margin_off", {{kSetting_rdmFuncSelectMargin, 0}}, {}},
    {"margin_date_only",
     {{kSetting_rdmFuncSelectMargin, 1},
      {kSetting_rdmHFFuncSelectDate, 1},
      {kSetting_rdmHFFuncSelectPage, 0},
      {kSetting_rdmHFFuncSelectString, 0}},
     {}},
    {"options_fitted",
     {{kSetting_rdmFuncSelectWaterMark, 1}, {kSetting_rdmWmKind, 1}, {kSetting_rdmSystemVersion, 0}},
     {kSetting_rdmOutputOption3TypeFoldingFan, kSetting_rdmSourceOptionTypeRoll}},
};

class SummaryGolden : public SettingsSummaryTest, public ::testing::WithParamInterface<SummaryMatrixCase> {};

TEST_P(SummaryGolden, TheFourListsMatchTheirReviewedTexts) {
  const SummaryMatrixCase& c = GetParam();
  UseFullModelStrings();
  for (const auto& [setting, value] : c.settings) Set(setting, value);
  for (WORD setting : c.fitted) SetMappedValue(context_, setting, 1);
  std::string out;
  // The lists are taken from the page tables by control id, and their order here is the order of
  // the sections in the golden file.
  for (WORD id : {2148, 2248, 3086, 3164}) {
    const ControlRecord* row = FindControlById(nullptr, id);
    ASSERT_NE(row, nullptr);
    std::u16string text = Build(row->extraBlock);
    // Keeps a list that reached the length bound from being recorded as a golden text.
    ASSERT_LT(text.size(), 10240u);
    std::string utf8 = winsub::Utf16ToUtf8(text);
    // Removes only the carriage return of each pair, so the golden files have plain line feeds.
    for (size_t at = utf8.find("\r\n"); at != std::string::npos; at = utf8.find("\r\n", at))
      utf8.erase(at, 1);
    out += "== " + std::to_string(id) + "\n" + utf8 + "\n";
  }
  const std::string golden = SourcePath("tests/golden/summary/" + std::string(c.name) + ".txt");
  // Only the value 1 rewrites the file. The comparison below then reads back what was just
  // written, so such a run says nothing about whether the text is right.
  if (const char* update = std::getenv("KOLT_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    std::filesystem::create_directories(std::filesystem::path(golden).parent_path());
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before it is opened for reading.
    std::ofstream(golden, std::ios::binary) << out;
  }
  // A golden file that does not exist reads as empty and fails the comparison, since the output
  // has at least its four section headings.
  std::ifstream in(golden, std::ios::binary);
  std::stringstream expected;
  expected << in.rdbuf();
  EXPECT_EQ(out, expected.str())
      << "after an intended change regenerate it with KOLT_UPDATE_GOLDEN=1 and review it";
}

INSTANTIATE_TEST_SUITE_P(Matrix, SummaryGolden, ::testing::ValuesIn(kSummaryMatrix),
                         [](const ::testing::TestParamInfo<SummaryMatrixCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
