// The edits: what a typed number means, which characters and pastes an edit refuses, what a
// numeric edit stores at each keystroke and at focus loss, and how a text edit keeps its item.
#include "ui64/controls/edit_controls.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "edit_controls_fixture.h"
#include "foundation/resource_strings.h"
#include "kolt/feature_modules.h"
#include "modules/module_table.h"
#include "settings/length_units.h"
#include "ui64/module_calls/preset_calls.h"
#include "winsub/machine.h"
#include "winsub/wtext.h"

namespace {

constexpr WORD kEdit = 2201;
constexpr WORD kOtherEdit = 2202;
constexpr WORD kUserIdEdit = 2203;
constexpr WORD kUnitString = 901;
constexpr WORD kAnsiNameSetting = kSetting_wdmPresetName;  // 37 bytes of ANSI text, driver's own
constexpr int kAnsiNameBytes = 37;

OptionItem* ItemOf(const ControlRecord& control) {
  return const_cast<OptionItem*>(static_cast<const OptionItem*>(control.optionItem));
}

class ParseScaledNumberTest : public EditControlsTest {};

TEST_F(ParseScaledNumberTest, DecimalsDroppedNotRoundedSignAndSeparatorByLanguage) {
  struct Case {
    const char16_t* text;
    LONG scale;
    bool comma;
    LONG value;
  } cases[] = {
      {u"12.5", 100, false, 1250},
      {u"12.567", 100, false, 1256},
      {u"-3", 10, false, -30},
      {u"abc", 10, false, 0},
      {u"", 100, false, 0},
      {u"-", 100, false, 0},
      {u"25.47", 10, false, 254},  // a second decimal in a one-decimal edit is ignored
      {u"7", 0, false, 7},
      {u"7", 1, false, 7},
      {u"x-1.5mm", 10, false, -15},
      {u"1.5", 10, true, 10},  // '.' is no separator in a comma language
      {u"25,4", 10, true, 254},
      {u"25,4", 10, false, 250},
      {u"1789569", 100, false, 178956900},
      {u"123456789012345678901234567890", 0, false, INT_MAX},
      {u"-123456789012345678901234567890", 100, false, INT_MIN},
      {u"2147483648", 0, false, INT_MAX},
      {u"99999999999999999999.99", 100, false, INT_MAX},
  };
  for (const Case& c : cases) {
    SetItemValue(context_, kSetting_rdmLanguageID, c.comma ? 2 : 0);
    EXPECT_EQ(ParseScaledNumber(c.text, c.scale, context_), c.value)
        << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)) << " at " << c.scale;
  }
  EXPECT_EQ(ParseScaledNumber(nullptr, 100, context_), 0);
}

TEST_F(EditControlsTest, MinusPassesOnlyWhileASignedPositionIsMarked) {
  struct Case {
    WORD setting;
    bool minus;
  } cases[] = {{kSetting_rdmAjstPosVer, true},
               {kSetting_rdmAjstPosHor, true},
               {kSetting_rdmCutPosAdjst, true},
               {kSetting_rdmCutPosHead, false},
               {kSetting_rdmShiftMarginX, false}};
  for (const Case& c : cases) {
    ControlRecord control{};
    control.optionItem = FindItemById(context_, c.setting);
    MarkSignedEdit(context_, &control);
    EXPECT_EQ(IsNumericEditChar(context_, u'-'), c.minus ? 1 : 0) << c.setting;
    EXPECT_EQ(IsNumericEditChar(context_, u'7'), 1);
    EXPECT_EQ(IsNumericEditChar(context_, 8), 1);
    ClearSignedEdit(context_);
    EXPECT_EQ(GetSignedEditItem(context_), 0);
    EXPECT_EQ(IsNumericEditChar(context_, u'-'), 0);
  }
  // Another control leaves a mark as it is.
  ControlRecord signedEdit{};
  signedEdit.optionItem = FindItemById(context_, kSetting_rdmAjstPosHor);
  ControlRecord plain{};
  plain.optionItem = FindItemById(context_, kSetting_rdmCutPosHead);
  MarkSignedEdit(context_, &signedEdit);
  MarkSignedEdit(context_, &plain);
  MarkSignedEdit(context_, nullptr);
  EXPECT_EQ(GetSignedEditItem(context_), kSetting_rdmAjstPosHor);
  ClearSignedEdit(context_);
}

TEST_F(EditControlsTest, TheDecimalSeparatorFollowsTheLanguage) {
  struct Case {
    bool comma;
    UINT character;
    int passes;
  } cases[] = {{false, u'.', 1}, {false, u',', 0}, {true, u',', 1},    {true, u'.', 0},
               {false, u'a', 0}, {false, u' ', 0}, {false, 0x3007, 0}, {false, 0x10030, 0}};
  for (const Case& c : cases) {
    SetItemValue(context_, kSetting_rdmLanguageID, c.comma ? 2 : 0);
    EXPECT_EQ(IsNumericEditChar(context_, c.character), c.passes) << c.character << " comma " << c.comma;
  }
}

// ---- Character and paste filters of text edits ----------------------------------------------

TEST_F(EditControlsTest, TextEditFiltersByCharacterSetAndAnsiRoom) {
  ASSERT_TRUE(winsub::machine::SetSetting("codepage", "932"));
  ControlRecord& ascii = Bind(kEdit, kControlTextEdit, kAnsiNameSetting, StringNode(36, kCharAscii));
  ControlRecord& any = Bind(kOtherEdit, kControlTextEdit, kAnsiNameSetting, StringNode(36));
  ControlRecord& userId = Bind(kUserIdEdit, kControlTextEdit, kSetting_rdmUserID, StringNode(8, kCharAscii));
  const std::u16string full(kAnsiNameBytes - 1, u'x');
  const std::u16string oneShort(kAnsiNameBytes - 2, u'x');
  const std::u16string twoShort(kAnsiNameBytes - 3, u'x');
  struct Case {
    const char* name;
    ControlRecord* control;
    std::u16string text;
    WCHAR character;
    int refused;
  } cases[] = {
      {"ASCII takes a minus", &ascii, u"", u'-', 0},
      {"ASCII takes a space", &ascii, u"TOP", u' ', 0},
      {"ASCII takes a tilde", &ascii, u"", u'~', 0},
      {"ASCII refuses a control character", &ascii, u"", u'\t', 1},
      {"ASCII refuses DEL", &ascii, u"", 0x7F, 1},
      {"ASCII refuses a Latin-1 letter", &ascii, u"", u'\u00e9', 1},
      {"ASCII takes a letter", &ascii, u"", u'q', 0},
      {"a user ID takes a digit", &userId, u"", u'7', 0},
      {"a user ID refuses a minus", &userId, u"", u'-', 1},
      {"a user ID refuses a space", &userId, u"ab", u' ', 1},
      {"ASCII takes backspace when full", &ascii, full, 8, 0},
      {"ASCII refuses a double-byte letter", &ascii, u"", u'\u65e5', 1},
      {"one byte fits before size - 1", &any, oneShort, u'a', 0},
      {"one byte refused at size - 1", &any, full, u'a', 1},
      {"double byte fits before size - 2", &any, twoShort, u'\u65e5', 0},
      {"double byte refused at size - 2", &any, oneShort, u'\u65e5', 1},
      {"backspace always", &any, full, 8, 0},
  };
  for (const Case& c : cases) {
    SetWindowTextW(c.control->window, c.text.c_str());
    SendMessageW(c.control->window, EM_SETSEL, 0, 0);
    EXPECT_EQ(TextEditRefusesChar(context_, c.control, c.control->window, c.character), c.refused) << c.name;
  }
  // The selection is cut out before measuring: typing over it makes room.
  SetWindowTextW(any.window, full.c_str());
  SendMessageW(any.window, EM_SETSEL, 0, 2);
  EXPECT_EQ(TextEditRefusesChar(context_, &any, any.window, u'\u65e5'), 0);
}

// What a person types into a text edit whose item keeps ANSI text, a character at a time: a
// character the code page lacks is refused with a beep (never stored as '?'), the rest stay in
// the order typed with the caret after them, and what is shown is what is stored.
TEST_F(EditControlsTest, TypedCharactersTheCodePageLacksAreRefusedNotStoredAsQuestionMarks) {
  struct Case {
    const char* codePage;
    std::u16string typed;
    std::u16string kept;
    size_t beeps;
  } cases[] = {
      {"1252", u"a \u30b3 b", u"a  b", 1},
      {"1252", u"\u30b3\u30e1\u30f3\u30c8 \u00e9", u" \u00e9", 4},
      {"1252", u"x\U0001F600y", u"xy", 2},  // each half of the pair
      {"932", u"a \u30b3 b", u"a \u30b3 b", 0},
      {"932", u"\u660e\u671d\uff7a\uff9e\uff7c\uff6f\uff78", u"\u660e\u671d\uff7a\uff9e\uff7c\uff6f\uff78",
       0},
      {"932", u"\u30b3\u30e1\u30f3\u30c8 \u00e9", u"\u30b3\u30e1\u30f3\u30c8 ", 1},
      {"932", u"x\U0001F600y", u"xy", 2},
  };
  WORD id = kEdit;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.codePage) + " " + winsub::Utf16ToUtf8(c.typed));
    ASSERT_TRUE(winsub::machine::SetSetting("codepage", c.codePage));
    winsub::user::ResetScript();
    // The name has no String record: the code page alone refuses; the comment has one.
    ControlRecord& name = Bind(id++, kControlTextEdit, kAnsiNameSetting, nullptr);
    ControlRecord& comment = Bind(id++, kControlTextEdit, kSetting_wdmPresetComment, StringNode(255));
    for (ControlRecord* edit : {&name, &comment}) {
      winsub::host::ui::Focus(edit->window);
      winsub::host::ui::Type(edit->window, c.typed);
      EXPECT_EQ(Text(edit->window), c.kept);
      DWORD start = 0;
      DWORD end = 0;
      SendMessageW(edit->window, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
      EXPECT_EQ(end, c.kept.size());
      EXPECT_EQ(Type(*edit, c.kept), 1);
      WCHAR stored[1025] = {};
      GetItemText(context_, ItemOf(*edit), stored);
      EXPECT_EQ(std::u16string(stored), c.kept);
    }
    EXPECT_EQ(winsub::user::BeepLog().size(), 2 * c.beeps);
  }
}

// A text put in whole, pasted or set by a program, with a character the code page lacks is
// refused whole: the edit shows the stored text again, the caret where it stood.
TEST_F(EditControlsTest, APastedOrSetTextTheCodePageLacksIsRefusedWhole) {
  ASSERT_TRUE(winsub::machine::SetSetting("codepage", "1252"));
  ControlRecord& edit = Bind(kEdit, kControlTextEdit, kAnsiNameSetting, nullptr);
  winsub::host::ui::Focus(edit.window);
  winsub::host::ui::Type(edit.window, u"name");
  Type(edit, u"name");
  ASSERT_TRUE(winsub::host::ui::PutClipboardText(u"\u30b3"));
  EXPECT_EQ(TextEditRefusesPaste(context_, &edit, edit.window), 1);
  ASSERT_TRUE(winsub::host::ui::PutClipboardText(u"\u00e9"));
  EXPECT_EQ(TextEditRefusesPaste(context_, &edit, edit.window), 0);
  SendMessageW(edit.window, EM_SETSEL, 2, 2);
  EXPECT_EQ(Type(edit, u"na\u30b3me"), 1);
  EXPECT_EQ(Text(edit.window), u"name");
  WCHAR stored[kAnsiNameBytes + 1] = {};
  GetItemText(context_, ItemOf(edit), stored);
  EXPECT_EQ(std::u16string(stored), u"name");
  EXPECT_EQ(winsub::user::BeepLog().size(), 2u);
}

// A refresh that shows the stored text again while the edit is typed in leaves the caret where
// it stood: the next character never goes to the start.
TEST_F(EditControlsTest, ARefreshWhileTypingKeepsTheCaret) {
  ControlRecord& edit = Bind(kEdit, kControlTextEdit, kAnsiNameSetting, nullptr);
  winsub::host::ui::Focus(edit.window);
  winsub::host::ui::Type(edit.window, u"abc ");
  SetItemText(context_, ItemOf(edit), u"abc");
  RefreshControl(context_, &page_, &edit);
  EXPECT_EQ(Text(edit.window), u"abc");
  winsub::host::ui::Type(edit.window, u"d");
  EXPECT_EQ(Text(edit.window), u"abcd");
}

TEST_F(EditControlsTest, PasteIntoAFullTextEditOnlyOverASelection) {
  ControlRecord& edit = Bind(kEdit, kControlTextEdit, kAnsiNameSetting, StringNode(36));
  SetWindowTextW(edit.window, std::u16string(kAnsiNameBytes - 1, u'x').c_str());
  SendMessageW(edit.window, EM_SETSEL, 3, 3);
  EXPECT_EQ(TextEditRefusesPaste(context_, &edit, edit.window), 1);
  SendMessageW(edit.window, EM_SETSEL, 3, 6);
  EXPECT_EQ(TextEditRefusesPaste(context_, &edit, edit.window), 0);
  SetWindowTextW(edit.window, std::u16string(kAnsiNameBytes - 2, u'x').c_str());
  SendMessageW(edit.window, EM_SETSEL, 0, 0);
  EXPECT_EQ(TextEditRefusesPaste(context_, &edit, edit.window), 0);
}

TEST_F(EditControlsTest, FiltersLeaveEditsWithoutItemNodeOrStringRecordAlone) {
  ControlRecord& noNode = Bind(kEdit, kControlTextEdit, kAnsiNameSetting, nullptr);
  ControlRecord& numericNode = Bind(kOtherEdit, kControlTextEdit, kAnsiNameSetting, NumericNode(0, 9));
  ControlRecord& noItem = Bind(2203, kControlTextEdit, 0, StringNode(36, kCharAscii));
  ControlRecord& password = Bind(2204, 62, kAnsiNameSetting, StringNode(36, kCharAscii));
  for (ControlRecord* control : {&noNode, &numericNode, &noItem, &password}) {
    SetWindowTextW(control->window, std::u16string(200, u'x').c_str());
    EXPECT_EQ(TextEditRefusesChar(context_, control, control->window, u'-'), 0) << control->controlId;
    EXPECT_EQ(TextEditRefusesPaste(context_, control, control->window), 0) << control->controlId;
  }
  EXPECT_EQ(TextEditRefusesChar(context_, nullptr, nullptr, u'-'), 0);
  EXPECT_EQ(TextEditRefusesPaste(context_, nullptr, nullptr), 0);
}

// The settings can still hold a name while no preset is chosen (an earlier preset's, a save left
// unfinished): a preset-name edit resting for that reason shows none, so every page shows the
// same; an edit of the same text that is no preset-name edit shows it.
TEST_F(EditControlsTest, APresetNameEditRestingForWantOfAPresetShowsNoName) {
  ControlRecord& name =
      Bind(kControl_RPD_IDC_EDIT_EDIT_NAME, kControlTextEdit, kAnsiNameSetting, StringNode(36));
  ControlRecord& other = Bind(kEdit, kControlTextEdit, kAnsiNameSetting, StringNode(36));
  SetItemText(context_, FindItemById(context_, kAnsiNameSetting), u"Draft");
  SetMappedValue(context_, kSetting_rdmPresetNo, 118);
  const std::pair<ControlRecord*, const char16_t*> cases[] = {{&name, u""}, {&other, u"Draft"}};
  for (const auto& [control, shown] : cases) {
    ControlStateEventParams query{control, &page_, 0};
    PresetNameEditState(context_, &query);
    RefreshTextEdit(context_, &page_, control);
    WCHAR text[64] = {};
    GetWindowTextW(control->window, text, 64);
    EXPECT_EQ(std::u16string(text), shown) << control->controlId;
  }
}

// ---- Numeric edits ---------------------------------------------------------------------------

TEST_F(EditControlsTest, MinusForThePositionSettingsAndShownWithItsSign) {
  Inches();
  ControlRecord& adjust =
      Bind(kEdit, kControlNumericEdit, kSetting_rdmAjstPosVer, NumericNode(-2362, 2362), kLengthFlag);
  ControlRecord& cut =
      Bind(kOtherEdit, kControlNumericEdit, kSetting_rdmCutPosHead, NumericNode(0, 2362), kLengthFlag);
  SetValue(kSetting_rdmCutPosHead, 600);
  Settle();

  EXPECT_EQ(Type(adjust, u"-1.00"), 1);
  EXPECT_EQ(static_cast<LONG>(Value(kSetting_rdmAjstPosVer)), -1200);
  EXPECT_EQ(PostedBackspaces(adjust.window), 0);

  // Where the range has no sign nothing typed with one is stored; the whole number is refused
  // when the edit is left, rather than a character taken back.
  EXPECT_EQ(Type(cut, u"-1.00"), 0);
  EXPECT_EQ(Value(kSetting_rdmCutPosHead), 600);
  EXPECT_EQ(PostedBackspaces(cut.window), 0);

  SetValue(kSetting_rdmAjstPosVer, -600);
  RefreshControl(context_, &page_, &adjust);
  EXPECT_EQ(Text(adjust.window), u"-0.50");
  EXPECT_EQ(GetSignedEditItem(context_), 0);  // the mark lives for one handler call
}

// An edit whose range goes below zero takes a typed minus and shows a negative value with it;
// one whose range starts at zero keeps refusing the minus.
TEST_F(EditControlsTest, MinusWhereTheRangeGoesBelowZero) {
  struct Case {
    LONG minimum;
    int minus;
  } cases[] = {{-50, 1}, {-1, 1}, {0, 0}, {5, 0}};
  WORD id = kEdit;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.minimum);
    ControlRecord& contrast =
        Bind(id++, kControlNumericEdit, kSetting_rdmContrast, NumericNode(c.minimum, 50));
    MarkSignedEdit(context_, &contrast);
    EXPECT_EQ(IsNumericEditChar(context_, u'-'), c.minus);
    ClearSignedEdit(context_);
    if (!c.minus) continue;
    SetValue(kSetting_rdmContrast, -5);
    RefreshControl(context_, &page_, &contrast);
    EXPECT_EQ(Text(contrast.window), u"-5");
  }
}

TEST_F(EditControlsTest, AnIntegerPartPastA32BitLengthLosesTheTypedCharacter) {
  ControlRecord& edit =
      Bind(kEdit, kControlNumericEdit, kSetting_rdmCutPosHead, NumericNode(0, INT_MAX), kLengthFlag);
  struct Case {
    bool inch;
    const char16_t* text;
    bool refused;
  } cases[] = {
      {true, u"1789569", false},
      {true, u"1789570", true},
      {true, u"1789569.99", true},  // the decimals take it past 32 bits
      {false, u"45455071", true},
      {true, u"123456789012345678901234567890", true},  // saturates, never wraps into range
      {false, u"123456789012345678901234567890", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
    c.inch ? Inches() : Millimetres();
    SetValue(kSetting_rdmCutPosHead, 1200);
    Settle();
    Type(edit, c.text);
    EXPECT_EQ(PostedBackspaces(edit.window), c.refused ? 1 : 0);
    if (c.refused) {
      EXPECT_EQ(Value(kSetting_rdmCutPosHead), 1200);
    }
  }
  Inches();
  Type(edit, u"1789569");
  EXPECT_EQ(Value(kSetting_rdmCutPosHead), 1789569LL * 1200);
  // A signed position, which takes negative values, refuses the wrapped length all the same.
  ControlRecord& adjust = Bind(kOtherEdit, kControlNumericEdit, kSetting_rdmAjstPosVer,
                               NumericNode(INT_MIN, INT_MAX), kLengthFlag);
  SetValue(kSetting_rdmAjstPosVer, 1200);
  Type(adjust, u"1789569.99");
  EXPECT_EQ(PostedBackspaces(adjust.window), 1);
  EXPECT_EQ(Value(kSetting_rdmAjstPosVer), 1200);
}

TEST_F(EditControlsTest, SixteenBitItemsTakeNoLengthBeyondTheirType) {
  Inches();
  // dmPaperLength is a signed 16-bit item: 27.30 inches is 32760, 27.31 would be 32772.
  ControlRecord& edit =
      Bind(kEdit, kControlNumericEdit, kSetting_dmPaperLength, NumericNode(0, 40000), kLengthFlag);
  SetValue(kSetting_dmPaperLength, 1200);
  Settle();
  Type(edit, u"27.31");
  EXPECT_EQ(PostedBackspaces(edit.window), 1);
  EXPECT_EQ(Value(kSetting_dmPaperLength), 1200);
  Type(edit, u"27.30");
  EXPECT_EQ(PostedBackspaces(edit.window), 0);
  EXPECT_EQ(Value(kSetting_dmPaperLength), 32760);
}

TEST_F(EditControlsTest, EmptyingALengthEditStoresZeroAtOnceAndTheMinimumAtFocusLoss) {
  Inches();
  ControlRecord& edit =
      Bind(kEdit, kControlNumericEdit, kSetting_rdmCutPosHead, NumericNode(1200, 24000), kLengthFlag);
  ControlRecord& other = Bind(kOtherEdit, kControlNumericEdit, kSetting_rdmCutPosTail, NumericNode(0, 100));
  SetValue(kSetting_rdmCutPosHead, 6000);
  RefreshControl(context_, &page_, &edit);
  EXPECT_EQ(Text(edit.window), u"5.00");
  Settle();

  SetFocus(edit.window);
  EXPECT_EQ(Type(edit, u""), 1);
  EXPECT_EQ(Value(kSetting_rdmCutPosHead), 0);
  // While the user types, the refresh leaves the empty text alone.
  RefreshControl(context_, &page_, &edit);
  EXPECT_EQ(Text(edit.window), u"");

  SetFocus(other.window);
  EXPECT_EQ(LoseFocus(edit), 0);
  RefreshControl(context_, &page_, &edit);
  EXPECT_EQ(Value(kSetting_rdmCutPosHead), 1200);
  EXPECT_EQ(Text(edit.window), u"1.00");
}

TEST_F(EditControlsTest, EveryAcceptedKeystrokeStoresWithoutBeingJudged) {
  ControlRecord& edit =
      Bind(kEdit, kControlNumericEdit, kSetting_rdmCutPosTail, NumericNode(0, 500, 0, 0, 10));
  SetValue(kSetting_rdmCutPosTail, 0);
  Settle();
  for (const char16_t* typed : {u"1", u"12", u"12.", u"12.5"}) Type(edit, typed);
  EXPECT_EQ(Value(kSetting_rdmCutPosTail), 125);
  // A value out of the node's range stays until the focus leaves (the judge's business).
  Type(edit, u"99");
  EXPECT_EQ(Value(kSetting_rdmCutPosTail), 990);
  // The same value again changes nothing.
  EXPECT_EQ(Type(edit, u"99.0"), 0);
}

TEST_F(EditControlsTest, ACommaLengthInMillimetresStoresInchUnitsAndShowsItsUnitAfterFocusLoss) {
  UseStrings({{kUnitString, u" mm"}});
  CommaLanguage();
  Millimetres();
  ControlRecord& edit = Bind(kEdit, kControlNumericEdit, kSetting_rdmCutPosHead,
                             NumericNode(0, 100000, kUnitString, 6), kLengthFlag);
  ControlRecord& other = Bind(kOtherEdit, kControlNumericEdit, kSetting_rdmCutPosTail, NumericNode(0, 100));
  EXPECT_EQ(SendMessageW(edit.window, EM_GETLIMITTEXT, 0, 0), 9);
  Settle();
  SetFocus(edit.window);
  Type(edit, u"25,4");
  EXPECT_EQ(Value(kSetting_rdmCutPosHead), 1200);  // 25.4 mm is one inch
  SetFocus(other.window);
  LoseFocus(edit);
  RefreshControl(context_, &page_, &edit);
  EXPECT_EQ(Text(edit.window), u"25,4 mm");
  EXPECT_EQ(Value(kSetting_rdmCutPosHead), 1200);
  // The limit makes room for the unit only while the text ends with it.
  Type(edit, u"25,4 mm", EN_UPDATE);
  EXPECT_EQ(SendMessageW(edit.window, EM_GETLIMITTEXT, 0, 0), 9);
  Type(edit, u"25,4", EN_UPDATE);
  EXPECT_EQ(SendMessageW(edit.window, EM_GETLIMITTEXT, 0, 0), 6);
}

// What a feature module answers to the edit's show-value event (38) is what the edit shows,
// 0 included; only a module that leaves the value alone lets the stored one through.
struct ShowValueAnswer {
  bool answers;
  uint64_t value;
};
ShowValueAnswer gShowValueAnswer{};
int AnswerShowValue(PrinterContext*, DWORD event, void* params, void*) {
  if (event != kModuleEventEditShowValue || !gShowValueAnswer.answers) return 0;
  static_cast<ControlValueEventParams*>(params)->value = gShowValueAnswer.value;
  return 1;
}

TEST_F(EditControlsTest, AModulesAnswerOfZeroIsShownAsZero) {
  auto* instances = static_cast<ModuleInstances*>(context_->workArea->moduleInstances);
  ASSERT_NE(instances, nullptr);
  ASSERT_GT(instances->count, 0);
  FeatureModuleEntry kept = instances->rows[0];
  instances->rows[0].eventHook = AnswerShowValue;
  ControlRecord& edit = Bind(kEdit, kControlNumericEdit, kSetting_rdmCutPosTail, NumericNode(0, 500));
  struct Case {
    ShowValueAnswer answer;
    const char16_t* shown;
  };
  for (const Case& c : {Case{{false, 0}, u"7"}, Case{{true, 0}, u"0"}}) {
    SCOPED_TRACE(c.answer.answers);
    gShowValueAnswer = c.answer;
    SetValue(kSetting_rdmCutPosTail, 7);
    SetWindowTextW(edit.window, u"");
    RefreshControl(context_, &page_, &edit);
    EXPECT_EQ(Text(edit.window), c.shown);
  }
  gShowValueAnswer = {};
  instances->rows[0] = kept;
}

TEST_F(EditControlsTest, NumericEditsWithoutItemOrRangeDoNothing) {
  ControlRecord& noItem = Bind(kEdit, kControlNumericEdit, 0, NumericNode(0, 10));
  ControlRecord& noRange = Bind(kOtherEdit, kControlNumericEdit, kSetting_rdmCutPosTail, nullptr);
  EXPECT_EQ(SendMessageW(noRange.window, EM_GETLIMITTEXT, 0, 0), 6);
  for (ControlRecord* control : {&noItem, &noRange}) {
    SetWindowTextW(control->window, std::u16string(3000, u'9').c_str());
    EXPECT_EQ(InitControl(context_, &page_, control), 0);
    EXPECT_EQ(RunKindCommand(context_, &page_, control, MAKEWPARAM(control->controlId, EN_UPDATE), 0), 0);
    EXPECT_EQ(LoseFocus(*control), 0);
  }
  EXPECT_EQ(Type(noItem, u"5"), 0);
  // Without a range the text is a whole number, and the paste saturates.
  SetValue(kSetting_rdmCutPosTail, 1);
  Type(noRange, std::u16string(3000, u'9'));
  EXPECT_EQ(Value(kSetting_rdmCutPosTail), INT_MAX);
  noRange.state = 1;  // hidden
  EXPECT_EQ(Type(noRange, u"7"), 0);
  EXPECT_EQ(Value(kSetting_rdmCutPosTail), INT_MAX);
}

// ---- Text edits ------------------------------------------------------------------------------

TEST_F(EditControlsTest, TextLimitsFromTheRecordOrTheItemAndThePasswordCharacter) {
  struct Case {
    const char* name;
    WORD setting;
    const DescItem* node;
    DWORD flags;
    LRESULT limit;
    WCHAR password;
  } cases[] = {
      {"record", kAnsiNameSetting, StringNode(20), 0, 20, 0},
      {"long record", kAnsiNameSetting, StringNode(300), 0, 300, 0},
      {"long record of a path edit", kAnsiNameSetting, StringNode(300), 0x400000, 260, 0},
      {"password", kAnsiNameSetting, StringNode(20, 0, kShowPassword), 0, 20, u'*'},
      {"password among other flags", kAnsiNameSetting, StringNode(20, 0, kShowPassword | kShowCapital), 0, 20,
       0},
      {"ANSI item", kAnsiNameSetting, nullptr, 0, kAnsiNameBytes - 1, 0},
      {"wide item", kSetting_dmDeviceName, nullptr, 0, 31, 0},
  };
  WORD id = kEdit;
  for (const Case& c : cases) {
    ControlRecord& edit = Bind(id++, kControlTextEdit, c.setting, c.node, c.flags);
    EXPECT_EQ(SendMessageW(edit.window, EM_GETLIMITTEXT, 0, 0), c.limit) << c.name;
    EXPECT_EQ(SendMessageW(edit.window, EM_GETPASSWORDCHAR, 0, 0), c.password) << c.name;
  }
}

TEST_F(EditControlsTest, MultiLineTextsKeepTheirBreaksAsBackslashN) {
  ControlRecord& edit = Bind(kEdit, kControlTextEdit, kAnsiNameSetting, nullptr, 0, ES_MULTILINE);
  OptionItem* item = FindItemById(context_, kAnsiNameSetting);
  SetItemText(context_, item, u"one\\ntwo");
  RefreshControl(context_, &page_, &edit);
  EXPECT_EQ(Text(edit.window), u"one\r\ntwo");
  EXPECT_EQ(Type(edit, u"a\r\nb\r\n"), 1);
  WCHAR stored[kAnsiNameBytes + 1] = {};
  GetItemText(context_, item, stored);
  EXPECT_EQ(std::u16string(stored), u"a\\nb\\n");
  RefreshControl(context_, &page_, &edit);
  EXPECT_EQ(Text(edit.window), u"a\r\nb\r\n");
}

TEST_F(EditControlsTest, FocusLossTrimsBlanksUnlessTheControlKeepsThem) {
  ControlRecord& trimmed = Bind(kEdit, kControlTextEdit, kAnsiNameSetting, nullptr);
  ControlRecord& kept = Bind(kOtherEdit, kControlTextEdit, kSetting_wdmPresetComment, nullptr, 0x800000);
  WCHAR stored[1025] = {};
  Type(trimmed, u"  name  ");
  EXPECT_EQ(Type(trimmed, u"  name  ", EN_KILLFOCUS), 0);
  EXPECT_EQ(Text(trimmed.window), u"name");
  GetItemText(context_, FindItemById(context_, kAnsiNameSetting), stored);
  EXPECT_EQ(std::u16string(stored), u"name");
  Type(kept, u"  note  ");
  Type(kept, u"  note  ", EN_KILLFOCUS);
  EXPECT_EQ(Text(kept.window), u"  note  ");
  GetItemText(context_, FindItemById(context_, kSetting_wdmPresetComment), stored);
  EXPECT_EQ(std::u16string(stored), u"  note  ");
}

TEST_F(EditControlsTest, TypedTextIsCutToTheItemOnACharacterBoundary) {
  ASSERT_TRUE(winsub::machine::SetSetting("codepage", "932"));
  ControlRecord& edit = Bind(kEdit, kControlTextEdit, kAnsiNameSetting, nullptr);
  OptionItem* item = FindItemById(context_, kAnsiNameSetting);
  WCHAR stored[kAnsiNameBytes + 1] = {};
  // 36 bytes of room: 'A' and 17 pairs fit, the 18th pair would need byte 37.
  EXPECT_EQ(Type(edit, u"A" + std::u16string(20, u'\u65e5')), 1);
  GetItemText(context_, item, stored);
  EXPECT_EQ(std::u16string(stored), u"A" + std::u16string(17, u'\u65e5'));
  // A paste of any length never overflows the item.
  Type(edit, std::u16string(5000, u'z'));
  GetItemText(context_, item, stored);
  EXPECT_EQ(std::u16string(stored), std::u16string(kAnsiNameBytes - 1, u'z'));
}

TEST_F(EditControlsTest, TextEditsWithoutItemOrWithAListBlockAreLeftAlone) {
  ControlRecord& noItem = Bind(kEdit, kControlTextEdit, 0, nullptr);
  SetWindowTextW(noItem.window, u"kept");
  RefreshControl(context_, &page_, &noItem);
  EXPECT_EQ(Text(noItem.window), u"kept");
  EXPECT_EQ(Type(noItem, u"typed"), 0);
  EXPECT_EQ(Type(noItem, u"typed", EN_KILLFOCUS), 0);

  static const ChoiceListBlock kListBlock = {{kChoiceListBlockTag}, 0, 0};
  ControlRecord& filledElsewhere = Bind(kOtherEdit, kControlTextEdit, kAnsiNameSetting, nullptr);
  filledElsewhere.extraBlock = &kListBlock.head;
  SetItemText(context_, FindItemById(context_, kAnsiNameSetting), u"item");
  SetWindowTextW(filledElsewhere.window, u"summary");
  RefreshControl(context_, &page_, &filledElsewhere);
  EXPECT_EQ(Text(filledElsewhere.window), u"summary");
}

}  // namespace
